// The backend-neutral part of CDialog: message routing and data exchange. Making the window,
// running it and the default handling of messages are the backend's.
#include "frame/Dialog.h"

#include "frame/WinApp.h"

BEGIN_MESSAGE_MAP(CDialog, CCmdTarget)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nTemplateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

// A command that the dialog's map lacks goes on to the application, as the help command does.
LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (OnCmdMsg(message, wParam, lParam, &result))
        return result;
    CWinApp* application = AfxGetApp();
    if (message == WM_COMMAND && application &&
        application->OnCmdMsg(message, wParam, lParam, &result))
        return result;
    return Default(message, wParam, lParam);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnSysCommand(UINT id, LPARAM lParam) {
    Default(WM_SYSCOMMAND, id, lParam);
}

void CDialog::OnPaint() {
    Default(WM_PAINT, 0, 0);
}
