// What a file carries besides its bytes, which a save that replaces it must give the new file:
// its attributes (hidden, system, archive, not indexed) and its access list. A new file in the
// same folder gets the owner and the inherited entries any new file there gets, as a file that
// ReplaceFileW puts in place does.
#pragma once

#include "frame/FileError.h"

#include <windows.h>

// The file's attributes (FILE_ATTRIBUTE_...), and the number of its names; FALSE with the
// system's last error when they cannot be read. Each is asked for alone: GetFileInformationByHandle
// asks the volume for its serial number too, which under Wine is a round trip to another process.
BOOL ReadAttributes(HANDLE file, DWORD& attributes);
BOOL CountNames(HANDLE file, DWORD& names);

// Whether replacing the file open as `file` would lose something that no new file can be given
// (named streams, compression, encryption), so that it must be written in place; also when its
// attributes cannot be read, as nothing is known then.
BOOL KeepsMoreThanAReplacementCan(HANDLE file);

// Gives `to` the attributes and the access list of `from`. `from` must be open with
// READ_CONTROL, `to` with WRITE_DAC and the right to write attributes.
FileError CarryMetadata(HANDLE from, HANDLE to);
