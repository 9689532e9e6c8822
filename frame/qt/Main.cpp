// The program's entry on Qt: everything happens in the framework's entry.
#include "frame/WinApp.h"

int main(int argc, char* argv[]) {
    return AfxWinMain(argc, argv);
}
