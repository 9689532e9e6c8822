// vantrel-convert.exe started as a command prompt starts it: /? for help, '-' reaching the
// standard handles themselves, and Unix names of streams that are only paths here.
#include "ConverterRun.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

const std::string usageLine =
    "Usage: vantrel-convert [--help] [--version] [--quiet] SOURCE [DESTINATION]\r\n";

TEST(ConvertCommand, SlashQuestionMarkAndDashHShowTheHelp) {
    for (const char* option : {"/?", "-h", "--help"}) {
        const Outcome help = RunConverter({option});
        EXPECT_EQ(help.exitCode, 0u) << option;
        EXPECT_TRUE(help.output.starts_with(usageLine)) << help.output;
        EXPECT_NE(help.output.find("(also /?)"), std::string::npos) << help.output;
        EXPECT_EQ(help.errors, "");
    }
}

TEST(ConvertCommand, DashesAreTheStandardHandles) {
    const Outcome converted = RunConverter({"-", "-"}, "P 5 7\r\nT 250\r\n");
    EXPECT_EQ(converted.exitCode, 0u) << converted.errors;
    EXPECT_EQ(converted.output,
              std::string("Zyl-KeyMacro\0\0\0\0\x07\x00\x05\x01\xfa\x00\x00\x80", 24));

    const Outcome readerGone = RunConverter({"-", "-"}, "P 5 7\r\n", true);
    EXPECT_EQ(readerGone.exitCode, 1u);
    EXPECT_TRUE(readerGone.errors.starts_with("Error: Couldn't write File standard output: "))
        << readerGone.errors;
}

// No path is reserved: these name no stream, and a conversion reading them finds no file.
TEST(ConvertCommand, UnixStreamNamesArePaths) {
    const std::pair<const char*, const char*> sources[] = {
        {"/dev/stdin", "/dev/stdin"},
        {"standard input", "./standard input"}, // shown as the file in the current folder
    };
    for (const auto& [source, shown] : sources) {
        const Outcome outcome = RunConverter({source, "-"}, "P 5 7\r\n");
        EXPECT_EQ(outcome.exitCode, 1u) << source;
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(outcome.errors, std::string("Error: Source File ") + shown + " not found !\r\n");
    }
}

// A name outside the code page must not reach another file through a look-alike ("Ābc.txt" for
// "Abc.txt", fullwidth slashes for real ones), and a name Windows turns into a device must not
// write the device: both are refused with the converter's own messages, and nothing changes.
TEST(ConvertCommand, NamesThatWouldReachAnotherFileOrADeviceAreRefused) {
    TempFolder folder;
    const std::string base = folder.Path().string();
    CreateDirectoryA((folder / "dir").c_str(), nullptr);
    for (const char* name : {"Abc.txt", "Omega.txt", "victim.txt", "source.txt"})
        WriteBytes(folder / name, "P 5 7\r\n");
    const std::set<std::string> names = folder.Names();
    const std::pair<const char*, const char*> cases[] = {
        // as typed (UTF-8), as the messages show it
        {"\u0100bc.txt", "?bc.txt"},
        {"\u03a9mega.txt", "?mega.txt"},
        {"dir\uff0f..\uff0fvictim.txt", "dir?..?victim.txt"},
        {"com1.txt", "com1.txt"},
        {"aux.txt", "aux.txt"},
        {"nul.txt", "nul.txt"},
        {"dir\\com1.log", "dir\\com1.log"},
        {"lpt1 .txt", "lpt1 .txt"},
    };
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(shown);
        const std::string path = base + "\\" + typed;
        const Outcome destination = RunConverter({base + "\\source.txt", path});
        EXPECT_EQ(destination.exitCode, 1u);
        EXPECT_EQ(destination.errors,
                  "Error: Couldn't open Source File " + base + "\\" + shown + " !\r\n");
        const Outcome source = RunConverter({path, base + "\\out.mac"});
        EXPECT_EQ(source.exitCode, 1u);
        EXPECT_EQ(source.errors, "Error: Source File " + base + "\\" + shown + " not found !\r\n");
        EXPECT_EQ(folder.Names(), names);
        EXPECT_EQ(ReadBytes(folder / "victim.txt"), "P 5 7\r\n");
    }
    // Plainly a device, it is written as asked.
    EXPECT_EQ(RunConverter({base + "\\source.txt", "NUL"}).exitCode, 0u);
}

const std::string text = "P 5 7\r\nT 250\r\n";
const std::string binary = std::string("Zyl-KeyMacro\0\0\0\0\x07\x00\x05\x01\xfa\x00\x00\x80", 24);

// One operand writes standard output, byte for byte in both directions, as git's textconv reads
// it; a faulty line is named by file and number.
TEST(ConvertCommand, OneOperandWritesStandardOutput) {
    TempFolder folder;
    WriteBytes(folder / "a.mac", binary);
    WriteBytes(folder / "a.txt", text);
    WriteBytes(folder / "bad.txt", text + "bogus\r\n");
    for (const auto& [source, expected] : {std::pair{"a.mac", text}, std::pair{"a.txt", binary}}) {
        const Outcome outcome = RunConverter({folder / source});
        EXPECT_EQ(outcome.exitCode, 0u) << outcome.errors;
        EXPECT_EQ(outcome.output, expected) << source;
    }
    const Outcome faulty = RunConverter({folder / "bad.txt"});
    EXPECT_EQ(faulty.exitCode, 1u);
    EXPECT_EQ(faulty.errors, folder / "bad.txt" + ":3: Syntax error in line \"bogus\" !\r\n");
}

