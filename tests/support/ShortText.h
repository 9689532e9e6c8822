// Bytes as a C string literal spells them, so that line ends, NULs and high bytes show: for the
// few bytes a failed comparison shows, and for the names of test parameters, which CTest lists
// and pads every line of its output to.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline std::string Escaped(std::string_view bytes) {
    std::string escaped = "\"";
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '\r') {
            escaped += "\\r";
        } else if (byte == '\n') {
            escaped += "\\n";
        } else if (byte == '"' || byte == '\\') {
            escaped.append(1, '\\').append(1, byte);
        } else if (code < 0x20 || code >= 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", code);
            escaped += hex;
        } else {
            escaped += byte;
        }
    }
    return escaped + "\"";
}

// The bytes escaped, or their first few escaped and how many there are in all.
inline std::string ShortText(std::string_view bytes) {
    constexpr std::size_t shown = 24;
    if (bytes.size() <= shown)
        return Escaped(bytes);
    return Escaped(bytes.substr(0, shown)) + "... (" + std::to_string(bytes.size()) + " bytes)";
}
