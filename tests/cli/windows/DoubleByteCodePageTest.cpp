// vantrel-convert.exe under the double-byte code page 932 (Japanese), where the second byte of
// a character may be 0x5C, a backslash on its own. The cases skip unless the process has that
// code page; tests/CMakeLists.txt runs them again under the locale from which Wine takes it.
#include "ConverterRun.h"

#include "tests/support/ConverterPathWindows.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
const std::string text = "P 5 7\r\n";
const std::string binary = std::string("Zyl-KeyMacro\0\0\0\0\x07\x00\x05\x01", 20);

std::string ReadWideNamed(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// "ソ.mac" is 83 5C 2E 6D 61 63: read a byte at a time its name would be ".mac", a hidden
// file's without an extension, and the converted name "ソ.mac.txt".
TEST(UnderCodePage932, BesideSplitsNamesByCharacters) {
    if (GetACP() != 932)
        GTEST_SKIP() << "needs the code page 932";
    TempFolder folder;
    const std::filesystem::path base = folder.Path();
    const struct {
        const wchar_t* source;
        std::string content;
        const wchar_t* destination;
        std::string converted;
    } cases[] = {
        {L"\u30bd.mac", binary, L"\u30bd.txt", text}, // 83 5C
        {L"\u8868.txt", text, L"\u8868.mac", binary}, // 95 5C
    };
    for (const auto& converted : cases) {
        std::ofstream(base / converted.source, std::ios::binary) << converted.content;
        const Outcome outcome = RunProgram(
            ConverterPath(), L" --beside \"" + (base / converted.source).wstring() + L"\"");
        EXPECT_EQ(outcome.exitCode, 0u) << outcome.errors;
        EXPECT_EQ(ReadWideNamed(base / converted.destination), converted.converted);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(base), {}), 4);
}
} // namespace
