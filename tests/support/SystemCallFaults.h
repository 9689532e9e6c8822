// Making the POSIX file classes' system calls fail on purpose. The shape is the one the Windows
// helper (WindowsSystemCallFaults.h) has too:
// - FailAfter<&SystemCalls::member>(callsBefore, error, failures) puts a call in the table's
//   place that passes `callsBefore` calls on to the system's own, then fails `failures` calls
//   (every one after, unless told) with `error`, then passes calls on again: a fault part-way,
//   after some calls did their work, or one passing fault that a retry or a repair gets past.
// - s_system holds the system's own calls, for a test's own call to pass on to.
// - The system's own calls are back in place when the helper goes, whatever the test did.
// SystemCallFaults is the fixture for tests that need nothing else; a fixture that has a base of
// its own holds a SavedSystemCalls and takes the failing calls from FaultyCalls.
#pragma once

#include "frame/posix/SystemCalls.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <type_traits>
#include <unistd.h>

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
    static void FailAfter(int callsBefore, int error, int failures = INT_MAX) {
        s_nCallsLeft = callsBefore;
        s_nFailuresLeft = failures;
        s_nError = error;
        using Pointer = std::remove_reference_t<decltype(g_systemCalls.*member)>;
        g_systemCalls.*member = &Countdown<Pointer>::template Call<member>;
    }

    // A write that takes `m_nWritableBytes` more bytes, then finds the disk full.
    static inline size_t m_nWritableBytes = 0;
    static ssize_t WriteUntilFull(int descriptor, const void* buffer, size_t count) {
        if (m_nWritableBytes == 0) {
            errno = ENOSPC;
            return -1;
        }
        const size_t taken = count < m_nWritableBytes ? count : m_nWritableBytes;
        m_nWritableBytes -= taken;
        return ::write(descriptor, buffer, taken);
    }

    // An open as on a file system without unnamed temporary files, which refuses O_TMPFILE with
    // `m_nUnnamedFileError` (one of the errors such systems give).
    static inline int m_nUnnamedFileError = EOPNOTSUPP;
    static int OpenWithoutUnnamedFiles(int folder, const char* path, int flags, mode_t mode) {
        if ((flags & O_TMPFILE) == O_TMPFILE) {
            errno = m_nUnnamedFileError;
            return -1;
        }
        return ::openat(folder, path, flags, mode);
    }

    // Any call failing with `error`: its result and parameter types come from where it is put.
    template <int error, typename Result, typename... Arguments>
    static Result Fail(Arguments...) {
        errno = error;
        return -1;
    }

    // The system's own `call` for `m_nCallsBeforeFault` more calls, then failing with
    // `m_nFaultError`: a fault part-way through, after some calls have done their work.
    static inline int m_nCallsBeforeFault = 0;
    static inline int m_nFaultError = 0;
    template <auto call, typename Result, typename... Arguments>
    static Result FailLater(Arguments... arguments) {
        if (m_nCallsBeforeFault-- > 0)
            return call(arguments...);
        errno = m_nFaultError;
        return -1;
    }

private:
    static bool FailsNow() {
        if (s_nCallsLeft > 0) {
            --s_nCallsLeft;
            return false;
        }
        if (s_nFailuresLeft == 0)
            return false;
        --s_nFailuresLeft;
        errno = s_nError;
        return true;
    }

    template <typename Pointer>
    struct Countdown;
    template <typename Result, typename... Arguments>
    struct Countdown<Result (*)(Arguments...)> {
        template <auto member>
        static Result Call(Arguments... arguments) {
            if (FailsNow())
                return static_cast<Result>(-1);
            return (s_system.*member)(arguments...);
        }
    };

    static inline int s_nCallsLeft = 0;
    static inline int s_nFailuresLeft = 0;
    static inline int s_nError = 0;
};

class SystemCallFaults : public ::testing::Test, public FaultyCalls {
private:
    SavedSystemCalls m_saved;
};
