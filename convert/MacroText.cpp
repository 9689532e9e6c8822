#include "convert/MacroText.h"

namespace {

char* WriteNumber(std::uint32_t value, char* out) {
    char digits[10];
    char* first = digits + sizeof digits;
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (; first != digits + sizeof digits; ++first)
        *out++ = *first;
    return out;
}

bool IsSkipped(char byte) {
    return byte == ' ' || byte == '\b';
}

bool EndsToken(char byte) {
    return byte == '\0' || byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// Takes a number token into `value`; false when the token is not a number.
bool TakeNumber(const char*& position, std::uint32_t& value) {
    std::string_view token;
    position = NextToken(position, token);
    value = NumberValue(token);
    return IsNumber(token);
}

// A line must end after its last field: only an empty token may follow.
bool AtLastToken(const char* position) {
    std::string_view token;
    NextToken(position, token);
    return token.empty();
}

} // namespace

std::size_t FormatLine(MacroRecord record, char* line) {
    char* out = line;
    if (IsTRecord(record)) {
        *out++ = 'T';
        *out++ = ' ';
        out = WriteNumber(TValue(record), out);
    } else {
        *out++ = IsPressRecord(record) ? 'P' : 'R';
        *out++ = ' ';
        out = WriteNumber(FirstOperand(record), out);
        *out++ = ' ';
        out = WriteNumber(SecondOperand(record), out);
    }
    *out++ = '\r';
    *out++ = '\n';
    return static_cast<std::size_t>(out - line);
}

const char* NextToken(const char* position, std::string_view& token) {
    while (IsSkipped(*position))
        ++position;
    const char* start = position;
    while (!EndsToken(*position))
        ++position;
    token = std::string_view(start, static_cast<std::size_t>(position - start));
    return position;
}

bool IsNumber(std::string_view token) {
    for (char byte : token)
        if (byte < '0' || byte > '9')
            return false;
    return true;
}

std::uint32_t NumberValue(std::string_view token) {
    std::uint32_t value = 0;
    for (char byte : token)
        value = value * 10 + static_cast<std::uint32_t>(byte - '0');
    return value;
}

// The end-of-line checks look at the single byte after the previous token: a blank there
// passes even when nothing follows it, and the field then reads as an empty number, 0.
bool ParseLine(const char* line, MacroRecord& record) {
    std::string_view keyword;
    const char* position = NextToken(line, keyword);
    if (keyword == "T") {
        std::uint32_t value;
        if (*position == '\0' || !TakeNumber(position, value) || !AtLastToken(position))
            return false;
        record = MakeTRecord(value);
        return true;
    }
    if (keyword == "P" || keyword == "R") {
        std::uint32_t first, second;
        if (*position == '\0' || !TakeNumber(position, first) || *position == '\0' ||
            !TakeNumber(position, second) || !AtLastToken(position))
            return false;
        record = MakeKeyRecord(keyword == "P", first, second);
        return true;
    }
    return false;
}
