// The cause of a failed open, as CFileException tells it, for the system's error number.
#pragma once

#include "frame/FileException.h"

#include <cerrno>

inline CFileException::Cause CauseOf(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return CFileException::accessDenied;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    default:
        return CFileException::generic;
    }
}
