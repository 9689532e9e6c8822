// CWinThread: the thread object that knows the main window. The program has one thread; the
// object constructed last is the current one until it is destroyed. CWinApp derives from it, and
// the command-line tool and the tests construct one of their own.
#pragma once

class CWnd;

class CWinThread {
public:
    CWinThread();
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    CWnd* m_pMainWnd = nullptr;

private:
    CWinThread* m_pPrevious;
};

// The current thread object, or null when there is none.
CWinThread* AfxGetThread();

// The current thread's main window: the owner of the program's message boxes. Null when none.
CWnd* AfxGetMainWnd();
