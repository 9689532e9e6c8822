// The executable whose resources the window part loads: its dialogs, strings and icons.
#pragma once

#include <windows.h>

inline HINSTANCE ResourceModule() {
    return GetModuleHandleA(nullptr);
}
