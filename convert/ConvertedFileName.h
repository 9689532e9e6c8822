// The Destination proposed for a file the program was asked to open: the same path with the
// extension of the other format. The file's content decides the format, as it decides the
// conversion: a binary macro becomes `.txt`, anything read as text becomes `.mac`; a file that
// cannot be read goes by its own extension. An extension is replaced, a missing one appended,
// and a file that already carries the new extension keeps it and gets it a second time, so the
// proposal never names the file itself.
#pragma once

#include "frame/String.h"

CString ConvertedFileName(const CString& path);
