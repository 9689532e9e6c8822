// The regular files this program holds open with a share mode, known by their identity (device
// and inode) rather than by a path, so that a second exclusive open of one of them fails whatever
// path names it: the same path, a hard link or a symbolic link.
#pragma once

#include <sys/stat.h>

namespace OpenFileTable {

bool Contains(const struct stat& status);
// Adds the file unless it is held already, in one step, so that two threads never both open it.
bool Add(int descriptor, const struct stat& status);
void Remove(int descriptor);

} // namespace OpenFileTable
