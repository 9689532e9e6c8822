// Paths that name a descriptor this program already holds: /dev/stdin, /dev/stdout, /dev/stderr,
// /dev/fd/N, and the standard streams' names once the program has mapped them
// (frame/StandardStreamNames.h). The file classes duplicate that descriptor instead of opening
// the path again, so a stream keeps its position and flags (an appending redirection goes on
// appending, a redirected file is written where the shell left it, not replaced) and a socket
// works as well as a pipe.
#pragma once

#include <string>

// The descriptor that `path` names, or -1 when it names none.
int DescriptorNamedBy(const char* path);

// The path through which the kernel reaches what this program holds open as `descriptor`, to
// act on that file by a call that takes a path, whatever its name names by now.
std::string SelfPath(int descriptor);
