#include "frame/SaveFile.h"

#include "frame/InterruptsHeld.h"
#include "frame/posix/Blocking.h"
#include "frame/posix/DescriptorPath.h"
#include "frame/posix/Destination.h"
#include "frame/posix/ErrorCause.h"
#include "frame/posix/FileMetadata.h"
#include "frame/posix/OpenFileTable.h"
#include "frame/posix/PutInPlace.h"
#include "frame/posix/SignalCleanup.h"
#include "frame/posix/SystemCalls.h"
#include "frame/posix/WriteOver.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <unistd.h>

namespace {

// The disk is asked to write each stretch of this size as soon as it is complete.
constexpr ULONGLONG writebackStretch = 8 << 20;

void CloseFolder(OpenFolder& folder) {
    if (folder.descriptor >= 0)
        g_systemCalls.close(folder.descriptor);
    folder.descriptor = -1;
}

// Writable as the user sees it: the root user, whom the system lets write anything, still
// leaves a file alone that has no write permission at all, as Windows does a read-only file.
bool IsWritable(const Destination& found) {
    if ((found.status.st_mode & 0222) == 0) {
        errno = EACCES;
        return false;
    }
    return g_systemCalls.faccessat(AT_FDCWD, SelfPath(found.file).c_str(), W_OK, AT_EACCESS) == 0;
}

// Opens the destination held as `file` and locks it against every other writer that locks it,
// this program's other save files included, until it is closed: for reading and writing, with a
// lock for writing, where it is written in place (its old bytes are read to be kept); else for
// reading, with a lock for reading, which a writer's lock keeps out. A file that may only be
// written is opened for writing, and `readable` is false. A file system without locks has none
// to respect. -1 with errno set on failure, EBUSY where another holds a lock.
int HoldDestination(int file, bool inPlace, bool& readable) {
    int access = inPlace ? O_RDWR : O_RDONLY;
    int held = Reopen(file, access | O_NOCTTY);
    if (held < 0 && errno == EACCES)
        held = Reopen(file, (access = O_WRONLY) | O_NOCTTY);
    if (held < 0)
        return -1;
    readable = access != O_WRONLY;
    struct flock lock = {};
    lock.l_type = access == O_RDONLY ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (g_systemCalls.fcntl(held, F_OFD_SETLK, &lock) != 0 &&
        (errno == EAGAIN || errno == EACCES)) {
        g_systemCalls.close(held);
        errno = EBUSY;
        return -1;
    }
    return held;
}

// Where the file system shares blocks between files (btrfs, XFS), so that the output completed
// beside the destination can be cloned into it.
bool SharesBlocks(const OpenFolder& folder) {
    struct statfs system;
    return g_systemCalls.fstatfs(folder.descriptor, &system) == 0 &&
           (FileSystemMagic(system) == BTRFS_SUPER_MAGIC ||
            FileSystemMagic(system) == XFS_SUPER_MAGIC);
}

// Whether a new file put in the place of the destination found would lose something that it
// has: its other hard links, or the place itself, in a folder that we may not change, or in a
// sticky folder where only the owner of a file or of the folder may rename over it, or a name
// that no rename may take (frame/posix/Destination.h).
bool MustWriteInPlace(const Destination& found) {
    if (found.status.st_nlink > 1 || KeepsItsName(found))
        return true;
    if (g_systemCalls.faccessat(AT_FDCWD, SelfPath(found.folder.descriptor).c_str(), W_OK | X_OK,
                                AT_EACCESS) != 0)
        return true;
    const uid_t user = ::geteuid();
    return (found.folderStatus.st_mode & S_ISVTX) && user != 0 && found.status.st_uid != user &&
           found.folderStatus.st_uid != user;
}

// Makes the rename itself last. Some file systems cannot sync a folder; the new content is in
// place and synced already, so that is no reason to report a failure.
void SyncFolder(const OpenFolder& folder) {
    const int descriptor = Reopen(folder.descriptor, O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return;
    g_systemCalls.fsync(descriptor);
    g_systemCalls.close(descriptor);
}

// A pipe or a device, or one of the program's own descriptors however the path led to it: written
// straight through, opened without blocking or shared. The descriptor, or -1 with errno set.
int OpenStream(const Destination& found) {
    if (found.descriptor >= 0)
        return ShareDescriptor(found.descriptor, O_WRONLY);
    return LetBlock(Reopen(found.file, O_WRONLY | O_NONBLOCK | O_NOCTTY));
}

} // namespace

struct SaveFileState {
    OpenFolder folder; // holds the destination
    std::string name;  // the destination's name there
    // Written in place: the folder where the output is completed and the old bytes are kept,
    // the destination's own or the temporary folder.
    OpenFolder staging;
    bool inPlace = false;
    bool readable = true;    // the destination's old bytes, to be kept while it is written over
    FileError refusal;       // why the save cannot be made, raised at the first write
    ClearedRights rights;    // the destination's, given after the last write
    int file = -1;           // the destination (O_PATH), -1 for a new file
    struct stat status = {}; // the file opened, which its name must still be at the end
    // The destination, held open and locked from Open to the end; -1 for a new file.
    int target = -1;
    CString temporaryPath;     // the temporary file's name while it has one
    ULONGLONG written = 0;     // bytes written to the temporary file
    ULONGLONG writtenBack = 0; // of which the disk has been asked to write

