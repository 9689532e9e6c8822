// The progress line of a long conversion: its text, and the tool drawing it on a terminal's
// standard error only, and never with --quiet.
#include "cli/ProgressLine.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

constexpr std::uint64_t mebibyte = 1 << 20;

TEST(ProgressLine, TellsTheAmountTheRateAndTheTimeLeft) {
    struct Case {
        ConversionProgress progress;
        double seconds;
        const char* line;
    };
    const Case cases[] = {
        {{12 * mebibyte, 40 * mebibyte}, 2, "12.0 MiB of 40.0 MiB read, 6.0 MiB/s, 0:05 left"},
        {{12 * mebibyte, 0}, 2, "12.0 MiB read, 6.0 MiB/s"},
        {{0, 40 * mebibyte}, 1.5, "0 bytes of 40.0 MiB read"},
        {{40 * mebibyte, 40 * mebibyte}, 4, "40.0 MiB of 40.0 MiB read, 10.0 MiB/s"},
        {{1000, 1000 + 7200 * 100}, 10, "1000 bytes of 704.1 KiB read, 100 bytes/s, 2:00:00 left"},
        {{3ULL << 40, 5ULL << 40}, 1024, "3.0 TiB of 5.0 TiB read, 3.0 GiB/s, 11:23 left"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(ProgressLineText(each.progress, each.seconds), each.line);
}

// A pseudo-terminal whose other side the test reads, as a terminal emulator would. The terminal
// is opened from the master itself, not by its name in /dev/pts, which in a build chroot may name
// a terminal of another devpts.
class PseudoTerminal {
public:
    PseudoTerminal() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(m_master, 0);
        EXPECT_EQ(::unlockpt(m_master), 0);
        m_terminal = ::ioctl(m_master, TIOCGPTPEER, O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(m_terminal, 0);
    }
    ~PseudoTerminal() {
        CloseTerminal();
        ::close(m_master);
    }

    int Terminal() const { return m_terminal; }
    // Once the child has the terminal, so that the screen ends when the child has gone.
    void CloseTerminal() {
        if (m_terminal >= 0)
            ::close(std::exchange(m_terminal, -1));
    }

    // Reads until the screen shows `text`, or it ends; what it shows then.
    const std::string& ReadUntil(const std::string& text) {
        while (m_strScreen.find(text) == std::string::npos) {
            pollfd waiting{m_master, POLLIN, 0};
            if (::poll(&waiting, 1, 60000) != 1)
                break; // a guard against a line that never comes, not a timing check
            char buffer[512];
            const ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got <= 0)
                break; // EIO: nobody holds the terminal any more
            m_strScreen.append(buffer, static_cast<size_t>(got));
        }
        return m_strScreen;
    }
    const std::string& ReadToEnd() { return ReadUntil(std::string(1, '\0')); }

private:
    int m_master = -1;
    int m_terminal = -1;
    std::string m_strScreen;
};

// Three runs of the same conversion from standard input, which the test feeds: on a terminal,
// on a terminal with --quiet, and with standard error on a file. They start together and are
// held until the first has drawn its line, so all three have run past the moment it shows.
TEST(ProgressLine, ShowsOnATerminalOnlyWhileTheConversionRuns) {
    TempFolder folder;
    const std::string firstLine = "P 5 7\r\n";
    const std::string rest = "R 255 65535\r\nT 250\r\n";
    PseudoTerminal terminal, quietTerminal;
    struct Run {
        std::vector<std::string> options;
        int errors;
        std::array<int, 2> input;
        std::unique_ptr<ConverterProcess> process;
    };
    Run runs[] = {{{}, terminal.Terminal(), {-1, -1}, nullptr},
                  {{"--quiet"}, quietTerminal.Terminal(), {-1, -1}, nullptr},
                  {{}, -1, {-1, -1}, nullptr}};
    for (std::size_t index = 0; index < std::size(runs); ++index) {
        Run& run = runs[index];
        ASSERT_EQ(::pipe2(run.input.data(), O_CLOEXEC), 0);
        ASSERT_EQ(::write(run.input[1], firstLine.data(), firstLine.size()),
                  ssize_t(firstLine.size()));
        std::vector<std::string> arguments = run.options;
        arguments.insert(arguments.end(), {"-", folder / ("out" + std::to_string(index))});
        ChildStreams streams;
        streams.inputDescriptor = run.input[0];
        streams.errorDescriptor = run.errors;
        run.process = std::make_unique<ConverterProcess>(arguments, streams);
        ::close(run.input[0]);
    }
    terminal.CloseTerminal();
    quietTerminal.CloseTerminal();

    const std::string shown = terminal.ReadUntil(" read");
    EXPECT_EQ(shown.front(), '\r') << shown;

    const std::string macro = std::string("Zyl-KeyMacro\0\0\0\0", 16) +
                              std::string("\x07\x00\x05\x01\xff\xff\xff\x00\xfa\x00\x00\x80", 12);
    for (std::size_t index = 0; index < std::size(runs); ++index) {
        Run& run = runs[index];
        ASSERT_EQ(::write(run.input[1], rest.data(), rest.size()), ssize_t(rest.size()));
        ::close(run.input[1]);
        const ChildProcess::Outcome outcome = run.process->Wait();
        EXPECT_EQ(outcome.exitCode, 0) << index;
        EXPECT_EQ(outcome.errors, "") << index;
        EXPECT_EQ(ReadBytes(folder / ("out" + std::to_string(index))), macro) << index;
    }
    // Cleared at the end: blanked out, and the cursor back at the line's start.
    const std::string screen = terminal.ReadToEnd();
    ASSERT_GE(screen.size(), 2u);
    const std::string clearing = screen.substr(screen.rfind('\r', screen.size() - 2));
    EXPECT_GT(clearing.size(), 2u) << screen;
    EXPECT_EQ(clearing.find_first_not_of(" \r"), std::string::npos) << screen;
    EXPECT_EQ(clearing.back(), '\r') << screen;
    EXPECT_EQ(quietTerminal.ReadToEnd(), "");
}

} // namespace
