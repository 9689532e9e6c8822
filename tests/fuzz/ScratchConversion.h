// Whole conversions by the real engine on files in a private folder in memory (under /dev/shm
// when the machine has it), with the messages they would show.
#pragma once

#include "convert/ConversionOutcome.h"

#include <string>
#include <string_view>
#include <vector>

struct ConversionResult {
    std::vector<std::string> messages; // the text a failure shows; none for a success
    bool bWritten = false;             // the conversion succeeded and replaced the destination
    std::string output;                // the destination's bytes afterwards
    ConversionOutcome outcome;
};

// Converts `input` into a destination that holds older content, in buffers and blocks as small
// as a few bytes. Checks on the way that a success replaces the destination and a failure leaves
// it exactly as it was, that the records counted are those written, and that no temporary file is
// left in the folder.
ConversionResult ConvertBytes(std::string_view input);
