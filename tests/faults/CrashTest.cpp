// A conversion killed part-way (SIGKILL: not one more instruction of the program runs) leaves
// the destination either as it was or complete, and no file behind: the temporary file has no
// name until the moment it replaces the destination.
#include "tests/support/ChildProcess.h"
#include "tests/support/FirstDifference.h"
#include "tests/support/MacroBuilders.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr int killsEachWay = 12; // by bytes written, and as many again by time

const LargeMacro& Macro() {
    static const LargeMacro macro = MakeLargeMacro(400000); // 1.6 MB binary, 5 MB text
    return macro;
}

struct Way {
    const char* name;
    const char* source;
    const char* destination;
    std::string LargeMacro::*sourceForm;
    std::string LargeMacro::*destinationForm;
    std::string oldContent;
};

void PrintTo(const Way& way, std::ostream* out) {
    *out << way.source << " to " << way.destination;
}

// Starts a conversion and kills it once its temporary file holds `bytes` bytes, or lets it end.
void KillAfterBytes(const TempFolder& folder, const std::vector<std::string>& arguments,
                    std::intmax_t bytes) {
    ConverterProcess conversion(arguments);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!conversion.HasEnded()) {
        if (conversion.WrittenFileSize(folder.Path().string()) >= bytes)
            return conversion.Kill();
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the conversion hangs";
        std::this_thread::yield();
    }
}

// Starts a conversion and kills it after `delay`, which may also land in the sync, the rename or
// after the end.
void KillAfterDelay(const std::vector<std::string>& arguments, std::chrono::nanoseconds delay) {
    ConverterProcess conversion(arguments);
    std::this_thread::sleep_for(delay);
    conversion.Kill();
}

class CrashTest : public ::testing::TestWithParam<Way> {};

TEST_P(CrashTest, KilledConversionLeavesTheOldOrTheNewDestination) {
    const Way& way = GetParam();
    const std::string& newContent = Macro().*way.destinationForm;
    TempFolder folder;
    const std::string source = folder / way.source;
    const std::string destination = folder / way.destination;
    WriteBytes(source, Macro().*way.sourceForm);

    // A whole conversion's time, to spread the kills by time over all its steps and a bit beyond.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunConverter({source, destination}).exitCode, 0);
    const auto duration = std::chrono::steady_clock::now() - start;

    int interrupted = 0;
    auto check = [&](const char* when, auto point) {
        const std::string after = ReadBytes(destination);
        ASSERT_TRUE(after == way.oldContent || after == newContent)
            << "killed after " << point << " " << when << ", the destination holds " << after.size()
            << " bytes";
        interrupted += after == way.oldContent;
    };
    for (int kill = 0; kill < killsEachWay; ++kill) {
        WriteBytes(destination, way.oldContent);
        const auto bytes =
            static_cast<std::intmax_t>(newContent.size()) * kill / (killsEachWay - 1);
        KillAfterBytes(folder, {source, destination}, bytes);
        check("bytes", bytes);

        WriteBytes(destination, way.oldContent);
        const auto delay = duration * (kill + 1) * 5 / (4 * killsEachWay);
        KillAfterDelay({source, destination}, delay);
        check("ns", std::chrono::nanoseconds(delay).count());
    }
    // Killed as soon as the temporary file appeared, a conversion cannot have finished.
    EXPECT_GT(interrupted, 0) << "no kill landed before the end";

    const ConverterProcess::Outcome outcome = RunConverter({source, destination});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    EXPECT_TRUE(FileHolds(destination, newContent));
    EXPECT_TRUE(FileHolds(source, Macro().*way.sourceForm));
    // The one moment a kill can leave a file is between naming the complete output and renaming
    // it over the destination: two system calls. Whatever else it is, nothing partial is left.
    const std::string hiddenPrefix = std::string(".").append(way.destination).append(".");
    for (const std::string& name : folder.Names())
        EXPECT_TRUE(name == way.source || name == way.destination ||
                    (name.starts_with(hiddenPrefix) && ReadBytes(folder / name) == newContent))
            << name;
}

INSTANTIATE_TEST_SUITE_P(BothWays, CrashTest,
                         ::testing::Values(Way{"BinaryToText", "large.mac", "out.txt",
                                               &LargeMacro::binary, &LargeMacro::text, "P 1 2\r\n"},
                                           Way{"TextToBinary", "large.txt", "out.mac",
                                               &LargeMacro::text, &LargeMacro::binary,
                                               std::string("Zyl-KeyMacro\0\0\0\0\x02\x00\x01\x01",
                                                           20)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
