// Paths that name a descriptor this program already holds: /dev/stdin, /dev/stdout, /dev/stderr,
// /dev/fd/N, and the standard streams' names once the program has mapped them
// (frame/StandardStreamNames.h), known by how they are spelled even where /proc is missing; any
// other path that leads there is found by what it is (frame/posix/FoundPath.h). The file classes
// share that descriptor instead of opening the path again, so a stream keeps its position and
// flags (an appending redirection goes on appending, a redirected file is written where the
// shell left it, not replaced) and a socket works as well as a pipe.
#pragma once

#include <string>

// The descriptor that `path` names, or -1 when it names none.
int DescriptorNamedBy(const char* path);

// A duplicate of the program's own `descriptor`, to be used for `access` (O_RDONLY or O_WRONLY):
// EBADF where it was not opened for that, EISDIR for a folder, and, for a regular file, EBUSY
// where this program holds it open already (frame/posix/OpenFileTable.h), which it then does.
// -1 with errno set on failure.
int ShareDescriptor(int descriptor, int access);

// The path through which the kernel reaches what this program holds open as `descriptor`, to
// act on that file by a call that takes a path, whatever its name names by now.
std::string SelfPath(int descriptor);
