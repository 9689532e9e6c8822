// The probe's way to the converter dialog of the program it was loaded into.
#pragma once

#include <windows.h>

// The visible or hidden dialog "Keyboard Macro to Text Converter" of this process, or null.
inline HWND ConverterDialog() {
    HWND dialog = nullptr;
    while (
        (dialog = FindWindowExA(nullptr, dialog, "#32770", "Keyboard Macro to Text Converter"))) {
        DWORD processId = 0;
        GetWindowThreadProcessId(dialog, &processId);
        if (processId == GetCurrentProcessId())
            return dialog;
    }
    return nullptr;
}
