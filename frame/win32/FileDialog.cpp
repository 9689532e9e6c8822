// CFileDialog on the common dialog library's GetOpenFileNameW and GetSaveFileNameW: the chosen
// path comes back wide and reaches the program through CodePageName, so that a name the code
// page lacks is refused rather than given a look-alike.
#include "frame/FileDialog.h"

#include "frame/Dialog.h"
#include "frame/WinThread.h"
#include "frame/windows/CodePageName.h"

#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <string>

int CFileDialog::DoModal() {
    // The system's filter separates the pairs with NULs where ours has '|'.
    std::wstring filter = WideName(m_strFilter);
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    const std::wstring defaultExtension = WideName(m_strDefaultExtension);
    const std::wstring fileName = WideName(m_strFileName);
    wchar_t path[MAX_PATH] = {};
    fileName.copy(path, MAX_PATH - 1);

    auto* owner = dynamic_cast<CDialog*>(m_pParentWnd ? m_pParentWnd : AfxGetMainWnd());
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner ? owner->m_hWnd : nullptr;
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = m_ofn.nFilterIndex;
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    dialog.Flags = m_ofn.Flags | OFN_EXPLORER | OFN_ENABLESIZING;
    const BOOL chosen = m_bOpenFileDialog ? GetOpenFileNameW(&dialog) : GetSaveFileNameW(&dialog);
    if (!chosen)
        return IDCANCEL;
    m_ofn.nFilterIndex = dialog.nFilterIndex;
    m_strPathName = CodePageName(path);
    return IDOK;
}
