// The backend-neutral part of CWinApp; the entry, the profile, icons and help are the backend's.
#include "frame/WinApp.h"

CWinApp::CWinApp(const char* appName) : m_strAppName(appName) {}

CWinApp::~CWinApp() = default;

BOOL CWinApp::InitInstance() {
    return TRUE;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& commandLineInfo) const {
    for (const CString& argument : m_arguments) {
        const char first = static_cast<const char*>(argument)[0];
        if (first != '-' && first != '\0') {
            commandLineInfo.m_strFileName = argument;
            return;
        }
    }
}

void CWinApp::SetRegistryKey(const char* registryKey) {
    m_strRegistryKey = registryKey;
}

void CWinApp::SetHelpText(const char* helpText) {
    m_strHelpText = helpText;
}

CWinApp* AfxGetApp() {
    return dynamic_cast<CWinApp*>(AfxGetThread());
}
