// The kernel sets besides the portable one as test parameters: a test of them runs once a set this
// build has, named after it, and skips where this processor lacks the set's instructions.
#pragma once

#include "convert/MacroKernels.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

inline std::vector<const MacroKernels*> FasterKernels() {
    std::vector<const MacroKernels*> faster;
    for (const MacroKernels& kernels : BuiltKernels().subspan(1))
        faster.push_back(&kernels);
    return faster;
}

// Those among them with a reader of the written form of their own.
inline std::vector<const MacroKernels*> FasterReaders() {
    std::vector<const MacroKernels*> readers = FasterKernels();
    std::erase_if(readers, [](const MacroKernels* kernels) { return !kernels->takeWrittenLines; });
    return readers;
}

inline void PrintTo(const MacroKernels* kernels, std::ostream* out) {
    *out << kernels->name;
}

inline std::string KernelsName(const ::testing::TestParamInfo<const MacroKernels*>& info) {
    return std::string(info.param->name);
}

class FasterKernelsTest : public ::testing::TestWithParam<const MacroKernels*> {
protected:
    void SetUp() override {
        if (!GetParam()->runsHere())
            GTEST_SKIP() << "This processor lacks the instructions of these kernels.";
    }

    const MacroKernels& Kernels() const { return *GetParam(); }
};

// A test suite of FasterKernelsTest over the sets `list` gives, FasterKernels() or
// FasterReaders(); a build without any has none to run.
#define VANTREL_FOR_KERNELS(suite, list)                                                           \
    INSTANTIATE_TEST_SUITE_P(Kernels, suite, ::testing::ValuesIn(list), KernelsName);              \
    GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(suite)
