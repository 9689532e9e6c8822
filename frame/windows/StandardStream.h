// The standard streams behind the names that frame/StandardStreamNames.h maps: no path is
// reserved until the program maps them. The file classes take over a copy of the stream's handle
// instead of opening a path, so a redirected stream keeps its position and a pipe works like a
// file.
#pragma once

#include <windows.h>

// GetStdHandle's number of the stream that `path` names, or 0 when it names none.
DWORD StandardStreamNamedBy(const char* path);

// A handle of this process's own on the stream `stream`; INVALID_HANDLE_VALUE with the system's
// last error set when the process has no such stream (a windowed program started without one).
HANDLE DuplicateStandardStream(DWORD stream);
