// CCommandLineInfo: what the program's command line asks for, as CWinApp::ParseCommandLine reads
// it. Arguments that start with '-' are options, which the program has none of and passes over;
// the first other argument is the file to open, as a file manager's "Open with" gives it.
#pragma once

#include "frame/String.h"

class CCommandLineInfo {
public:
    // The file the program was asked to open; empty when the command line names none.
    CString m_strFileName;
};
