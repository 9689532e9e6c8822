// vantrel-convert run as a child process, the way scripts use it: arguments, standard streams
// and exit status.
#include "tests/support/ChildProcess.h"
#include "tests/support/FirstDifference.h"
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Outcome = ConverterProcess::Outcome;

const std::string text = "P 5 7\r\nR 255 65535\r\nT 250\r\n";
const std::string binary = std::string("Zyl-KeyMacro\0\0\0\0", 16) +
                           std::string("\x07\x00\x05\x01\xff\xff\xff\x00\xfa\x00\x00\x80", 12);
const std::string usageLine =
    "Usage: vantrel-convert [--help] [--version] [--quiet] SOURCE [DESTINATION]\n";

TEST(ConvertCommand, WrongUsageExitsWithTheUsageText) {
    TempFolder folder;
    const std::string source = folder / "a.txt";
    const std::string destination = folder / "a.mac";
    WriteBytes(source, text);
    const std::vector<std::string> usages[] = {
        {},
        {source, destination, folder / "third"},
        {"--bogus", source, destination},
        {source, destination, "-x"},
        {"--"},
        {"--check"},
        {"--beside"},
        {"--check", "--"},
        {"--check", source, "--beside"},
        {"--beside", source, "-"},
        {"--textconv"},
        {"--textconv", source, destination},
        {"--textconv", "--check", source},
    };
    for (const auto& arguments : usages) {
        const Outcome outcome = RunConverter(arguments);
        EXPECT_EQ(outcome.exitCode, 2) << outcome.errors;
        EXPECT_EQ(outcome.output, "");
        EXPECT_NE(outcome.errors.find(usageLine), std::string::npos) << outcome.errors;
    }
    EXPECT_EQ(folder.Names(), std::set<std::string>{"a.txt"});
}

TEST(ConvertCommand, HelpAndVersionGoToStandardOutput) {
    for (const char* option : {"--help", "-h"}) {
        const Outcome help = RunConverter({option});
        EXPECT_EQ(help.exitCode, 0) << option;
        EXPECT_TRUE(help.output.starts_with(usageLine)) << help.output;
        EXPECT_NE(help.output.find("Zyl-KeyMacro"), std::string::npos);
        EXPECT_NE(help.output.find("'P 5 7'"), std::string::npos);
        EXPECT_EQ(help.errors, "");
    }
    const Outcome version = RunConverter({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "vantrel-convert 1.0.2\n");
    EXPECT_EQ(version.errors, "");
}

// Help or version that cannot reach standard output fail, saying why in one line.
TEST(ConvertCommand, HelpAndVersionFailWhenTheOutputCannotBeWritten) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const std::pair<ChildStreams, const char*> outputs[] = {
        {{.outputDescriptor = full}, "No space left on device"},
        {{.outputClosed = true}, "Bad file descriptor"},
    };
    for (const auto& [streams, reason] : outputs) {
        for (const char* option : {"--help", "-h", "--version"}) {
            const Outcome outcome = RunConverter({option}, streams);
            EXPECT_EQ(outcome.exitCode, 1) << option << ", " << reason;
            EXPECT_EQ(outcome.errors,
                      std::string("vantrel-convert: Couldn't write standard output: ") + reason +
                          "\n");
        }
    }
    ::close(full);
}

TEST(ConvertCommand, ConvertsBothWaysSilently) {
    TempFolder folder;
    WriteBytes(folder / "a.txt", text);
    WriteBytes(folder / "a.mac", "an older macro file, replaced");
    for (const auto& [source, destination, expected] :
         {std::tuple{"a.txt", "a.mac", binary}, std::tuple{"a.mac", "b.txt", text}}) {
        const Outcome outcome = RunConverter({folder / source, folder / destination});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(outcome.errors, "");
        EXPECT_TRUE(FileHolds(folder / destination, expected)) << destination;
    }
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.mac", "a.txt", "b.txt"}));
}

