#include "frame/posix/FoundPath.h"

#include "frame/posix/DescriptorPath.h"
#include "frame/posix/SystemCalls.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

constexpr int maxLinks = 40; // as many as the kernel follows in one path

bool SameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool IsSharedSticky(const struct stat& folder, mode_t writableBy) {
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & writableBy);
}

// The kernel's rule for links in shared folders (fs.protected_symlinks).
bool MayFollow(const struct stat& link, const struct stat& folder) {
    if (!IsSharedSticky(folder, S_IWOTH))
        return true;
    return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

bool IsOnProc(int folder) {
    struct statfs system;
    return g_systemCalls.fstatfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// The names of `path` in the order they are walked, the first last, to be taken from the back.
// A path that ends in a slash names a folder, as if it ended in "/.".
void PushNames(std::vector<std::string>& names, std::string_view path) {
    if (path.ends_with('/'))
        names.emplace_back(".");
    for (size_t end = path.size(); end > 0;) {
        const size_t slash = path.rfind('/', end - 1);
        const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
        if (start < end)
            names.emplace_back(path.substr(start, end - start));
        end = start == 0 ? 0 : start - 1;
    }
}

// Opens `name` in `folder` without following it. A folder on the way is opened as one, so that
// one mounted on demand (autofs) is mounted, as the kernel's own walk has it.
int OpenName(int folder, const std::string& name, bool last) {
    constexpr int flags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
    if (!last) {
        const int opened = g_systemCalls.openat(folder, name.c_str(), flags | O_DIRECTORY, 0);
        if (opened >= 0 || errno != ENOTDIR)
            return opened;
    }
    return g_systemCalls.openat(folder, name.c_str(), flags, 0);
}

// The path that the kernel gives what `descriptor` holds; empty where it has none to give.
std::string KernelPath(int descriptor) {
    char path[PATH_MAX];
    const ssize_t length =
        g_systemCalls.readlinkat(AT_FDCWD, SelfPath(descriptor).c_str(), path, sizeof path);
    return length > 0 && length < PATH_MAX ? std::string(path, static_cast<size_t>(length)) : "";
}

// The descriptor that the link `name` in a folder of /proc stands for, when it is one of this
// program's own: named by its number, and leading to the very file that number holds. -1 if not.
int OwnDescriptor(int folder, const std::string& name) {
    int number = -1;
    const char* end = name.data() + name.size();
    if (const auto [stop, error] = std::from_chars(name.data(), end, number);
        error != std::errc() || stop != end || number < 0)
        return -1;
    struct stat named, own;
    if (g_systemCalls.fstatat(folder, name.c_str(), &named, 0) != 0 ||
        g_systemCalls.fstat(number, &own) != 0)
        return -1;
    return SameFile(named, own) ? number : -1;
}

} // namespace

bool MayOpenForWriting(const struct stat& file, const struct stat& folder) {
    if (!IsSharedSticky(folder, S_IWOTH | S_IWGRP))
        return true;
    if (!S_ISREG(file.st_mode) && !S_ISFIFO(file.st_mode))
        return true;
    return file.st_uid == ::geteuid() || file.st_uid == folder.st_uid;
}

FoundPath::~FoundPath() {
    Close();
}

void FoundPath::Close() {
    if (file >= 0)
        g_systemCalls.close(file);
    if (folder.descriptor >= 0)
        g_systemCalls.close(folder.descriptor);
    file = folder.descriptor = descriptor = -1;
}

int FoundPath::ReleaseFolder() {
    const int released = folder.descriptor;
    folder.descriptor = -1;
    return released;
}

int FoundPath::Find(const char* path) {
    const int reason = Walk(path, 0);
    if (reason == 0)
        folder.path = SelfPath(folder.descriptor);
    return reason;
}

// Walks `path` from the working folder, or from the root for an absolute one, having followed
// `links` links on the way here.
int FoundPath::Walk(std::string_view path, int links) {
    Close();
    if (path.empty())
        return ENOENT;
    if (const int reason = Enter(AT_FDCWD, path.starts_with('/') ? "/" : "."))
        return reason;
    std::vector<std::string> names;
    PushNames(names, path);
    while (!names.empty()) {
        name = std::move(names.back());
        names.pop_back();
        const bool last = names.empty();
        if (name == "." && !last)
            continue;
        file = OpenName(folder.descriptor, name, last);
        if (file < 0)
            return errno == ENOENT && last ? 0 : errno; // a new file, or no way on
        if (g_systemCalls.fstat(file, &status) != 0)
            return errno;
        if (S_ISLNK(status.st_mode)) {
            if (++links > maxLinks)
                return ELOOP;
            if (!MayFollow(status, folderStatus))
                return EACCES;
            if (IsOnProc(folder.descriptor)) {
                if (const int reason = FollowByKernel(last, links); reason != 0 || last)
                    return reason;
            } else if (const int reason = ReadLink(names)) {
                return reason;
            }
            continue;
        }
        if (last)
            return 0;
        if (!S_ISDIR(status.st_mode))
            return ENOTDIR;
        EnterFile();
    }
    return 0;
}

// Makes the folder `path` (from `base`) the one the walk stands in.
int FoundPath::Enter(int base, const char* path) {
    if (folder.descriptor >= 0)
        g_systemCalls.close(folder.descriptor);
    folder.descriptor = g_systemCalls.openat(base, path, O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    if (folder.descriptor < 0 || g_systemCalls.fstat(folder.descriptor, &folderStatus) != 0)
        return errno;
    return 0;
}

// Makes the folder just found the one the walk stands in.
void FoundPath::EnterFile() {
    g_systemCalls.close(folder.descriptor);
    folder.descriptor = file;
    folderStatus = status;
    file = -1;
}

// Reads the link just found, and puts its target's names in front of those left.
int FoundPath::ReadLink(std::vector<std::string>& names) {
    char target[PATH_MAX];
    const ssize_t length = g_systemCalls.readlinkat(file, "", target, sizeof target);
    g_systemCalls.close(file);
    file = -1;
    if (length < 0)
        return errno;
    if (length == 0 || length == sizeof target)
        return length == 0 ? ENOENT : ENAMETOOLONG;
    const std::string_view path(target, static_cast<size_t>(length));
    if (path.starts_with('/')) {
        if (const int reason = Enter(AT_FDCWD, "/"))
            return reason;
    }
    PushNames(names, path);
    return 0;
}

// Lets the kernel follow the link just found in /proc. On the way, its folder is walked into;
// at the end, it is one of the program's own descriptors, or else the file is found again by
// the path the kernel gives it, so that it has a folder, and must be the same file there.
int FoundPath::FollowByKernel(bool last, int links) {
    g_systemCalls.close(file);
    file = -1;
    if (last && (descriptor = OwnDescriptor(folder.descriptor, name)) >= 0)
        return 0;
    file = g_systemCalls.openat(folder.descriptor, name.c_str(), O_PATH | O_CLOEXEC, 0);
    if (file < 0 || g_systemCalls.fstat(file, &status) != 0)
        return errno;
    if (!last) {
        if (!S_ISDIR(status.st_mode))
            return ENOTDIR;
        EnterFile();
        return 0;
    }
    const std::string where = KernelPath(file);
    if (S_ISDIR(status.st_mode) || !where.starts_with('/'))
        return 0; // a folder, or a pipe or socket, which has no folder
    const struct stat followed = status;
    const int reason = Walk(where, links);
    if (reason == 0 && (file < 0 || !SameFile(status, followed)))
        return EAGAIN; // swapped while it was looked at
    return reason;
}
