// The destination of a save as the kernel finds it, held open so that every decision is made
// on what was opened and never on a name looked at a moment earlier: in a shared folder another
// user may swap a name between two calls. Its folder is held (O_PATH) and the file in it, when
// there is one; symbolic links are followed by the kernel, with its protections, so that the
// link stays and its target is replaced. A link in a sticky folder that others may write is
// followed only when it belongs to this user or to the folder's owner, as the kernel's
// fs.protected_symlinks has it, whatever that setting says. Only a link that points nowhere yet
// is read, to learn where its new file goes.
#pragma once

#include "frame/posix/TemporaryFile.h"

#include <string>
#include <sys/stat.h>

struct Destination {
    OpenFolder folder;
    struct stat folderStatus = {};
    std::string name; // the file's name in the folder
    int file = -1;    // the file (O_PATH); -1 when there is none yet
    struct stat status = {};

    Destination() = default;
    ~Destination();
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    // Finds `path`: 0, or the system's reason (EISDIR for a folder).
    int Find(const char* path);

    // Takes the folder's descriptor out, to be closed by the taker.
    int ReleaseFolder();

private:
    int Find(int base, const std::string& path, int links);
    int Follow(int links);
    void Close();
};

// Opens the file held as `descriptor` (O_PATH) again with `flags`: the same file, whatever its
// name names by now.
int Reopen(int descriptor, int flags);
