// The temporary files of a save: unnamed where the file system can, so that even a killed
// program leaves nothing; else under a hidden name that nobody can guess and that the signals
// ending the program remove (frame/posix/SignalCleanup.h). Every file is made and named
// relative to an open folder, never through a path that another user could change meanwhile.
#pragma once

#include "frame/String.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// A folder held open (O_PATH), as found, and a path that reaches it: for a destination's folder
// the one through /proc of its descriptor, which stays true however long the folder's own path
// is or whatever is renamed meanwhile; for the temporary folder, its path from TMPDIR.
struct OpenFolder {
    int descriptor = -1;
    std::string path;
};

// The folder for temporary files that are not beside their destination, from TMPDIR.
std::string TemporaryFolderPath();

// Creates a temporary file in `folder` with the permission bits `mode` (under the umask or the
// folder's default access list), open for reading and writing. When it has to be named, for a
// destination named `name`, its path is kept in `namedPath`. -1 with errno set on failure.
int CreateTemporary(const OpenFolder& folder, const std::string& name, mode_t mode,
                    CString& namedPath);

// Removes a named temporary file, so that no signal can find it half forgotten.
void RemoveTemporary(CString& namedPath);

// Puts the temporary file open as `descriptor` (named `namedPath` when it has a name) in the
// place of `name` in `folder`: an unnamed file is linked there where there is no such file yet,
// else under a hidden name that is then renamed over it. The name must still be the file
// `replaced` (null for a destination that did not exist): EAGAIN when someone has put another
// file there since. 0 or the system's reason.
int PutInPlace(int descriptor, CString& namedPath, const OpenFolder& folder,
               const std::string& name, const struct stat* replaced);
