#include "frame/ProgramArguments.h"

#include "frame/windows/CodePageName.h"

#include <windows.h>

#include <shellapi.h>

CProgramArguments::CProgramArguments(int& argc, char**& argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return; // the C runtime's arguments stay
    for (int index = 0; index < count; ++index)
        m_arguments.emplace_back(static_cast<const char*>(CodePageName(wide[index])));
    LocalFree(wide);
    for (std::string& argument : m_arguments)
        m_pointers.push_back(argument.data());
    m_pointers.push_back(nullptr);
    argc = count;
    argv = m_pointers.data();
}
