// A source that another program cuts short or makes longer while vantrel-convert reads it. The
// tool writes to a pipe that the test reads only the first bytes of until the source has
// changed: the tool reads only so far ahead of what it has written, so with a source far larger
// than that it is part-way through the source for certain while the test holds the pipe.
#include "tests/support/ChildProcess.h"
#include "tests/support/MacroBuilders.h"
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Reads the pipe to its end.
void Drain(int pipe) {
    char buffer[1 << 16];
    while (::read(pipe, buffer, sizeof buffer) > 0) {
    }
}

TEST(ChangingSourceTest, SourceCutShortOrGrownWhileReadIsAReadError) {
    const LargeMacro macro = MakeLargeMacro(4000000); // 16 MB, far more than the tool reads ahead
    struct Change {
        const char* name;
        void (*change)(const std::string& path);
    };
    const Change changes[] = {
        {"cut short", [](const std::string& path) { std::filesystem::resize_file(path, 1000); }},
        {"grown",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary | std::ios::app) << std::string(4000, '\x01');
         }},
    };
    for (const Change& change : changes) {
        TempFolder folder;
        const std::string source = folder / "large.mac";
        WriteBytes(source, macro.binary);
        int output[2];
        ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
        ConverterProcess conversion({source, "-"}, {.outputDescriptor = output[1]});
        ::close(output[1]);
        char first[4096];
        ASSERT_GT(::read(output[0], first, sizeof first), 0) << change.name << ": no output";
        change.change(source);
        Drain(output[0]);
        ::close(output[0]);
        const ChildProcess::Outcome outcome = conversion.Wait();
        EXPECT_EQ(outcome.exitCode, 1) << change.name;
        EXPECT_EQ(outcome.errors, "Error: Couldn't read File " + source +
                                      ": the source changed while it was being read !\n")
            << change.name;
    }
}

} // namespace
