// A pipe that a test feeds as a child's standard input, to make a moment without a sleep: until
// the test closes it, the child cannot have read its whole input, so a program that reads to the
// end (vantrel-convert with '-' as SOURCE) is mid-way for certain; and once Feed has given more
// than the pipe holds, the child has read the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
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

    // Feeds `bytes` a pipe's capacity at a time until `reached` holds: false when they ran out
    // first, or Feed failed.
    bool FeedUntil(std::string_view bytes, const std::function<bool()>& reached);

    // The end of the input, as the child sees it.
    void Close();

private:
    int m_read = -1;
    int m_write = -1;
    std::size_t m_nCapacity = 0;
};

// The moments at which the fault tests end a conversion that reads its source from a FedPipe,
// each made by how much of the source has been fed.
enum class FedMoment {
    FirstBytesRead,   // the tool has read from the pipe: its destination is open
    OutputBegun,      // it has written part of its output (a source larger than it reads ahead)
    AllButTheLastFed, // every byte but the last four is in the pipe
};

const char* NameOf(FedMoment moment);

// Feeds `source` up to `moment`; `outputSize` tells how much output the tool has written so far.
// False when the tool ended or stopped reading first.
bool FeedUpTo(FedMoment moment, FedPipe& input, std::string_view source,
              const std::function<std::intmax_t()>& outputSize);
