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
    if (reason != 0 || descriptor >= 0 || file < 0)
        return reason;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    return MayOpenForWriting(status, folderStatus) ? 0 : EACCES;
}
