// The program's names are 8-bit strings in the system's code page, while the system hands over
// what the user typed, chose or dropped as wide text. The system's own conversion puts a
// look-alike in for a character the code page lacks ("Ābc.txt" becomes "Abc.txt", a fullwidth
// slash a real one), which would name another file or climb a folder. Here a name is taken only
// if it converts to the code page and back unchanged.
#pragma once

#include "frame/String.h"

#include <string>

// `wide` in the code page when it survives the trip there and back unchanged; otherwise a name
// that no file has and that every open refuses: '?' in place of what the code page lacks, as
// the messages then show it.
CString CodePageName(const wchar_t* wide);

// The wide form of an 8-bit name, as the system's 8-bit calls read it.
std::wstring WideName(const char* name);
