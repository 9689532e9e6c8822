// The system calls that the POSIX file classes make, reached through one table so that a test
// can make any of them fail on purpose (a device error on read, a full disk on write or on
// reserving room, a sync or a rename that fails, a file system without unnamed temporary files)
// and check what the user is told and that nothing is lost.
#pragma once

#include <sys/types.h>

struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int descriptor, void* buffer, size_t count);
    ssize_t (*write)(int descriptor, const void* buffer, size_t count);
    off_t (*lseek)(int descriptor, off_t offset, int whence);
    int (*fsync)(int descriptor);
    int (*rename)(const char* from, const char* to);
    int (*fallocate)(int descriptor, int mode, off_t offset, off_t length);
};

// The calls in use: the system's own until a test puts others in their place.
extern SystemCalls g_systemCalls;
