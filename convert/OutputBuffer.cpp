#include "convert/OutputBuffer.h"

COutputBuffer::COutputBuffer(Writer write, std::size_t capacity)
    : m_write(std::move(write)), m_buffer(capacity) {}

void COutputBuffer::Flush() {
    if (m_nEnd != 0)
        m_write(m_buffer.data(), static_cast<UINT>(m_nEnd));
    m_nEnd = 0;
}
