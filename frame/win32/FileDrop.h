// A drop of files on a dialog that accepts them (CDialog::DragAcceptFiles): the edit field under
// the drop point gets the first file's path; a drop elsewhere, or one that holds no file,
// changes nothing. The drop's memory is released either way.
#pragma once

#include <windows.h>

#include <shellapi.h>

void PutDroppedFile(HWND dialog, HDROP drop);
