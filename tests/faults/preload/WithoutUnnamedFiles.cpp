// Loaded into vantrel-convert (LD_PRELOAD) to stand for a file system that has no unnamed
// temporary files: every open with O_TMPFILE fails as it does there, every other open is the
// system's own.
// Both open and open64 are defined here, each as a symbol of its own, which the headers would
// make one name under 64-bit file offsets.
#undef _FILE_OFFSET_BITS
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int OpenAt(int folder, const char* path, int flags, va_list rest) {
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE
                            ? static_cast<mode_t>(va_arg(rest, unsigned))
                            : 0;
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_openat, folder, path, flags, mode));
}

} // namespace

extern "C" {

#define VANTREL_OPEN(name)                                                                         \
    int name(const char* path, int flags, ...) {                                                   \
        va_list rest;                                                                              \
        va_start(rest, flags);                                                                     \
        const int descriptor = OpenAt(AT_FDCWD, path, flags, rest);                                \
        va_end(rest);                                                                              \
        return descriptor;                                                                         \
    }
#define VANTREL_OPENAT(name)                                                                       \
    int name(int folder, const char* path, int flags, ...) {                                       \
        va_list rest;                                                                              \
        va_start(rest, flags);                                                                     \
        const int descriptor = OpenAt(folder, path, flags, rest);                                  \
        va_end(rest);                                                                              \
        return descriptor;                                                                         \
    }

VANTREL_OPEN(open)
VANTREL_OPEN(open64)
VANTREL_OPENAT(openat)
VANTREL_OPENAT(openat64)
}
