// The system's own description of an error code, as one line of text for a message box.
#pragma once

#include "frame/String.h"

#include <windows.h>

CString SystemMessage(DWORD error);
