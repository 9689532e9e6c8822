// CConversionPipeline: one conversion's stream, cut into blocks that worker threads convert while
// a reading thread reads the input and the calling thread writes the output (and, with fewer
// workers than blocks that can be converting, converts too while the block it is to write is not
// ready).
//
// The ordering rule: blocks are cut from the input one after the other, converted in any order,
// and written in their order by the calling thread. The first block that does not let the
// conversion go on decides the outcome exactly as one pass over the whole input would: a block
// that finishes (an empty line) or fails (a line in error), a read that failed, or a conversion
// that threw. Nothing behind that block is written, and no error behind it is raised.
//
// The blocks are cut by a CBlockReader (BlockReader.h), each into a slot's input buffer.
//
// Every write happens on the calling thread, and so do the file exceptions it raises. The reads
// happen on one thread at a time: the calling thread's until two workers or more run, then the
// reading thread's, so `read` need not be safe to call from two at once. What it raises (a
// file exception, or whatever it raises to stop), and what a worker meets (std::bad_alloc), is
// carried over to the calling thread and raised there, when its block's turn comes. An input
// that fits in one block is converted without starting a thread; on one processor the calling
// thread reads, converts and writes alone.
#pragma once

#include "convert/BlockConversion.h"
#include "convert/BlockReader.h"
#include "convert/ConversionSizes.h"
#include "convert/InputReader.h"
#include "frame/CriticalSection.h"
#include "frame/String.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

class CConversionPipeline {
public:
    // Writes all `count` bytes, or raises.
    using Writer = std::function<void(const void* bytes, UINT count)>;

    enum class End {
        Finished, // the input ended, or a block finished: every block before was written
        Failed,   // a block failed; FaultyLine() is its line
    };

    CConversionPipeline(const BlockConversion& conversion, const ConversionSizes& sizes,
                        InputReader read, Writer write);
    ~CConversionPipeline();
    CConversionPipeline(const CConversionPipeline&) = delete;
    CConversionPipeline& operator=(const CConversionPipeline&) = delete;

    // Converts `readAhead`, bytes of the input already read, which stay valid meanwhile, then the
    // rest of the input, unless `inputEnded` says there is none. Called once.
    End Run(std::string_view readAhead, bool inputEnded);

    const CString& FaultyLine() const { return m_strFaultyLine; }
    // The records of the blocks written, the failed block's up to its faulty line included.
    std::uint64_t Records() const { return m_nRecords; }

private:
    struct Slot {
        BlockBuffer input;
        std::unique_ptr<char[]> output;
        std::size_t outputCapacity = 0;
        bool bConverted = false; // guarded by m_mutex
        BlockResult result;
        std::exception_ptr failure; // a read that failed, or what the conversion threw
    };

    void ReadBlocksAhead();
    void ReadNextBlock();
    void EndBlocks();
    void MakeRoomForOutput(Slot& slot) const;
    void Submit(Slot& slot, bool blocksFollow);
    void StartWorkers();
    void StartReadingThread();
    void ReadBlocksOnThread();
    void Work();
    void ConvertNextBlock(std::unique_lock<CCriticalSection>& lock);
    void ConvertSlot(Slot& slot) const;
    Slot* WaitForNextBlock();
    void MarkWritten();

    const BlockConversion m_conversion;
    const unsigned m_nWorkersWanted;
    InputReader m_read; // handed to the block reader when Run starts
    Writer m_write;
    std::vector<Slot> m_slots;

    // The reading side's own.
    std::optional<CBlockReader> m_blocks; // from Run on
    bool m_bThreadsStarted = false;

    // The writing side's own.
    bool m_bWriterConverts = false; // takes blocks to convert while its next is not ready
    std::uint64_t m_nRecords = 0;
    CString m_strFaultyLine;

    // Guarded by m_mutex once the threads run.
    CCriticalSection m_mutex;
    CConditionVariable m_blockQueued;    // for the workers
    CConditionVariable m_blockConverted; // for the writer: converted, or no more blocks
    CConditionVariable m_slotWritten;    // for the reading thread
    bool m_bBlocksEnded = false;         // no block follows the last one read
    std::size_t m_nRead = 0;             // blocks read; block n is in slot n % slots
    std::size_t m_nWritten = 0;          // blocks written; their slots may be filled again
    std::size_t m_nTaken = 0;            // blocks taken for converting
    bool m_bStopping = false;

    std::vector<std::thread> m_workers;
    std::thread m_readingThread; // none while the calling thread reads
};
