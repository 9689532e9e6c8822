// CSaveFile on the Win32 API: a temporary file beside the destination, put in its place by
// ReplaceFileA, which keeps the replaced file's attributes and security, or by MoveFileExA when
// there is nothing to replace.
#include "frame/SaveFile.h"

#include "frame/win32/StandardStream.h"
#include "frame/win32/SystemMessage.h"

#include <windows.h>

#include <bcrypt.h>

namespace {
HANDLE AsHandle(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

// `path` with a random suffix nobody can guess, so that nobody can prepare a file there.
BOOL UnpredictableName(const CString& path, CString& name) {
    unsigned char random[8];
    if (BCryptGenRandom(nullptr, random, sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        return FALSE;
    name = path;
    name += '.';
    for (unsigned char byte : random) {
        name += "0123456789abcdef"[byte >> 4];
        name += "0123456789abcdef"[byte & 15];
    }
    name += ".tmp";
    return TRUE;
}

// Whether `destination` may be overwritten: ERROR_SUCCESS for a regular file or for none yet,
// otherwise the system's reason for refusing. Opening it for writing as an overwrite would, but
// without changing it, refuses a missing folder, a folder, and a file that is open elsewhere
// (the input of this very conversion among them). A device or a pipe comes back open in `device`.
DWORD ProbeDestination(const char* destination, HANDLE& device) {
    device = INVALID_HANDLE_VALUE;
    const HANDLE file = CreateFileA(destination, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD reason = GetLastError();
        return reason == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : reason;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        device = file;
        return ERROR_SUCCESS;
    }
    // Wine lets an administrator open a read-only file for writing; Windows never does.
    BY_HANDLE_FILE_INFORMATION information;
    const bool readOnly = GetFileInformationByHandle(file, &information) &&
                          (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    CloseHandle(file);
    return readOnly ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

HANDLE CreateTemporary(const CString& destination, CString& temporary) {
    if (!UnpredictableName(destination, temporary)) {
        SetLastError(ERROR_GEN_FAILURE);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

void Raise(const CString& fileName, DWORD reason) {
    throw CFileException(CFileException::writing, fileName, SystemMessage(reason));
}

void MoveIntoPlace(const CString& temporary, const CString& destination) {
    if (!MoveFileExA(temporary, destination, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        Raise(destination, GetLastError());
}

// Without a backup name, a failed ReplaceFileA may leave the destination deleted; with one, each
// of its partial states keeps the original under a known name, and it goes back to its own.
void ReplaceDestination(const CString& temporary, const CString& destination) {
    CString backup;
    if (!UnpredictableName(destination, backup))
        Raise(destination, ERROR_GEN_FAILURE);
    const DWORD attributes = GetFileAttributesA(destination);
    if (ReplaceFileA(destination, temporary, backup, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
        DeleteFileA(backup);
        // Windows carries the attributes over to the new content, Wine does not.
        if (GetFileAttributesA(destination) != attributes)
            SetFileAttributesA(destination, attributes);
        return;
    }
    const DWORD reason = GetLastError();
    // The original went to the backup name and the new content could not take its place.
    if (reason == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        MoveFileExA(backup, destination, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    Raise(destination, reason);
}
} // namespace

CSaveFile::~CSaveFile() {
    Discard();
}

BOOL CSaveFile::Open(const char* destination, CFileException* error) {
    Discard();
    if (StandardStreamNamedBy(destination)) // a stream has nothing to replace
        return CFile::Open(destination, modeWrite, error);
    m_strFileName = destination;
    HANDLE device;
    DWORD reason = ProbeDestination(destination, device);
    if (device != INVALID_HANDLE_VALUE) {
        m_hFile = reinterpret_cast<std::intptr_t>(device);
        return TRUE;
    }
    if (reason == ERROR_SUCCESS) {
        CString temporary;
        const HANDLE file = CreateTemporary(m_strFileName, temporary);
        if (file != INVALID_HANDLE_VALUE) {
            m_hFile = reinterpret_cast<std::intptr_t>(file);
            m_strTempPath = temporary;
            return TRUE;
        }
        reason = GetLastError();
    }
    if (error)
        *error = CFileException(CFileException::writing, destination, SystemMessage(reason));
    return FALSE;
}

void CSaveFile::Write(const void* buffer, UINT count) {
    CFile::Write(buffer, count);
}

void CSaveFile::Commit() {
    if (m_strTempPath.IsEmpty()) // written straight through: a device keeps no file to flush
        return;
    if (!FlushFileBuffers(AsHandle(m_hFile)))
        Raise(m_strFileName, GetLastError());
    CFile::Close();
    if (GetFileAttributesA(m_strFileName) == INVALID_FILE_ATTRIBUTES)
        MoveIntoPlace(m_strTempPath, m_strFileName);
    else
        ReplaceDestination(m_strTempPath, m_strFileName);
    m_strTempPath.Empty();
}

void CSaveFile::Discard() {
    CFile::Close();
    if (!m_strTempPath.IsEmpty())
        DeleteFileA(m_strTempPath);
    m_strTempPath.Empty();
}
