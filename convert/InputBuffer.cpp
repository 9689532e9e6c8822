#include "convert/InputBuffer.h"

#include "convert/MacroText.h"

#include <algorithm>

CInputBuffer::CInputBuffer(Reader read, std::size_t capacity)
    : m_read(std::move(read)), m_buffer(capacity) {}

std::string_view CInputBuffer::PeekAcrossBlocks(std::size_t count) {
    while (m_nEnd - m_nPosition < count && Refill()) {
    }
    return {m_buffer.data() + m_nPosition, std::min(count, m_nEnd - m_nPosition)};
}

std::size_t CInputBuffer::ReadAcrossBlocks(void* bytes, std::size_t count) {
    auto* out = static_cast<char*>(bytes);
    std::size_t copied = 0;
    do {
        const std::size_t part = std::min(count - copied, m_nEnd - m_nPosition);
        std::memcpy(out + copied, m_buffer.data() + m_nPosition, part);
        m_nPosition += part;
        copied += part;
    } while (copied < count && Refill());
    return copied;
}

bool CInputBuffer::SkipAcrossBlocks(std::uint64_t count) {
    while (count > m_nEnd - m_nPosition) {
        count -= m_nEnd - m_nPosition;
        m_nPosition = m_nEnd;
        if (!Refill())
            return false;
    }
    m_nPosition += static_cast<std::size_t>(count);
    return true;
}

std::size_t CInputBuffer::ReadLine(CString& line) {
    line.Empty();
    bool contentEnded = false;
    do {
        const char* first = m_buffer.data() + m_nPosition;
        const char* last = m_buffer.data() + m_nEnd;
        const auto* lf = static_cast<const char*>(std::memchr(first, '\n', last - first));
        const char* end = lf ? lf : last;
        // The content ends at a NUL: what follows is never looked at, so it is not kept either,
        // and a flood of NULs without a line end (a file of zeros, /dev/zero) takes no memory.
        if (!contentEnded)
            contentEnded = AppendLineContent(line, first, end);
        if (lf) {
            m_nPosition = static_cast<std::size_t>(lf + 1 - m_buffer.data());
            break;
        }
        m_nPosition = m_nEnd;
    } while (Refill());
    return line.GetLength();
}

bool CInputBuffer::Refill() {
    if (m_bAtEnd)
        return false;
    std::memmove(m_buffer.data(), m_buffer.data() + m_nPosition, m_nEnd - m_nPosition);
    m_nEnd -= m_nPosition;
    m_nPosition = 0;
    const auto wanted = static_cast<UINT>(m_buffer.size() - m_nEnd);
    const UINT count = m_read(m_buffer.data() + m_nEnd, wanted);
    m_nEnd += count;
    m_bAtEnd = count < wanted;
    return count != 0;
}
