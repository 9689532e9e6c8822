// vantrel-convert.exe as the build wrote it (VANTREL_CONVERT_PATH), named for the Windows side:
// Wine shows the build machine's root as Z:.
#pragma once

#include <algorithm>
#include <string>

inline std::string ConverterPath() {
    std::string path = VANTREL_CONVERT_PATH;
    if (path.front() == '/')
        path.insert(0, "Z:");
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}
