#include "frame/File.h"

#include "frame/posix/DescriptorPath.h"
#include "frame/posix/ErrorCause.h"
#include "frame/posix/OpenFileTable.h"
#include "frame/posix/SystemCalls.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CString Reason(int error) {
    return CString(std::strerror(error));
}

int AccessMode(UINT openFlags) {
    return (openFlags & CFile::modeWrite) ? O_WRONLY : O_RDONLY;
}

// Fails the open: closes what was opened and reports why.
BOOL Refuse(int descriptor, int reason, const char* fileName, UINT openFlags,
            CFileException* error) {
    if (descriptor >= 0)
        g_systemCalls.close(descriptor);
    if (error) {
        const auto operation =
            AccessMode(openFlags) == O_WRONLY ? CFileException::writing : CFileException::reading;
        *error = CFileException(operation, fileName, Reason(reason), CauseOf(reason));
    }
    return FALSE;
}

// A descriptor the program already holds, duplicated, if it was opened for this kind of access.
int Duplicate(int named, UINT openFlags) {
    const int status = ::fcntl(named, F_GETFL);
    if (status < 0)
        return -1;
    const int access = status & O_ACCMODE;
    if (access != O_RDWR && access != AccessMode(openFlags)) {
        errno = EBADF;
        return -1;
    }
    return ::fcntl(named, F_DUPFD_CLOEXEC, 0);
}

// What may be read by path: a regular file, or a folder so that it is refused as one. A FIFO
// without a writer would read as an empty file and a device like /dev/zero never ends; streams
// reach the program as named descriptors instead.
bool IsReadableByPath(const struct stat& status) {
    return S_ISREG(status.st_mode) || S_ISDIR(status.st_mode);
}

// Opens by path without blocking (a pipe without a writer would hang here otherwise), then lets
// reads and writes block as usual. Truncation waits until the file is known not to be held. A
// file that may not be read by path is not even opened: opening a FIFO wakes its writer, and
// opening a device may act on it.
int OpenPath(const char* fileName, UINT openFlags) {
    struct stat status;
    if (AccessMode(openFlags) == O_RDONLY && ::stat(fileName, &status) == 0 &&
        !IsReadableByPath(status)) {
        errno = EINVAL;
        return -1;
    }
    int flags = AccessMode(openFlags) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (openFlags & CFile::modeCreate)
        flags |= O_CREAT;
    const int descriptor = g_systemCalls.openat(AT_FDCWD, fileName, flags, 0666);
    if (const int status = descriptor >= 0 ? ::fcntl(descriptor, F_GETFL) : -1; status >= 0)
        ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK);
    return descriptor;
}

} // namespace

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
    Close();
    const int named = DescriptorNamedBy(fileName);
    const int descriptor = named >= 0 ? Duplicate(named, openFlags) : OpenPath(fileName, openFlags);
    if (descriptor < 0)
        return Refuse(-1, errno, fileName, openFlags, error);

    struct stat status;
    if (g_systemCalls.fstat(descriptor, &status) != 0)
        return Refuse(descriptor, errno, fileName, openFlags, error);
    if (S_ISDIR(status.st_mode))
        return Refuse(descriptor, EISDIR, fileName, openFlags, error);
    if (named < 0 && AccessMode(openFlags) == O_RDONLY && !IsReadableByPath(status))
        return Refuse(descriptor, EINVAL, fileName, openFlags, error); // swapped since the stat
    // Only a regular file has content to guard; a terminal may well be both input and output.
    if (S_ISREG(status.st_mode)) {
        if (!OpenFileTable::Add(descriptor, status))
            return Refuse(descriptor, EBUSY, fileName, openFlags, error);
        // A named stream is written where it stands, never cut short.
        if (named < 0 && (openFlags & modeCreate) && g_systemCalls.ftruncate(descriptor, 0) != 0) {
            const int reason = errno;
            OpenFileTable::Remove(descriptor);
            return Refuse(descriptor, reason, fileName, openFlags, error);
        }
    }
    m_hFile = descriptor;
    m_strFileName = fileName;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
    auto* bytes = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t got =
            g_systemCalls.read(static_cast<int>(m_hFile), bytes + done, count - done);
        if (got == 0)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw CFileException(CFileException::reading, m_strFileName, Reason(errno));
        done += static_cast<UINT>(got);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count) {
    const auto* bytes = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t put =
            g_systemCalls.write(static_cast<int>(m_hFile), bytes + done, count - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            throw CFileException(CFileException::writing, m_strFileName, Reason(errno));
        done += static_cast<UINT>(put);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    errno = EINVAL;
    const off_t position =
        from <= end ? g_systemCalls.lseek(static_cast<int>(m_hFile), offset, whence[from]) : -1;
    if (position < 0)
        throw CFileException(CFileException::reading, m_strFileName, Reason(errno));
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const {
    struct stat status;
    if (::fstat(static_cast<int>(m_hFile), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return static_cast<ULONGLONG>(status.st_size);
}

void CFile::Close() {
    if (!IsOpen())
        return;
    OpenFileTable::Remove(static_cast<int>(m_hFile));
    g_systemCalls.close(static_cast<int>(m_hFile));
    m_hFile = hFileNull;
}
