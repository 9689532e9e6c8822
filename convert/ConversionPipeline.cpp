#include "convert/ConversionPipeline.h"

#include "frame/Processors.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

// While a slot is read into and another written out, the others are all that can be converting.
std::size_t ConvertingAtOnce(std::size_t slots) {
    return slots > 2 ? slots - 2 : 1;
}

unsigned WorkerCount(unsigned wanted, std::size_t slots) {
    if (wanted != ConversionSizes::OneWorkerPerProcessorButOne)
        return wanted;
    // The calling thread has a processor of its own for reading and writing; on one processor
    // it converts alone. A worker beyond those that can be converting would only wait, and cost
    // its memory.
    return static_cast<unsigned>(
        std::min<std::size_t>(UsableProcessors() - 1, ConvertingAtOnce(slots)));
}

} // namespace

// The slots get their room when they are first filled.
CConversionPipeline::CConversionPipeline(const BlockConversion& conversion,
                                         const ConversionSizes& sizes, InputReader read,
                                         Writer write)
    : m_conversion(conversion), m_nWorkersWanted(sizes.workers), m_read(std::move(read)),
      m_write(std::move(write)), m_slots(std::max<std::size_t>(1, sizes.slots)) {}

CConversionPipeline::~CConversionPipeline() {
    {
        std::lock_guard lock(m_mutex);
        m_bStopping = true;
    }
    m_blockQueued.WakeAll();
    m_slotWritten.WakeAll();
    if (m_readingThread.joinable())
        m_readingThread.join();
    for (std::thread& worker : m_workers)
        worker.join();
}

CConversionPipeline::End CConversionPipeline::Run(std::string_view readAhead, bool inputEnded) {
    m_blocks.emplace(m_conversion, std::move(m_read), readAhead, inputEnded);
    for (;;) {
        ReadBlocksAhead();
        Slot* const slot = WaitForNextBlock();
        if (!slot)
            return End::Finished;
        if (slot->failure)
            std::rethrow_exception(std::exchange(slot->failure, nullptr));
        for (std::size_t written = 0; written < slot->result.outputBytes;) {
            const std::size_t part = std::min(slot->result.outputBytes - written, MostBytesAtOnce);
            m_write(slot->output.get() + written, static_cast<UINT>(part));
            written += part;
        }
        m_nRecords += slot->result.records;
        if (slot->result.end == BlockEnd::Finishes)
            return End::Finished;
        if (slot->result.end == BlockEnd::Fails) {
            m_strFaultyLine = slot->result.faultyLine;
            return End::Failed;
        }
        MarkWritten();
    }
}

// Until the reading thread runs, the calling thread reads; the first block it reads may start
// that thread, which then reads on.
void CConversionPipeline::ReadBlocksAhead() {
    while (!m_readingThread.joinable() && !m_bBlocksEnded && m_nRead - m_nWritten < m_slots.size())
        ReadNextBlock();
}

// A read that fails ends the blocks: the slot carries what happened to the writer, which meets
// it only if every block before it let the conversion go on.
void CConversionPipeline::ReadNextBlock() {
    Slot& slot = m_slots[m_nRead % m_slots.size()];
    slot.failure = nullptr;
    slot.result = {};
    bool read = false;
    try {
        read = m_blocks->ReadBlock(slot.input);
        if (read)
            MakeRoomForOutput(slot);
    } catch (...) {
        slot.failure = std::current_exception();
    }
    // Handed on only once the handler is left, which lets go of the exception on this thread.
    if (slot.failure) {
        Submit(slot, false);
        return EndBlocks();
    }
    if (!read)
        return EndBlocks();
    Submit(slot, m_blocks->BlocksFollow());
}

void CConversionPipeline::EndBlocks() {
    {
        std::lock_guard lock(m_mutex);
        m_bBlocksEnded = true;
    }
    m_blockConverted.WakeOne();
}

// Room for the most output that the slot's input buffer can give, made when the buffer has
// grown. Pages that are never written stay unused, so room for the most that a block could give
// costs nothing until it does.
void CConversionPipeline::MakeRoomForOutput(Slot& slot) const {
    const std::size_t capacity =
        std::max<std::size_t>(1, m_conversion.outputCapacity(slot.input.capacity));
    if (slot.outputCapacity >= capacity)
        return;
    slot.outputCapacity = 0;
    slot.output.reset();
    slot.output = std::make_unique_for_overwrite<char[]>(capacity);
    slot.outputCapacity = capacity;
}

