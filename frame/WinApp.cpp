// The backend-neutral part of CWinApp; the entry, the profile, icons and help are the backend's.
#include "frame/WinApp.h"

CWinApp::CWinApp(const char* appName) : m_strAppName(appName) {}

CWinApp::~CWinApp() = default;

BOOL CWinApp::InitInstance() {
    return TRUE;
}

void CWinApp::SetRegistryKey(const char* registryKey) {
    m_strRegistryKey = registryKey;
}

CWinApp* AfxGetApp() {
    return dynamic_cast<CWinApp*>(AfxGetThread());
}
