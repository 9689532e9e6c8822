// Paths in the form that lifts the system's limit of MAX_PATH characters ("\\?\C:\folder\name"),
// so that a file beside a destination of nearly that length can still be named. The program's
// own paths are 8-bit strings in the system's code page; these are the wide strings the W
// functions take, kept inside a CString as UTF-8 when a class must hold one.
#pragma once

#include "frame/String.h"

#include <windows.h>

#include <string>

// The full path of `path`, as the A functions would resolve it, in the long form.
std::wstring LongPathOf(const char* path);

// The path under which `file` is open, its links followed, in the long form; empty when the
// system cannot tell.
std::wstring LongPathOf(HANDLE file);

// `path` without its last component and the separator before it.
std::wstring FolderOf(const std::wstring& path);

// The last component of `path`.
std::wstring NameOf(const std::wstring& path);

// The folder for temporary files, in the long form, without a separator at the end.
std::wstring TemporaryFolder();

// `text`, in `codePage`, as a wide string; empty when it does not convert.
std::wstring Widened(const char* text, UINT codePage);

CString AsUtf8(const std::wstring& path);
std::wstring FromUtf8(const CString& path);
