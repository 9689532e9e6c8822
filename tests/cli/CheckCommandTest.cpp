// vantrel-convert --check: every fault of every file on standard error, in the form editors
// jump to, nothing written anywhere, and the exit status telling whether all were sound.
#include "tests/support/ChildProcess.h"
#include "tests/support/FirstDifference.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

using Outcome = ConverterProcess::Outcome;

// One run takes sound, faulty and absent sources together, so a fault that stopped the run early
// would lose the messages expected after it.
TEST(CheckCommand, ReportsEveryFaultOfEveryFile) {
    TempFolder folder;
    // The blank line ends sound.txt, so "not read" is no fault. The s suffix keeps the zero bytes,
    // where a plain literal would end at the first. sound.mac passes with a lone byte after its
    // last four-byte record.
    const FolderFiles files = {
        {"sound.txt", "P 5 7\r\nT 250\r\n\r\nnot read\r\n"},
        {"faulty.txt", "P 5 7\r\nP x\r\nT 1\r\nbogus\nT\r\n"},
        {"sound.mac", "Zyl-KeyMacro\0\0\0\0\x07\0\x05\x01\xfa"s},
        {"cut.mac", "Zyl-KeyMacro\x08\0\0\0abc"s},
        {"two\nlines.txt", "T 1 2\r\n"},
    };
    for (const auto& [name, content] : files)
        WriteBytes(folder / name, content);
    // Names are relative to the child's folder, so messages show them bare.
    const Outcome outcome = RunConverter({"--check", "sound.txt", "faulty.txt", "missing",
                                          "sound.mac", "cut.mac", "two\nlines.txt", "-"},
                                         {.input = "T 1\r\nR 1\r\n", .folder = folder.Path()});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.errors, "faulty.txt:2: Syntax error in line \"P x\" !\n"
                              "faulty.txt:4: Syntax error in line \"bogus\" !\n"
                              "faulty.txt:5: Syntax error in line \"T\" !\n"
                              "Error: Source File missing not found !\n"
                              "cut.mac: Illegal Macro Format File !\n"
                              "two\\nlines.txt:1: Syntax error in line \"T 1 2\" !\n"
                              "standard input:2: Syntax error in line \"R 1\" !\n");
    // Reading the folder back catches added files as well as changed ones.
    FolderFiles after;
    for (const std::string& name : folder.Names())
        after[name] = ReadBytes(folder / name);
    EXPECT_TRUE(SameFolderContent(after, files));
}

// An empty text and a macro of only its 16-byte header are both sound.
TEST(CheckCommand, SoundFilesPassSilently) {
    TempFolder folder;
    WriteBytes(folder / "a.txt", "P 5 7\r\n");
    WriteBytes(folder / "empty.txt", "");
    WriteBytes(folder / "a.mac", "Zyl-KeyMacro\0\0\0\0"s);
    // "--" may stand between operands; taken as a file, it would be reported missing.
    const Outcome outcome =
        RunConverter({"--check", folder / "a.txt", folder / "empty.txt", "--", folder / "a.mac"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.errors, "");
}

} // namespace
