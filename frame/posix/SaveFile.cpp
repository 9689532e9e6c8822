#include "frame/SaveFile.h"

#include "frame/posix/DescriptorPath.h"
#include "frame/posix/FileAttributes.h"
#include "frame/posix/OpenFileTable.h"
#include "frame/posix/SignalCleanup.h"
#include "frame/posix/SystemCalls.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The disk is asked to write each stretch of this size as soon as it is complete.
constexpr ULONGLONG writebackStretch = 8 << 20;

std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The file that `path` finally names, its symbolic links followed one at a time (a link that
// points nowhere yet included), so that the replacement lands on the target and the link stays.
std::string FollowLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0 || length == sizeof target)
            break;
        const std::string link(target, static_cast<size_t>(length));
        path = link.starts_with('/') ? link : Folder(path) + "/" + link;
    }
    return path;
}

// A hidden name in `folder` that no one can guess, made from the destination's name `name`, cut
// to fit where that is as long as a name may be.
std::string HiddenName(const std::string& folder, const std::string& name) {
    constexpr std::string_view letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[8];
    if (::getrandom(random, sizeof random, 0) != sizeof random)
        std::memset(random, 0, sizeof random); // only before the system's entropy is ready
    std::string unique = ".";
    for (const unsigned char byte : random)
        unique += letters[byte % letters.size()];
    return folder + "/." + name.substr(0, NAME_MAX - 1 - unique.size()) + unique;
}

// The folder for a temporary file that is not beside its destination.
std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// Creates a temporary file in `folder` with the permission bits `mode` (under the umask or the
// folder's default access list): unnamed where the file system can, else under a hidden name
// that a signal removes, kept in `namedPath`.
int CreateTemporary(const std::string& folder, const std::string& name, mode_t mode,
                    CString& namedPath) {
    const int unnamed = g_systemCalls.open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return unnamed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        namedPath = HiddenName(folder, name).c_str();
        SignalCleanup::Lock lock;
        if (!SignalCleanup::Remember(namedPath)) {
            errno = EMFILE;
            break;
        }
        const int named =
            g_systemCalls.open(namedPath, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (named >= 0)
            return named;
        SignalCleanup::Forget(namedPath);
        if (errno != EEXIST)
            break;
    }
    const int reason = errno;
    namedPath.Empty();
    errno = reason;
    return -1;
}

// Removes a named temporary file, so that no signal can find it half forgotten.
void RemoveTemporary(CString& namedPath) {
    if (namedPath.IsEmpty())
        return;
    SignalCleanup::Lock lock;
    ::unlink(namedPath);
    SignalCleanup::Forget(namedPath);
    namedPath.Empty();
}

// Writable as the user sees it: the root user, whom the system lets write anything, still
// leaves a file alone that has no write permission at all, as Windows does a read-only file.
bool IsWritable(const char* path, const struct stat& status) {
    if ((status.st_mode & 0222) == 0) {
        errno = EACCES;
        return false;
    }
    return ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;
}

// Whether a new file put in the place of `target` would lose something that it has: its other
// hard links, or the place itself, in a folder that we may not change, or in a sticky folder
// where only the owner of a file or of the folder may rename over it.
bool MustWriteInPlace(const std::string& target, const struct stat& status) {
    if (status.st_nlink > 1)
        return true;
    const std::string folder = Folder(target);
    struct stat folderStatus;
    if (::stat(folder.c_str(), &folderStatus) != 0 ||
        ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return true;
    const uid_t user = ::geteuid();
    return (folderStatus.st_mode & S_ISVTX) && user != 0 && status.st_uid != user &&
           folderStatus.st_uid != user;
}

// Reserves the room for `size` bytes without changing the file's length, so that a full disk is
// found before a byte changes. A file system that cannot reserve without growing the file gets
// the part beyond its end, and its old length back if that fails.
int Reserve(int descriptor, off_t size) {
    if (size == 0 || g_systemCalls.fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, size) == 0)
        return 0;
    if (errno != EOPNOTSUPP)
        return errno;
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
        return errno;
    if (size <= status.st_size)
        return 0;
    const int reason = ::posix_fallocate(descriptor, status.st_size, size - status.st_size);
    if (reason != 0) {
        // The reservation's failure is the one to report, whether or not the length comes back.
        [[maybe_unused]] const int restored = ::ftruncate(descriptor, status.st_size);
    }
    return reason;
}

// Copies all of `source` over `destination` from the start and cuts it to that length: the
// destination keeps its inode, and with it its links, owner and attributes. Signals wait.
int WriteOver(int destination, int source) {
    struct stat status;
    if (::fstat(source, &status) != 0)
        return errno;
    std::vector<char> buffer(1 << 20);
    SignalCleanup::Hold hold;
    if (const int reason = Reserve(destination, status.st_size))
        return reason;
    if (g_systemCalls.lseek(source, 0, SEEK_SET) != 0 ||
        g_systemCalls.lseek(destination, 0, SEEK_SET) != 0)
        return errno;
    for (;;) {
        const ssize_t got = g_systemCalls.read(source, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0)
                return errno;
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = g_systemCalls.write(destination, buffer.data() + done,
                                                    static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR)
                return errno;
            done += put > 0 ? put : 0;
        }
    }
    if (::ftruncate(destination, status.st_size) != 0 || g_systemCalls.fsync(destination) != 0)
        return errno;
    return 0;
}

