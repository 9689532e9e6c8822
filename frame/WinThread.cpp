#include "frame/WinThread.h"

namespace {
CWinThread* g_pCurrentThread = nullptr;
}

CWinThread::CWinThread() : m_pPrevious(g_pCurrentThread) {
    g_pCurrentThread = this;
}

CWinThread::~CWinThread() {
    g_pCurrentThread = m_pPrevious;
}

CWinThread* AfxGetThread() {
    return g_pCurrentThread;
}

CWnd* AfxGetMainWnd() {
    return g_pCurrentThread ? g_pCurrentThread->m_pMainWnd : nullptr;
}
