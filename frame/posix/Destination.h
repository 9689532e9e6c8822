// The destination of a save as the kernel finds it (frame/posix/FoundPath.h), held open so that
// every decision is made on what was opened and never on a name looked at a moment earlier: in a
// shared folder another user may swap a name between two calls. Its folder is held (O_PATH) and
// the file in it, when there is one; a symbolic link stays and its target is replaced. In a
// sticky folder that others may write, another user's existing file or FIFO is not written,
// unless it is the folder owner's, as the kernel's fs.protected_regular and fs.protected_fifos
// have it at their strictest, whatever those settings say.
#pragma once

#include "frame/posix/FoundPath.h"

struct Destination : FoundPath {
    // Finds `path`: 0, or the system's reason (EISDIR for a folder).
    int Find(const char* path);
};

// Opens the file held as `descriptor` (O_PATH) again with `flags`: the same file, whatever its
// name names by now.
int Reopen(int descriptor, int flags);

// Whether the destination's name cannot be given to a new file, so that it must be written in
// place: its folder takes new names but lets none go (append-only, chattr +a), or a file is
// mounted on that name (a bind mount), which no rename may replace.
bool KeepsItsName(const Destination& found);
