// The program's command line as the system holds it. Windows hands main and WinMain the C
// runtime's 8-bit split, with look-alikes put in for what the code page lacks, which may name
// another file: there the arguments are taken again from the system's wide command line, each
// through the code-page rule (CodePageName). Elsewhere main's arguments are the system's own
// and stay as they are.
#pragma once

#include <string>
#include <vector>

class CProgramArguments {
public:
    // Points `argc` and `argv` at the arguments as the system holds them, for as long as this
    // object lives.
    CProgramArguments(int& argc, char**& argv);

private:
    std::vector<std::string> m_arguments;
    std::vector<char*> m_pointers;
};
