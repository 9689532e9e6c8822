#include "convert/ConversionPipeline.h"
#include "frame/FileException.h"
#include "tests/support/ShortText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lines copied in capitals, a conversion for the pipeline alone: the line "end" finishes, "bad"
// fails and "throw" runs out of memory.
BlockResult CapitalLines(std::string_view text, char* output) {
    BlockResult result;
    while (!text.empty()) {
        const std::size_t length = std::min(text.find('\n'), text.size() - 1) + 1;
        const std::string_view line = text.substr(0, text.find('\n'));
        if (line == "end") {
            result.end = BlockEnd::Finishes;
            return result;
        }
        if (line == "bad") {
            result.end = BlockEnd::Fails;
            result.faultyLine = CString(line.data(), line.size());
            return result;
        }
        if (line == "throw")
            throw std::bad_alloc();
        for (char byte : text.substr(0, length))
            output[result.outputBytes++] = static_cast<char>(std::toupper(byte));
        ++result.records;
        text.remove_prefix(length);
    }
    return result;
}

BlockConversion CapitalLinesIn(std::size_t blockBytes) {
    return {
        [](std::string_view text, bool inputEnded) -> std::size_t {
            return inputEnded ? text.size() : text.rfind('\n') + 1;
        },
        [](std::size_t textBytes) { return textBytes; },
        CapitalLines,
        nullptr,
        blockBytes,
    };
}

// An input whose first `carried` bytes are handed to Run, the rest read as from a file, which
// raises a read error when asked for any byte from `failsFrom` on.
struct Source {
    std::string bytes;
    std::size_t carried = 0;
    std::size_t failsFrom = std::string::npos;
};

// What came out, how the run ended, and the records (lines) of the blocks written.
struct Outcome {
    std::string written;
    std::string end;
    std::uint64_t records = 0;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << ::testing::PrintToString(outcome.written) << " then "
         << ::testing::PrintToString(outcome.end) << ", " << outcome.records << " records";
}

Outcome RunPipeline(const Source& source, std::size_t blockBytes, std::size_t slots,
                    unsigned workers) {
    ConversionSizes sizes;
    sizes.slots = slots;
    sizes.workers = workers;
    CConversionPipeline::End end{};
    std::size_t offset = source.carried;
    bool ended = false;
    Outcome outcome;
    CConversionPipeline pipeline(
        CapitalLinesIn(blockBytes), sizes,
        [&](void* buffer, UINT count) -> UINT {
            EXPECT_FALSE(ended) << "read again after the end";
            if (offset + count > source.failsFrom)
                throw CFileException(CFileException::reading, "in", SystemError(EIO));
            const std::size_t part = std::min<std::size_t>(count, source.bytes.size() - offset);
            source.bytes.copy(static_cast<char*>(buffer), part, offset);
            offset += part;
            ended = part < count;
            return static_cast<UINT>(part);
        },
        [&](const void* bytes, UINT count) {
            outcome.written.append(static_cast<const char*>(bytes), count);
        });
    try {
        end = pipeline.Run(std::string_view(source.bytes).substr(0, source.carried),
                           source.carried >= source.bytes.size());
    } catch (const CFileException& error) {
        outcome.end = "read error in " + std::string(error.m_strFileName);
        return outcome;
    } catch (const std::bad_alloc&) {
        outcome.end = "out of memory";
        return outcome;
    }
    outcome.end = end == CConversionPipeline::End::Failed
                      ? "failed at " + std::string(pipeline.FaultyLine())
                      : "finished";
    outcome.records = pipeline.Records();
    return outcome;
}

struct PlainCase {
    Source source;
    Outcome outcome;
};

void PrintTo(const PlainCase& plainCase, std::ostream* out) {
    *out << ShortText(plainCase.source.bytes);
    if (plainCase.source.carried != 0)
        *out << ", " << plainCase.source.carried << " carried";
}

class PlainPipelineTest : public ::testing::TestWithParam<PlainCase> {};

// Whatever the sizes, every block up to the first that stops is written, in order, and nothing
// behind it; a line longer than a block is taken whole.
TEST_P(PlainPipelineTest, WritesBlocksInOrderUpToTheFirstThatStops) {
    for (std::size_t blockBytes : {8u, 13u, 1000u})
        for (std::size_t slots : {1u, 2u, 5u})
            for (unsigned workers : {0u, 1u, 4u})
                EXPECT_EQ(RunPipeline(GetParam().source, blockBytes, slots, workers),
                          GetParam().outcome)
                    << "block " << blockBytes << ", slots " << slots << ", workers " << workers;
}

