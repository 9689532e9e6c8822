// CConverterApp: the application. It runs the converter dialog as its main window, once, and
// ends when the dialog closes.
#pragma once

#include "frame/WinApp.h"

class CConverterApp : public CWinApp {
public:
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};
