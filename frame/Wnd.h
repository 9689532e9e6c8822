// CWnd: a window, as far as the code outside the user interface needs one: something that can
// own a modal message box. The window backends derive their dialogs from it; the command-line
// tool and the tests give their own owners that print or record the messages.
#pragma once

#include "frame/Types.h"

class CWnd {
public:
    virtual ~CWnd() = default;

    // Shows `text` in a modal box owned by this window, titled `caption` (the application's
    // name when null), with the buttons and icon of `type`; returns the button that closed it.
    virtual int MessageBoxA(const char* text, const char* caption = nullptr, UINT type = MB_OK) = 0;
};
