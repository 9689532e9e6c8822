// A line longer than the memory can hold, under a limit on the tool's address space: one
// message, exit status 1, the destination as it was and nothing left behind.
#include "tests/support/ChildProcess.h"
#include "tests/support/FirstDifference.h"
#include "tests/support/TempFolder.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true; // it reserves far more address space than any limit
#else
constexpr bool addressSanitizer = false;
#endif

TEST(OutOfMemoryTest, LongLineIsReportedAndChangesNothing) {
    if (addressSanitizer)
        GTEST_SKIP() << "the address sanitizer cannot run under a limit on the address space";
    TempFolder folder;
    const std::string source = folder / "long.txt";
    const std::string destination = folder / "out.mac";
    WriteBytes(source, std::string(300'000'000, 'P') + "\n");
    WriteBytes(destination, "old");
    const ChildProcess::Outcome outcome =
        RunConverter({source, destination}, {}, {"prlimit", "--as=400000000"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.errors,
              "Error: Couldn't read File " + source + ": " + std::strerror(ENOMEM) + " !\n");
    EXPECT_TRUE(FileHolds(destination, "old"));
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"long.txt", "out.mac"}));
}

} // namespace
