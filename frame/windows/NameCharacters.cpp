// The code page's own lead bytes tell where a double-byte character starts; under UTF-8 there
// are none, and no byte of a character of several is an ASCII one.
#include "frame/NameCharacters.h"

#include <windows.h>

std::size_t NextCharacter(std::string_view text, std::size_t position) {
    const bool lead = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(text[position]));
    return lead && position + 1 < text.size() ? position + 2 : position + 1;
}
