#include "frame/windows/TemporaryFile.h"

#include "frame/windows/SystemCalls.h"

#include <ntsecapi.h>

std::wstring UnpredictablePath(const std::wstring& folder) {
    unsigned char random[8];
    if (!RtlGenRandom(random, sizeof random))
        return L"";
    // Short, so that it fits wherever the destination's own name does.
    std::wstring path = folder + L"\\vantrel-";
    for (unsigned char bits : random) {
        path += L"0123456789abcdef"[bits >> 4];
        path += L"0123456789abcdef"[bits & 15];
    }
    return path + L".tmp";
}

namespace {
HANDLE CreateNew(const std::wstring& folder, std::wstring& path, DWORD flags) {
    path = UnpredictablePath(folder);
    if (path.empty()) {
        SetLastError(ERROR_GEN_FAILURE);
        return INVALID_HANDLE_VALUE;
    }
    // Deleting on close needs the right to delete, and works only while nobody else holds it.
    // The commit gives it the destination's access list, which takes the rights to change that.
    return g_systemCalls.createFileW(
        path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC, 0, nullptr,
        CREATE_NEW, flags, nullptr);
}
} // namespace

HANDLE CreateTemporaryFile(const std::wstring& folder, std::wstring& path) {
    return CreateNew(folder, path, FILE_FLAG_DELETE_ON_CLOSE);
}

HANDLE CreateKeepableTemporaryFile(const std::wstring& folder, std::wstring& path) {
    const HANDLE file = CreateNew(folder, path, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE || MarkDeletedOnClose(file, TRUE))
        return file;
    const DWORD reason = GetLastError();
    CloseHandle(file);
    DeleteFileW(path.c_str());
    SetLastError(reason);
    return INVALID_HANDLE_VALUE;
}

BOOL MarkDeletedOnClose(HANDLE file, BOOL deleted) {
    FILE_DISPOSITION_INFO disposition = {static_cast<BOOLEAN>(deleted)};
    return g_systemCalls.setFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                                    sizeof disposition);
}
