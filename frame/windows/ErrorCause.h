// The cause of a failed open of `fileName`, as CFileException tells it, for the system's error
// code. A folder opened as a file is refused as access denied: it is no file that is there.
#pragma once

#include "frame/FileException.h"

#include <windows.h>

inline CFileException::Cause CauseOf(DWORD error, const char* fileName) {
    switch (error) {
    case ERROR_ACCESS_DENIED: {
        const DWORD attributes = GetFileAttributesA(fileName);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                   ? CFileException::generic
                   : CFileException::accessDenied;
    }
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return CFileException::sharingViolation;
    case ERROR_TOO_MANY_OPEN_FILES:
        return CFileException::tooManyOpenFiles;
    default:
        return CFileException::generic;
    }
}
