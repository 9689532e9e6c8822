#include "tests/support/FedPipe.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace {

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
        const ssize_t written = ::write(m_write, bytes.data(), bytes.size());
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (written > 0)
            bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void FedPipe::Close() {
    if (m_write >= 0)
        ::close(m_write);
    m_write = -1;
}
