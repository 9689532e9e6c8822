#include "frame/posix/Destination.h"

#include "frame/posix/DescriptorPath.h"
#include "frame/posix/SystemCalls.h"

#include <cerrno>
#include <fcntl.h>

int Reopen(int descriptor, int flags) {
    return g_systemCalls.openat(AT_FDCWD, SelfPath(descriptor).c_str(), flags | O_CLOEXEC, 0);
}

int Destination::Find(const char* path) {
    const int reason = FoundPath::Find(path);
    return reason == 0 && file >= 0 && S_ISDIR(status.st_mode) ? EISDIR : reason;
}
