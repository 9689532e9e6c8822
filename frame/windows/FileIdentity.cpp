#include "frame/FileIdentity.h"

#include "frame/windows/LongPath.h"
#include "frame/windows/SystemCalls.h"

#include <windows.h>

namespace {

std::optional<FileIdentity> IdentityOfLongPath(const std::wstring& path) {
    // No access asked: only the file's information is read, whoever holds it open. Folders
    // open only with backup semantics.
    const HANDLE file = g_systemCalls.createFileW(
        path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information;
    const BOOL known = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!known)
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        std::uint64_t{information.nFileIndexHigh} << 32 |
                            information.nFileIndexLow};
}

// The name in capitals, as the file system compares names (the same in every language, unlike
// the user's), and in UTF-8 to be held. Kernel32's, not user32's: loading user32 and what it
// brings costs a command-line program a large part of its start.
std::string FoldedName(const std::wstring& given) {
    std::wstring name = given;
    if (!name.empty())
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, given.c_str(),
                      static_cast<int>(given.size()), name.data(), static_cast<int>(name.size()),
                      nullptr, nullptr, 0);
    const int length = WideCharToMultiByte(CP_UTF8, 0, name.c_str(), static_cast<int>(name.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string folded(static_cast<size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name.c_str(), static_cast<int>(name.size()), folded.data(),
                        length, nullptr, nullptr);
    return folded;
}

} // namespace

std::optional<FileIdentity> IdentityOfFile(const char* path) {
    return IdentityOfLongPath(LongPathOf(path));
}

std::optional<EntryIdentity> IdentityOfEntry(const char* path) {
    const std::wstring full = LongPathOf(path);
    std::wstring folderPath = FolderOf(full);
    if (folderPath.ends_with(L':')) // a drive's root folder, not the drive
        folderPath += L'\\';
    const std::optional<FileIdentity> folder = IdentityOfLongPath(folderPath);
    if (full.empty() || !folder)
        return std::nullopt;
    return EntryIdentity{*folder, FoldedName(NameOf(full))};
}
