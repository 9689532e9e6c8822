// vantrel-convert with each set of kernels this processor runs, forced by VANTREL_KERNELS: the
// portable path among them, which the processors here would otherwise never take. Both
// directions give the same bytes with every set.
#include "convert/MacroKernels.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FirstDifference.h"
#include "tests/support/MacroBuilders.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConvertCommandKernels, EverySetGivesTheSameBytes) {
    const LargeMacro macro = MakeLargeMacro(300000);
    TempFolder folder;
    WriteBytes(folder / "in.mac", macro.binary);
    WriteBytes(folder / "in.txt", macro.text);
    for (const MacroKernels& kernels : BuiltKernels()) {
        if (!kernels.runsHere())
            continue;
        const std::vector<std::string> launcher = {"env",
                                                   "VANTREL_KERNELS=" + std::string(kernels.name)};
        EXPECT_EQ(RunConverter({folder / "in.mac", folder / "out.txt"}, {}, launcher).exitCode, 0);
        EXPECT_TRUE(SameBytes(ReadBytes(folder / "out.txt"), macro.text)) << kernels.name;
        EXPECT_EQ(RunConverter({folder / "in.txt", folder / "out.mac"}, {}, launcher).exitCode, 0);
        EXPECT_TRUE(SameBytes(ReadBytes(folder / "out.mac"), macro.binary)) << kernels.name;
    }
}

} // namespace
