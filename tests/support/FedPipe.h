// A pipe that a test feeds as a child's standard input, to make a moment without a sleep: until
// the test closes it, the child cannot have read its whole input, so a program that reads to the
// end (vantrel-convert with '-' as SOURCE) is mid-way for certain; and once Feed has given more
// than the pipe holds, the child has read the rest.
#pragma once

#include <cstddef>
#include <string_view>

class FedPipe {
public:
    FedPipe();
    ~FedPipe();
    FedPipe(const FedPipe&) = delete;
    FedPipe& operator=(const FedPipe&) = delete;

    // The end the child reads, for ChildStreams::inputDescriptor; closed here by CloseReadEnd
    // once the child holds its own.
    int ReadEnd() const { return m_read; }
    void CloseReadEnd();

    // The most the pipe holds unread.
    std::size_t Capacity() const { return m_nCapacity; }

    // Writes all of `bytes`. When it returns true, the child has read all but at most Capacity()
    // of what was fed so far. False when the child went away, or took none of it for a minute.
    bool Feed(std::string_view bytes);

    // The end of the input, as the child sees it.
    void Close();

private:
    int m_read = -1;
    int m_write = -1;
    std::size_t m_nCapacity = 0;
};
