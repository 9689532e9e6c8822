// The tool started with its standard input, output and error all closed: the files it opens
// must not take their places, or a message meant for standard error would land in the user's
// file. The destination holds the output, or on a failure stays as it was.
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the tool with the descriptors `closed` closed; its exit status.
int ConvertWithout(const std::vector<int>& closed, const std::string& source,
                   const std::string& destination) {
    const pid_t child = ::fork();
    if (child == 0) {
        for (const int descriptor : closed)
            ::close(descriptor);
        ::execl(VANTREL_CONVERT_PATH, VANTREL_CONVERT_PATH, source.c_str(), destination.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ClosedStandardStreamsTest, DestinationNeverBecomesAStandardStream) {
    const std::string binary("Zyl-KeyMacro\0\0\0\0\x07\x00\x05\x01", 20);
    for (const std::vector<int>& closed : {std::vector{0, 1, 2}, std::vector{1, 2}, std::vector{2}})
        for (const bool hardLinked : {false, true}) {
            const std::string setting =
                "closed " + std::to_string(closed.size()) + (hardLinked ? ", hard link" : "");
            TempFolder folder;
            const std::string destination = folder / "d.mac";
            WriteBytes(folder / "good.txt", "P 5 7\r\n");
            WriteBytes(folder / "bad.txt", "P 5\r\n");
            WriteBytes(destination, "old");
            if (hardLinked)
                std::filesystem::create_hard_link(destination, folder / "link");

            EXPECT_EQ(ConvertWithout(closed, folder / "bad.txt", destination), 1) << setting;
            EXPECT_EQ(ReadBytes(destination), "old") << setting;
            EXPECT_EQ(ConvertWithout(closed, folder / "good.txt", destination), 0) << setting;
            EXPECT_EQ(ReadBytes(destination), binary) << setting;
            EXPECT_EQ(folder.Names().size(), hardLinked ? 4u : 3u) << setting;
        }
}

} // namespace
