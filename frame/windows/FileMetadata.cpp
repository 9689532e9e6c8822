#include "frame/windows/FileMetadata.h"

#include "frame/windows/LastError.h"

#include "frame/windows/SystemCalls.h"

#include <aclapi.h>

#include <cstring>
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

// The file's access list and whether it is protected from the folder's inherited entries, in
// the descriptor that comes back (LocalFree it); ERROR_SUCCESS or the system's reason.
DWORD AccessListOf(HANDLE file, PACL& accessList, SECURITY_INFORMATION& protection,
                   PSECURITY_DESCRIPTOR& descriptor) {
    const DWORD reason = GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                         nullptr, &accessList, nullptr, &descriptor);
    if (reason != ERROR_SUCCESS)
        return reason;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    protection = (control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                               : UNPROTECTED_DACL_SECURITY_INFORMATION;
    return ERROR_SUCCESS;
}

BOOL SameAccessList(PACL one, SECURITY_INFORMATION oneProtection, HANDLE file) {
    PACL other = nullptr;
    SECURITY_INFORMATION otherProtection = 0;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (AccessListOf(file, other, otherProtection, descriptor) != ERROR_SUCCESS)
        return FALSE;
    const BOOL same = oneProtection == otherProtection && one && other &&
                      one->AclSize == other->AclSize && std::memcmp(one, other, one->AclSize) == 0;
    LocalFree(descriptor);
    return same;
}

// What already matches is left alone: a file system that cannot store an access list or
// attributes (a FUSE FAT under Wine) still takes a file that needs none carried over.
DWORD CarryAccessList(HANDLE from, HANDLE to) {
    PACL accessList = nullptr;
    SECURITY_INFORMATION protection = 0;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD reason = AccessListOf(from, accessList, protection, descriptor);
    if (reason != ERROR_SUCCESS)
        return reason;
    // An access list that takes the folder's inherited entries goes on taking them.
    if (!SameAccessList(accessList, protection, to))
        reason = SetSecurityInfo(to, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | protection,
                                 nullptr, nullptr, accessList, nullptr);
    LocalFree(descriptor);
    return reason;
}
} // namespace

BOOL ReadAttributes(HANDLE file, DWORD& attributes) {
    FILE_BASIC_INFO basic;
    if (!g_systemCalls.getFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic))
        return FALSE;
    attributes = basic.FileAttributes;
    return TRUE;
}

BOOL CountNames(HANDLE file, DWORD& names) {
    FILE_STANDARD_INFO standard;
    if (!g_systemCalls.getFileInformationByHandleEx(file, FileStandardInfo, &standard,
                                                    sizeof standard))
        return FALSE;
    names = standard.NumberOfLinks;
    return TRUE;
}

BOOL KeepsMoreThanAReplacementCan(HANDLE file) {
    DWORD attributes;
    // Attributes that cannot be read may be ones a new file cannot be given.
    if (!ReadAttributes(file, attributes) ||
        (attributes & (FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED)))
        return TRUE;
    return HasNamedStreams(file);
}

FileError CarryMetadata(HANDLE from, HANDLE to) {
    DWORD attributes, current;
    if (!ReadAttributes(from, attributes) || !ReadAttributes(to, current))
        return LastError();
    FILE_BASIC_INFO basic = {}; // times of zero stay as they are
    basic.FileAttributes = attributes & carriedAttributes;
    if (basic.FileAttributes != (current & carriedAttributes)) {
        if (basic.FileAttributes == 0)
            basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        if (!g_systemCalls.setFileInformationByHandle(to, FileBasicInfo, &basic, sizeof basic))
            return LastError();
    }
    return ErrorOf(CarryAccessList(from, to));
}
