// CMenu: a menu of the window system, named by its handle. The program uses only a dialog's
// window menu (CDialog::GetSystemMenu), to which it appends entries; their commands reach the
// dialog as WM_SYSCOMMAND.
#pragma once

#include "frame/Types.h"
#include "frame/WindowConstants.h"

class CMenu {
public:
    // The one wrapper of `menu`, made on first use and kept while the menu lives; null for null.
    static CMenu* FromHandle(HMENU menu);

    // Appends a separator (MF_SEPARATOR) or a string entry (MF_STRING) with command `id` and
    // text `text`, whose & marks the mnemonic. FALSE when the menu refused it.
    BOOL AppendMenuA(UINT flags, UINT id = 0, const char* text = nullptr);

    HMENU m_hMenu = nullptr;
};
