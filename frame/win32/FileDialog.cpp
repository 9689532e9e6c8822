// CFileDialog on the common dialog library's GetOpenFileNameA and GetSaveFileNameA.
#include "frame/FileDialog.h"

#include "frame/Dialog.h"
#include "frame/WinThread.h"

#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <string>

int CFileDialog::DoModal() {
    // The system's filter separates the pairs with NULs where ours has '|'.
    std::string filter(m_strFilter);
    std::replace(filter.begin(), filter.end(), '|', '\0');
    char path[MAX_PATH] = {};
    std::memcpy(path, m_strFileName, std::min<size_t>(m_strFileName.GetLength(), MAX_PATH - 1));

    auto* owner = dynamic_cast<CDialog*>(m_pParentWnd ? m_pParentWnd : AfxGetMainWnd());
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner ? owner->m_hWnd : nullptr;
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = m_ofn.nFilterIndex;
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.lpstrDefExt = m_strDefaultExtension.IsEmpty() ? nullptr : m_strDefaultExtension;
    dialog.Flags = m_ofn.Flags | OFN_EXPLORER | OFN_ENABLESIZING;
    const BOOL chosen = m_bOpenFileDialog ? GetOpenFileNameA(&dialog) : GetSaveFileNameA(&dialog);
    if (!chosen)
        return IDCANCEL;
    m_ofn.nFilterIndex = dialog.nFilterIndex;
    m_strPathName = path;
    return IDOK;
}
