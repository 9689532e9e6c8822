/*
 * Turns comparisons into GoogleTest results whose messages stay short. SameBytes finds the first
 * offset at which two texts part, and Around cuts a few bytes there out of each. FileHolds and
 * SameFolderContent rely on it and put the file's name before its message. Each reports just the
 * first difference it meets.
 */
#include "tests/support/FirstDifference.h"

#include "tests/support/ShortText.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr std::size_t bytesShownBefore = 8;
constexpr std::size_t bytesShownAfter = 16;

// The few bytes of `bytes` around `offset`, marked where they are cut from the rest.
std::string Around(std::string_view bytes, std::size_t offset) {
    // Held at 0, as the subtraction is unsigned. Offset 100 in 1000 bytes shows bytes 92 to 115
    // with dots on both sides; offset 3 starts at 0 without leading dots.
    const std::size_t start = offset > bytesShownBefore ? offset - bytesShownBefore : 0;
    const std::size_t end = std::min(bytes.size(), offset + bytesShownAfter);
    // SameBytes passes no offset beyond the end, so its calls get here only with empty bytes; a
    // text that ends at the offset still shows what precedes it.
    if (start >= end)
        return "(nothing: the bytes end there)";
    return (start > 0 ? "..." : "") + Escaped(bytes.substr(start, end - start)) +
           (end < bytes.size() ? "..." : "");
}

} // namespace

::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
    // Comparing beyond the shorter length would read past that text. For "abc" and "abcd" the
    // search stops at 3, the common length, and the sizes alone make the result a failure.
    const std::size_t common = std::min(actual.size(), expected.size());
    const auto firstDifference =
        std::mismatch(actual.begin(), actual.begin() + common, expected.begin()).first;
    const auto offset = static_cast<std::size_t>(firstDifference - actual.begin());
    if (offset == common && actual.size() == expected.size())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.size() << " bytes where " << expected.size()
           << " were expected; they first differ at offset " << offset << ":\n  actual   "
           << Around(actual, offset) << "\n  expected " << Around(expected, offset);
}

::testing::AssertionResult FileHolds(const std::string& path, std::string_view expected) {
    if (!std::filesystem::is_regular_file(path))
        return ::testing::AssertionFailure() << path << " is not a file";
    ::testing::AssertionResult same = SameBytes(ReadBytes(path), expected);
    if (same)
        return same;
    return ::testing::AssertionFailure() << path << ": " << same.message();
}

::testing::AssertionResult SameFolderContent(const FolderFiles& actual,
                                             const FolderFiles& expected) {
    // Both loops are needed: this one finds names that only the actual folder has, the next one
    // finds missing names and differing bytes.
    for (const auto& [name, bytes] : actual) {
        if (!expected.contains(name))
            return ::testing::AssertionFailure() << name << " is there and should not be";
    }
    for (const auto& [name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end())
            return ::testing::AssertionFailure() << name << " is missing";
        ::testing::AssertionResult same = SameBytes(found->second, bytes);
        if (!same)
            return ::testing::AssertionFailure() << name << ": " << same.message();
    }
    return ::testing::AssertionSuccess();
}
