// --beside: many small conversions at once. Each is an ordinary conversion with the save file's
// guarantees; they run on a few threads, one conversion each, while the calling thread reports
// their outcomes in the order of the command line.
#include "cli/Commands.h"
#include "cli/ConsoleOutput.h"
#include "convert/ConvertedFileName.h"
#include "convert/MacroConversion.h"
#include "frame/Processors.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

// At most as many conversions at once as the program may keep temporary files named at once
// (frame/posix/SignalCleanup.cpp), and never more than the processors the process may use:
// beyond that they only wait for each other.
constexpr unsigned mostConversionsAtOnce = 16;

unsigned ConversionsAtOnce(std::size_t files) {
    return static_cast<unsigned>(
        std::min<std::size_t>({files, UsableProcessors(), mostConversionsAtOnce}));
}

// The outcomes, filled in by the converting threads in any order and read in order.
class COutcomes {
public:
    explicit COutcomes(std::size_t count) : m_outcomes(count), m_done(count, false) {}

    void Put(std::size_t index, ConversionOutcome outcome) {
        {
            std::lock_guard lock(m_mutex);
            m_outcomes[index] = std::move(outcome);
            m_done[index] = true;
        }
        m_changed.notify_all();
    }

    ConversionOutcome Take(std::size_t index) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_done[index]; });
        return std::move(m_outcomes[index]);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<ConversionOutcome> m_outcomes;
    std::vector<bool> m_done;
};

void PrintSummary(std::size_t converted, std::size_t files) {
    std::string line = "vantrel-convert: ";
    if (converted == files) {
        line += std::to_string(files) + (files == 1 ? " file converted\n" : " files converted\n");
    } else {
        line += std::to_string(converted) + " of " + std::to_string(files) + " files converted, " +
                std::to_string(files - converted) + " failed\n";
    }
    Print(stderr, line);
}

} // namespace

int BesideCommand(const std::vector<std::string>& operands, bool quiet) {
    // A file named twice is converted once: two conversions of one file at once would keep
    // each other out of it.
    std::vector<std::string> files;
    std::set<std::string_view> named;
    for (const std::string& operand : operands)
        if (named.insert(operand).second)
            files.push_back(operand);
    const unsigned threads = ConversionsAtOnce(files.size());
    // One conversion alone may use every processor; several at once convert each on its own
    // thread, so that they do not crowd each other out, one block at a time, in blocks small
    // enough to come from the heap: buffers of the default size are mapped afresh for each
    // conversion, which for small files costs three times the conversion itself.
    ConversionSizes sizes;
    if (threads > 1) {
        sizes.workers = 0;
        sizes.slots = 1;
        sizes.inputBuffer = 64 << 10;
        sizes.textBlock = 64 << 10;
        sizes.recordBlock = 16 << 10; // a block of lines up to 64 KiB
    }
    COutcomes outcomes(files.size());
    std::atomic<std::size_t> next = 0;
    const auto convertNext = [&] {
        for (std::size_t index; (index = next++) < files.size();) {
            const char* source = files[index].c_str();
            outcomes.Put(index, ConvertMacroFile(source, ConvertedFileName(source), sizes));
        }
    };
    std::vector<std::jthread> converting;
    try {
        for (unsigned thread = 0; thread < threads; ++thread)
            converting.emplace_back(convertNext);
    } catch (const std::system_error&) {
        if (converting.empty()) // no thread to be had: convert them here, one after the other
            convertNext();
    }
    std::size_t converted = 0;
    for (std::size_t index = 0; index < files.size(); ++index) {
        const ConversionOutcome outcome = outcomes.Take(index);
        PrintFailure(outcome, files[index], FileNaming::eachFile);
        converted += outcome.Succeeded() ? 1 : 0;
    }
    if (!quiet && ErrorsGoToTerminal())
        PrintSummary(converted, files.size());
    return converted == files.size() ? exitSuccess : exitFailure;
}
