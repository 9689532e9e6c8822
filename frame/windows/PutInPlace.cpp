#include "frame/windows/PutInPlace.h"

#include "frame/windows/SystemCalls.h"

#include <winternl.h>

#include <vector>

namespace {
// The headers declare this class only for a later target; the system has had it since Windows 10
// version 1607.
constexpr auto fileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

// FILE_LINK_INFORMATION and FILE_RENAME_INFO share this layout: whether to replace, the folder
// the name is in, and the name.
std::vector<char> NameInFolder(HANDLE folder, const std::wstring& name) {
    std::vector<char> information(sizeof(FILE_LINK_INFORMATION) + name.size() * sizeof(wchar_t));
    auto* link = reinterpret_cast<FILE_LINK_INFORMATION*>(information.data());
    link->ReplaceIfExists = TRUE;
    link->RootDirectory = folder;
    link->FileNameLength = static_cast<ULONG>(name.size() * sizeof(wchar_t));
    name.copy(link->FileName, name.size());
    return information;
}

DWORD LinkOver(HANDLE file, HANDLE folder, const std::wstring& name) {
    std::vector<char> information = NameInFolder(folder, name);
    return g_systemCalls.setFileLinkInformation(file, information.data(),
                                                static_cast<DWORD>(information.size()))
               ? ERROR_SUCCESS
               : GetLastError();
}

BOOL SetDeleteOnClose(HANDLE file, BOOL deleted) {
    FILE_DISPOSITION_INFO_EX disposition = {};
    disposition.Flags =
        FILE_DISPOSITION_FLAG_ON_CLOSE | (deleted ? FILE_DISPOSITION_FLAG_DELETE : 0);
    return g_systemCalls.setFileInformationByHandle(file, fileDispositionInfoEx, &disposition,
                                                    sizeof disposition);
}

DWORD RenameOver(HANDLE file, HANDLE folder, const std::wstring& name) {
    std::vector<char> information = NameInFolder(folder, name);
    if (g_systemCalls.setFileInformationByHandle(file, FileRenameInfo, information.data(),
                                                 static_cast<DWORD>(information.size())))
        return ERROR_SUCCESS;
    const DWORD reason = GetLastError();
    SetDeleteOnClose(file, TRUE);
    return reason;
}
} // namespace

DWORD PutInPlace(HANDLE file, HANDLE folder, const std::wstring& name) {
    const DWORD reason = LinkOver(file, folder, name);
    if (reason == ERROR_SUCCESS || !SetDeleteOnClose(file, FALSE))
        return reason;
    return RenameOver(file, folder, name);
}
