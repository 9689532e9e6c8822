// Fixture for tests that make system calls fail on purpose: each test swaps in the calls it
// wants, and the system's own are back in place afterwards whatever the test did.
#pragma once

#include "frame/posix/SystemCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

class SystemCallFaults : public ::testing::Test {
protected:
    ~SystemCallFaults() override { g_systemCalls = m_saved; }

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

private:
    SystemCalls m_saved = g_systemCalls;
};
