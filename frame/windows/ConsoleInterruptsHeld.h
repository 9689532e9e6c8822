// While one of these lives, Ctrl+C, Ctrl+Break and a closed console wait, and then end the
// program as they would have: the steps that put a save file in place run to their end. (The
// system ends a process whose console closes after a few seconds whatever it does.)
#pragma once

class CConsoleInterruptsHeld {
public:
    CConsoleInterruptsHeld();
    ~CConsoleInterruptsHeld();
    CConsoleInterruptsHeld(const CConsoleInterruptsHeld&) = delete;
    CConsoleInterruptsHeld& operator=(const CConsoleInterruptsHeld&) = delete;
};
