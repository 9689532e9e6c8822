// vantrel-convert.exe as the build wrote it (VANTREL_CONVERT_PATH), named for the Windows side.
#pragma once

#include "tests/support/BuiltFileWindows.h"

#include <string>

inline std::string ConverterPath() {
    return BuiltFile(VANTREL_CONVERT_PATH);
}
