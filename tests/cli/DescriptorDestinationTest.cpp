// A destination that leads to one of the descriptors the shell handed the tool, however the
// path spells it, is that descriptor: a log the shell appends to goes on being appended to, never
// replaced, and a file the shell opened only for reading is not written.
#include "tests/support/ChildProcess.h"
#include "tests/support/FirstDifference.h"
#include "tests/support/Inode.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

const std::string text = "P 5 7\r\n";
const std::string binary("Zyl-KeyMacro\0\0\0\0\x07\x00\x05\x01", 20);

// The tool run by the shell in `folder` with `redirection` (">> log", "< in").
ChildProcess::Outcome RunInShell(const TempFolder& folder, const std::string& destination,
                                 const std::string& redirection) {
    return ChildProcess(
               "sh",
               {"-c", "exec \"$0\" a.txt \"$1\" " + redirection, VANTREL_CONVERT_PATH, destination},
               {.folder = folder.Path()})
        .Wait();
}

TEST(DescriptorDestination, AppendedLogIsAppendedToHoweverItIsSpelled) {
    TempFolder folder;
    WriteBytes(folder / "a.txt", text);
    std::filesystem::create_symlink("/dev/stdout", folder / "to output");
    std::filesystem::create_symlink("/proc/self/fd", folder / "descriptors");
    for (const char* spelling :
         {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "/proc/thread-self/fd/1", "//dev/stdout",
          "/dev/./stdout", "/dev/../dev/stdout", "to output", "descriptors/1"}) {
        WriteBytes(folder / "log", "earlier lines\n");
        const ino_t inode = Inode(folder / "log");
        const ChildProcess::Outcome outcome = RunInShell(folder, spelling, ">> log");
        EXPECT_EQ(outcome.exitCode, 0) << spelling << ": " << outcome.errors;
        EXPECT_TRUE(FileHolds(folder / "log", "earlier lines\n" + binary)) << spelling;
        EXPECT_EQ(Inode(folder / "log"), inode) << spelling << ": replaced";
        EXPECT_EQ(folder.Names(),
                  (std::set<std::string>{"a.txt", "descriptors", "log", "to output"}))
            << spelling;
    }
}

TEST(DescriptorDestination, InputOpenedForReadingIsNotWritten) {
    TempFolder folder;
    WriteBytes(folder / "a.txt", text);
    WriteBytes(folder / "in", "the shell's input");
    for (const char* spelling : {"/dev/stdin", "/proc/self/fd/0", "/dev/./stdin"}) {
        const ChildProcess::Outcome outcome = RunInShell(folder, spelling, "< in");
        EXPECT_EQ(outcome.exitCode, 1) << spelling;
        EXPECT_EQ(outcome.errors,
                  "Error: Couldn't open Source File " + std::string(spelling) + " !\n");
        EXPECT_TRUE(FileHolds(folder / "in", "the shell's input")) << spelling;
    }
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.txt", "in"}));
}

} // namespace
