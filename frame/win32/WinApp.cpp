// CWinApp on the Win32 API: the application name from the executable's file name, the profile in
// the registry of the current user, and the modal program's message loop.
#include "frame/WinApp.h"

#include "frame/Dialog.h"
#include "frame/win32/Module.h"
#include "frame/windows/CodePageName.h"

#include <windows.h>

#include <commctrl.h>

#include <cwchar>
#include <string>

namespace {

// The executable's file name without folder and extension: a copy of the program under another
// name is another application, with settings of its own. Split wide, where a separator is a
// character of its own, and then given the code-page rule.
CString ExecutableName() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length < MAX_PATH ? length : 0);
    name.erase(0, name.find_last_of(L"\\/") + 1);
    const size_t extension = name.find_last_of(L'.');
    if (extension != std::wstring::npos && extension > 0)
        name.erase(extension);
    return CodePageName(name.c_str());
}

// HKEY_CURRENT_USER\Software\<registry key>\<application>\<section>
CString SectionKey(const CString& registryKey, const CString& appName, const char* section) {
    CString key("Software\\");
    key += registryKey;
    key += "\\";
    key += appName;
    key += "\\";
    key += section;
    return key;
}
} // namespace

// The values are read and written as the registry holds them, wide, and reach the program
// through the code-page rule: the 8-bit calls would hand over a look-alike of a path stored
// under another code page ("é.txt" read as "e.txt" under 1251), which names another file.
CString CWinApp::GetProfileStringA(const char* section, const char* entry,
                                   const char* defaultValue) {
    HKEY key;
    if (m_strRegistryKey.IsEmpty() ||
        RegOpenKeyExA(HKEY_CURRENT_USER, SectionKey(m_strRegistryKey, m_strAppName, section), 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return defaultValue;
    const std::wstring name = WideName(entry);
    DWORD type = 0;
    DWORD size = 0;
    LONG status = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (status == ERROR_SUCCESS && type == REG_SZ)
        status = RegQueryValueExW(key, name.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(value.data()), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return defaultValue;
    // The stored size counts the terminating NUL, when the writer stored one.
    value.resize(wcsnlen(value.data(), size / sizeof(wchar_t)));
    return CodePageName(value.c_str());
}

BOOL CWinApp::WriteProfileStringA(const char* section, const char* entry, const char* value) {
    HKEY key;
    if (m_strRegistryKey.IsEmpty() ||
        RegCreateKeyExA(HKEY_CURRENT_USER, SectionKey(m_strRegistryKey, m_strAppName, section), 0,
                        nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return FALSE;
    const std::wstring wide = WideName(value);
    const LONG status = RegSetValueExW(key, WideName(entry).c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(wide.c_str()),
                                       static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

HICON CWinApp::LoadIconA(UINT id) const {
    return ::LoadIconA(ResourceModule(), MAKEINTRESOURCEA(id));
}

void CWinApp::OnHelp() {
    const auto* owner = dynamic_cast<CDialog*>(m_pMainWnd);
    ::MessageBoxA(owner ? owner->m_hWnd : nullptr, m_strHelpText, m_strAppName, MB_ICONINFORMATION);
}

// The arguments are the system's split of the wide command line, which takes a quoted path (as
// Explorer passes it) as one argument, each in the code page or refused (WinMain).
int AfxWinMain(int argc, char* argv[]) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    if (argc > 1)
        app->m_arguments.assign(argv + 1, argv + argc);
    if (app->m_strAppName.IsEmpty())
        app->m_strAppName = ExecutableName();
    InitCommonControls(); // the manifest asks for version 6 of the common controls
    if (!app->InitInstance())
        return 0;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
