/*
 * Feeds a pipe in measured amounts, so that how far its reader has come follows from what was
 * written. Feed waits for room and writes, FeedUntil repeats it in pieces with a check between
 * them, and FeedUpTo picks the amount for each moment. The read end must be closed here once the
 * child has its copy, or a child that ended would show only as a pipe without room.
 */
#include "tests/support/FedPipe.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Limits each wait for room, not a whole Feed.
constexpr int patienceMilliseconds = 60000;

} // namespace

FedPipe::FedPipe() {
    // A child that ends early makes Feed fail instead of ending the test program.
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    m_read = ends[0];
    m_write = ends[1];
    ::fcntl(m_write, F_SETFL, O_NONBLOCK);
    m_nCapacity = static_cast<std::size_t>(::fcntl(m_write, F_GETPIPE_SZ));
}

FedPipe::~FedPipe() {
    CloseReadEnd();
    Close();
}

void FedPipe::CloseReadEnd() {
    if (m_read >= 0)
        ::close(m_read);
    m_read = -1;
}

bool FedPipe::Feed(std::string_view bytes) {
    while (!bytes.empty()) {
        pollfd room{m_write, POLLOUT, 0};
        if (::poll(&room, 1, patienceMilliseconds) != 1)
            return false;
        // A non-blocking write may take only a part, and the loop goes on with the rest. When the
        // reader is gone, poll returns 1 as well, and this write fails with EPIPE.
        const ssize_t written = ::write(m_write, bytes.data(), bytes.size());
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (written > 0)
            bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool FedPipe::FeedUntil(std::string_view bytes, const std::function<bool()>& reached) {
    // Checked again after the last piece, so a goal reached only then still counts.
    while (!reached()) {
        if (bytes.empty() || !Feed(bytes.substr(0, m_nCapacity)))
            return false;
        bytes.remove_prefix(std::min(bytes.size(), m_nCapacity));
    }
    return true;
}

void FedPipe::Close() {
    if (m_write >= 0)
        ::close(m_write);
    m_write = -1;
}

const char* NameOf(FedMoment moment) {
    switch (moment) {
    case FedMoment::FirstBytesRead:
        return "with its first bytes read";
    case FedMoment::OutputBegun:
        return "with part of its output written";
    case FedMoment::AllButTheLastFed:
        return "with all but the last bytes fed";
    }
    return "";
}

bool FeedUpTo(FedMoment moment, FedPipe& input, std::string_view source,
              const std::function<std::intmax_t()>& outputSize) {
    // Needs a source of at least four bytes, as the subtraction is unsigned.
    const std::string_view allButTheLast = source.substr(0, source.size() - 4);
    switch (moment) {
    case FedMoment::FirstBytesRead:
        // With a capacity of 65536, 131072 bytes are fed and at most 65536 can be waiting, so at
        // least 65536 were read. This holds only for a source longer than the capacity.
        return input.Feed(source.substr(0, 2 * input.Capacity()));
    case FedMoment::OutputBegun:
        return input.FeedUntil(allButTheLast, [&] { return outputSize() > 0; });
    case FedMoment::AllButTheLastFed:
        return input.Feed(allButTheLast);
    }
    return false;
}
