// CFileDialog: the window system's dialog that asks for a file to open or to save.
//
// The filter is a list of "description|pattern" pairs, each followed by '|', ending in "||":
// "Macro Files (*.mac)|*.mac|All Files (*.*)|*.*||"; a pattern may list several globs separated
// by ';'. m_ofn.nFilterIndex chooses the filter shown first (1 is the first pair) and, after
// IDOK, holds the one in use when the user confirmed.
//
// Flags:
//   OFN_FILEMUSTEXIST    only an existing file is accepted
//   OFN_PATHMUSTEXIST    only a file in an existing folder is accepted
//   OFN_OVERWRITEPROMPT  saving over an existing file asks first
//   OFN_CREATEPROMPT     choosing a file that does not exist asks whether to create it
//   OFN_HIDEREADONLY     no "open read-only" choice is offered
#pragma once

#include "frame/String.h"
#include "frame/WindowConstants.h"

class CWnd;

class CFileDialog {
public:
    struct FileNameOptions {
        UINT Flags;
        UINT nFilterIndex;
    };

    // `defaultExtension`, without its dot, is added to a name typed without one; `fileName` is
    // the name (or full path) offered first. Without `parent` the main window owns the dialog.
    CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr,
                const char* fileName = nullptr, UINT flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                const char* filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK when the user chose a file, IDCANCEL when they cancelled.
    virtual int DoModal();

    // The full path of the chosen file.
    CString GetPathName() const { return m_strPathName; }

    FileNameOptions m_ofn;

protected:
    BOOL m_bOpenFileDialog;
    CString m_strDefaultExtension;
    CString m_strFileName;
    CString m_strFilter;
    CWnd* m_pParentWnd;
    CString m_strPathName;
};
