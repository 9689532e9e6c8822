#include "frame/posix/Destination.h"

#include "frame/posix/DescriptorPath.h"
#include "frame/posix/SystemCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>

namespace {

bool IsAppendOnly(const OpenFolder& folder) {
    const int listed = Reopen(folder.descriptor, O_RDONLY | O_DIRECTORY);
    if (listed < 0)
        return false; // a folder that cannot be read: the rename finds out
    int flags = 0;
    const bool appendOnly =
        g_systemCalls.ioctl(listed, FS_IOC_GETFLAGS, reinterpret_cast<long>(&flags)) == 0 &&
        (flags & FS_APPEND_FL);
    g_systemCalls.close(listed);
    return appendOnly;
}

bool IsMounted(int file) {
    struct statx status;
    return ::statx(file, "", AT_EMPTY_PATH, 0, &status) == 0 &&
           (status.stx_attributes & STATX_ATTR_MOUNT_ROOT);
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
    return IsAppendOnly(found.folder) || (found.file >= 0 && IsMounted(found.file));
}
