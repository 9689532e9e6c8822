#include "frame/PaintDC.h"

#include "frame/Dialog.h"

#include <windows.h>

CPaintDC::CPaintDC(CDialog* window) : m_hWnd(window->m_hWnd) {
    PAINTSTRUCT paint;
    m_hDC = BeginPaint(m_hWnd, &paint);
}

// EndPaint needs of the paint structure only the device context it releases.
CPaintDC::~CPaintDC() {
    PAINTSTRUCT paint = {};
    paint.hdc = m_hDC;
    EndPaint(m_hWnd, &paint);
}

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon) {
    return ::DrawIcon(m_hDC, x, y, icon);
}