    ~SaveFileState() {
        RemoveTemporary(temporaryPath);
        if (target >= 0)
            g_systemCalls.close(target);
        if (file >= 0)
            g_systemCalls.close(file);
        CloseFolder(staging);
        CloseFolder(folder);
    }
};

namespace {

// The output is completed in the temporary folder; beside the destination where its file system
// shares blocks between files, so that it can be cloned in. A folder that takes no file is the
// reason of the first write, naming it. The temporary file's descriptor, or -1.
int OpenInPlace(SaveFileState& state) {
    state.inPlace = true;
    if (SharesBlocks(state.folder)) {
        state.staging.descriptor = Reopen(state.folder.descriptor, O_PATH | O_DIRECTORY);
        state.staging.path = state.folder.path;
        const int output = CreateTemporary(state.staging, state.name, 0600, state.temporaryPath);
        if (output >= 0)
            return output;
        CloseFolder(state.staging);
    }
    state.staging.path = TemporaryFolderPath();
    state.staging.temporary = true;
    state.staging.descriptor = g_systemCalls.openat(AT_FDCWD, state.staging.path.c_str(),
                                                    O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    const int output = state.staging.descriptor >= 0
                           ? CreateTemporary(state.staging, state.name, 0600, state.temporaryPath)
                           : -1;
    if (output < 0)
        state.refusal = ErrorIn(state.staging, errno);
    return output;
}

// Takes the destination found, a regular file or none yet, into `state`: checked that it may be
// written, and held. 0, or the system's reason.
int TakeDestination(Destination& found, SaveFileState& state) {
    if (found.file >= 0) {
        if (!IsWritable(found))
            return errno;
        if (OpenFileTable::Contains(found.status))
            return EBUSY;
        state.inPlace = MustWriteInPlace(found);
        state.target = HoldDestination(found.file, state.inPlace, state.readable);
        if (state.target < 0)
            return errno;
    }
    state.folder = found.folder;
    found.ReleaseFolder();
    state.name = found.name;
    state.file = found.file;
    state.status = found.status;
    found.file = -1;
    return 0;
}

// The temporary file that takes the output of a regular file held as `state.target` (-1 for
// none yet): beside it, with its rights, to replace it, else in place. Its descriptor, -1 with
// errno set when there is none; -1 too, with no errno, where the save is refused at the first
// write (`state.refusal`).
int OpenOutput(SaveFileState& state) {
    if (state.file < 0)
        // Created as any program creates a file, so the umask or the default access list apply.
        return CreateTemporary(state.folder, state.name, 0666, state.temporaryPath);
    state.rights = RightsClearedByWrites(state.target, state.status);
    // Rights that would be lost are known before any byte changes, and refused then.
    if (const unsigned lost = RightsLostByWrites(state.status, state.rights)) {
        state.refusal = {.kind = FileError::rightsWouldBeLost, .lostRights = lost};
        return -1;
    }
    if (!state.inPlace) {
        // Private until it carries the destination's own rights.
        const int output = CreateTemporary(state.folder, state.name, 0600, state.temporaryPath);
        if (output >= 0 && CarryMetadata(state.target, state.status, output))
            return output;
        if (output >= 0)
            g_systemCalls.close(output);
        RemoveTemporary(state.temporaryPath);
        // Held again for writing in place: the lock for reading goes first, or it would keep
        // out the lock for writing.
        g_systemCalls.close(state.target);
        state.target = HoldDestination(state.file, true, state.readable);
        if (state.target < 0)
            return -1;
    }
    return OpenInPlace(state);
}

// Writes the output over the destination and gives it what the write cleared, the signals held
// back from its first change to the end. A failure says what the destination holds.
FileError CommitInPlace(const SaveFileState& state, int output) {
    CInterruptsHeld interrupts;
    if (const FileError error =
            WriteOver(state.target, state.readable, output, state.staging, interrupts))
        return error;
    FileError error = RestoreClearedRights(state.target, state.rights);
    if (error)
        error.kind = FileError::rightsNotRestored;
    return error;
}

// Gives the output what the writes cleared, syncs it and puts it in the destination's place,
// then makes that last. On a failure the destination is as it was.
FileError CommitReplacement(SaveFileState& state, int output) {
    const bool replacing = state.file >= 0;
    FileError error = replacing ? RestoreClearedRights(output, state.rights) : FileError{};
    if (!error && g_systemCalls.fsync(output) != 0)
        error = SystemError(errno);
    if (!error)
        error = PutInPlace(output, state.temporaryPath, state.folder, state.name,
                           replacing ? &state.status : nullptr);
    if (!error)
        SyncFolder(state.folder);
    return error;
}

} // namespace

void CSaveFile::StateDeleter::operator()(SaveFileState* state) const {
    delete state;
}

CSaveFile::~CSaveFile() {
    Discard();
}

BOOL CSaveFile::Open(const char* destination, CFileException* error) {
    Discard();
    if (DescriptorNamedBy(destination) >= 0)
        return CFile::Open(destination, modeWrite, error);

    m_strFileName = destination;
    Destination found;
    int reason = found.Find(destination);
    if (reason == 0 &&
        (found.descriptor >= 0 || (found.file >= 0 && !S_ISREG(found.status.st_mode)))) {
        m_hFile = OpenStream(found);
        reason = IsOpen() ? 0 : errno;
    } else if (reason == 0) {
        SignalCleanup::Watch();
        m_pState.reset(new SaveFileState);
        reason = TakeDestination(found, *m_pState);
        if (reason == 0) {
            m_hFile = OpenOutput(*m_pState);
            reason = IsOpen() || m_pState->refusal ? 0 : errno;
        }
    }
    if (reason == 0)
        return TRUE;
    Discard();
    if (error)
        *error = CFileException(CFileException::writing, destination, SystemError(reason),
                                CauseOf(reason));
    return FALSE;
}

void CSaveFile::Write(const void* buffer, UINT count) {
    if (m_pState && m_pState->refusal)
        throw CFileException(CFileException::writing, m_strFileName, m_pState->refusal);
    try {
        CFile::Write(buffer, count);
    } catch (const CFileException& error) {
        if (!m_pState || !m_pState->staging.temporary)
            throw;
        throw CFileException(CFileException::writing, m_strFileName,
                             ErrorIn(m_pState->staging, static_cast<int>(error.m_error.code)));
    }
    // The copy that is written over the destination is only read back: its disk writing would
    // be wasted.
    if (!m_pState || m_pState->inPlace)
        return;
    SaveFileState& state = *m_pState;
    state.written += count;
    if (state.written - state.writtenBack < writebackStretch)
        return;
    const ULONGLONG completed = state.written - state.written % writebackStretch;
    // A write that the disk refuses is found here already; a system without the call only
    // leaves Commit's sync more to do.
    if (g_systemCalls.sync_file_range(
            static_cast<int>(m_hFile), static_cast<off_t>(state.writtenBack),
            static_cast<off_t>(completed - state.writtenBack), SYNC_FILE_RANGE_WRITE) != 0 &&
        errno != ENOSYS && errno != EINVAL)
        throw CFileException(CFileException::writing, m_strFileName, SystemError(errno));
    state.writtenBack = completed;
}

void CSaveFile::Commit() {
    if (!m_pState) {
        // Written straight through: nothing is held back, but a network file system may find
        // only at the close that a write could not be made.
        if (IsOpen()) {
            const int descriptor = static_cast<int>(m_hFile);
            OpenFileTable::Remove(descriptor);
            m_hFile = hFileNull;
            if (g_systemCalls.close(descriptor) != 0)
                throw CFileException(CFileException::writing, m_strFileName, SystemError(errno));
        }
        return;
    }
    SaveFileState& state = *m_pState;
    const int output = static_cast<int>(m_hFile);
    const FileError error = state.refusal   ? state.refusal
                            : state.inPlace ? CommitInPlace(state, output)
                                            : CommitReplacement(state, output);
    Discard();
    if (error)
        throw CFileException(CFileException::writing, m_strFileName, error);
}

// Drops what was written: an unnamed temporary file goes with its descriptor, a named one is
// removed, and the destination is left as it was.
void CSaveFile::Discard() {
    Close();
    if (!m_pState)
        return;
    m_pState.reset();
    SignalCleanup::Unwatch();
}
