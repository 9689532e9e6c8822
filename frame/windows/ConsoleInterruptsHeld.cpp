#include "frame/windows/ConsoleInterruptsHeld.h"

#include <windows.h>

namespace {
// Held by the thread that saves for as long as interrupts wait.
SRWLOCK g_saving = SRWLOCK_INIT;

// The system calls this on a thread of its own. Returning FALSE passes the event on to the next
// handler, in the end the system's own, which ends the process.
BOOL WINAPI WaitForTheSave(DWORD) {
    AcquireSRWLockShared(&g_saving);
    ReleaseSRWLockShared(&g_saving);
    return FALSE;
}
} // namespace

CConsoleInterruptsHeld::CConsoleInterruptsHeld() {
    AcquireSRWLockExclusive(&g_saving);
    SetConsoleCtrlHandler(WaitForTheSave, TRUE);
}

CConsoleInterruptsHeld::~CConsoleInterruptsHeld() {
    ReleaseSRWLockExclusive(&g_saving);
    SetConsoleCtrlHandler(WaitForTheSave, FALSE);
}