// Each failure is one line on standard error, checked in order (source, destination,
// content), and the destination stays byte for byte as it was, or absent. A faulty line is
// named by file and number, as a compiler names it, so that an editor can jump there.
TEST(ConvertCommand, EachFailurePrintsOneLineAndLeavesTheDestination) {
    struct Failure {
        const char* source; // in the folder; absent when it is "missing"
        const char* destination;
        const char* line; // "%1" stands for the source path, "%2" for the destination's
    };
    const Failure failures[] = {
        {"missing", "old.mac", "Error: Source File %1 not found !"},
        {"missing", "no folder/out", "Error: Source File %1 not found !"},
        {"a.txt", "no folder/out", "Error: Couldn't open Source File %2 !"},
        {"a.txt", "folder", "Error: Couldn't open Source File %2 !"},
        {"a.txt", "read-only", "Error: Couldn't open Source File %2: Permission denied !"},
        {"a.txt", "a.txt", "Error: Couldn't open Source File %2 !"},
        {"a.txt", "hard link", "Error: Couldn't open Source File %2 !"},
        {"bad.txt", "read-only", "Error: Couldn't open Source File %2: Permission denied !"},
        {"bad.txt", "old.mac", "%1:2: Syntax error in line \"bogus\" !"},
        {"signature", "old.mac", "Error: Illegal Macro Format File !"},
        {"short extension", "new.txt", "Error: Illegal Macro Format File !"},
    };
    for (const Failure& failure : failures) {
        TempFolder folder;
        WriteBytes(folder / "a.txt", text);
        WriteBytes(folder / "bad.txt", "P 5 7\r\nbogus\r\n");
        WriteBytes(folder / "signature", "Zyl-KeyMacro");
        WriteBytes(folder / "short extension", std::string("Zyl-KeyMacro\x08\0\0\0abc", 19));
        WriteBytes(folder / "old.mac", binary);
        WriteBytes(folder / "read-only", "protected");
        ::chmod((folder / "read-only").c_str(), 0444);
        std::filesystem::create_hard_link(folder / "a.txt", folder / "hard link");
        std::filesystem::create_directory(folder / "folder");
        const std::string destination = folder / failure.destination;
        const std::string before = ReadBytes(destination);
        const std::set<std::string> names = folder.Names();

        const std::string source = folder / failure.source;
        std::string line = failure.line;
        if (const size_t at = line.find("%1"); at != std::string::npos)
            line.replace(at, 2, source);
        if (const size_t at = line.find("%2"); at != std::string::npos)
            line.replace(at, 2, destination);
        const Outcome outcome = RunConverter({source, destination});
        EXPECT_EQ(outcome.exitCode, 1) << failure.source << " -> " << failure.destination;
        EXPECT_EQ(outcome.errors, line + "\n");
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(ReadBytes(destination), before) << failure.destination;
        EXPECT_EQ(folder.Names(), names) << failure.source << " -> " << failure.destination;
    }
}

