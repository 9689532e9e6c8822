// COutputBuffer: the bytes of a conversion's output, gathered into large blocks so that a line or
// a record costs no system call of its own. Nothing is written on destruction: a conversion that
// fails part-way simply drops what it had gathered.
#pragma once

#include "frame/Types.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

class COutputBuffer {
public:
    // Writes all `count` bytes of `bytes`, or raises.
    using Writer = std::function<void(const void* bytes, UINT count)>;

    static constexpr std::size_t DefaultCapacity = 1 << 20;

    explicit COutputBuffer(Writer write, std::size_t capacity = DefaultCapacity);

    // Gathers `count` bytes, at most the capacity, writing the block first when it is full.
    void Append(const void* bytes, std::size_t count) {
        std::memcpy(Reserve(count), bytes, count);
        m_nEnd += count;
    }

    // Room for `count` bytes, at most the capacity, to be filled in place and then kept with
    // Advance: lines are formatted straight into the block.
    char* Reserve(std::size_t count) {
        if (m_buffer.size() - m_nEnd < count)
            Flush();
        return m_buffer.data() + m_nEnd;
    }
    void Advance(std::size_t count) { m_nEnd += count; }

    // Writes what has been gathered.
    void Flush();

private:
    Writer m_write;
    std::vector<char> m_buffer;
    std::size_t m_nEnd = 0; // end of the bytes gathered
};
