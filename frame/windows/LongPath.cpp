#include "frame/windows/LongPath.h"

#include <vector>

std::wstring Widened(const char* text, UINT codePage) {
    const int length = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return L"";
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length) - 1);
    return wide;
}

namespace {

// Fills a buffer through a system call that returns the length it needs when the buffer is
// too small, and 0 on failure.
template <typename Call>
std::wstring Filled(Call call) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return L"";
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(length + 1);
    }
}

std::wstring LongForm(const std::wstring& full) {
    if (full.empty() || full.starts_with(LR"(\\?\)") || full.starts_with(LR"(\\.\)"))
        return full;
    if (full.starts_with(LR"(\\)")) // a share: \\server\share\name
        return LR"(\\?\UNC\)" + full.substr(2);
    return LR"(\\?\)" + full;
}
} // namespace

std::wstring LongPathOf(const char* path) {
    const std::wstring wide = Widened(path, CP_ACP);
    return LongForm(Filled([&](wchar_t* buffer, DWORD size) {
        return GetFullPathNameW(wide.c_str(), size, buffer, nullptr);
    }));
}

std::wstring LongPathOf(HANDLE file) {
    return Filled([&](wchar_t* buffer, DWORD size) {
        return GetFinalPathNameByHandleW(file, buffer, size, FILE_NAME_NORMALIZED);
    });
}

std::wstring FolderOf(const std::wstring& path) {
    return path.substr(0, path.find_last_of(L'\\'));
}

std::wstring NameOf(const std::wstring& path) {
    return path.substr(path.find_last_of(L'\\') + 1);
}

std::wstring TemporaryFolder() {
    std::wstring folder =
        LongForm(Filled([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); }));
    while (folder.ends_with(L'\\'))
        folder.pop_back();
    return folder;
}

CString AsUtf8(const std::wstring& path) {
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return CString();
    std::vector<char> bytes(static_cast<size_t>(length));
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, bytes.data(), length, nullptr, nullptr);
    return CString(bytes.data());
}

std::wstring FromUtf8(const CString& path) {
    return Widened(path, CP_UTF8);
}
