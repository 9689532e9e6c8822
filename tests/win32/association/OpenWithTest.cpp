// Vantrel as the Windows installer registers it for .mac files, started as Explorer starts it
// from "Open with": the "open" command of the ProgID that .mac lists among its OpenWithProgids,
// with the file's path for %1. tests/package/check-packages.sh runs this program in the Wine
// prefix that it has installed into.
#include "tests/win32/program/RunningProgram.h"

#include "res/resource.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {
constexpr const char* progId = "ZylTools.Vantrel.MacroFile";

// The text of value `name` of HKEY_CLASSES_ROOT\`key` (its default value for null), or "".
std::string ClassesText(const std::string& key, const char* name = nullptr) {
    char text[1024];
    DWORD size = sizeof text;
    if (RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size))
        return "";
    return text;
}

std::vector<std::string> ClassesValueNames(const std::string& key) {
    std::vector<std::string> names;
    HKEY opened;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened))
        return names;
    char name[256];
    for (DWORD index = 0, size = sizeof name;
         !RegEnumValueA(opened, index, name, &size, nullptr, nullptr, nullptr, nullptr);
         ++index, size = sizeof name)
        names.emplace_back(name, size);
    RegCloseKey(opened);
    return names;
}
} // namespace

TEST(OpenWith, TheRegisteredCommandOpensTheFileAsSourceWithItsConvertedNameAsDestination) {
    const std::vector<std::string> progIds = ClassesValueNames(".mac\\OpenWithProgids");
    ASSERT_NE(std::find(progIds.begin(), progIds.end(), progId), progIds.end());
    // "C:\Program Files\Vantrel\Vantrel.exe" "%1"
    const std::string command = ClassesText(progId + "\\shell\\open\\command"s);
    const size_t programEnd = command.find('"', 1);
    ASSERT_EQ(command.rfind('"', 0), 0u) << command;
    ASSERT_NE(programEnd, std::string::npos) << command;
    const std::string program = command.substr(1, programEnd - 1);
    std::string arguments = command.substr(programEnd + 1);
    const size_t placeholder = arguments.find("%1");
    ASSERT_NE(placeholder, std::string::npos) << command;
    EXPECT_EQ(ClassesText("Applications\\Vantrel.exe\\shell\\open\\command"), command);
    EXPECT_EQ(ClassesText(progId + "\\DefaultIcon"s), program + ",0");

    TempFolder folder;
    const std::string file = folder / "recorded macro.mac";
    WriteBytes(file, "Zyl-KeyMacro\0\0\0\0"s);
    std::wstring wideArguments(arguments.begin(), arguments.end()); // ASCII: only quotes and %1
    arguments.replace(placeholder, 2, file);
    RunningProgram opened(program, arguments);
    EXPECT_EQ(opened.Text(IDC_SOURCE), file);
    EXPECT_EQ(opened.Text(IDC_DESTINATION), folder / "recorded macro.txt");

    // A name outside the code page is shown refused, never as the look-alike "Abc.mac".
    const std::wstring outside = folder.Path().wstring() + L"\\\u0100bc.mac";
    std::ofstream(std::filesystem::path(outside), std::ios::binary) << "Zyl-KeyMacro\0\0\0\0"s;
    wideArguments.replace(placeholder, 2, outside);
    RunningProgram refused(program, wideArguments);
    EXPECT_EQ(refused.Text(IDC_SOURCE), folder / "?bc.mac");
    EXPECT_EQ(refused.Text(IDC_DESTINATION), folder / "?bc.txt");
}
