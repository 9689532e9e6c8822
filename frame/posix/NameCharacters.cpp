// In UTF-8, as in every 8-bit character set of POSIX systems, no byte of a character of several
// is an ASCII one: a byte at a time finds the same separators and dots.
#include "frame/NameCharacters.h"

std::size_t NextCharacter(std::string_view, std::size_t position) {
    return position + 1;
}
