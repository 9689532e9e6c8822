#include "convert/ConversionPipeline.h"

#include <algorithm>
#include <system_error>
#include <utility>

ConversionSizes g_conversionSizes;

namespace {

unsigned WorkerCount() {
    if (g_conversionSizes.workers != ConversionSizes::OneWorkerPerProcessorButOne)
        return g_conversionSizes.workers;
    // The calling thread has a processor of its own for reading and writing.
    const unsigned processors = std::thread::hardware_concurrency();
    return processors > 1 ? processors - 1 : 0;
}

} // namespace

// Each slot holds a whole block, or the carried bytes when they are more. Pages that are never
// written stay unused, so room for the most that a block could give costs nothing until it does.
CConversionPipeline::CConversionPipeline(const BlockConversion& conversion,
                                         std::size_t carriedCapacity, Reader read, Writer write)
    : m_conversion(conversion), m_read(std::move(read)), m_write(std::move(write)),
      m_slots(std::max<std::size_t>(1, g_conversionSizes.slots)) {
    const std::size_t inputCapacity = std::max(conversion.blockBytes, carriedCapacity);
    for (Slot& slot : m_slots) {
        slot.input = std::make_unique_for_overwrite<char[]>(inputCapacity);
        slot.output = std::make_unique_for_overwrite<char[]>(
            std::max<std::size_t>(1, conversion.outputCapacity(inputCapacity)));
    }
}

CConversionPipeline::~CConversionPipeline() {
    {
        std::lock_guard lock(m_mutex);
        m_bStopping = true;
    }
    m_blockQueued.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

CConversionPipeline::End CConversionPipeline::Run(std::string_view carried, bool inputEnded) {
    m_carried.assign(carried.begin(), carried.end());
    m_carry = {m_carried.data(), m_carried.size()};
    m_bInputEnded = inputEnded;
    m_bBlocksEnded = false;
    for (;;) {
        while (!m_bBlocksEnded && m_nRead - m_nWritten < m_slots.size())
            ReadBlock();
        if (m_nWritten == m_nRead)
            return End::Finished;
        Slot& slot = WaitForConversion(m_slots[m_nWritten++ % m_slots.size()]);
        if (slot.failure)
            std::rethrow_exception(std::exchange(slot.failure, nullptr));
        if (slot.bUncut) {
            m_uncut = {slot.input.get(), slot.inputBytes};
            return End::UnitTooLong;
        }
        if (slot.result.outputBytes != 0)
            m_write(slot.output.get(), static_cast<UINT>(slot.result.outputBytes));
        if (slot.result.end == BlockEnd::Finishes)
            return End::Finished;
        if (slot.result.end == BlockEnd::Fails) {
            m_strFaultyLine = slot.result.faultyLine;
            return End::Failed;
        }
    }
}

// A read that fails, and a block without one whole unit, end the blocks: the slot carries what
// happened to the writer, which meets it only if every block before it let the conversion go on.
void CConversionPipeline::ReadBlock() {
    if (m_bInputEnded && m_carry.empty()) {
        m_bBlocksEnded = true;
        return;
    }
    Slot& slot = m_slots[m_nRead % m_slots.size()];
    slot.failure = nullptr;
    slot.bUncut = false;
    slot.result = {};
    try {
        FillSlot(slot);
    } catch (...) {
        slot.failure = std::current_exception();
        m_bBlocksEnded = true;
        return Submit(slot);
    }
    if (slot.inputBytes == 0) {
        m_bBlocksEnded = true;
        return;
    }
    slot.cutBytes = m_conversion.cut({slot.input.get(), slot.inputBytes}, m_bInputEnded);
    slot.bUncut = slot.cutBytes == 0;
    m_bBlocksEnded = slot.bUncut;
    m_carry = {slot.input.get() + slot.cutBytes, slot.inputBytes - slot.cutBytes};
    Submit(slot);
}

// The block starts with the bytes carried over, which may stand in this very slot when it is the
// only one; then it is filled from the input.
void CConversionPipeline::FillSlot(Slot& slot) {
    std::copy(m_carry.begin(), m_carry.end(), slot.input.get()); // forwards: may overlap
    slot.inputBytes = m_carry.size();
    m_carry = {};
    const std::size_t room = std::max(m_conversion.blockBytes, slot.inputBytes) - slot.inputBytes;
    if (m_bInputEnded || room == 0)
        return;
    const UINT count = m_read(slot.input.get() + slot.inputBytes, static_cast<UINT>(room));
    slot.inputBytes += count;
    m_bInputEnded = count < room;
}

// Workers start when a second block follows: an input that ends within the first needs none.
void CConversionPipeline::Submit(Slot& slot) {
    if (!m_bWorkersStarted && !m_bBlocksEnded && !(m_bInputEnded && m_carry.empty()))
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
    m_blockQueued.notify_one();
}

// Where the system gives fewer threads than asked, the conversion goes on with those it gave,
// or on the calling thread alone.
void CConversionPipeline::StartWorkers() {
    m_bWorkersStarted = true;
    m_nTaken = m_nRead;
    const unsigned count = WorkerCount();
    try {
        while (m_workers.size() < count)
            m_workers.emplace_back(&CConversionPipeline::Work, this);
    } catch (const std::system_error&) {
    }
}

void CConversionPipeline::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_blockQueued.wait(lock, [this] { return m_bStopping || m_nTaken != m_nRead; });
        if (m_bStopping)
            return;
        ConvertNextBlock(lock);
    }
}

// Takes the next block waiting and converts it with `lock` released.
void CConversionPipeline::ConvertNextBlock(std::unique_lock<std::mutex>& lock) {
    Slot& slot = m_slots[m_nTaken++ % m_slots.size()];
    lock.unlock();
    ConvertSlot(slot);
    lock.lock();
    slot.bConverted = true;
    m_blockConverted.notify_one();
}

void CConversionPipeline::ConvertSlot(Slot& slot) const {
    if (slot.failure || slot.bUncut)
        return;
    try {
        slot.result = m_conversion.convert({slot.input.get(), slot.cutBytes}, slot.output.get());
    } catch (...) {
        slot.failure = std::current_exception();
    }
}

// While the block to write is not ready, the calling thread converts the next one waiting, so
// that with few processors it converts too whenever it has nothing to read or write.
CConversionPipeline::Slot& CConversionPipeline::WaitForConversion(Slot& slot) {
    std::unique_lock lock(m_mutex);
    while (!slot.bConverted) {
        if (!m_workers.empty() && m_nTaken != m_nRead)
            ConvertNextBlock(lock);
        else
            m_blockConverted.wait(lock);
    }
    return slot;
}
