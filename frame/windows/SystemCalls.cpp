#include "frame/windows/SystemCalls.h"

#include <winternl.h>

namespace {
BOOL WINAPI SetFileLinkInformation(HANDLE file, LPVOID information, DWORD size) {
    IO_STATUS_BLOCK status;
    const NTSTATUS result =
        NtSetInformationFile(file, &status, information, size, FileLinkInformation);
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
    SetFileLinkInformation,
};
