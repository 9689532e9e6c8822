// The window messages, commands and flags that the user interface speaks in, with the values
// windows.h gives them. Each gives way to windows.h's own macro, so both headers may be included
// in either order.
#pragma once

// Messages.
#ifndef WM_PAINT
#define WM_PAINT 0x000F
#endif
#ifndef WM_CLOSE
#define WM_CLOSE 0x0010
#endif
#ifndef WM_ICONERASEBKGND
#define WM_ICONERASEBKGND 0x0027
#endif
#ifndef WM_QUERYDRAGICON
#define WM_QUERYDRAGICON 0x0037
#endif
#ifndef WM_SETICON
#define WM_SETICON 0x0080
#endif
#ifndef WM_COMMAND
#define WM_COMMAND 0x0111
#endif
#ifndef WM_SYSCOMMAND
#define WM_SYSCOMMAND 0x0112
#endif
#ifndef WM_TIMER
#define WM_TIMER 0x0113
#endif

// Progress-bar messages: the position, within the default range 0 to 100, and the marquee of
// a bar that shows work going on without telling how much is left.
#ifndef PBM_SETPOS
#define PBM_SETPOS 0x0402
#endif
#ifndef PBM_SETMARQUEE
#define PBM_SETMARQUEE 0x040A
#endif

// WM_COMMAND notification codes (the high word of its first parameter).
#ifndef BN_CLICKED
#define BN_CLICKED 0
#endif
#ifndef EN_CHANGE
#define EN_CHANGE 0x0300
#endif

// Window-menu commands (WM_SYSCOMMAND's first parameter; the system uses the low four bits).
#ifndef SC_MINIMIZE
#define SC_MINIMIZE 0xF020
#endif
#ifndef SC_CLOSE
#define SC_CLOSE 0xF060
#endif

// Menu items.
#ifndef MF_STRING
#define MF_STRING 0x00000000L
#endif
#ifndef MF_SEPARATOR
#define MF_SEPARATOR 0x00000800L
#endif

// File-dialog flags.
#ifndef OFN_OVERWRITEPROMPT
#define OFN_OVERWRITEPROMPT 0x00000002
#endif
#ifndef OFN_HIDEREADONLY
#define OFN_HIDEREADONLY 0x00000004
#endif
#ifndef OFN_PATHMUSTEXIST
#define OFN_PATHMUSTEXIST 0x00000800
#endif
#ifndef OFN_FILEMUSTEXIST
#define OFN_FILEMUSTEXIST 0x00001000
#endif
#ifndef OFN_CREATEPROMPT
#define OFN_CREATEPROMPT 0x00002000
#endif

// WM_SETICON's first parameter.
#ifndef ICON_SMALL
#define ICON_SMALL 0
#endif
#ifndef ICON_BIG
#define ICON_BIG 1
#endif

// GetSystemMetrics indices.
#ifndef SM_CXICON
#define SM_CXICON 11
#endif
#ifndef SM_CYICON
#define SM_CYICON 12
#endif

// The framework's help command.
#ifndef ID_HELP
#define ID_HELP 0xE146
#endif
