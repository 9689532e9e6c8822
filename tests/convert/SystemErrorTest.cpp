// Read and write errors that the system raises part-way through a conversion, injected through
// the POSIX file classes' table of system calls.
#ifndef _WIN32

#include "ConversionFixture.h"

#include "frame/posix/SystemCalls.h"

#include <cerrno>
#include <cstring>

namespace {

// Counts calls down to the one that fails.
int g_nCallsLeft;
int g_nError;

bool FailsNow() {
    if (g_nCallsLeft-- > 0)
        return false;
    errno = g_nError;
    return true;
}

const SystemCalls Failing[] = {
    {nullptr,
     [](int descriptor, void* buffer, size_t count) -> ssize_t {
         return FailsNow() ? -1 : ::read(descriptor, buffer, count);
     },
     nullptr, nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr,
     [](int descriptor, const void* buffer, size_t count) -> ssize_t {
         return FailsNow() ? -1 : ::write(descriptor, buffer, count);
     },
     nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr,
     [](int descriptor) { return FailsNow() ? -1 : ::fsync(descriptor); }, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr,
     [](const char* from, const char* to) { return FailsNow() ? -1 : ::rename(from, to); },
     nullptr},
};

// Puts the one failing call of `failing` in place for as long as it lives.
class CInjectedFailure {
public:
    CInjectedFailure(const SystemCalls& failing, int callsBefore, int error)
        : m_saved(g_systemCalls) {
        g_nCallsLeft = callsBefore;
        g_nError = error;
        if (failing.read)
            g_systemCalls.read = failing.read;
        if (failing.write)
            g_systemCalls.write = failing.write;
        if (failing.fsync)
            g_systemCalls.fsync = failing.fsync;
        if (failing.rename)
            g_systemCalls.rename = failing.rename;
    }
    ~CInjectedFailure() { g_systemCalls = m_saved; }

private:
    SystemCalls m_saved;
};

struct FailureCase {
    const char* name;
    const SystemCalls& failing;
    int callsBefore;
    int error;
    bool reading;
};

void PrintTo(const FailureCase& failureCase, std::ostream* out) {
    *out << failureCase.name;
}

class SystemErrorTest : public ConversionTest, public ::testing::WithParamInterface<FailureCase> {};

// Large enough that both directions read and write several blocks before the failure.
TEST_P(SystemErrorTest, ReportsErrorAndKeepsDestination) {
    std::string text;
    for (int i = 0; i < 300000; ++i)
        text += "P 5 7\r\nT 250\r\n";
    WriteFile("a.txt", text);
    WriteFile("a.mac", MacroFile(std::vector<std::uint32_t>(1000000, 0x800000FA)));
    for (const auto& [input, output] : {std::pair{"a.txt", "a.mac"}, std::pair{"a.mac", "a.txt"}}) {
        const auto before = FolderContent();
        std::vector<ShownMessage> messages;
        {
            CInjectedFailure failure(GetParam().failing, GetParam().callsBefore, GetParam().error);
            messages = Convert(PathOf(input), PathOf(output));
        }
        const std::string reason = std::strerror(GetParam().error);
        EXPECT_EQ(messages,
                  Error(GetParam().reading
                            ? "Couldn't read File " + PathOf(input) + ": " + reason + " !"
                            : "Couldn't write File " + PathOf(output) + ": " + reason + " !"));
        EXPECT_EQ(FolderContent(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, SystemErrorTest,
                         ::testing::Values(FailureCase{"FirstRead", Failing[0], 0, EIO, true},
                                           FailureCase{"LaterRead", Failing[0], 2, EIO, true},
                                           FailureCase{"FirstWrite", Failing[1], 0, ENOSPC, false},
                                           FailureCase{"LaterWrite", Failing[1], 2, ENOSPC, false},
                                           FailureCase{"Sync", Failing[2], 0, EIO, false},
                                           FailureCase{"Rename", Failing[3], 0, EXDEV, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

#endif
