#include "cli/ProgressLine.h"

#include "frame/ByteCount.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// A conversion that ends sooner leaves no trace; after that the line changes a few times a
// second, slow enough to be read.
constexpr auto quietTime = std::chrono::seconds(1);
constexpr auto redrawInterval = std::chrono::milliseconds(200);

// A character device on Windows may be NUL as well as the console; only a console has a mode.
bool StandardErrorIsTerminal() {
#ifdef _WIN32
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
#else
    return ::isatty(2) == 1;
#endif
}

void WriteStandardError(const std::string& text) {
#ifdef _WIN32
    [[maybe_unused]] const int written = _write(2, text.data(), static_cast<unsigned>(text.size()));
#else
    [[maybe_unused]] const ssize_t written = ::write(2, text.data(), text.size());
#endif
}

std::string Duration(double seconds) {
    const auto whole = static_cast<unsigned long long>(seconds + 0.5);
    const auto hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
    auto twoDigits = [](unsigned long long value) {
        return (value < 10 ? "0" : "") + std::to_string(value);
    };
    return hours ? std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(rest)
                 : std::to_string(minutes) + ":" + twoDigits(rest);
}

// The line as a terminal shows it: drawn over itself from its start, the longer line before it
// blanked out with spaces (an escape to clear would show as garbage on an old console).
class CProgressLine {
public:
    CProgressLine() : m_started(Clock::now()), m_drawer(&CProgressLine::Draw, this) {}
    ~CProgressLine() {
        {
            const std::lock_guard lock(m_mutex);
            m_bEnded = true;
        }
        m_wake.notify_all();
        m_drawer.join();
        if (m_nDrawnLength > 0)
            WriteStandardError("\r" + std::string(m_nDrawnLength, ' ') + "\r");
    }

    bool Report(const ConversionProgress& progress) {
        const std::lock_guard lock(m_mutex);
        m_progress = progress;
        return true;
    }

private:
    void Draw() {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_until(lock, m_started + quietTime, [this] { return m_bEnded; }))
            return;
        do {
            const std::chrono::duration<double> elapsed = Clock::now() - m_started;
            std::string line = ProgressLineText(m_progress, elapsed.count());
            const std::size_t length = line.size();
            if (length < m_nDrawnLength)
                line.append(m_nDrawnLength - length, ' ');
            WriteStandardError("\r" + line);
            m_nDrawnLength = length;
        } while (!m_wake.wait_for(lock, redrawInterval, [this] { return m_bEnded; }));
    }

    const Clock::time_point m_started;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    ConversionProgress m_progress;
    bool m_bEnded = false;
    std::size_t m_nDrawnLength = 0; // of the line on the terminal now
    std::thread m_drawer;           // last: it starts once the rest exists
};

} // namespace

ConversionOutcome
ConvertWithProgressLine(const std::function<ConversionOutcome(const ProgressReport&)>& convert) {
    if (!StandardErrorIsTerminal())
        return convert({});
    CProgressLine line;
    return convert([&line](const ConversionProgress& progress) { return line.Report(progress); });
}

std::string ProgressLineText(const ConversionProgress& progress, double elapsedSeconds) {
    const std::uint64_t read = progress.bytesRead, size = progress.sourceBytes;
    std::string text = static_cast<const char*>(ByteCountText(read));
    if (size != 0)
        text += std::string(" of ") + static_cast<const char*>(ByteCountText(size));
    text += " read";
    if (elapsedSeconds <= 0 || read == 0)
        return text;
    const double rate = static_cast<double>(read) / elapsedSeconds;
    text += std::string(", ") +
            static_cast<const char*>(ByteCountText(static_cast<std::uint64_t>(rate))) + "/s";
    if (size > read)
        text += ", " + Duration(static_cast<double>(size - read) / rate) + " left";
    return text;
}
