#include "frame/windows/StandardStream.h"

#include <cstring>

DWORD StandardStreamNamedBy(const char* path) {
    if (std::strcmp(path, "/dev/stdin") == 0)
        return STD_INPUT_HANDLE;
    if (std::strcmp(path, "/dev/stdout") == 0)
        return STD_OUTPUT_HANDLE;
    if (std::strcmp(path, "/dev/stderr") == 0)
        return STD_ERROR_HANDLE;
    return 0;
}

HANDLE DuplicateStandardStream(DWORD stream) {
    const HANDLE standard = GetStdHandle(stream);
    HANDLE copy = INVALID_HANDLE_VALUE;
    if (standard == nullptr || standard == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    if (!DuplicateHandle(GetCurrentProcess(), standard, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return INVALID_HANDLE_VALUE;
    return copy;
}
