/*
 * Copies one control's text into a member or back, as the exchange's direction says.
 */
#include "frame/DataExchange.h"

#include "frame/Dialog.h"

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
    if (pDX->m_bSaveAndValidate)
        pDX->m_pDlgWnd->GetDlgItemTextA(id, value);
    else
        pDX->m_pDlgWnd->SetDlgItemTextA(id, value);
}
