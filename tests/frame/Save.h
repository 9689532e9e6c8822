// Writes `bytes` to `path` through a save file, as a conversion does.
#pragma once

#include "frame/SaveFile.h"

#include <gtest/gtest.h>
#include <string>

inline void Save(const std::string& path, const std::string& bytes) {
    CSaveFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Commit();
}
