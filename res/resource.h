// The numbers by which the code and the Windows resource file name the program's resources.
// Plain #defines only: the resource compiler's preprocessor reads this file too.
#pragma once

#include "frame/FrameResources.h"

// Dialog templates and strings.
#define IDD_ABOUT 100
#define IDS_ABOUT_MENU 101
#define IDD_CONVERTER 102

// The application icon.
#define IDI_MAIN 128

// Controls of the converter dialog.
#define IDC_SOURCE 1000
#define IDC_DESTINATION 1001
#define IDC_BROWSE_SOURCE 1002
#define IDC_DEST_TO_SOURCE 1003
#define IDC_BROWSE_DESTINATION 1004
#define IDC_SOURCE_TO_DEST 1005

// Controls that the code never addresses.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// The window-menu command that opens the About box; the system keeps the low four bits.
#define IDM_ABOUT 0x0010
