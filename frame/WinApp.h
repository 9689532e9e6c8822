// CWinApp: the application object. The program defines exactly one, as a global object; the
// framework's entry (AfxWinMain, called by the program's `main` or `WinMain`) gives it the
// application name and the command line, runs InitInstance, and ends the program when InitInstance
// returns FALSE; on TRUE it runs the event loop until the program quits.
//
// Profile strings are the per-user settings, addressed by section and entry. After
// SetRegistryKey(key) they live under the organisation `key` and the application's name: the
// registry's HKEY_CURRENT_USER\Software\<key>\<app>\<section> on Windows, the INI file
// $XDG_CONFIG_HOME/<key>/<app>.ini (default ~/.config) elsewhere, one group a section.
#pragma once

#include "frame/CommandLineInfo.h"
#include "frame/MessageMap.h"
#include "frame/String.h"
#include "frame/WinThread.h"

#include <vector>

class CWinApp : public CWinThread, public CCmdTarget {
public:
    // Without `appName` the application takes its executable's file name without extension.
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();

    CString GetProfileStringA(const char* section, const char* entry,
                              const char* defaultValue = nullptr);
    BOOL WriteProfileStringA(const char* section, const char* entry, const char* value);

    // Icon resource `id` at the size the window system wants for windows; null when missing.
    HICON LoadIconA(UINT id) const;

    const CString& GetAppName() const { return m_strAppName; }

    // Fills `commandLineInfo` from the arguments the program was started with.
    void ParseCommandLine(CCommandLineInfo& commandLineInfo) const;

    // The framework's help command (ID_HELP): the program's help text (SetHelpText) in a
    // message box.
    void OnHelp();

protected:
    void SetRegistryKey(const char* registryKey);
    void SetHelpText(const char* helpText);

    // Asks for three-dimensional controls; every window system of today draws them anyway.
    BOOL Enable3dControls() { return TRUE; }

private:
    friend int AfxWinMain(int argc, char* argv[]);

    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strHelpText;
    std::vector<CString> m_arguments; // after the program's name, as the entry received them
};

// The application object, or null when there is none.
CWinApp* AfxGetApp();

// The framework's entry: runs the application object with the program's arguments and returns
// the program's exit status.
int AfxWinMain(int argc, char* argv[]);
