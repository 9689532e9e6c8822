// CSaveFile on the Win32 API. Open takes hold of the destination, admitting readers and the
// replace but no other writer, so a file that another program holds is refused before any work,
// and nobody changes it while the conversion runs. The output goes to a temporary file beside
// the destination that the system deletes if the program ends before the commit. The commit gives
// it the destination's attributes and access list, lets go of the destination (Windows replaces
// no file that is open) and puts it in the destination's place in one step, in the folder held
// since the open (frame/windows/PutInPlace.h). Where replacing would split the destination's hard
// links or lose what no new file can carry (or where that cannot be found out, as POSIX decides
// too), or its folder takes no new file, the temporary file is made in the temporary folder and
// written over the destination at the commit.
//
// The temporary files are named through the long form of their paths, so that they fit beside
// any destination the system accepts; the state's targetPath holds the destination's as UTF-8.
#include "frame/SaveFile.h"

#include "frame/InterruptsHeld.h"
#include "frame/windows/DeviceName.h"
#include "frame/windows/ErrorCause.h"
#include "frame/windows/FileMetadata.h"
#include "frame/windows/LastError.h"
#include "frame/windows/LongPath.h"
#include "frame/windows/PutInPlace.h"
#include "frame/windows/StandardStream.h"
#include "frame/windows/SystemCalls.h"
#include "frame/windows/TemporaryFile.h"
#include "frame/windows/WriteBack.h"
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
    constexpr DWORD access = GENERIC_WRITE | FILE_READ_ATTRIBUTES | READ_CONTROL;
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
    DWORD attributes;
    if (ReadAttributes(file, attributes) && (attributes & FILE_ATTRIBUTE_READONLY)) {
        CloseHandle(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

// Links that cannot be counted may be there: only writing in place would keep them.
BOOL HasOtherNames(HANDLE file) {
    DWORD names;
    return !CountNames(file, names) || names > 1;
}

// The folder that the destination is put in at the commit, held from the open: whatever
// becomes of the names on its path meanwhile, the new file goes into this folder.
HANDLE HoldFolder(std::wstring folder) {
    if (folder.ends_with(L':')) // a drive's root folder, not the drive itself
        folder += L'\\';
    return g_systemCalls.createFileW(folder.c_str(), FILE_TRAVERSE | SYNCHRONIZE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The temporary file that takes the output: beside `target`, to replace it, with its folder
// held as `folder`, unless replacing would lose something of the file `held` there (null when
// there is none yet); then in the temporary folder, to be written over it in place, with
// `inPlace` set.
HANDLE CreateOutput(const std::wstring& target, HANDLE held, BOOL mayReplace, HANDLE& folder,
                    BOOL& inPlace) {
    std::wstring temporary;
    inPlace = held && (!mayReplace || HasOtherNames(held) || KeepsMoreThanAReplacementCan(held));
    if (!inPlace) {
        folder = HoldFolder(FolderOf(target));
        if (folder == INVALID_HANDLE_VALUE)
            return folder;
        const HANDLE file = CreateTemporaryFile(FolderOf(target), temporary);
        // A folder that takes no new file may still let its files be written.
        if (file != INVALID_HANDLE_VALUE || !held || GetLastError() != ERROR_ACCESS_DENIED)
            return file;
        CloseHandle(folder);
        folder = INVALID_HANDLE_VALUE;
        inPlace = TRUE;
    }
    return CreateTemporaryFile(TemporaryFolder(), temporary);
}

void CloseHeld(HANDLE& held) {
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
}

// The system's refusal, for `reason`, of a call in the temporary folder, naming the folder as
// the program's own paths are written.
FileError InTemporaryFolder(DWORD reason) {
    char folder[MAX_PATH + 1];
    DWORD length = GetTempPathA(sizeof folder, folder);
    if (length >= sizeof folder)
        length = 0;
    while (length > 0 && folder[length - 1] == '\\')
        --length;
    return {.kind = FileError::inTemporaryFolder,
            .code = static_cast<long>(reason),
            .folder = CString(folder, length)};
}

[[noreturn]] void Raise(const CString& fileName, const FileError& error) {
    throw CFileException(CFileException::writing, fileName, error);
}
} // namespace

struct SaveFileState {
    // The destination, held from Open against other writers; INVALID_HANDLE_VALUE for a new
    // file, and once let go of to be replaced.
    HANDLE target = INVALID_HANDLE_VALUE;
    HANDLE folder = INVALID_HANDLE_VALUE; // the folder the replacement goes into
    CString targetPath;   // the file replaced: the destination with its links followed
    BOOL inPlace = FALSE; // completed in the temporary folder, then written over the destination
    FileError refusal;    // why the save cannot be made, raised at the first write
    std::unique_ptr<CWriteBack> writeBack; // the replacement's disk writing while it is written

    ~SaveFileState() {
        writeBack.reset(); // its flushes first, which use the output's handle
        CloseHeld(target);
        CloseHeld(folder);
    }
};

void CSaveFile::StateDeleter::operator()(SaveFileState* state) const {
    delete state;
}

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
            *error = CFileException(CFileException::writing, destination, LastError(reason),
                                    CauseOf(reason, destination));
        return FALSE;
    };
    // Such a name would write the device and create no file.
    if (NamesDisguisedDevice(destination))
        return refuse(ERROR_INVALID_NAME);
    BOOL mayReplace;
    const HANDLE held = HoldDestination(destination, mayReplace);
    if (held == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND)
        return refuse(GetLastError());
    if (held != INVALID_HANDLE_VALUE && GetFileType(held) != FILE_TYPE_DISK) {
        m_hFile = AsFile(held); // a device: written straight through
        return TRUE;
    }
    const bool exists = held != INVALID_HANDLE_VALUE;
    m_pState.reset(new SaveFileState);
    SaveFileState& state = *m_pState;
    state.target = held;

    // The file the destination finally names, its links followed; the path as given where the
    // file system cannot tell that.
    std::wstring target = exists ? LongPathOf(held) : std::wstring();
    if (target.empty())
        target = LongPathOf(destination);
    if (target.empty())
        return refuse(GetLastError());
    const HANDLE file =
        CreateOutput(target, exists ? held : nullptr, mayReplace, state.folder, state.inPlace);
    if (file == INVALID_HANDLE_VALUE && !state.inPlace)
        return refuse(GetLastError());
    // A temporary folder that takes no file is the reason of the first write, naming it.
    if (file == INVALID_HANDLE_VALUE) {
        state.refusal = InTemporaryFolder(GetLastError());
        return TRUE;
    }
    m_hFile = AsFile(file);
    state.targetPath = AsUtf8(target);
    // The copy that is written over the destination is only read back: its disk writing would
    // be wasted.
    if (!state.inPlace)
        state.writeBack.reset(new CWriteBack(file));
    return TRUE;
}

void CSaveFile::Write(const void* buffer, UINT count) {
    if (m_pState && m_pState->refusal)
        Raise(m_strFileName, m_pState->refusal);
    try {
        CFile::Write(buffer, count);
    } catch (const CFileException& error) {
        if (!m_pState || !m_pState->inPlace)
            throw;
        Raise(m_strFileName, InTemporaryFolder(static_cast<DWORD>(error.m_error.code)));
    }
    if (!m_pState || !m_pState->writeBack)
        return;
    // A flush that the disk refused is reported here already.
    if (const FileError error = m_pState->writeBack->Wrote(count))
        Raise(m_strFileName, error);
}

void CSaveFile::Commit() {
    if (!m_pState) // written straight through: a device keeps no file to flush
        return;
    SaveFileState& state = *m_pState;
    if (state.refusal) {
        const FileError refusal = state.refusal;
        Discard();
        Raise(m_strFileName, refusal);
    }
    const HANDLE file = AsHandle(m_hFile);
    if (state.writeBack) {
        const FileError error = state.writeBack->Finish();
        state.writeBack.reset();
        if (error)
            Raise(m_strFileName, error);
    }
    if (!g_systemCalls.flushFileBuffers(file))
        Raise(m_strFileName, LastError());
    CInterruptsHeld interrupts;
    interrupts.Begin(); // the destination is about to change
    const HANDLE held = state.target != INVALID_HANDLE_VALUE ? state.target : nullptr;
    FileError error;
    if (state.inPlace) {
        error = WriteOver(held, file);
    } else {
        // Only now, after the last write: nothing written depends on these rights.
        error = held ? CarryMetadata(held, file) : FileError{};
        if (!error) {
            CloseHeld(state.target); // Windows replaces no file that is open
            error = PutInPlace(file, state.folder, FromUtf8(state.targetPath));
        }
    }
    if (error)
        Raise(m_strFileName, error);
    Discard(); // the temporary name goes with its handle
}

void CSaveFile::Discard() {
    if (m_pState)
        m_pState->writeBack.reset(); // its flushes first, which use the handle
    CFile::Close();                  // the temporary file, always marked, goes with its handle
    m_pState.reset();
}
