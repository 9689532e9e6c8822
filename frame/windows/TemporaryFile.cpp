#include "frame/windows/TemporaryFile.h"

#include "frame/windows/SystemCalls.h"

#include <bcrypt.h>

std::wstring UnpredictablePath(const std::wstring& folder) {
    unsigned char random[8];
    if (BCryptGenRandom(nullptr, random, sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        return L"";
    // Short, so that it fits wherever the destination's own name does.
    std::wstring path = folder + L"\\vantrel-";
    for (unsigned char byte : random) {
        path += L"0123456789abcdef"[byte >> 4];
        path += L"0123456789abcdef"[byte & 15];
    }
    return path + L".tmp";
}

HANDLE CreateTemporaryFile(const std::wstring& folder, std::wstring& path) {
    path = UnpredictablePath(folder);
    if (path.empty()) {
        SetLastError(ERROR_GEN_FAILURE);
        return INVALID_HANDLE_VALUE;
    }
    // Deleting on close needs the right to delete, and works only while nobody else holds it.
    const HANDLE file =
        g_systemCalls.createFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return file;
    if (!SetDeleteOnClose(file, TRUE)) {
        const DWORD reason = GetLastError();
        CloseHandle(file);
        DeleteFileW(path.c_str());
        SetLastError(reason);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

BOOL SetDeleteOnClose(HANDLE file, BOOL deleted) {
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = deleted ? TRUE : FALSE;
    return g_systemCalls.setFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                                    sizeof disposition);
}
