// Making the POSIX file classes' system calls fail on purpose. A test swaps the calls it wants
// into g_systemCalls; SavedSystemCalls puts the system's own back when its scope ends, whatever
// the test did. SystemCallFaults is the fixture for tests that need nothing else; a fixture that
// has a base of its own holds a SavedSystemCalls and takes the failing calls from FaultyCalls.
#pragma once

#include "frame/posix/SystemCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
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
    static int OpenWithoutUnnamedFiles(const char* path, int flags, mode_t mode) {
        if ((flags & O_TMPFILE) == O_TMPFILE) {
            errno = m_nUnnamedFileError;
            return -1;
        }
        return ::open(path, flags, mode);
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
};

class SystemCallFaults : public ::testing::Test, public FaultyCalls {
private:
    SavedSystemCalls m_saved;
};
