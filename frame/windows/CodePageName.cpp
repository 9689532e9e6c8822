#include "frame/windows/CodePageName.h"

#include "frame/windows/LongPath.h"

#include <windows.h>

#include <shellapi.h>

namespace {
std::string Narrowed(const std::wstring& wide, BOOL* usedDefault) {
    // The code page UTF-8 takes neither the flag nor the question.
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    if (flags == 0)
        usedDefault = nullptr;
    const int length =
        WideCharToMultiByte(CP_ACP, flags, wide.c_str(), -1, nullptr, 0, nullptr, usedDefault);
    if (length <= 0)
        return "?";
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.c_str(), -1, narrow.data(), length, nullptr,
                        usedDefault);
    narrow.resize(static_cast<size_t>(length) - 1);
    return narrow;
}

bool IsSeparator(char character) {
    return character == '\\' || character == '/';
}
} // namespace

CString CodePageName(const wchar_t* wide) {
    BOOL usedDefault = FALSE;
    std::string narrow = Narrowed(wide, &usedDefault);
    if (!usedDefault && WideName(narrow.c_str()) == wide)
        return CString(narrow.c_str());
    // A '?' is refused in every name but the prefixes \\?\ and \??\, which a stand-in must not
    // complete: such a name is made a relative one whose first folder is "?".
    if (narrow.size() >= 3 && IsSeparator(narrow[0]) &&
        (narrow[1] == '?' || (IsSeparator(narrow[1]) && narrow[2] == '?')))
        narrow = "?" + narrow;
    return CString(narrow.empty() ? "?" : narrow.c_str());
}

std::wstring WideName(const char* name) {
    return Widened(name, CP_ACP);
}

CCodePageArguments::CCodePageArguments(int& argc, char**& argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return; // the C runtime's arguments stay
    for (int index = 0; index < count; ++index)
        m_arguments.emplace_back(static_cast<const char*>(CodePageName(wide[index])));
    LocalFree(wide);
    for (std::string& argument : m_arguments)
        m_pointers.push_back(argument.data());
    m_pointers.push_back(nullptr);
    argc = count;
    argv = m_pointers.data();
}
