// Data exchange between a dialog's controls and the members that hold their values: a dialog's
// DoDataExchange calls one DDX_ function a control, in either direction.
#pragma once

#include "frame/String.h"

class CDialog;

class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate; // TRUE: controls to members; FALSE: members to controls
};

// The text of control `id`, exactly as it stands, to or from `value`.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
