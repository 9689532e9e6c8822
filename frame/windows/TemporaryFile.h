// The temporary files of a save: named so that nobody can guess the name and prepare a file
// there, and gone by themselves when the program ends before it has put one in place, however
// it ends (a kill included), because the system deletes them when their last handle closes.
#pragma once

#include <windows.h>

#include <string>

// A path in `folder` (in the long form) that names no file yet, or empty when the system has no
// random numbers to give.
std::wstring UnpredictablePath(const std::wstring& folder);

// A new file in `folder`, open for reading and writing and marked, by the call that creates it,
// to be deleted when its handle closes: no moment passes in which a kill would leave it. Its
// path comes back in `path`. INVALID_HANDLE_VALUE with the system's last error set on failure.
HANDLE CreateTemporaryFile(const std::wstring& folder, std::wstring& path);

// The same, for a file that may be kept after all: created unmarked and marked by the next call
// (FileDispositionInfo), a mark that any system can take off again, which it cannot for the
// mark given in the same call. A kill between the two calls leaves the new, empty file.
HANDLE CreateKeepableTemporaryFile(const std::wstring& folder, std::wstring& path);

// Marks `file` to be deleted when its handle closes, or unmarks it: for a keepable file.
BOOL MarkDeletedOnClose(HANDLE file, BOOL deleted);