// Names the unnamed file `descriptor` `target` where there is no such file yet; else gives it a
// hidden name beside the target and renames it over the target, and a signal in between removes
// the hidden name.
int LinkInPlaceOf(int descriptor, const std::string& target) {
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string hidden = HiddenName(Folder(target), BaseName(target));
        SignalCleanup::Lock lock;
        if (!SignalCleanup::Remember(hidden.c_str()))
            return EMFILE;
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            const int reason = errno;
            SignalCleanup::Forget(hidden.c_str());
            if (reason == EEXIST)
                continue;
            return reason;
        }
        const int reason = g_systemCalls.rename(hidden.c_str(), target.c_str()) == 0 ? 0 : errno;
        if (reason != 0)
            ::unlink(hidden.c_str());
        SignalCleanup::Forget(hidden.c_str());
        return reason;
    }
    return EEXIST;
}

// Renames the named temporary file over `target`; from then on no signal removes it.
int RenameInPlaceOf(CString& namedPath, const std::string& target) {
    SignalCleanup::Lock lock;
    if (g_systemCalls.rename(namedPath, target.c_str()) != 0)
        return errno;
    SignalCleanup::Forget(namedPath);
    namedPath.Empty();
    return 0;
}

// Makes the rename itself last. Some file systems cannot sync a folder; the new content is in
// place and synced already, so that is no reason to report a failure.
void SyncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    g_systemCalls.fsync(descriptor);
    ::close(descriptor);
}

} // namespace

CSaveFile::~CSaveFile() {
    Discard();
}

BOOL CSaveFile::Open(const char* destination, CFileException* error) {
    Discard();
    Close();
    struct stat status;
    const bool exists = ::stat(destination, &status) == 0;
    const int reason = errno;
    if (DescriptorNamedBy(destination) >= 0 ||
        (exists && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)))
        return CFile::Open(destination, modeWrite, error);

    m_strFileName = destination;
    auto refuse = [&](int why) {
        if (error)
            *error = CFileException(CFileException::writing, destination, std::strerror(why));
        return FALSE;
    };
    if (!exists && (reason != ENOENT || *destination == '\0'))
        return refuse(reason);
    if (exists && S_ISDIR(status.st_mode))
        return refuse(EISDIR);
    if (exists && !IsWritable(destination, status))
        return refuse(errno);
    if (exists && OpenFileTable::Contains(status))
        return refuse(EBUSY);

    const std::string target = FollowLinks(destination);
    SignalCleanup::Watch();
    m_strTargetPath = target.c_str();
    m_nWritten = m_nWrittenBack = 0;
    if (!exists) {
        // Created as any program creates a file, so the umask or the default access list apply.
        m_hFile = CreateTemporary(Folder(target), BaseName(target), 0666, m_strTempPath);
    } else if (!MustWriteInPlace(target, status)) {
        // Private until it carries the destination's own rights.
        m_hFile = CreateTemporary(Folder(target), BaseName(target), 0600, m_strTempPath);
        if (IsOpen() && !CopyAttributes(target.c_str(), status, static_cast<int>(m_hFile))) {
            Close();
            RemoveTemporary(m_strTempPath);
        }
    }
    if (exists && !IsOpen()) {
        m_hTarget = g_systemCalls.open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
        if (m_hTarget != hFileNull)
            m_hFile = CreateTemporary(TemporaryFolder(), BaseName(target), 0600, m_strTempPath);
    }
    if (!IsOpen()) {
        const int why = errno;
        Discard();
        return refuse(why);
    }
    return TRUE;
}

void CSaveFile::Write(const void* buffer, UINT count) {
    CFile::Write(buffer, count);
    m_nWritten += count;
    // The copy in the temporary folder is only read back: its disk writing would be wasted.
    if (m_strTargetPath.IsEmpty() || m_hTarget != hFileNull ||
        m_nWritten - m_nWrittenBack < writebackStretch)
        return;
    const ULONGLONG end = m_nWritten - m_nWritten % writebackStretch;
    ::sync_file_range(static_cast<int>(m_hFile), static_cast<off_t>(m_nWrittenBack),
                      static_cast<off_t>(end - m_nWrittenBack), SYNC_FILE_RANGE_WRITE);
    m_nWrittenBack = end;
}

void CSaveFile::Commit() {
    if (m_strTargetPath.IsEmpty())
        return; // written straight through: nothing held back
    const int descriptor = static_cast<int>(m_hFile);
    const std::string target(m_strTargetPath);
    int reason = 0;
    if (m_hTarget != hFileNull)
        reason = WriteOver(static_cast<int>(m_hTarget), descriptor);
    else if (g_systemCalls.fsync(descriptor) != 0)
        reason = errno;
    else if (m_strTempPath.IsEmpty())
        reason = LinkInPlaceOf(descriptor, target);
    else
        reason = RenameInPlaceOf(m_strTempPath, target);
    const bool replaced = reason == 0 && m_hTarget == hFileNull;
    Discard();
    if (reason != 0)
        throw CFileException(CFileException::writing, m_strFileName, std::strerror(reason));
    if (replaced)
        SyncFolder(Folder(target));
}

// Drops what was written: an unnamed temporary file goes with its descriptor, a named one is
// removed, and the destination is left as it was.
void CSaveFile::Discard() {
    if (m_strTargetPath.IsEmpty())
        return;
    Close();
    RemoveTemporary(m_strTempPath);
    if (m_hTarget != hFileNull)
        ::close(static_cast<int>(m_hTarget));
    m_hTarget = hFileNull;
    m_strTargetPath.Empty();
    SignalCleanup::Unwatch();
}
