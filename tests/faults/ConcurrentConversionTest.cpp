// Two conversions at once onto one destination that is written in place (it has a second hard
// link): the second finds the first at work and says so before it does anything, and the
// destination ends as the first one's whole output, never a mix of both.
#include "tests/support/ChildProcess.h"
#include "tests/support/FirstDifference.h"
#include "tests/support/MacroBuilders.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

// Whether another open file holds a lock on `path` that keeps a writer out.
bool IsLocked(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool locked = ::fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(descriptor);
    return locked;
}

TEST(ConcurrentConversionTest, SecondWriterOfADestinationIsToldItIsBusy) {
    TempFolder folder;
    TempFolder temporaries;
    const std::string destination = folder / "d.mac";
    WriteBytes(destination, "old");
    std::filesystem::create_hard_link(destination, folder / "link");
    const LargeMacro first = MakeLargeMacro(1000000);
    WriteBytes(folder / "second.txt", "P 5 7\r\n");

    // The first conversion reads its source from a pipe that this test feeds: it holds the
    // destination until the test gives it the rest.
    int feed[2];
    ASSERT_EQ(::pipe2(feed, O_CLOEXEC), 0);
    ChildStreams streams;
    streams.inputDescriptor = feed[0];
    ConverterProcess running({"-", destination}, streams,
                             {"env", "TMPDIR=" + temporaries.Path().string()});
    ::close(feed[0]);
    const std::string half = first.text.substr(0, first.text.size() / 2);
    ASSERT_EQ(::write(feed[1], half.data(), half.size()), static_cast<ssize_t>(half.size()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // At work once it holds the destination, or (where it takes no lock) once it writes.
    while (!running.HasEnded() && !IsLocked(destination) &&
           running.WrittenFileSize(temporaries.Path().string()) <= 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first conversion hangs";
        std::this_thread::yield();
    }

    const ChildProcess::Outcome second = RunConverter({folder / "second.txt", destination});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.errors, "Error: Couldn't open Source File " + destination + " !\n");
    EXPECT_EQ(ReadBytes(destination), "old");

    const std::string rest = first.text.substr(half.size());
    ASSERT_EQ(::write(feed[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    ::close(feed[1]);
    const ChildProcess::Outcome outcome = running.Wait();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_TRUE(FileHolds(destination, first.binary));
    EXPECT_TRUE(FileHolds(folder / "link", first.binary));
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"d.mac", "link", "second.txt"}));
}

} // namespace
