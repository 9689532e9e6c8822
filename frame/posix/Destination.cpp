#include "frame/posix/Destination.h"

#include "frame/posix/DescriptorPath.h"
#include "frame/posix/SystemCalls.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int maxLinks = 40; // as many as the kernel follows in one path

// The path that the kernel gives what `descriptor` holds; empty with errno set where it has none
// to give.
std::string KernelPath(int descriptor) {
    char path[PATH_MAX];
    const ssize_t length =
        g_systemCalls.readlinkat(AT_FDCWD, SelfPath(descriptor).c_str(), path, sizeof path);
    if (length >= PATH_MAX)
        errno = ENAMETOOLONG;
    return length > 0 && length < PATH_MAX ? std::string(path, static_cast<size_t>(length)) : "";
}

// The kernel's rule for links in shared folders (fs.protected_symlinks).
bool MayFollow(const struct stat& link, const struct stat& folder) {
    if (!(folder.st_mode & S_ISVTX) || !(folder.st_mode & S_IWOTH))
        return true;
    return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

bool SameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

int Reopen(int descriptor, int flags) {
    return g_systemCalls.openat(AT_FDCWD, SelfPath(descriptor).c_str(), flags | O_CLOEXEC, 0);
}

Destination::~Destination() {
    Close();
}

void Destination::Close() {
    if (file >= 0)
        g_systemCalls.close(file);
    if (folder.descriptor >= 0)
        g_systemCalls.close(folder.descriptor);
    file = folder.descriptor = -1;
}

int Destination::ReleaseFolder() {
    const int descriptor = folder.descriptor;
    folder.descriptor = -1;
    return descriptor;
}

int Destination::Find(const char* path) {
    if (*path == '\0')
        return ENOENT;
    return Find(AT_FDCWD, path, 0);
}

int Destination::Find(int base, const std::string& path, int links) {
    Close();
    const size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folderPath = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : path.substr(0, slash);
    if (name.empty() || name == "." || name == "..") {
        struct stat status;
        if (g_systemCalls.fstatat(base, path.c_str(), &status, 0) != 0)
            return errno;
        return S_ISDIR(status.st_mode) ? EISDIR : ENOTDIR;
    }
    folder.descriptor =
        g_systemCalls.openat(base, folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    if (folder.descriptor < 0 || g_systemCalls.fstat(folder.descriptor, &folderStatus) != 0)
        return errno;
    folder.path = KernelPath(folder.descriptor);
    if (folder.path.empty())
        return errno;
    file =
        g_systemCalls.openat(folder.descriptor, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0);
    if (file < 0)
        return errno == ENOENT ? 0 : errno; // a new file
    if (g_systemCalls.fstat(file, &status) != 0)
        return errno;
    if (!S_ISLNK(status.st_mode))
        return S_ISDIR(status.st_mode) ? EISDIR : 0;
    return Follow(links);
}

// The kernel follows the link held as `file`, to the end of its chain; only a link that points
// nowhere is read.
int Destination::Follow(int links) {
    if (!MayFollow(status, folderStatus))
        return EACCES;
    if (++links > maxLinks)
        return ELOOP;
    const struct stat link = status;
    const int followed =
        g_systemCalls.openat(folder.descriptor, name.c_str(), O_PATH | O_CLOEXEC, 0);
    if (followed < 0) {
        if (errno != ENOENT)
            return errno;
        // It points nowhere yet: its new file goes where it points, from the link's folder.
        char target[PATH_MAX];
        const ssize_t length = g_systemCalls.readlinkat(file, "", target, sizeof target);
        if (length <= 0 || length == sizeof target)
            return length < 0 ? errno : ENAMETOOLONG;
        const int linkFolder = ReleaseFolder();
        const int reason =
            Find(linkFolder, std::string(target, static_cast<size_t>(length)), links);
        g_systemCalls.close(linkFolder);
        return reason;
    }
    struct stat found;
    const std::string where = KernelPath(followed);
    const bool stat = g_systemCalls.fstat(followed, &found) == 0;
    g_systemCalls.close(followed);
    if (!stat)
        return errno;
    if (where.empty())
        return errno;
    // The link must still be there, so that the file found is the one it names.
    struct stat now;
    if (g_systemCalls.fstatat(folder.descriptor, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(now, link))
        return EAGAIN;
    const int reason = Find(AT_FDCWD, where, links);
    if (reason == 0 && (file < 0 || !SameFile(status, found)))
        return EAGAIN; // swapped while it was looked at
    return reason;
}
