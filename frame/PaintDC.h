// CPaintDC: the device context of a dialog's WM_PAINT handler, from construction to
// destruction; make one only inside that handler.
#pragma once

#include "frame/Types.h"

class CDialog;

class CPaintDC {
public:
    explicit CPaintDC(CDialog* window);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }

    // Draws `icon` at its large size with its top left corner at (x, y), in pixels.
    BOOL DrawIcon(int x, int y, HICON icon);

    HDC m_hDC = nullptr;
    HWND m_hWnd = nullptr;
};
