// CProgressDialog: the small modal window that a dialog shows over itself while a long task runs
// (template IDD_PROGRESS): the name of the file the task works on, a bar and the amount done, and
// Cancel. Cancel, Esc and the close box ask the task to stop; the window stays, repainting, until
// the task has ended, so that what the task leaves is settled once the window has gone.
#pragma once

#include "frame/Dialog.h"
#include "frame/TaskWorker.h"

class CProgressDialog : public CDialog {
public:
    CProgressDialog(CTaskWorker& worker, const char* filePath, CWnd* parent);

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnTimer(UINT id);

private:
    void ShowProgress();

    CTaskWorker& m_worker;
    CString m_strFileName;   // without its folders
    BOOL m_bMarquee = FALSE; // while the task's total is not known

    DECLARE_MESSAGE_MAP()
};
