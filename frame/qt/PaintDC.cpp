// On Qt the paint context is a QPainter on the dialog, open for the paint event.
#include "frame/PaintDC.h"

#include "frame/Dialog.h"
#include "frame/qt/DialogWindow.h"
#include "frame/qt/Icons.h"

#include <QPainter>

CPaintDC::CPaintDC(CDialog* window) : m_hWnd(window->GetSafeHwnd()) {
    if (m_hWnd)
        m_hDC = reinterpret_cast<HDC>(new QPainter(DialogWindow::of(m_hWnd)));
}

CPaintDC::~CPaintDC() {
    delete reinterpret_cast<QPainter*>(m_hDC);
}

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon) {
    const QIcon* image = iconOf(icon);
    if (!m_hDC || !image)
        return FALSE;
    const int size = CDialog::GetSystemMetrics(SM_CXICON);
    reinterpret_cast<QPainter*>(m_hDC)->drawPixmap(x, y, image->pixmap(size, size));
    return TRUE;
}