const std::string ManyLines = [] {
    std::string lines;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        lines += std::string(static_cast<std::size_t>(1 + letter % 5), letter) + "\n";
    return lines;
}();

const std::string LongLine = std::string(3000, 'x') + "y";

std::string Capitals(std::string text) {
    for (char& byte : text)
        byte = static_cast<char>(std::toupper(byte));
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PlainPipelineTest,
    ::testing::Values(
        PlainCase{{""}, {"", "finished", 0}},
        PlainCase{{"ab\ncd\nef"}, {"AB\nCD\nEF", "finished", 3}},
        PlainCase{{ManyLines}, {Capitals(ManyLines), "finished", 26}},
        PlainCase{{ManyLines, 5}, {Capitals(ManyLines), "finished", 26}},
        PlainCase{{ManyLines, ManyLines.size()}, {Capitals(ManyLines), "finished", 26}},
        PlainCase{{ManyLines + "end\n" + ManyLines + "throw\n"},
                  {Capitals(ManyLines), "finished", 26}},
        PlainCase{{ManyLines + "bad\n" + ManyLines + "bad\n"},
                  {Capitals(ManyLines), "failed at bad", 26}},
        PlainCase{{"ab\n" + LongLine + "\ncd\n" + LongLine},
                  {"AB\n" + Capitals(LongLine) + "\nCD\n" + Capitals(LongLine), "finished", 4}},
        PlainCase{{LongLine + "\n" + LongLine + "\nbad\n", LongLine.size() + 5},
                  {Capitals(LongLine + "\n" + LongLine + "\n"), "failed at bad", 2}}));

// Outcomes that depend on the blocks: a read error, memory running out, a line longer than a
// block that meets either. Whatever the slots and workers, the outcome is that of one pass over the
// same blocks.
TEST(PipelineTest, DecidesAsOnePassWould) {
    const Source sources[] = {
        {ManyLines + "throw\n" + ManyLines},
        {ManyLines + "bad\n" + ManyLines + "throw\n"},
        {ManyLines, 0, 40},
        {ManyLines, 7, 40},
        {ManyLines + "end\n" + ManyLines, 0, ManyLines.size() + 2},
        {ManyLines + "end\n" + ManyLines, 0, ManyLines.size() + 20},
        {"ab\n" + std::string(50, 'x') + "\ncd\n"},
        {"ab\n" + std::string(50, 'x') + "\ncd\n", 0, 30},
        {"ab\n" + std::string(50, 'x') + "\nthrow\ncd\n"},
    };
    for (const Source& source : sources)
        for (std::size_t blockBytes : {1u, 3u, 8u, 64u}) {
            const Outcome onePass = RunPipeline(source, blockBytes, 1, 0);
            for (std::size_t slots : {2u, 7u})
                for (unsigned workers : {1u, 3u})
                    EXPECT_EQ(RunPipeline(source, blockBytes, slots, workers), onePass)
                        << ::testing::PrintToString(source.bytes) << " in blocks of " << blockBytes
                        << ", slots " << slots << ", workers " << workers;
        }
}

std::thread::id g_callingThread;
std::atomic<bool> g_bConvertedOnCallingThread = false;

// Capital lines, slowly enough that the writer often finds its next block not yet converted.
BlockResult SlowCapitalLines(std::string_view text, char* output) {
    if (std::this_thread::get_id() == g_callingThread)
        g_bConvertedOnCallingThread = true;
    volatile unsigned work = 0;
    for (unsigned round = 0; round < 20000; ++round)
        work = work + round;
    return CapitalLines(text, output);
}

// With a worker for every block that can be converting at once (all but the one read into and the
// one written out), a block the calling thread took would be written no sooner, and its own
// writing would wait meanwhile: it only writes.
TEST(PipelineTest, CallingThreadOnlyWritesWhereEveryBlockInFlightHasAWorker) {
    std::string lines;
    for (int line = 0; line < 2000; ++line)
        lines += "line " + std::to_string(line) + "\n";
    struct Case {
        std::size_t slots;
        unsigned workers;
    };
    for (const Case& test : {Case{6, 4}, Case{4, 2}}) {
        SCOPED_TRACE(::testing::Message()
                     << test.slots << " slots, " << test.workers << " workers");
        ConversionSizes sizes;
        sizes.slots = test.slots;
        sizes.workers = test.workers;
        BlockConversion conversion = CapitalLinesIn(64);
        conversion.convert = SlowCapitalLines;
        g_callingThread = std::this_thread::get_id();
        g_bConvertedOnCallingThread = false;
        std::size_t offset = 0;
        std::string written;
        CConversionPipeline pipeline(
            conversion, sizes,
            [&](void* buffer, UINT count) -> UINT {
                const std::size_t part = std::min<std::size_t>(count, lines.size() - offset);
                lines.copy(static_cast<char*>(buffer), part, offset);
                offset += part;
                return static_cast<UINT>(part);
            },
            [&](const void* bytes, UINT count) {
                written.append(static_cast<const char*>(bytes), count);
            });
        EXPECT_EQ(pipeline.Run({}, false), CConversionPipeline::End::Finished);
        EXPECT_EQ(written, Capitals(lines));
        EXPECT_FALSE(g_bConvertedOnCallingThread);
    }
}

