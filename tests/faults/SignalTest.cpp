// A conversion that SIGINT, SIGTERM, SIGHUP or SIGXFSZ ends part-way leaves the destination as it
// was and no file behind, and the tool then ends as the signal ends any program, so that the shell
// sees 130, 143 and so on. So it is where the temporary file has no name, where it has one (a file
// system without unnamed files), and where the output goes to the temporary folder first (a
// destination with a second hard link, written in place at the end).
#include "tests/support/ChildProcess.h"
#include "tests/support/FirstDifference.h"
#include "tests/support/MacroBuilders.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>
#include <tuple>

namespace {

const LargeMacro& Macro() {
    static const LargeMacro macro = MakeLargeMacro(600000); // 2.4 MB binary, 7.8 MB text
    return macro;
}

const std::string oldText = "P 1 2\r\n";

struct Setting {
    const char* name;
    bool namedTemporary;
    bool hardLinked;
};

// The command that starts the tool: where the file system has no unnamed files, and with its
// temporary folder set.
std::vector<std::string> Launcher(const Setting& setting, const TempFolder& temporaries) {
    std::vector<std::string> launcher{"env", "TMPDIR=" + temporaries.Path().string()};
    if (setting.namedTemporary) {
        const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
        launcher.push_back(std::string("LD_PRELOAD=") + VANTREL_WITHOUT_UNNAMED_FILES);
        // The sanitizer's library would otherwise insist on being loaded first.
        launcher.push_back("ASAN_OPTIONS=" + std::string(sanitizerOptions ? sanitizerOptions : "") +
                           ":verify_asan_link_order=0");
    }
    return launcher;
}

const Setting settings[] = {
    {"Unnamed", false, false},
    {"Named", true, false},
    {"InPlace", false, true},
    {"InPlaceNamed", true, true},
};

class SignalFolders : public ::testing::Test {
protected:
    // A core dump of SIGXFSZ's is of no use here.
    SignalFolders() {
        const rlimit none = {0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        WriteBytes(m_source, Macro().binary);
    }

    // Writes the old destination, and its second name where the setting asks for one.
    void PrepareDestination(const Setting& setting) {
        WriteBytes(m_destination, oldText);
        if (setting.hardLinked && !std::filesystem::exists(m_folder / "link"))
            std::filesystem::create_hard_link(m_destination, m_folder / "link");
    }

    // What the folders must hold after the conversion failed.
    void ExpectNothingChanged(const Setting& setting, const std::string& when) {
        EXPECT_TRUE(FileHolds(m_destination, oldText)) << when;
        std::set<std::string> names{"large.mac", "out.txt"};
        if (setting.hardLinked)
            names.insert("link");
        EXPECT_EQ(m_folder.Names(), names) << when;
        EXPECT_EQ(m_temporaries.Names(), std::set<std::string>{}) << when;
    }

    TempFolder m_folder;
    TempFolder m_temporaries;
    const std::string m_source = m_folder / "large.mac";
    const std::string m_destination = m_folder / "out.txt";
};

class SignalTest : public SignalFolders,
                   public ::testing::WithParamInterface<std::tuple<int, Setting>> {};

void PrintTo(const Setting& setting, std::ostream* out) {
    *out << setting.name;
}

TEST_P(SignalTest, EndsTheConversionAndLeavesNothing) {
    const auto& [signal, setting] = GetParam();
    const std::string written =
        setting.hardLinked ? m_temporaries.Path().string() : m_folder.Path().string();
    const auto size = static_cast<std::intmax_t>(Macro().text.size());
    for (const std::intmax_t bytes : {std::intmax_t(0), size / 3, size * 2 / 3}) {
        const std::string when = "after " + std::to_string(bytes) + " bytes";
        PrepareDestination(setting);
        ConverterProcess conversion({m_source, m_destination}, {},
                                    Launcher(setting, m_temporaries));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!conversion.HasEnded() && conversion.WrittenFileSize(written) < bytes) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the conversion hangs";
            std::this_thread::yield();
        }
        ASSERT_TRUE(conversion.Stop()) << "ended before " << when;
        conversion.Signal(signal);
        conversion.Signal(SIGCONT);
        const ChildProcess::Outcome outcome = conversion.Wait();
        EXPECT_EQ(outcome.signal, signal) << when << ": " << outcome.errors;
        EXPECT_EQ(outcome.errors, "") << when;
        // Stopped late, on a loaded machine, it may have put the whole output in place already:
        // the one other state a destination may be in.
        if (ReadBytes(m_destination) == Macro().text)
            WriteBytes(m_destination, oldText);
        ExpectNothingChanged(setting, when);
    }
}

// The file-size limit raises SIGXFSZ itself, in the middle of a write.
TEST_F(SignalFolders, FileSizeLimitEndsTheConversionAndLeavesNothing) {
    for (const Setting& setting : settings) {
        PrepareDestination(setting);
        std::vector<std::string> launcher = Launcher(setting, m_temporaries);
        launcher.insert(launcher.end(), {"prlimit", "--fsize=2000000"});
        const ChildProcess::Outcome outcome = RunConverter({m_source, m_destination}, {}, launcher);
        EXPECT_EQ(outcome.signal, SIGXFSZ) << setting.name << ": " << outcome.errors;
        ExpectNothingChanged(setting, setting.name);
    }
}

// A conversion started with a signal ignored, as nohup starts it, lives through that signal.
TEST_F(SignalFolders, IgnoredSignalStaysIgnored) {
    const Setting& setting = settings[1]; // a named temporary file, which a handler would remove
    PrepareDestination(setting);
    std::vector<std::string> launcher = Launcher(setting, m_temporaries);
    launcher.insert(launcher.begin() + 1, "--ignore-signal=HUP");
    ConverterProcess conversion({m_source, m_destination}, {}, launcher);
    while (!conversion.HasEnded() && conversion.WrittenFileSize(m_folder.Path().string()) < 0)
        std::this_thread::yield();
    conversion.Signal(SIGHUP);
    const ChildProcess::Outcome outcome = conversion.Wait();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_TRUE(FileHolds(m_destination, Macro().text));
    EXPECT_EQ(m_folder.Names(), (std::set<std::string>{"large.mac", "out.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         ::testing::Combine(::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGXFSZ),
                                            ::testing::ValuesIn(settings)),
                         [](const auto& info) {
                             return std::string(sigabbrev_np(std::get<0>(info.param))) +
                                    std::get<1>(info.param).name;
                         });

} // namespace
