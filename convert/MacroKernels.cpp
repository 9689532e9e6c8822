#include "convert/MacroKernels.h"

#include "convert/FormatLinesSse41.h"
#include "convert/WrittenLinesAvx2.h"

#include <cstdlib>
#include <iterator>

namespace {

bool OnAnyProcessor() {
    return true;
}

#if defined(__x86_64__) || defined(__i386__)

bool HasSse41() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.1");
}

bool HasAvx2() {
    __builtin_cpu_init();
    return HasSse41() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2");
}

#endif

constexpr MacroKernels Kernels[] = {
    {"portable", OnAnyProcessor, FormatLinesPortably, nullptr},
#if defined(__x86_64__) || defined(__i386__)
    {"sse41", HasSse41, FormatLinesSse41, nullptr},
    {"avx2", HasAvx2, FormatLinesSse41, TakeWrittenLinesAvx2},
#endif
};

const MacroKernels& ChooseKernels() {
    if (const char* name = std::getenv("VANTREL_KERNELS"))
        if (const MacroKernels* named = KernelsNamed(name))
            return *named;
    auto fastest = std::rbegin(Kernels);
    while (!fastest->runsHere())
        ++fastest;
    return *fastest;
}

} // namespace

std::span<const MacroKernels> BuiltKernels() {
    return Kernels;
}

const MacroKernels* KernelsNamed(std::string_view name) {
    for (const MacroKernels& kernels : Kernels)
        if (kernels.name == name && kernels.runsHere())
            return &kernels;
    return nullptr;
}

const MacroKernels& ActiveKernels() {
    static const MacroKernels& active = ChooseKernels();
    return active;
}
