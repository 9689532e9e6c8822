/*
 * Keeps the caller's choices for DoModal to use; the filter index starts at 1, the first pair.
 */
#include "frame/FileDialog.h"

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName,
                         UINT flags, const char* filter, CWnd* parent)
    : m_ofn{flags, 1}, m_bOpenFileDialog(openFileDialog), m_strDefaultExtension(defaultExtension),
      m_strFileName(fileName), m_strFilter(filter), m_pParentWnd(parent) {}
