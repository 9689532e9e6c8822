// A function of the probe library: drops a file on the converter dialog from inside the
// program, as the shell does, because a drop's memory must belong to the process that receives
// it. The request is "X Y PATH": the point in the dialog's client area, then the file's path.
#include "ConverterWindow.h"

#include <shlobj.h>

#include <cstdio>
#include <cstring>

extern "C" __declspec(dllexport) DWORD WINAPI DropFileOnDialog(void* request);

DWORD WINAPI DropFileOnDialog(void* request) {
    const char* text = static_cast<const char*>(request);
    POINT point;
    int pathStart = 0;
    const HWND dialog = ConverterDialog();
    if (!dialog || std::sscanf(text, "%ld %ld %n", &point.x, &point.y, &pathStart) != 2)
        return 0;
    const char* path = text + pathStart;
    const size_t length = std::strlen(path);
    // The list of paths ends with an empty one; the zeroed memory gives both terminators.
    const HGLOBAL drop = GlobalAlloc(GHND, sizeof(DROPFILES) + length + 2);
    auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
    files->pFiles = sizeof(DROPFILES);
    files->pt = point;
    files->fNC = FALSE;
    files->fWide = FALSE;
    std::memcpy(files + 1, path, length);
    GlobalUnlock(drop);
    SendMessageA(dialog, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    return 1;
}
