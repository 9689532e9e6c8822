// Whole conversions by the real CMacroConverter on files in a private folder in memory (under
// /dev/shm when the machine has it), owned by a main window that records its message boxes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ConversionResult {
    std::vector<std::string> messages; // the texts of the boxes shown, in order
    bool bWritten = false;             // the conversion succeeded and replaced the destination
    std::string output;                // the destination's bytes afterwards
};

// Converts `input` into a destination that holds older content, in buffers and blocks as small
// as a few bytes. Checks on the way that a
// success shows no box and a failure exactly one, with the error caption and icon, and leaves
// the destination exactly as it was, and that no temporary file is left in the folder.
ConversionResult ConvertBytes(std::string_view input);
