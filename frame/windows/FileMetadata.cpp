#include "frame/windows/FileMetadata.h"

#include "frame/windows/SystemCalls.h"

#include <aclapi.h>

#include <vector>

namespace {
// The attributes a new file can be given as they are.
constexpr DWORD carriedAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                    FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

BOOL HasNamedStreams(HANDLE file) {
    std::vector<char> buffer(64 * 1024);
    if (!GetFileInformationByHandleEx(file, FileStreamInfo, buffer.data(),
                                      static_cast<DWORD>(buffer.size())))
        return GetLastError() == ERROR_MORE_DATA; // more than one stream for certain
    const auto* stream = reinterpret_cast<const FILE_STREAM_INFO*>(buffer.data());
    return stream->NextEntryOffset != 0; // the first entry is the file's own bytes
}

DWORD CarryAccessList(HANDLE from, HANDLE to) {
    PACL accessList = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD reason = GetSecurityInfo(from, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                   nullptr, &accessList, nullptr, &descriptor);
    if (reason != ERROR_SUCCESS)
        return reason;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    // An access list that takes the folder's inherited entries goes on taking them.
    const SECURITY_INFORMATION protection = (control & SE_DACL_PROTECTED)
                                                ? PROTECTED_DACL_SECURITY_INFORMATION
                                                : UNPROTECTED_DACL_SECURITY_INFORMATION;
    reason = SetSecurityInfo(to, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | protection, nullptr,
                             nullptr, accessList, nullptr);
    LocalFree(descriptor);
    return reason;
}
} // namespace

BOOL KeepsMoreThanAReplacementCan(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(file, &information) &&
        (information.dwFileAttributes & (FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED)))
        return TRUE;
    return HasNamedStreams(file);
}

DWORD CarryMetadata(HANDLE from, HANDLE to) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(from, &information))
        return GetLastError();
    FILE_BASIC_INFO basic = {}; // times of zero stay as they are
    basic.FileAttributes = information.dwFileAttributes & carriedAttributes;
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!g_systemCalls.setFileInformationByHandle(to, FileBasicInfo, &basic, sizeof basic))
        return GetLastError();
    return CarryAccessList(from, to);
}
