// The per-record kernels of the conversions in one table: the portable C++ and the sets that use
// x86 vector instructions. The conversions use one set, chosen at first use from what the
// processor has, or named by VANTREL_KERNELS (for tests and benchmarks). Every set gives the bytes
// of the portable one, the rule each faster set is tested against.
#pragma once

#include "convert/MacroText.h"

#include <cstddef>
#include <span>
#include <string_view>

// Takes runs of lines of the written form at the start of `text`, as much as it can and perhaps
// nothing: a start of what ParseWrittenLinesPortably takes, the same records stored the same way,
// whole lines. `count` receives the number of records; returns the length taken.
using WrittenLinesTaker = std::size_t (*)(std::string_view text, unsigned char* records,
                                          std::size_t& count);

struct MacroKernels {
    std::string_view name; // as VANTREL_KERNELS and the benchmark's --kernels name it
    bool (*runsHere)();    // whether this processor has the instructions the set uses
    LineFormatter formatLines;
    WrittenLinesTaker takeWrittenLines; // null where the portable reader takes every line
};

// Every set this build has, the portable one first and the fastest last, whether or not this
// processor runs it.
std::span<const MacroKernels> BuiltKernels();

// The set of that name, where this build has it and this processor runs it; null otherwise.
const MacroKernels* KernelsNamed(std::string_view name);

// The set the conversions use, chosen once: the one VANTREL_KERNELS names where it runs here,
// otherwise the fastest that runs here.
const MacroKernels& ActiveKernels();
