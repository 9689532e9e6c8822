// The numbers by which the code and the Windows resource file name the program's resources.
// Plain #defines only: the resource compiler's preprocessor reads this file too.
#pragma once

// Dialog templates and strings.
#define IDD_ABOUT 100
#define IDS_ABOUT_MENU 101
#define IDD_CONVERTER 102
#define IDD_PROGRESS 103

// The application icon.
#define IDI_MAIN 128

// Controls of the converter dialog.
#define IDC_SOURCE 1000
#define IDC_DESTINATION 1001
#define IDC_BROWSE_SOURCE 1002
#define IDC_DEST_TO_SOURCE 1003
#define IDC_BROWSE_DESTINATION 1004
#define IDC_SOURCE_TO_DEST 1005

// Controls of the progress window of a long conversion.
#define IDC_PROGRESS_ITEM 1006
#define IDC_PROGRESS_BAR 1007
#define IDC_PROGRESS_AMOUNT 1008

// Controls that the code never addresses.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// The window-menu command that opens the About box; the system keeps the low four bits.
#define IDM_ABOUT 0x0010
