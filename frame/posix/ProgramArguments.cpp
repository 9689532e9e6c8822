#include "frame/ProgramArguments.h"

// main's arguments are the bytes the program was started with.
CProgramArguments::CProgramArguments(int&, char**&) {}
