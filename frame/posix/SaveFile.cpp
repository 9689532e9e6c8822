#include "frame/SaveFile.h"

#include "frame/posix/DescriptorPath.h"
#include "frame/posix/OpenFileTable.h"
#include "frame/posix/SystemCalls.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// The hidden temporary file beside `target`. Its name is cut to fit where the target's own
// name is as long as a name may be.
std::string TemporaryPattern(const std::string& target) {
    constexpr std::string_view unique = ".XXXXXX";
    const std::string name = BaseName(target).substr(0, NAME_MAX - 1 - unique.size());
    return Folder(target) + "/." + name + std::string(unique);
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

// The replaced file's permission bits, or for a new file the usual ones under the umask. The
// set-user and set-group bits are dropped: the new file belongs to whoever runs the conversion.
mode_t ReplacementMode(const char* target) {
    struct stat status;
    if (::stat(target, &status) == 0)
        return status.st_mode & 0777;
    const mode_t mask = ::umask(0); // the only way to read it is to set it
    ::umask(mask);
    return 0666 & ~mask;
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
    std::string temporary = TemporaryPattern(target);
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return refuse(errno);
    m_hFile = descriptor;
    m_strTempPath = temporary.c_str();
    m_strTargetPath = target.c_str();
    return TRUE;
}

void CSaveFile::Commit() {
    if (m_strTempPath.IsEmpty())
        return; // written straight through: nothing held back
    const int descriptor = static_cast<int>(m_hFile);
    auto fail = [&](int reason) {
        Discard();
        throw CFileException(CFileException::writing, m_strFileName, std::strerror(reason));
    };
    if (g_systemCalls.fsync(descriptor) != 0)
        fail(errno);
    // Best effort: a file system without permissions (a FAT stick) still takes the content.
    ::fchmod(descriptor, ReplacementMode(m_strTargetPath));
    if (g_systemCalls.rename(m_strTempPath, m_strTargetPath) != 0)
        fail(errno);
    m_strTempPath.Empty();
    Close();
    SyncFolder(Folder(std::string(m_strTargetPath)));
}

void CSaveFile::Discard() {
    if (m_strTempPath.IsEmpty())
        return;
    Close();
    ::unlink(m_strTempPath);
    m_strTempPath.Empty();
}