TEST(ConvertCommand, CheckReportsEveryFaultyLine) {
    TempFolder folder;
    WriteBytes(folder / "a.txt", "P 5 7\r\nP x\r\nT 1\r\nbogus\r\n");
    WriteBytes(folder / "a.mac", binary);
    const Outcome outcome = RunConverter({"--check", folder / "a.txt", folder / "a.mac"});
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.errors, folder / "a.txt" + ":2: Syntax error in line \"P x\" !\r\n" +
                                  folder / "a.txt" + ":4: Syntax error in line \"bogus\" !\r\n");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.mac", "a.txt"}));
}

TEST(ConvertCommand, BesideConvertsEachFileAndGoesOnPastAFailure) {
    TempFolder folder;
    std::vector<std::string> arguments = {"--beside"};
    for (int file = 0; file < 8; ++file) {
        WriteBytes(folder / ("t" + std::to_string(file) + ".txt"), text);
        WriteBytes(folder / ("b" + std::to_string(file) + ".mac"), binary);
        arguments.push_back(folder / ("t" + std::to_string(file) + ".txt"));
        arguments.push_back(folder / ("b" + std::to_string(file) + ".mac"));
    }
    WriteBytes(folder / "bad.txt", "bogus\r\n");
    WriteBytes(folder / "bad.mac", "kept");
    arguments.insert(arguments.begin() + 5, folder / "bad.txt");
    const Outcome outcome = RunConverter(arguments);
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_EQ(outcome.errors, folder / "bad.txt" + ":1: Syntax error in line \"bogus\" !\r\n");
    for (int file = 0; file < 8; ++file) {
        EXPECT_EQ(ReadBytes(folder / ("t" + std::to_string(file) + ".mac")), binary) << file;
        EXPECT_EQ(ReadBytes(folder / ("b" + std::to_string(file) + ".txt")), text) << file;
    }
    EXPECT_EQ(ReadBytes(folder / "bad.mac"), "kept");
    EXPECT_EQ(folder.Names().size(), 34u); // nothing left behind
}

// Windows compares names regardless of case: `A.TXT` and `.\\a.txt` are a.txt, and a.mac and
// A.dat, both binary, would both write a.txt; those, and a file that is another's destination,
// are refused naming the other, while one file by any name converts once.
TEST(ConvertCommand, BesideConvertsOneFileOnceAndRefusesCollisions) {
    TempFolder folder;
    for (const char* name : {"a.txt", "d.txt", "e.txt"})
        WriteBytes(folder / name, text);
    for (const char* name : {"b.mac", "b.dat", "c.mac", "C.dat", "d.mac"})
        WriteBytes(folder / name, binary);
    WriteBytes(folder / "b.txt", "kept");
    ASSERT_TRUE(
        CreateHardLinkA((folder / "hard.txt").c_str(), (folder / "a.txt").c_str(), nullptr));
    const std::string base = folder.Path().string();
    std::vector<std::string> arguments = {"--beside", folder / "a.txt", base + "\\.\\a.txt",
                                          folder / "A.TXT", folder / "hard.txt"};
    for (const char* name : {"b.mac", "b.dat", "c.mac", "C.dat", "d.txt", "d.mac", "e.txt"})
        arguments.push_back(folder / name);
    const auto refused = [&](const char* name, const std::string& why) {
        return folder / name + ": not converted: " + why + "\r\n";
    };
    const std::string sameDestination = " has the same destination, ";
    const std::string expected =
        refused("b.mac", folder / "b.dat" + sameDestination + folder / "b.txt") +
        refused("b.dat", folder / "b.mac" + sameDestination + folder / "b.txt") +
        refused("c.mac", folder / "C.dat" + sameDestination + folder / "c.txt") +
        refused("C.dat", folder / "c.mac" + sameDestination + folder / "C.txt") +
        refused("d.txt", "it is the destination of " + folder / "d.mac") +
        refused("d.mac", "it is the destination of " + folder / "d.txt");
    for (int run = 0; run < 3; ++run) {
        const Outcome outcome = RunConverter(arguments);
        EXPECT_EQ(outcome.exitCode, 1u);
        EXPECT_EQ(outcome.errors, expected);
        EXPECT_EQ(ReadBytes(folder / "a.mac"), binary);
        EXPECT_EQ(ReadBytes(folder / "e.mac"), binary);
        EXPECT_EQ(ReadBytes(folder / "b.txt"), "kept");
        EXPECT_EQ(ReadBytes(folder / "d.txt"), text);
        EXPECT_EQ(ReadBytes(folder / "d.mac"), binary);
        EXPECT_EQ(folder.Names(),
                  (std::set<std::string>{"a.mac", "a.txt", "b.dat", "b.mac", "b.txt", "C.dat",
                                         "c.mac", "d.mac", "d.txt", "e.mac", "e.txt", "hard.txt"}));
    }
}

} // namespace
