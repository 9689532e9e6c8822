// The sizes a conversion works in, passed to the engine and its pipeline. The defaults suit large
// files; the tests and fuzzers give small ones so that small inputs cross every edge of a buffer
// and a block, and the benchmark holds the number of threads.
#pragma once

#include <cstddef>

struct ConversionSizes {
    static constexpr unsigned OneWorkerPerProcessorButOne = ~0u;

    std::size_t inputBuffer = 1 << 20; // the signature and the binary header are read here
    std::size_t recordBlock = 1 << 18; // binary input a block holds (at least one record)
    std::size_t textBlock = 1 << 20;   // text input a block holds; a longer line grows its slot
    std::size_t slots = 6;             // blocks in flight: read, converting, or to be written
    // Converting threads, 0: the calling one; by default one per usable processor but one, and no
    // more than the slots that can be converting at once.
    unsigned workers = OneWorkerPerProcessorButOne;
};
