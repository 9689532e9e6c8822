// CAboutDialog: the About box, with the icon and the version line.
#pragma once

#include "frame/Dialog.h"
#include "res/resource.h"

class CAboutDialog : public CDialog {
public:
    enum { IDD = IDD_ABOUT };

    CAboutDialog() : CDialog(IDD) {}

protected:
    DECLARE_MESSAGE_MAP()
};
