// FormatLines with the SSE4.1 instructions of x86 processors, four records at a time.
#pragma once

#include "convert/MacroText.h"

// FormatLines's contract and bytes on SSE4.1 vectors. Only for a processor with SSE4.1: the kernel
// table (MacroKernels.h) offers it where it runs.
std::size_t FormatLinesSse41(const unsigned char* records, std::size_t count, char* lines);
