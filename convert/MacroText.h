// The text form of a macro: one line per record, a keyword and decimal numbers.
//
// Written, one record a line:  "T value\r\n"  or  "P first second\r\n" / "R first second\r\n",
// single spaces, no leading zeros. Read back, leniently as the format has always been read:
//   - a line's content ends at its first NUL byte;
//   - only spaces and backspaces are skipped in front of a token;
//   - a token ends at any ASCII white space (tab to carriage return, space); bytes 0x80 and up
//     belong to tokens;
//   - a number is a run of digits, possibly empty (then 0), of which each field keeps its low
//     bits: 8 for the first operand, 16 for the second, 31 for a T value.
#pragma once

#include "convert/MacroRecord.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Room for the longest written line, "T 2147483647\r\n".
inline constexpr std::size_t MacroLineCapacity = 16;

// Writes the line of `record`, CR LF included, to `line`; returns its length.
std::size_t FormatLine(MacroRecord record, char* line);

// Skips spaces and backspaces, then takes the token up to the next white space or the end of the
// content. Returns the position of the byte that ended the token; on a white space that is not
// skipped (a tab) the token is empty and the position stays where it was.
const char* NextToken(const char* position, std::string_view& token);

// True when every byte of `token` is a digit '0' to '9'; the empty token passes.
bool IsNumber(std::string_view token);

// The value of a number token modulo 2^32, so that each field's low bits are those of the exact
// value however long the digit string.
std::uint32_t NumberValue(std::string_view token);

// Reads the record of one line of text (NUL-terminated, CRs and LF removed). False when the line
// is in error: an unknown keyword, a number that is not one, a field missing where the line ends
// right after the previous token, or anything but white space after the last field.
bool ParseLine(const char* line, MacroRecord& record);
