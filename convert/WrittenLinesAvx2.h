// The reader of the written form for processors with AVX2: it takes lines that ParseWrittenLines
// takes, four at a time, as long as each has a shape this program writes, at most 16 bytes before
// its CR LF or LF: a T value of up to 12 digits, a key line's numbers of up to 4 and 8 digits.
#pragma once

#include <cstddef>
#include <string_view>

// What the reader needs left of the text to take the lines that start in the next 64 bytes: its
// loads stay inside the text, and every line it takes has WrittenLineLookahead bytes behind it.
inline constexpr std::size_t Avx2WrittenLinesLookahead = 128;

// Takes lines of the written form at the start of `text`, four at a time, while all four have
// such a shape and Avx2WrittenLinesLookahead bytes are left. Stores their records little-endian
// at `records`, which has room for a record per 4 bytes of text, and their number in `count`.
// Returns the length taken, whole lines as ParseWrittenLines takes them. Only for a processor with
// AVX2, BMI1 and BMI2: the kernel table (MacroKernels.h) offers it where it runs.
std::size_t TakeWrittenLinesAvx2(std::string_view text, unsigned char* records, std::size_t& count);