// How many conversions the gate holds, until the test opens it.
struct ConversionGate {
    std::mutex mutex;
    std::condition_variable changed;
    unsigned held = 0;
    bool bOpen = false;
    bool bFirstConverted = false;

    // False when the moment has not come within a minute: the test fails instead of hanging.
    template <class Moment>
    bool WaitFor(Moment moment) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::minutes(1), moment);
    }
    template <class Change>
    void Make(Change change) {
        {
            std::lock_guard lock(mutex);
            change();
        }
        changed.notify_all();
    }
};

ConversionGate g_gate;
constexpr unsigned workers = 3; // of the test below, each holding a block

// Lines copied as they are; a block of the line "hold" is held at the gate until it opens.
BlockResult GatedLines(std::string_view text, char* output) {
    if (text == "first\n")
        g_gate.Make([] { g_gate.bFirstConverted = true; });
    if (text == "hold\n") {
        g_gate.Make([] { ++g_gate.held; });
        g_gate.WaitFor([] { return g_gate.bOpen; });
    }
    std::copy(text.begin(), text.end(), output);
    BlockResult result;
    result.outputBytes = text.size();
    return result;
}

// The writer's error leaves Run while the workers are still converting the blocks behind; the
// pipeline then waits for them before its buffers go, and nothing more is written.
TEST(PipelineTest, WriterThatThrowsWhileWorkersConvertEndsTheRun) {
    g_gate.Make([] {
        g_gate.held = 0;
        g_gate.bOpen = false;
        g_gate.bFirstConverted = false;
    });
    ConversionSizes sizes;
    sizes.slots = 8;
    sizes.workers = workers;
    BlockConversion conversion = CapitalLinesIn(5);
    conversion.convert = GatedLines;
    // Block 0 is the carried "first"; each read gives one block of five bytes: one to hold for
    // each worker, then two more, read only once every worker holds its block. The first read
    // waits until block 0 is converted, so that the calling thread, which converts only while the
    // block it writes next is not ready, cannot take a block to hold; and it writes block 0 only
    // once every worker holds its block.
    const std::vector<std::string> blocks{"hold\n", "hold\n", "hold\n", "more\n", "more\n"};
    const auto allHeld = [] { return g_gate.WaitFor([] { return g_gate.held == workers; }); };
    std::size_t reads = 0;
    auto read = [&](void* buffer, UINT count) -> UINT {
        if (reads == 0) {
            EXPECT_TRUE(g_gate.WaitFor([] { return g_gate.bFirstConverted; }));
        }
        if (reads == workers) {
            EXPECT_TRUE(allHeld());
        }
        if (reads == blocks.size())
            return 0;
        EXPECT_EQ(count, 5u);
        const std::string& block = blocks[reads++];
        block.copy(static_cast<char*>(buffer), block.size());
        return static_cast<UINT>(block.size());
    };
    std::string written;
    auto write = [&](const void* bytes, UINT count) {
        EXPECT_TRUE(allHeld());
        written.append(static_cast<const char*>(bytes), count);
        throw CFileException(CFileException::writing, "out", SystemError(ENOSPC));
    };
    {
        CConversionPipeline pipeline(conversion, sizes, read, write);
        struct OpenTheGateAtTheEnd {
            ~OpenTheGateAtTheEnd() {
                g_gate.Make([] { g_gate.bOpen = true; });
            }
        } openAtTheEnd;
        EXPECT_THROW(pipeline.Run("first\n", false), CFileException);
        EXPECT_EQ(g_gate.held, workers) << "the workers were not all converting at the throw";
    } // the gate opens, then the pipeline ends its workers
    EXPECT_EQ(written, "first\n");
}

} // namespace
