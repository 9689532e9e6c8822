// vantrel-convert.exe with UTF-8 as its code page (a copy carrying the manifest that asks for
// it, as Windows' system-wide UTF-8 setting gives it to every program). UTF-8 holds every name
// but one with a lone surrogate, which it writes as the stand-in U+FFFD: a name any file may have.
#include "ConverterRun.h"

#include "tests/support/BuiltFileWindows.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
void WriteWideNamed(const std::wstring& path, const std::string& bytes) {
    std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
}

std::string ReadWideNamed(const std::wstring& path) {
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

Outcome RunUnderUtf8(const std::wstring& source, const std::wstring& destination) {
    return RunProgram(BuiltFile(VANTREL_CONVERT_UTF8_PATH),
                      L" \"" + source + L"\" \"" + destination + L"\"");
}

TEST(Utf8CodePage, ANameWithALoneSurrogateIsRefusedNotTakenForItsStandIn) {
    TempFolder folder;
    const std::string base = folder.Path().string() + "\\";
    const std::wstring wideBase = folder.Path().wstring() + L"\\";
    WriteBytes(base + "source.txt", "P 5 7\r\n");
    WriteWideNamed(wideBase + L"b\uFFFD.txt", "kept as it was");
    const std::wstring loneSurrogate = wideBase + L"b\xD800.txt";

    const Outcome destination = RunUnderUtf8(wideBase + L"source.txt", loneSurrogate);
    EXPECT_EQ(destination.exitCode, 1u);
    EXPECT_EQ(destination.errors, "Error: Couldn't open Source File " + base + "b?.txt !\r\n");
    const Outcome source = RunUnderUtf8(loneSurrogate, wideBase + L"out.mac");
    EXPECT_EQ(source.exitCode, 1u);
    EXPECT_EQ(source.errors, "Error: Source File " + base + "b?.txt not found !\r\n");
    EXPECT_EQ(ReadWideNamed(wideBase + L"b\uFFFD.txt"), "kept as it was");
    EXPECT_FALSE(std::filesystem::exists(wideBase + L"out.mac"));

    // Every other name is UTF-8's, the code page 1252 lacks it or not.
    const Outcome held = RunUnderUtf8(wideBase + L"source.txt", wideBase + L"\u0100bc.mac");
    EXPECT_EQ(held.exitCode, 0u) << held.errors;
    EXPECT_EQ(ReadWideNamed(wideBase + L"\u0100bc.mac").size(), 20u);
}
} // namespace
