// The sizes a conversion works in. The defaults suit large files; the tests and fuzzers set small
// ones so that small inputs cross every edge of a buffer and a block, and the benchmark holds the
// number of threads.
#pragma once

#include <cstddef>

struct ConversionSizes {
    static constexpr unsigned OneWorkerPerProcessorButOne = ~0u;

    std::size_t inputBuffer = 1 << 20; // the header and a line longer than a block are read here
    std::size_t recordBlock = 1 << 18; // binary input a block holds (at least one record)
    std::size_t textBlock = 1 << 20;   // text input a block holds
    std::size_t slots = 16;            // blocks in flight: read, converting, or to be written
    unsigned workers = OneWorkerPerProcessorButOne; // converting threads; 0: the calling one
};

extern ConversionSizes g_conversionSizes;
