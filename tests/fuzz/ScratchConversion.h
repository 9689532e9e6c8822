// Whole conversions by the real CMacroConverter on files in a private folder in memory (under
// /dev/shm when the machine has it), owned by a main window that records its message boxes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ConversionResult {
    std::vector<std::string> messages; // the texts of the boxes shown, in order
    bool bWritten = false;             // the destination exists afterwards
    std::string output;                // its bytes when it does
};

// Converts `input` into a destination that did not exist. Checks on the way that a success shows
// no box and a failure exactly one, with the error caption and icon, and creates no file, and
// that no temporary file is left in the folder.
ConversionResult ConvertBytes(std::string_view input);
