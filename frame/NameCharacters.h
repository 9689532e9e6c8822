// NextCharacter: names are split into folders and extensions a character at a time, never a
// byte at a time. In a double-byte code page (Windows' 932, 936, 950) the second byte of a
// character may be 0x5C, which on its own is a backslash: "ソ.mac" is 83 5C 2E 6D 61 63.
#pragma once

#include <cstddef>
#include <string_view>

// Where the character after the one that starts at `position` in `text` starts.
std::size_t NextCharacter(std::string_view text, std::size_t position);
