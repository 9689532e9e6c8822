// Making the Windows file classes' system calls fail on purpose, in the shape of the POSIX
// helper (SystemCallFaults.h):
// - FailAfter<&SystemCalls::member>(callsBefore, error, failures) puts a call in the table's
//   place that passes `callsBefore` calls on to the system's own, then fails `failures` calls
//   (every one after, unless told) with `error` as the last error, then passes calls on again.
// - s_system holds the system's own calls, for a test's own call to pass on to.
// - The system's own calls are back in place when the helper goes, whatever the test did.
// SystemCallFaults is the fixture for tests that need nothing else; a fixture that has a base of
// its own holds a SavedSystemCalls and takes the failing calls from FaultyCalls.
#pragma once

#include "frame/windows/SystemCalls.h"

#include <gtest/gtest.h>

#include <climits>
#include <type_traits>

class SavedSystemCalls {
public:
    SavedSystemCalls() = default;
    ~SavedSystemCalls() { g_systemCalls = m_saved; }
    SavedSystemCalls(const SavedSystemCalls&) = delete;
    SavedSystemCalls& operator=(const SavedSystemCalls&) = delete;

private:
    SystemCalls m_saved = g_systemCalls;
};

struct FaultyCalls {
    // The system's own calls.
    static inline const SystemCalls s_system = g_systemCalls;

    template <auto member>
    static void FailAfter(int callsBefore, DWORD error, int failures = INT_MAX) {
        s_nCallsLeft = callsBefore;
        s_nFailuresLeft = failures;
        s_nError = error;
        using Pointer = std::remove_reference_t<decltype(g_systemCalls.*member)>;
        g_systemCalls.*member = &Countdown<Pointer>::template Call<member>;
    }

private:
    static BOOL FailsNow() {
        if (s_nCallsLeft > 0) {
            --s_nCallsLeft;
            return FALSE;
        }
        if (s_nFailuresLeft == 0)
            return FALSE;
        --s_nFailuresLeft;
        SetLastError(s_nError);
        return TRUE;
    }

    template <typename Pointer>
    struct Countdown;
    template <typename Result, typename... Arguments>
    struct Countdown<Result(WINAPI*)(Arguments...)> {
        template <auto member>
        static Result WINAPI Call(Arguments... arguments) {
            if (!FailsNow())
                return (s_system.*member)(arguments...);
            if constexpr (std::is_same_v<Result, HANDLE>)
                return INVALID_HANDLE_VALUE;
            else
                return FALSE;
        }
    };

    static inline int s_nCallsLeft = 0;
    static inline int s_nFailuresLeft = 0;
    static inline DWORD s_nError = ERROR_SUCCESS;
};

class SystemCallFaults : public ::testing::Test, public FaultyCalls {
private:
    SavedSystemCalls m_saved;
};
