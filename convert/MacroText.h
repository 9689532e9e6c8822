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
#include "frame/String.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Room for the longest written line, "T 2147483647\r\n", and the bytes FormatLines may store
// behind a shorter one.
inline constexpr std::size_t MacroLineCapacity = 16;

// Writes the lines of `count` little-endian records from `records`, CR LF included, to `lines`,
// which has room for `count` times MacroLineCapacity bytes; returns the length of the lines.
// Runs the formatter of the kernels the conversions use (MacroKernels.h).
std::size_t FormatLines(const unsigned char* records, std::size_t count, char* lines);

// FormatLines in plain C++, the rule that the faster formatters give the same bytes as.
std::size_t FormatLinesPortably(const unsigned char* records, std::size_t count, char* lines);

// A formatter with FormatLines's contract.
using LineFormatter = std::size_t (*)(const unsigned char* records, std::size_t count, char* lines);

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

// The longest line ParseWrittenLines takes, "P " and 15 digits twice over with CR LF; it reads no
// byte of a line beyond that.
inline constexpr std::size_t WrittenLineLookahead = 35;

// Takes the lines at the start of `text` that have the written form, one after the other: the
// keyword, single spaces, numbers of 1 to 15 digits, and CR LF or LF. Each record is stored
// little-endian at `records`, which has room for a record per 4 bytes of text (no line is
// shorter). Stops at the first line of any other form, which ParseLine then decides, or where
// fewer than WrittenLineLookahead bytes are left. Returns the length taken; `count` receives the
// number of records. Where the kernels the conversions use have a faster reader of the written
// form (MacroKernels.h), it takes the runs of lines it can, and the result is the same.
std::size_t ParseWrittenLines(std::string_view text, unsigned char* records, std::size_t& count);

struct MacroKernels;

// The same with the reader of `kernels`.
std::size_t ParseWrittenLines(const MacroKernels& kernels, std::string_view text,
                              unsigned char* records, std::size_t& count);

// The same in plain C++ alone, against which the faster reader is checked.
std::size_t ParseWrittenLinesPortably(std::string_view text, unsigned char* records,
                                      std::size_t& count);

// Appends to `line` the content among the bytes from `first` to `last`, which hold no LF: every
// byte but the CRs, up to the first NUL, which is kept and ends the content. True when a NUL
// ended it, so that the rest of the line is passed over.
bool AppendLineContent(CString& line, const char* first, const char* last);

// Where a run of lines ended: at the end of the text, at an empty line, or at a line in error.
enum class LinesEnd { TextRead, EmptyLine, FaultyLine };

struct ParsedLines {
    std::size_t count = 0; // records stored
    LinesEnd end = LinesEnd::TextRead;
    CString faultyLine; // as read: CRs removed, the content up to its first NUL
};

// The most records that `textBytes` bytes of lines can give: a line that gives one holds at least
// two bytes besides its LF.
constexpr std::size_t MostRecordsOfLines(std::size_t textBytes) {
    return (textBytes + 1) / 3;
}

// Reads the records of the lines of `text`, each ended by a LF but perhaps the last, into
// `records`, which has room for MostRecordsOfLines(text.size()) of them, up to the first empty
// line or line in error. Lines in the written form are taken where they stand, the others by
// ParseLine.
ParsedLines ParseLines(std::string_view text, unsigned char* records);

// The same with the reader of `kernels`.
ParsedLines ParseLines(const MacroKernels& kernels, std::string_view text, unsigned char* records);
