// Places a dialog the way MFC does: centred over its owner while the owner is visible and not
// minimised, otherwise centred on the work area of its screen, and always kept inside that area.
#pragma once

#include <windows.h>

void CentreWindow(HWND window);
