#include "cli/PrintableText.h"

#include "frame/Console.h"

#include <cstddef>

namespace {

unsigned char Byte(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

void AppendEscaped(std::string& line, unsigned char byte) {
    constexpr char digits[] = "0123456789abcdef";
    if (byte == '\n') {
        line += "\\n";
    } else if (byte == '\r') {
        line += "\\r";
    } else if (byte == '\t') {
        line += "\\t";
    } else {
        line += "\\x";
        line += digits[byte >> 4];
        line += digits[byte & 0xF];
    }
}

bool IsC1(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F;
}

// The length of the well-formed UTF-8 character that starts `text`, else 1: a byte of its own,
// as every byte is in a code page.
std::size_t CharacterLength(std::string_view text) {
    if (!eightBitTextIsUtf8)
        return 1;
    const unsigned char lead = Byte(text, 0);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 1;
    if (length == 1 || text.size() < length)
        return 1;
    // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (Byte(text, 1) < low || Byte(text, 1) > high)
        return 1;
    for (std::size_t at = 2; at < length; ++at)
        if (Byte(text, at) < 0x80 || Byte(text, at) > 0xBF)
            return 1;
    return length;
}

bool IsControl(std::string_view character) {
    const unsigned char first = Byte(character, 0);
    if (character.size() == 2)
        return first == 0xC2 && IsC1(Byte(character, 1)); // U+0080 to U+009F
    if (first < 0x20 || first == 0x7F)
        return true;
    return eightBitTextIsUtf8 && IsC1(first);
}

} // namespace

void AppendPrintable(std::string& line, std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view character = text.substr(at, CharacterLength(text.substr(at)));
        if (IsControl(character))
            for (const char byte : character)
                AppendEscaped(line, static_cast<unsigned char>(byte));
        else
            line += character;
        at += character.size();
    }
}
