// Names and lines of text that vantrel-convert prints come from the user's files: a terminal
// must show them, never obey them. Each control character is written as an escape instead.
#pragma once

#include <string>
#include <string_view>

// Appends `text` to `line` with every control character escaped: a line break as \n, a
// carriage return as \r, a tab as \t, any other C0 control and DEL as \xHH. On POSIX a C1 control
// is escaped the same way, byte for byte, in both forms a terminal may take it in: as a
// character of UTF-8 (\xc2\x9b) and as a byte of its own, outside any UTF-8 character (\x9b).
// Windows shows bytes through the console's code page, where 0x80-0x9F are letters.
void AppendPrintable(std::string& line, std::string_view text);
