// The program's entry on Qt: everything happens in the framework's entry.
#include "frame/StandardDescriptors.h"
#include "frame/WinApp.h"

int main(int argc, char* argv[]) {
    OpenStandardDescriptors();
    return AfxWinMain(argc, argv);
}
