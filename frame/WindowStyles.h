// The window, dialog and control styles that the dialog templates use, with the values windows.h
// gives them; each gives way to windows.h's own macro. The Windows build takes the templates from
// its resource file; the other backends read these bits from the template data.
#pragma once

// Window styles.
#ifndef WS_POPUP
#define WS_POPUP 0x80000000L
#endif
#ifndef WS_VISIBLE
#define WS_VISIBLE 0x10000000L
#endif
#ifndef WS_CAPTION
#define WS_CAPTION 0x00C00000L
#endif
#ifndef WS_BORDER
#define WS_BORDER 0x00800000L
#endif
#ifndef WS_SYSMENU
#define WS_SYSMENU 0x00080000L
#endif
#ifndef WS_GROUP
#define WS_GROUP 0x00020000L
#endif
#ifndef WS_TABSTOP
#define WS_TABSTOP 0x00010000L
#endif
#ifndef WS_MINIMIZEBOX
#define WS_MINIMIZEBOX 0x00020000L
#endif
#ifndef WS_EX_APPWINDOW
#define WS_EX_APPWINDOW 0x00040000L
#endif

// Dialog styles.
#ifndef DS_MODALFRAME
#define DS_MODALFRAME 0x80L
#endif

// Edit styles.
#ifndef ES_LEFT
#define ES_LEFT 0x0000L
#endif
#ifndef ES_AUTOHSCROLL
#define ES_AUTOHSCROLL 0x0080L
#endif

// Button styles; the low four bits are the button's kind.
#ifndef BS_PUSHBUTTON
#define BS_PUSHBUTTON 0x00000000L
#endif
#ifndef BS_DEFPUSHBUTTON
#define BS_DEFPUSHBUTTON 0x00000001L
#endif

// Static styles; the low five bits are the static's kind.
#ifndef SS_LEFT
#define SS_LEFT 0x00000000L
#endif
#ifndef SS_ICON
#define SS_ICON 0x00000003L
#endif
#ifndef SS_NOPREFIX
#define SS_NOPREFIX 0x00000080L
#endif
#ifndef SS_ENDELLIPSIS
#define SS_ENDELLIPSIS 0x00004000L
#endif

// Progress-bar styles.
#ifndef PBS_MARQUEE
#define PBS_MARQUEE 0x08
#endif
