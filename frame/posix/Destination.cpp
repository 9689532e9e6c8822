#include "frame/posix/Destination.h"

#include "frame/posix/DescriptorPath.h"
#include "frame/posix/SystemCalls.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The attributes that statx gives what `descriptor` holds (STATX_ATTR_...); none where it fails.
std::uint64_t Attributes(int descriptor) {
    struct statx status;
    return ::statx(descriptor, "", AT_EMPTY_PATH, 0, &status) == 0 ? status.stx_attributes : 0;
}

} // namespace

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

bool KeepsItsName(const Destination& found) {
    return (Attributes(found.folder.descriptor) & STATX_ATTR_APPEND) ||
           (found.file >= 0 && (Attributes(found.file) & STATX_ATTR_MOUNT_ROOT));
}
