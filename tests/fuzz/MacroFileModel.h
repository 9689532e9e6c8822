// What a binary macro file holds, read straight from its bytes by the layout (signature, 32-bit
// extension length N, N bytes, then whole 4-byte records), to hold the converter's readers to.
#pragma once

#include "convert/MacroFormats.h"
#include "tests/support/MacroBuilders.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The records of `file`, which starts with the signature; none when its header is malformed.
std::optional<std::vector<MacroRecord>> MacroFileRecords(std::string_view file);
