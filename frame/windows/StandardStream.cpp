/*
 * Translates a path into the number of the standard stream mapped to it, and such a number into a
 * duplicate handle that the caller owns and closes without touching the process's own.
 */
#include "frame/windows/StandardStream.h"

#include "frame/StandardStreamNames.h"

DWORD StandardStreamNamedBy(const char* path) {
    switch (MappedStandardStream(path)) {
    case StandardStream::input:
        return STD_INPUT_HANDLE;
    case StandardStream::output:
        return STD_OUTPUT_HANDLE;
    default:
        return 0;
    }
}

HANDLE DuplicateStandardStream(DWORD stream) {
    const HANDLE standard = GetStdHandle(stream);
    HANDLE copy = INVALID_HANDLE_VALUE;
    // GetStdHandle returns null without setting an error when the process has no such stream, so
    // the error is set here.
    if (standard == nullptr || standard == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    if (!DuplicateHandle(GetCurrentProcess(), standard, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return INVALID_HANDLE_VALUE;
    return copy;
}
