// A copy of Vantrel.exe running under test: started, found by its converter dialog, driven by
// window messages from this process as a user's clicks and keys would drive it.
#pragma once

#include "tests/support/BuiltFileWindows.h"

#include <windows.h>

#include <string>

class RunningProgram {
public:
    // Starts `executable`, with `arguments` on its command line after the name, and waits for
    // its window "Keyboard Macro to Text Converter".
    explicit RunningProgram(const std::string& executable, const std::string& arguments = "");
    // The same with wide arguments, as Explorer passes a name outside the code page.
    RunningProgram(const std::string& executable, const std::wstring& arguments);
    // A program that is still running is ended.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    HWND Dialog() const { return m_hDialog; }
    HWND Control(int id) const { return GetDlgItem(m_hDialog, id); }

    std::string Text(int id) const { return WindowText(Control(id)); }
    void SetText(int id, const std::string& text) const;

    // Presses button `id` and waits until its command has run; FALSE when it did not return,
    // as when a message box is waiting for the user.
    BOOL Click(int id) const;
    // Presses button `id` without waiting.
    void PostClick(int id) const;

    // The program's top-level dialog titled `caption` once it shows, or null after a while.
    HWND WaitForDialog(const char* caption) const;
    // Whether `window` has gone within a while.
    BOOL WaitUntilGone(HWND window) const;
    // Whether the program has ended within a while.
    BOOL WaitForExit() const;

    // The converter dialog's window menu as the program itself sees it, one line an entry: "-"
    // for a separator, otherwise the command in hexadecimal and the text.
    std::string WindowMenu() const;
    // Drops the file `path` on the middle of control `id`, as the shell does, and waits until
    // the dialog has taken it; `path` may name several files, one a line, or none.
    void DropFile(int id, const std::wstring& path) const;
    // The same for a path in the code page.
    void DropFile(int id, const std::string& path) const;
    // Makes every file read of the program wait at the semaphore named `gate` first; FALSE when
    // the program's reads could not be found.
    BOOL GateReads(const std::string& gate) const;

    static std::string WindowText(HWND window);
    static std::string ClassName(HWND window);

private:
    HWND FindDialog(const char* caption) const;
    // Runs the probe library's `function` inside the program with `request` in its buffer, and
    // returns what the function left there.
    std::string RunProbe(const char* function, const std::string& request) const;

    PROCESS_INFORMATION m_process = {};
    HWND m_hDialog = nullptr;
};

// Polls `condition` every few milliseconds for up to a generous while (Wine under load is slow).
template <typename Condition>
BOOL WaitFor(Condition condition) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (condition())
            return TRUE;
        Sleep(20);
    }
    return FALSE;
}
