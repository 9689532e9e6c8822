#include "frame/windows/WriteOver.h"

#include "frame/windows/SystemCalls.h"

#include <vector>

namespace {
BOOL SetLength(HANDLE file, LONGLONG length) {
    LARGE_INTEGER position;
    position.QuadPart = length;
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
           g_systemCalls.setEndOfFile(file);
}

BOOL Rewind(HANDLE file) {
    LARGE_INTEGER start = {};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
}

BOOL Copy(HANDLE from, HANDLE to) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        DWORD got = 0;
        if (!g_systemCalls.readFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                                    nullptr))
            return FALSE;
        if (got == 0)
            return TRUE;
        for (DWORD done = 0; done < got;) {
            DWORD written = 0;
            if (!g_systemCalls.writeFile(to, buffer.data() + done, got - done, &written, nullptr))
                return FALSE;
            if (written == 0) {
                SetLastError(ERROR_WRITE_FAULT);
                return FALSE;
            }
            done += written;
        }
    }
}
} // namespace

DWORD WriteOver(HANDLE destination, HANDLE content) {
    LARGE_INTEGER oldSize, newSize;
    if (!GetFileSizeEx(destination, &oldSize) || !GetFileSizeEx(content, &newSize))
        return GetLastError();
    if (newSize.QuadPart > oldSize.QuadPart && !SetLength(destination, newSize.QuadPart)) {
        const DWORD reason = GetLastError();
        SetLength(destination, oldSize.QuadPart); // a part of the space may have been taken
        return reason;
    }
    if (!Rewind(destination) || !Rewind(content) || !Copy(content, destination) ||
        !SetLength(destination, newSize.QuadPart) || !g_systemCalls.flushFileBuffers(destination))
        return GetLastError();
    return ERROR_SUCCESS;
}
