// The names by which code common to every system reaches the standard streams: /dev/stdin,
// /dev/stdout and /dev/stderr. The file classes take over a copy of the stream's handle instead
// of opening a path, so a redirected stream keeps its position and a pipe works like a file.
#pragma once

#include <windows.h>

// GetStdHandle's number of the stream that `path` names, or 0 when it names none.
DWORD StandardStreamNamedBy(const char* path);

// A handle of this process's own on the stream `stream`; INVALID_HANDLE_VALUE with the system's
// last error set when the process has no such stream (a windowed program started without one).
HANDLE DuplicateStandardStream(DWORD stream);
