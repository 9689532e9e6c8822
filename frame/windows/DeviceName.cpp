#include "frame/windows/DeviceName.h"

#include "frame/windows/CodePageName.h"

#include <cwctype>
#include <string>

namespace {
bool IsSeparator(wchar_t character) {
    return character == L'\\' || character == L'/';
}

bool IsDeviceDigit(wchar_t character) {
    return (character >= L'1' && character <= L'9') || character == L'\u00b9' ||
           character == L'\u00b2' || character == L'\u00b3';
}

bool IsDevice(std::wstring name) {
    for (wchar_t& character : name)
        character = static_cast<wchar_t>(std::towupper(character));
    if (name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"NUL" || name == L"CONIN$" ||
        name == L"CONOUT$")
        return true;
    return name.size() == 4 && (name.starts_with(L"COM") || name.starts_with(L"LPT")) &&
           IsDeviceDigit(name[3]);
}

} // namespace

BOOL NamesDisguisedDevice(const char* path) {
    const std::wstring wide = WideName(path);
    if (wide.size() >= 4 && IsSeparator(wide[0]) && IsSeparator(wide[1]) &&
        (wide[2] == L'.' || wide[2] == L'?') && IsSeparator(wide[3]))
        return FALSE;
    size_t start = wide.find_last_of(L"\\/");
    start = start == std::wstring::npos ? (wide.size() >= 2 && wide[1] == L':' ? 2 : 0) : start + 1;
    const std::wstring component = wide.substr(start);
    std::wstring name = component.substr(0, component.find_first_of(L".:"));
    while (name.ends_with(L' '))
        name.pop_back();
    if (!IsDevice(name))
        return FALSE;
    // Plainly the device: its name alone, with or without the colon.
    return !(start == 0 && (component == name || component == name + L":"));
}
