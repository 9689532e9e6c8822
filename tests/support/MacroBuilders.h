// Macro files made from their records, to feed the converter and to hold its output to: the
// binary form byte by byte from the layout, the text form by the written lines' plain rule.
#pragma once

#include "convert/MacroFormats.h"
#include "convert/MacroText.h"

#include <cstddef>
#include <string>
#include <vector>

// A binary macro file: the header with an extension of `extension`, then `records`. Without an
// extension it is the file the converter writes.
std::string MacroFile(const std::vector<MacroRecord>& records, const std::string& extension = "");

// The text form of `records` as the written lines' formats have it, "T %u" and "%c %u %u".
std::string PrintedText(const std::vector<MacroRecord>& records);

// The lines `formatter` writes for `records`, all at once, read from and written into buffers of
// exactly the promised size, so that the sanitizers see any byte beyond them.
std::string FormattedLines(LineFormatter formatter, const std::vector<MacroRecord>& records);

// `line` `count` times over.
std::string Repeated(const std::string& line, std::size_t count);

// The record that reading back its written line gives: a key record's kind becomes 0 or 1.
MacroRecord NormalisedKind(MacroRecord record);

// A macro of many records in both its forms, binary and text, each the exact conversion of the
// other, for tests that need a conversion to take a while or to need more room than there is.
struct LargeMacro {
    std::string binary;
    std::string text;
};

LargeMacro MakeLargeMacro(std::size_t records);
