#include "frame/posix/WriteOver.h"

#include "frame/posix/SystemCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace {

off_t SizeOf(int file) {
    struct stat status;
    return g_systemCalls.fstat(file, &status) == 0 ? status.st_size : -1;
}

// The calls that a file system without the feature refuses this way.
bool Unsupported(int error) {
    return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL || error == ENOTTY ||
           error == EXDEV;
}

// A file system that writes every change to fresh blocks needs the whole content free.
int CheckRoom(int file, off_t size) {
    struct statfs system;
    if (g_systemCalls.fstatfs(file, &system) != 0 || system.f_type != BTRFS_SUPER_MAGIC)
        return 0;
    struct statvfs room;
    if (::fstatvfs(file, &room) != 0)
        return 0;
    return static_cast<unsigned long long>(room.f_bavail) * room.f_frsize <
                   static_cast<unsigned long long>(size)
               ? ENOSPC
               : 0;
}

// Reserves room for `size` bytes without changing the file's length, and unshares the blocks
// it has, so that a full disk is found before a byte changes. A file system that cannot reserve
// without growing the file gets the part beyond its end, and its old length back if that fails.
int Reserve(int file, off_t size) {
    if (size == 0)
        return 0;
    if (g_systemCalls.fallocate(file, FALLOC_FL_UNSHARE_RANGE, 0, size) != 0 && !Unsupported(errno))
        return errno;
    if (g_systemCalls.fallocate(file, FALLOC_FL_KEEP_SIZE, 0, size) == 0)
        return CheckRoom(file, size);
    if (!Unsupported(errno))
        return errno;
    const off_t length = SizeOf(file);
    if (length < 0)
        return errno;
    if (size <= length)
        return CheckRoom(file, size);
    if (g_systemCalls.fallocate(file, 0, length, size - length) == 0)
        return 0;
    // Without a way to reserve, a full disk part-way is found by the copy, and the old bytes
    // are put back. Else the reservation's failure is the one to report, whether or not the
    // length comes back.
    const int reason = errno;
    if (Unsupported(reason))
        return 0;
    g_systemCalls.ftruncate(file, length);
    return reason;
}

int CopyBytes(int from, int to) {
    std::vector<char> buffer(1 << 20);
    if (g_systemCalls.lseek(from, 0, SEEK_SET) != 0 || g_systemCalls.lseek(to, 0, SEEK_SET) != 0)
        return errno;
    for (;;) {
        const ssize_t got = g_systemCalls.read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? errno : 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                g_systemCalls.write(to, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR)
                return errno;
            done += put > 0 ? put : 0;
        }
    }
}

// Makes `to` hold what `from` holds, from the start and to its length: by cloning its blocks
// where the file system shares blocks between files, else by copying into reserved room.
int CopyContent(int from, int to) {
    const off_t size = SizeOf(from);
    if (size < 0)
        return errno;
    if (g_systemCalls.ioctl(to, FICLONE, from) != 0) {
        if (!Unsupported(errno) && errno != EBADF)
            return errno;
        if (const int reason = Reserve(to, size))
            return reason;
        if (const int reason = CopyBytes(from, to))
            return reason;
    }
    return g_systemCalls.ftruncate(to, size) == 0 ? 0 : errno;
}

// A file beside the content to keep the destination's old bytes; -1 with errno set.
int Keep(int destination, const OpenFolder& folder, CString& namedPath) {
    const int kept = CreateTemporary(folder, "kept", 0600, namedPath);
    if (kept < 0)
        return -1;
    if (const int reason = CopyContent(destination, kept)) {
        ::close(kept);
        RemoveTemporary(namedPath);
        errno = reason;
        return -1;
    }
    return kept;
}

} // namespace

WriteOverResult WriteOver(int destination, int content, const OpenFolder& folder) {
    WriteOverResult result;
    CString keptPath;
    const int kept = Keep(destination, folder, keptPath);
    if (kept < 0) {
        result.reason = errno;
        return result;
    }
    result.reason = CopyContent(content, destination);
    if (result.reason != 0)
        result.changed =
            CopyContent(kept, destination) != 0 || g_systemCalls.fsync(destination) != 0;
    else if (g_systemCalls.fsync(destination) != 0)
        result = {errno, true, true};
    ::close(kept);
    RemoveTemporary(keptPath);
    return result;
}
