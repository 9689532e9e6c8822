// Names that Windows turns into devices: a last component whose name, before its first dot or
// colon and without trailing spaces, is CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1 to COM9 or
// LPT1 to LPT9 (the superscript digits ¹ ² ³ counting as digits), in any folder: "com1.txt",
// "dir\aux.log", "nul .txt". A file opened under such a name is the device, so a conversion
// would report success and write no file.
#pragma once

#include <windows.h>

// Whether `path` is such a name without plainly being the device: "NUL" or "COM1" alone, or a
// path in the device namespace (\\.\), say what they open; the long form (\\?\) names files as
// they are.
BOOL NamesDisguisedDevice(const char* path);
