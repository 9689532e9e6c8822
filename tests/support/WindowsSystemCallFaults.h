// For tests that make the system calls of the Windows file classes fail on purpose: FailAfter
// puts a call in place that does what the system's own does for a number of calls and then fails
// with a chosen error. A test fixture derives from this as well as from its test class, and the
// system's own calls are back in place when the fixture goes, whatever the test did.
#pragma once

#include "frame/windows/SystemCalls.h"

#include <type_traits>

class WindowsSystemCallFaults {
public:
    WindowsSystemCallFaults() = default;
    ~WindowsSystemCallFaults() { g_systemCalls = s_system; }
    WindowsSystemCallFaults(const WindowsSystemCallFaults&) = delete;
    WindowsSystemCallFaults& operator=(const WindowsSystemCallFaults&) = delete;

    // `member` of the table, such as &SystemCalls::writeFile, passes `callsBefore` calls on to
    // the system and fails every call after them with `error`.
    template <auto member>
    static void FailAfter(int callsBefore, DWORD error) {
        s_nCallsLeft = callsBefore;
        s_nError = error;
        using Pointer = std::remove_reference_t<decltype(g_systemCalls.*member)>;
        g_systemCalls.*member = &Countdown<Pointer>::template Call<member>;
    }

    // The system's own calls, for a test's own call to pass on to.
    static inline SystemCalls s_system = g_systemCalls;

private:
    static BOOL FailsNow() {
        if (s_nCallsLeft > 0) {
            --s_nCallsLeft;
            return FALSE;
        }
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
    static inline DWORD s_nError = ERROR_SUCCESS;
};
