// CSaveFile on the Win32 API. Open takes hold of the destination, admitting readers and the
// replace but no other writer, so a file that another program holds is refused before any work,
// and nobody changes it while the conversion runs. The output goes to a temporary file beside
// the destination that the system deletes if the program ends before the commit; the commit puts
// it in place with ReplaceFileW, which keeps the replaced file's attributes and security, or with
// MoveFileExW when there is nothing to replace. Where replacing would split the destination's
// hard links, or its folder takes no new file, the temporary file is made in the temporary
// folder and written over the destination at the commit.
//
// The temporary files are named through the long form of their paths, so that they fit beside
// any destination the system accepts; m_strTempPath and m_strTargetPath hold those as UTF-8.
#include "frame/SaveFile.h"

#include "frame/windows/ConsoleInterruptsHeld.h"
#include "frame/windows/LongPath.h"
#include "frame/windows/StandardStream.h"
#include "frame/windows/SystemCalls.h"
#include "frame/windows/SystemMessage.h"
#include "frame/windows/TemporaryFile.h"
#include "frame/windows/WriteOver.h"

#include <windows.h>

namespace {
HANDLE AsHandle(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

std::intptr_t AsFile(HANDLE handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

// The destination, opened for writing as an overwrite would open it but without changing it,
// which refuses a missing folder, a folder, and a file that another opener holds against
// writers or against its replacement (the input of this very conversion among them).
// INVALID_HANDLE_VALUE with the system's last error set when it cannot be held, and with
// ERROR_FILE_NOT_FOUND when there is none yet. `mayReplace` tells whether it is held with the
// right to delete it, which replacing it takes.
HANDLE HoldDestination(const char* destination, BOOL& mayReplace) {
    constexpr DWORD access = GENERIC_WRITE | FILE_READ_ATTRIBUTES;
    constexpr DWORD sharing = FILE_SHARE_READ | FILE_SHARE_DELETE;
    HANDLE file = CreateFileA(destination, access | DELETE, sharing, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    mayReplace = file != INVALID_HANDLE_VALUE;
    if (!mayReplace && GetLastError() == ERROR_ACCESS_DENIED) // a file we may write, not delete
        file = CreateFileA(destination, access, sharing, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE || GetFileType(file) != FILE_TYPE_DISK)
        return file;
    // Wine lets an administrator open a read-only file for writing; Windows never does.
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(file, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
        CloseHandle(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

BOOL HasOtherNames(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information;
    return GetFileInformationByHandle(file, &information) && information.nNumberOfLinks > 1;
}

// The temporary file that takes the output: beside `target`, to replace it, unless replacing
// would lose something of the file `held` there (null when there is none yet); then in the
// temporary folder, to be written over it in place, with `inPlace` set.
HANDLE CreateOutput(const std::wstring& target, HANDLE held, BOOL mayReplace,
                    std::wstring& temporary, BOOL& inPlace) {
    inPlace = held && (!mayReplace || HasOtherNames(held));
    if (!inPlace) {
        const HANDLE file = CreateTemporaryFile(FolderOf(target), temporary);
        // A folder that takes no new file may still let its files be written.
        if (file != INVALID_HANDLE_VALUE || !held || GetLastError() != ERROR_ACCESS_DENIED)
            return file;
        inPlace = TRUE;
    }
    return CreateTemporaryFile(TemporaryFolder(), temporary);
}

[[noreturn]] void Raise(const CString& fileName, DWORD reason) {
    throw CFileException(CFileException::writing, fileName, SystemMessage(reason));
}

// Without a backup name, a failed ReplaceFileW may leave the destination deleted; with one, each
// of its partial states keeps the original under a known name, and it goes back to its own.
// `held`, the destination's handle, closes once the original has been replaced.
DWORD Replace(const std::wstring& target, const std::wstring& temporary, HANDLE held) {
    const std::wstring backup = UnpredictablePath(FolderOf(target));
    if (backup.empty())
        return ERROR_GEN_FAILURE;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (!g_systemCalls.replaceFileW(target.c_str(), temporary.c_str(), backup.c_str(),
                                    REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        const DWORD reason = GetLastError();
        // The original went to the backup name and the new content could not take its place.
        if (reason == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
            MoveFileExW(backup.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        return reason;
    }
    CloseHandle(held); // the backup goes only once nobody holds it
    DeleteFileW(backup.c_str());
    // Windows carries the attributes over to the new content, Wine does not.
    if (GetFileAttributesW(target.c_str()) != attributes)
        SetFileAttributesW(target.c_str(), attributes);
    return ERROR_SUCCESS;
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
    auto refuse = [&](DWORD reason) {
        Discard();
        if (error)
            *error = CFileException(CFileException::writing, destination, SystemMessage(reason));
        return FALSE;
    };
    BOOL mayReplace;
    const HANDLE held = HoldDestination(destination, mayReplace);
    if (held == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND)
        return refuse(GetLastError());
    if (held != INVALID_HANDLE_VALUE && GetFileType(held) != FILE_TYPE_DISK) {
        m_hFile = AsFile(held); // a device: written straight through
        return TRUE;
    }
    const bool exists = held != INVALID_HANDLE_VALUE;
    if (exists)
        m_hTarget = AsFile(held);

    // The file the destination finally names, its links followed; the path as given where the
    // file system cannot tell that.
    std::wstring target = exists ? LongPathOf(held) : std::wstring();
    if (target.empty())
        target = LongPathOf(destination);
    if (target.empty())
        return refuse(GetLastError());
    std::wstring temporary;
    const HANDLE file =
        CreateOutput(target, exists ? held : nullptr, mayReplace, temporary, m_bInPlace);
    if (file == INVALID_HANDLE_VALUE)
        return refuse(GetLastError());
    m_hFile = AsFile(file);
    m_strTempPath = AsUtf8(temporary);
    m_strTargetPath = AsUtf8(target);
    return TRUE;
}

void CSaveFile::Commit() {
    if (m_strTargetPath.IsEmpty()) // written straight through: a device keeps no file to flush
        return;
    const HANDLE file = AsHandle(m_hFile);
    if (!g_systemCalls.flushFileBuffers(file))
        Raise(m_strFileName, GetLastError());
    CConsoleInterruptsHeld interruptsHeld; // the destination is about to change
    DWORD reason;
    if (m_bInPlace) {
        reason = WriteOver(AsHandle(m_hTarget), file);
    } else {
        // From here a kill leaves the temporary file, until it has taken the destination's place.
        if (!SetDeleteOnClose(file, FALSE))
            Raise(m_strFileName, GetLastError());
        CFile::Close();
        const std::wstring temporary = FromUtf8(m_strTempPath);
        const std::wstring target = FromUtf8(m_strTargetPath);
        if (m_hTarget != hFileNull) {
            reason = Replace(target, temporary, AsHandle(m_hTarget));
            if (reason == ERROR_SUCCESS)
                m_hTarget = hFileNull; // closed by the replace
        } else {
            reason = g_systemCalls.moveFileExW(temporary.c_str(), target.c_str(),
                                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                         ? ERROR_SUCCESS
                         : GetLastError();
        }
    }
    if (reason != ERROR_SUCCESS)
        Raise(m_strFileName, reason);
    m_strTempPath.Empty();
    Discard();
}

void CSaveFile::Discard() {
    CFile::Close(); // a temporary file still marked goes with its handle
    if (!m_strTempPath.IsEmpty())
        DeleteFileW(FromUtf8(m_strTempPath).c_str());
    if (m_hTarget != hFileNull)
        CloseHandle(AsHandle(m_hTarget));
    m_hTarget = hFileNull;
    m_bInPlace = FALSE;
    m_strTempPath.Empty();
    m_strTargetPath.Empty();
}
