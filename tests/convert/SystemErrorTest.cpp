// Read and write errors that the system raises part-way through a conversion, injected through
// the POSIX file classes' table of system calls.
#ifndef _WIN32

#include "ConversionFixture.h"

#include "tests/support/SystemCallFaults.h"

#include <cerrno>
#include <cstring>

namespace {

// Makes one call of the table fail part-way, after the calls before it did their work.
using MakeFail = void (*)(SystemCalls& calls);
// `FailLater` takes the real system call as its template argument, and only this one entry of the
// table changes, so the other calls still reach the system.
const MakeFail FailingRead = [](SystemCalls& calls) {
    calls.read = FaultyCalls::FailLater<::read>;
};
const MakeFail FailingWrite = [](SystemCalls& calls) {
    calls.write = FaultyCalls::FailLater<::write>;
};
const MakeFail FailingSync = [](SystemCalls& calls) {
    calls.fsync = FaultyCalls::FailLater<::fsync>;
};
const MakeFail FailingRename = [](SystemCalls& calls) {
    calls.renameat = FaultyCalls::FailLater<::renameat>;
};

// One injected failure and the outcome it must lead to.
struct FailureCase {
    const char* name;
    MakeFail makeFail;
    // Calls let through first: 0 fails the first call, 2 the third.
    int callsBefore;
    int error;
    // Chooses the expectation: ReadError naming the input, or WriteError naming the output.
    bool reading;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const FailureCase& failureCase, std::ostream* out) {
    *out << failureCase.name;
}

class SystemErrorTest : public ConversionTest, public ::testing::WithParamInterface<FailureCase> {};

// Large enough that both directions read and write several blocks before the failure.
TEST_P(SystemErrorTest, ReportsErrorAndKeepsDestination) {
    // 14 bytes repeated 300000 times, 4200000 bytes of text.
    WriteFile("a.txt", Repeated("P 5 7\r\nT 250\r\n", 300000));
    WriteFile("a.mac", MacroFile(std::vector<std::uint32_t>(1000000, 0x800000FA)));
    // Each file is the input of one direction and the destination of the other, so a destination
    // with content exists both times.
    for (const auto& [input, output] : {std::pair{"a.txt", "a.mac"}, std::pair{"a.mac", "a.txt"}}) {
        const auto before = FolderContent();
        ConversionOutcome outcome;
        {
            // The block bounds the altered table: `saved` is made before `makeFail` changes it and
            // is gone before the folder is compared.
            const SavedSystemCalls saved;
            // Set anew for each direction, as these static members are shared by both runs.
            FaultyCalls::m_nCallsBeforeFault = GetParam().callsBefore;
            FaultyCalls::m_nFaultError = GetParam().error;
            GetParam().makeFail(g_systemCalls);
            outcome = Convert(PathOf(input), PathOf(output));
        }
        const std::string reason = std::strerror(GetParam().error);
        EXPECT_EQ(outcome,
                  GetParam().reading
                      ? FileFailure(ConversionOutcome::Result::ReadError, PathOf(input), reason)
                      : FileFailure(ConversionOutcome::Result::WriteError, PathOf(output), reason));
        // Compares the whole folder, so a leftover temporary file fails the test as well as a
        // changed destination.
        EXPECT_TRUE(SameFolderContent(FolderContent(), before));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, SystemErrorTest,
    ::testing::Values(FailureCase{"FirstRead", FailingRead, 0, EIO, true},
                      FailureCase{"LaterRead", FailingRead, 2, EIO, true},
                      FailureCase{"FirstWrite", FailingWrite, 0, ENOSPC, false},
                      FailureCase{"LaterWrite", FailingWrite, 2, ENOSPC, false},
                      FailureCase{"Sync", FailingSync, 0, EIO, false},
                      FailureCase{"Rename", FailingRename, 0, EXDEV, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

#endif
