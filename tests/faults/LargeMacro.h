// A macro of many records in both its forms, binary and text, each the exact conversion of the
// other, for tests that need a conversion to take a while or to need more room than there is.
#pragma once

#include <cstddef>
#include <string>

struct LargeMacro {
    std::string binary;
    std::string text;
};

LargeMacro MakeLargeMacro(std::size_t records);
