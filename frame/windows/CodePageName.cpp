#include "frame/windows/CodePageName.h"

#include "frame/windows/LongPath.h"

#include <windows.h>

#include <optional>
#include <string_view>

namespace {
// `wide` in the code page, when it converts there and back exactly. The trip back, not the
// stand-in, tells: under UTF-8 a character that cannot be written (a lone surrogate) becomes
// U+FFFD, which a name may hold, and that code page takes neither the best-fit flag nor the
// question whether a stand-in was used.
std::optional<std::string> Narrowed(std::wstring_view wide) {
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* askUsedDefault = utf8 ? nullptr : &usedDefault;
    const int wideLength = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, nullptr, 0,
                                           nullptr, askUsedDefault);
    if (length <= 0)
        return std::nullopt;
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, narrow.data(), length, nullptr,
                        askUsedDefault);
    if (usedDefault || WideName(narrow.c_str()) != wide)
        return std::nullopt;
    return narrow;
}

// `wide` with '?' for each character that the code page lacks, whatever stand-in it uses.
std::string WithQuestionMarks(std::wstring_view wide) {
    std::string narrow;
    for (size_t start = 0, length = 1; start < wide.size(); start += length) {
        length = IS_HIGH_SURROGATE(wide[start]) && start + 1 < wide.size() &&
                         IS_LOW_SURROGATE(wide[start + 1])
                     ? 2
                     : 1;
        narrow += Narrowed(wide.substr(start, length)).value_or("?");
    }
    return narrow;
}

bool IsSeparator(char character) {
    return character == '\\' || character == '/';
}
} // namespace

CString CodePageName(const wchar_t* wide) {
    const std::wstring_view whole(wide);
    if (whole.empty())
        return CString("");
    if (const std::optional<std::string> narrow = Narrowed(whole))
        return CString(narrow->c_str());
    std::string narrow = WithQuestionMarks(whole);
    // A '?' is refused in every name but the prefixes \\?\ and \??\, which a stand-in must not
    // complete: such a name is made a relative one whose first folder is "?".
    if (narrow.size() >= 3 && IsSeparator(narrow[0]) &&
        (narrow[1] == '?' || (IsSeparator(narrow[1]) && narrow[2] == '?')))
        narrow = "?" + narrow;
    return CString(narrow.c_str());
}

std::wstring WideName(const char* name) {
    return Widened(name, CP_ACP);
}
