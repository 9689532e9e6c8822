// Words for the terminal when a signal ends the program (SIGINT, SIGTERM, SIGHUP, SIGXFSZ; on
// Windows Ctrl+C, Ctrl+Break and a closed console): written on standard error just before it
// ends, so that a line drawn over itself, such as a progress line, does not stay on the screen.
// While one lives, those signals are watched even when no file is being saved; one at a time.
#pragma once

#include <cstddef>
#include <string_view>

class CSignalFarewell {
public:
    CSignalFarewell();
    ~CSignalFarewell();
    CSignalFarewell(const CSignalFarewell&) = delete;
    CSignalFarewell& operator=(const CSignalFarewell&) = delete;

    // Replaces the words: at most `mostBytes` of them are kept, and none allocates.
    static constexpr std::size_t mostBytes = 512;
    void Say(std::string_view text);
};
