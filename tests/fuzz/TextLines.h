// The lines of a text macro file as the format defines them, split the plain way to hold the
// converter's buffered reader to: LF ends a line, CRs are dropped wherever they stand, a line's
// content ends at its first NUL (kept, and the bytes behind it up to the LF passed over), and the
// text ends at the first line left empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    bool contentEnded = false;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && text[at] != '\n') {
            if (!contentEnded && text[at] != '\r')
                line += text[at];
            contentEnded = contentEnded || text[at] == '\0';
            continue;
        }
        if (line.empty())
            break;
        lines.push_back(std::move(line));
        line.clear();
        contentEnded = false;
    }
    return lines;
}
