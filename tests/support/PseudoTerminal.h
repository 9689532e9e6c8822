// A pseudo-terminal whose other side the test reads, as a terminal emulator would: the child
// gets Terminal() as a standard stream, the test reads what reached the screen. The terminal is
// opened from the master itself, not by its name in /dev/pts, which in a build chroot may name a
// terminal of another devpts.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <utility>

class PseudoTerminal {
public:
    // `columns`, when given, is the width the terminal tells the programs on it.
    explicit PseudoTerminal(unsigned short columns = 0) {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(m_master, 0);
        EXPECT_EQ(::unlockpt(m_master), 0);
        m_terminal = ::ioctl(m_master, TIOCGPTPEER, O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(m_terminal, 0);
        if (columns != 0)
            Resize(columns);
    }
    ~PseudoTerminal() {
        CloseTerminal();
        ::close(m_master);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int Terminal() const { return m_terminal; }
    // Once the child has the terminal, so that the screen ends when the child has gone.
    void CloseTerminal() {
        if (m_terminal >= 0)
            ::close(std::exchange(m_terminal, -1));
    }

    // What a terminal emulator does when its window is resized; the kernel sends SIGWINCH to
    // the terminal's foreground process group, if it has one.
    void Resize(unsigned short columns) {
        const winsize size{.ws_row = 24, .ws_col = columns, .ws_xpixel = 0, .ws_ypixel = 0};
        EXPECT_EQ(::ioctl(m_master, TIOCSWINSZ, &size), 0);
    }

    // Reads until the screen shows `text` after its first `from` bytes, or it ends; what it
    // shows then.
    const std::string& ReadUntil(const std::string& text, std::size_t from = 0) {
        while (m_strScreen.find(text, from) == std::string::npos && ReadMore()) {
        }
        return m_strScreen;
    }

    // Reads what came next; false once the screen has ended.
    bool ReadMore() {
        pollfd waiting{m_master, POLLIN, 0};
        if (::poll(&waiting, 1, 60000) != 1)
            return false; // a guard against a line that never comes, not a timing check
        char buffer[512];
        const ssize_t got = ::read(m_master, buffer, sizeof buffer);
        if (got <= 0)
            return false; // EIO: nobody holds the terminal any more
        m_strScreen.append(buffer, static_cast<size_t>(got));
        return true;
    }
    const std::string& Screen() const { return m_strScreen; }
    const std::string& ReadToEnd() { return ReadUntil(std::string(1, '\0')); }

private:
    int m_master = -1;
    int m_terminal = -1;
    std::string m_strScreen;
};
