// The last step of a save that cannot replace its destination without losing something (other
// hard links to it, a folder nobody may write): the content, complete in a temporary file, is
// written over the destination itself. The final size is reserved first, so that a full disk
// stops the save while the destination is still as it was; then the bytes go over it from the
// start, the file is cut to the new length and flushed.
#pragma once

#include <windows.h>

// ERROR_SUCCESS, or the system's reason for failing. `destination` must be open for writing,
// `content` for reading.
DWORD WriteOver(HANDLE destination, HANDLE content);