// Paths and lines may hold any byte; they are printed as they are, but for a line break in a
// path, shown as \n or \r so that the message stays one line. A '%' is never taken for a format.
TEST(ConvertCommand, MessagesCarryTheBytesAsTheyAre) {
    TempFolder folder;
    const std::string source = folder / "caf\xe9 100%s%n%%.txt";
    const Outcome missing = RunConverter({source, folder / "out"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.errors, "Error: Source File " + source + " not found !\n");

    const Outcome twoLines = RunConverter({folder / "two\nlines\r.txt", folder / "out"});
    EXPECT_EQ(twoLines.exitCode, 1);
    EXPECT_EQ(twoLines.errors,
              "Error: Source File " + (folder / "two\\nlines\\r.txt") + " not found !\n");

    const Outcome badLine = RunConverter({"-", folder / "out"}, {"P 1 2\r\nP %s%n \xff\xfe\r\n"});
    EXPECT_EQ(badLine.exitCode, 1);
    EXPECT_EQ(badLine.errors, "standard input:2: Syntax error in line \"P %s%n \xff\xfe\" !\n");

    const std::string twoLinesSource = folder / "two\nlines\r.txt";
    WriteBytes(twoLinesSource, "T 1\r\nT 2\r\nT 3 x\r\n");
    const Outcome badLineOfTwoLines = RunConverter({twoLinesSource});
    EXPECT_EQ(badLineOfTwoLines.exitCode, 1);
    EXPECT_EQ(badLineOfTwoLines.errors,
              folder / "two\\nlines\\r.txt" + ":3: Syntax error in line \"T 3 x\" !\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"two\nlines\r.txt"});
}

TEST(ConvertCommand, DoubleDashEndsTheOptions) {
    TempFolder folder;
    const Outcome outcome = RunConverter({"--", "--version", folder / "out"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.errors, "Error: Source File --version not found !\n");

    const Outcome dash = RunConverter({"--", "-", "-"}, {text});
    EXPECT_EQ(dash.exitCode, 0) << dash.errors;
    EXPECT_TRUE(SameBytes(dash.output, binary));
}

// '-' streams: standard input from a pipe, standard output to a pipe or to the file it was
// redirected to, which is written on where it stands, not replaced.
TEST(ConvertCommand, StreamsStandardInputAndOutput) {
    TempFolder folder;
    WriteBytes(folder / "a.mac", binary);
    const Outcome fromPipe = RunConverter({"-", folder / "b.mac"}, {text});
    EXPECT_EQ(fromPipe.exitCode, 0) << fromPipe.errors;
    EXPECT_TRUE(FileHolds(folder / "b.mac", binary));

    const Outcome toPipe = RunConverter({folder / "a.mac", "-"});
    EXPECT_EQ(toPipe.exitCode, 0) << toPipe.errors;
    EXPECT_TRUE(SameBytes(toPipe.output, text));
    EXPECT_EQ(toPipe.errors, "");

    const std::string log = folder / "log";
    WriteBytes(log, "earlier output\n");
    struct stat before;
    ::stat(log.c_str(), &before);
    const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const Outcome toFile = RunConverter({"-", "-"}, {text, appending});
    ::close(appending);
    EXPECT_EQ(toFile.exitCode, 0) << toFile.errors;
    EXPECT_TRUE(FileHolds(log, "earlier output\n" + binary));
    struct stat after;
    ::stat(log.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.mac", "b.mac", "log"}));
}

// One operand converts to standard output, as '-' does: the form a textconv filter of git runs.
TEST(ConvertCommand, OneOperandWritesStandardOutput) {
    TempFolder folder;
    WriteBytes(folder / "a.mac", binary);
    WriteBytes(folder / "a.txt", text);
    for (const auto& [source, expected] : {std::pair{"a.mac", text}, std::pair{"a.txt", binary}}) {
        const Outcome outcome = RunConverter({folder / source});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        EXPECT_TRUE(SameBytes(outcome.output, expected)) << source;
        EXPECT_EQ(outcome.errors, "");
    }
    const Outcome fromInput = RunConverter({"-"}, {binary});
    EXPECT_EQ(fromInput.exitCode, 0) << fromInput.errors;
    EXPECT_TRUE(SameBytes(fromInput.output, text));
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.mac", "a.txt"}));
}

// Standard output cannot be put back: a line in error leaves there what came before it, the
// header and the records of the earlier lines, and nothing of what follows.
TEST(ConvertCommand, StreamKeepsTheRecordsBeforeALineInError) {
    const Outcome outcome = RunConverter({"-", "-"}, {text + "P 5\r\nT 1\r\n"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(SameBytes(outcome.output, binary));
    EXPECT_EQ(outcome.errors, "standard input:4: Syntax error in line \"P 5\" !\n");
}

// '-' is named "standard input" or "standard output" in a message, and a system error is the
// message naming the stream and the system's reason.
TEST(ConvertCommand, StreamsAreNamedInMessages) {
    TempFolder folder;
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    const int aFolder = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int brokenPipe[2];
    ASSERT_EQ(::pipe2(brokenPipe, O_CLOEXEC), 0);
    ::close(brokenPipe[0]);
    const std::pair<ChildStreams, const char*> cases[] = {
        {{.input = text, .outputDescriptor = full},
         "Couldn't write File standard output: No space left on device !"},
        {{.input = text, .outputDescriptor = brokenPipe[1]},
         "Couldn't write File standard output: Broken pipe !"},
        {{.inputDescriptor = aFolder}, "Source File standard input not found !"},
    };
    for (const auto& [streams, message] : cases) {
        const Outcome outcome = RunConverter({"-", "-"}, streams);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.errors, "Error: " + std::string(message) + "\n");
    }
    ::close(full);
    ::close(aFolder);
    ::close(brokenPipe[1]);
}

// Only '-' names a stream: an operand that spells a stream's name is a file in the current folder.
TEST(ConvertCommand, AFileMayBearAStreamsName) {
    TempFolder folder;
    WriteBytes(folder / "a.txt", text);
    const ChildStreams inFolder{.folder = folder.Path()};
    const Outcome missing = RunConverter({"standard input", "-"}, inFolder);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.errors, "Error: Source File ./standard input not found !\n");

    const Outcome toFile = RunConverter({"a.txt", "standard output"}, inFolder);
    EXPECT_EQ(toFile.exitCode, 0) << toFile.errors;
    EXPECT_EQ(toFile.output, "");
    EXPECT_TRUE(FileHolds(folder / "standard output", binary));

    WriteBytes(folder / "standard input", text);
    const Outcome fromFile = RunConverter({"standard input", "-"}, inFolder);
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.errors;
    EXPECT_TRUE(SameBytes(fromFile.output, binary));
}

} // namespace
