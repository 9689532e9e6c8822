// A file of the build, named for the Windows side: Wine shows the build machine's root as Z:.
#pragma once

#include <algorithm>
#include <string>

inline std::string BuiltFile(std::string path) {
    if (!path.empty() && path.front() == '/')
        path.insert(0, "Z:");
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}
