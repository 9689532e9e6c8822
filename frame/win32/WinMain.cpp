// The entry of a Windows program with a graphical interface.
#include "frame/ProgramArguments.h"
#include "frame/WinApp.h"

#include <windows.h>

#include <cstdlib>

// The C runtime's arguments are the 8-bit command line with look-alikes put in for what the
// code page lacks; the program takes the wide one, as Explorer and the file association hand it.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int argc = __argc;
    char** argv = __argv;
    const CProgramArguments programArguments(argc, argv);
    return AfxWinMain(argc, argv);
}
