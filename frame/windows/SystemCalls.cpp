#include "frame/windows/SystemCalls.h"

#include <winternl.h>

namespace {
template <FILE_INFORMATION_CLASS kind>
BOOL WINAPI SetFileInformation(HANDLE file, LPVOID information, DWORD size) {
    IO_STATUS_BLOCK status;
    const NTSTATUS result = NtSetInformationFile(file, &status, information, size, kind);
    if (NT_SUCCESS(result))
        return TRUE;
    SetLastError(RtlNtStatusToDosError(result));
    return FALSE;
}
} // namespace

SystemCalls g_systemCalls = {
    CreateFileW,
    ReadFile,
    WriteFile,
    FlushFileBuffers,
    SetFileInformationByHandle,
    SetEndOfFile,
    SetFilePointerEx,
    GetFileSizeEx,
    GetFileInformationByHandleEx,
    SetFileInformation<FileLinkInformation>,
    SetFileInformation<FileRenameInformation>,
};
