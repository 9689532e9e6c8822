// CInputBuffer: the bytes of a conversion's input, read in large blocks so that neither a record
// nor a byte of text costs a system call. The input may be a pipe: nothing here seeks.
#pragma once

#include "frame/String.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

class CInputBuffer {
public:
    // Fills `buffer` with up to `count` bytes and returns how many: fewer only at the end.
    using Reader = std::function<UINT(void* buffer, UINT count)>;

    static constexpr std::size_t DefaultCapacity = 1 << 20;

    explicit CInputBuffer(Reader read, std::size_t capacity = DefaultCapacity);

    // The next `count` bytes (at most the capacity), or all that remain when fewer; nothing is
    // consumed.
    std::string_view Peek(std::size_t count) {
        if (m_nEnd - m_nPosition < count)
            return PeekAcrossBlocks(count);
        return {m_buffer.data() + m_nPosition, count};
    }

    // Copies up to `count` bytes to `bytes`; returns how many, fewer only at the end.
    std::size_t Read(void* bytes, std::size_t count) {
        if (m_nEnd - m_nPosition < count)
            return ReadAcrossBlocks(bytes, count);
        std::memcpy(bytes, m_buffer.data() + m_nPosition, count);
        m_nPosition += count;
        return count;
    }

    // Passes over `count` bytes; false when the input ends first.
    bool Skip(std::uint64_t count) {
        if (m_nEnd - m_nPosition < count)
            return SkipAcrossBlocks(count);
        m_nPosition += static_cast<std::size_t>(count);
        return true;
    }

    // Reads the next line into `line` and returns its length. A LF ends the line and is not
    // part of it; a CR is dropped wherever it stands; every other byte is kept up to the first
    // NUL, which is kept and ends the content: the bytes behind it are passed over. The end of
    // the input ends the last line. A length of 0 (an empty line, CRs only, or the end) means
    // there are no more lines.
    std::size_t ReadLine(CString& line);

    // The bytes read from the input and not yet consumed, for a reader that takes over from here.
    std::string_view Unread() const {
        return {m_buffer.data() + m_nPosition, m_nEnd - m_nPosition};
    }
    // True once the reader has come up short: the input has nothing more to give.
    bool AtEnd() const { return m_bAtEnd; }

private:
    std::string_view PeekAcrossBlocks(std::size_t count);
    std::size_t ReadAcrossBlocks(void* bytes, std::size_t count);
    bool SkipAcrossBlocks(std::uint64_t count);

    // Moves the unread bytes to the front and reads more behind them; false when none came.
    bool Refill();

    Reader m_read;
    std::vector<char> m_buffer;
    std::size_t m_nPosition = 0; // first unread byte
    std::size_t m_nEnd = 0;      // end of the bytes read so far
    bool m_bAtEnd = false;       // the reader has returned short: asking again could block
};
