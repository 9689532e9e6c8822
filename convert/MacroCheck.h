// CheckMacroFile: reads a macro file as a conversion reads it, but goes on past a faulty line to
// find every one, and writes nothing. A conversion stops at the first fault; a check lists them
// all, so that they can be mended in one go.
#pragma once

#include "convert/ConversionOutcome.h"
#include "convert/ConversionSizes.h"

#include <functional>

// Called once for each fault, in the order of the file, with the outcome a conversion would have
// ended in there: SyntaxError (the line as read and its number) for each faulty line of text;
// IllegalFormat for a binary header that is cut short; SourceNotFound or ReadError when the file
// cannot be opened or read, which ends the check.
using MacroFaultReport = std::function<void(const ConversionOutcome& fault)>;

// Checks the file at `path`, read as text up to its first empty line unless it starts with the
// binary signature; a binary file has faults only in its header. `sizes` gives the buffer and the
// text block, as for a conversion. True when the file has no fault.
bool CheckMacroFile(const char* path, const MacroFaultReport& report,
                    const ConversionSizes& sizes = {});
