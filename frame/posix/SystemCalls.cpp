#include "frame/posix/SystemCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

SystemCalls g_systemCalls = {
    [](int folder, const char* path, int flags, mode_t mode) {
        return ::openat(folder, path, flags, mode);
    },
    ::read,
    ::write,
    ::lseek,
    ::fsync,
    ::fstat,
    ::fstatat,
    ::fstatfs,
    ::faccessat,
    ::readlinkat,
    ::linkat,
    ::renameat,
    ::unlinkat,
    ::ftruncate,
    ::fallocate,
    ::fchown,
    ::fchmod,
    ::flistxattr,
    ::fgetxattr,
    ::fsetxattr,
    ::fremovexattr,
    [](int descriptor, unsigned long request, long argument) {
        return ::ioctl(descriptor, request, argument);
    },
    [](int descriptor, int command, struct flock* lock) {
        return ::fcntl(descriptor, command, lock);
    },
    ::close,
    ::sync_file_range,
    ::getrandom,
};
