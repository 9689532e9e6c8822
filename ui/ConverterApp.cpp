#include "ui/ConverterApp.h"

#include "res/HelpText.h"
#include "ui/ConverterDialog.h"

BEGIN_MESSAGE_MAP(CConverterApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

// The one application object.
CConverterApp theApp;

BOOL CConverterApp::InitInstance() {
    Enable3dControls();
    SetRegistryKey("ZylTools");
    SetHelpText(helpText);
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    {
        CConverterDialog dialog;
        dialog.m_strOpenedFile = commandLine.m_strFileName;
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
    }
    // No message loop: the program ends with the dialog.
    return FALSE;
}
