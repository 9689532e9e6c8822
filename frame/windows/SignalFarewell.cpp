#include "frame/SignalFarewell.h"

#include <windows.h>

#include <algorithm>
#include <mutex>

namespace {

// The console calls the handler on a thread of its own; the program ends when it returns.
std::mutex g_mutex;
char g_farewell[CSignalFarewell::mostBytes];
DWORD g_nFarewellLength = 0;

BOOL WINAPI SayFarewell(DWORD) {
    const std::lock_guard lock(g_mutex);
    DWORD written = 0;
    if (g_nFarewellLength > 0)
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), g_farewell, g_nFarewellLength, &written, nullptr);
    return FALSE; // the next handler, in the end the system's, ends the program
}

} // namespace

CSignalFarewell::CSignalFarewell() {
    SetConsoleCtrlHandler(SayFarewell, TRUE);
}

CSignalFarewell::~CSignalFarewell() {
    SetConsoleCtrlHandler(SayFarewell, FALSE);
    Say({});
}

void CSignalFarewell::Say(std::string_view text) {
    const std::lock_guard lock(g_mutex);
    g_nFarewellLength = static_cast<DWORD>(std::min(text.size(), sizeof g_farewell));
    std::copy_n(text.data(), g_nFarewellLength, g_farewell);
}