// The threads start when a second block follows: an input that ends within the first needs none.
void CConversionPipeline::Submit(Slot& slot, bool blocksFollow) {
    const bool startThreads = !m_bThreadsStarted && blocksFollow;
    if (startThreads)
        StartWorkers();
    if (m_workers.empty()) {
        ConvertSlot(slot);
        slot.bConverted = true;
        ++m_nRead;
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        slot.bConverted = false;
        ++m_nRead;
    }
    m_blockQueued.WakeOne();
    if (startThreads && m_workers.size() >= 2)
        StartReadingThread();
}

// Where the system gives fewer threads than asked, the conversion goes on with those it gave,
// or on the calling thread alone.
void CConversionPipeline::StartWorkers() {
    m_bThreadsStarted = true;
    m_nTaken = m_nRead;
    const unsigned count = WorkerCount(m_nWorkersWanted, m_slots.size());
    try {
        while (m_workers.size() < count)
            m_workers.emplace_back(&CConversionPipeline::Work, this);
    } catch (const std::system_error&) {
    }
    m_bWriterConverts = !m_workers.empty() && m_workers.size() < ConvertingAtOnce(m_slots.size());
}

// Without a thread of its own, the reading stays with the calling thread.
void CConversionPipeline::StartReadingThread() {
    try {
        m_readingThread = std::thread(&CConversionPipeline::ReadBlocksOnThread, this);
    } catch (const std::system_error&) {
    }
}

// Once every slot is taken, the reading thread waits until the writer has emptied half of them,
// so that the writer wakes it once for a run of blocks, not for each.
void CConversionPipeline::ReadBlocksOnThread() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_nRead - m_nWritten == m_slots.size())
            m_slotWritten.Wait(
                lock, [this] { return m_bStopping || m_nRead - m_nWritten <= m_slots.size() / 2; });
        if (m_bStopping || m_bBlocksEnded)
            return;
        lock.unlock();
        ReadNextBlock();
        lock.lock();
    }
}

void CConversionPipeline::MarkWritten() {
    bool wakeReadingThread;
    {
        std::lock_guard lock(m_mutex);
        ++m_nWritten;
        wakeReadingThread = m_nRead - m_nWritten == m_slots.size() / 2;
    }
    if (wakeReadingThread)
        m_slotWritten.WakeOne();
}

void CConversionPipeline::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_blockQueued.Wait(lock, [this] { return m_bStopping || m_nTaken != m_nRead; });
        if (m_bStopping)
            return;
        ConvertNextBlock(lock);
    }
}

// Takes the next block waiting and converts it with `lock` released.
void CConversionPipeline::ConvertNextBlock(std::unique_lock<CCriticalSection>& lock) {
    Slot& slot = m_slots[m_nTaken++ % m_slots.size()];
    lock.unlock();
    ConvertSlot(slot);
    lock.lock();
    slot.bConverted = true;
    m_blockConverted.WakeOne();
}

void CConversionPipeline::ConvertSlot(Slot& slot) const {
    if (slot.failure)
        return;
    try {
        slot.result = m_conversion.convert(slot.input.Block(), slot.output.get());
    } catch (...) {
        slot.failure = std::current_exception();
    }
}

// The block to write next once it is converted, or null when no block follows. While it is not
// ready, the calling thread converts the next block waiting where the workers are fewer than the
// blocks that can be converting (few processors), so that it converts too whenever it has nothing
// to write. Where each has a worker, a block it took would be written no sooner, and the writing
// of the block it waits for would wait for that one's conversion.
CConversionPipeline::Slot* CConversionPipeline::WaitForNextBlock() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_nWritten == m_nRead) {
            if (m_bBlocksEnded)
                return nullptr;
        } else if (Slot& slot = m_slots[m_nWritten % m_slots.size()]; slot.bConverted) {
            return &slot;
        }
        if (m_bWriterConverts && m_nTaken != m_nRead)
            ConvertNextBlock(lock);
        else
            m_blockConverted.Wait(lock);
    }
}
