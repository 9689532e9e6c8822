// Comparisons of bytes, files and folders that, when they fail, say where the contents first part
// (the file, the offset, a few bytes on each side) in a few lines, however large the contents are.
// GoogleTest's own EXPECT_EQ prints both values whole and diffs strings line by line, which for a
// converted file of megabytes takes minutes and gigabytes. Used as EXPECT_TRUE(FileHolds(...)).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

// Every file of a folder by its relative name, with its bytes.
using FolderFiles = std::map<std::string, std::string>;

::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected);

// The file at `path` holds exactly `expected`; a missing file or a folder fails.
::testing::AssertionResult FileHolds(const std::string& path, std::string_view expected);

// The same names, and the same bytes under each name.
::testing::AssertionResult SameFolderContent(const FolderFiles& actual,
                                             const FolderFiles& expected);
