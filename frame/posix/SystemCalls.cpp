#include "frame/posix/SystemCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

SystemCalls g_systemCalls = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    ::read,
    ::write,
    ::lseek,
    ::fsync,
    ::rename,
    ::fallocate,
};
