#include "RunningProgram.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {
constexpr const char* converterCaption = "Keyboard Macro to Text Converter";
constexpr UINT waitMilliseconds = 20000;
} // namespace

std::string BuiltProgram() {
    std::string path = VANTREL_EXE;
    if (!path.empty() && path.front() == '/')
        path.insert(0, "Z:");
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

RunningProgram::RunningProgram(const std::string& executable) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    std::string commandLine = "\"" + executable + "\"";
    if (!CreateProcessA(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &m_process))
        throw std::runtime_error("cannot start " + executable);
    WaitFor([&] { return (m_hDialog = FindDialog(converterCaption)) != nullptr; });
    if (!m_hDialog)
        throw std::runtime_error("no window \"" + std::string(converterCaption) + "\"");
}

RunningProgram::~RunningProgram() {
    if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process.hProcess, 1);
        WaitForSingleObject(m_process.hProcess, waitMilliseconds);
    }
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
}

void RunningProgram::SetText(int id, const std::string& text) const {
    SendMessageA(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

BOOL RunningProgram::Click(int id) const {
    DWORD_PTR result;
    return SendMessageTimeoutA(Control(id), BM_CLICK, 0, 0, SMTO_NORMAL, waitMilliseconds,
                               &result) != 0;
}

void RunningProgram::PostClick(int id) const {
    PostMessageA(Control(id), BM_CLICK, 0, 0);
}

HWND RunningProgram::WaitForDialog(const char* caption) const {
    HWND dialog = nullptr;
    WaitFor([&] { return (dialog = FindDialog(caption)) != nullptr; });
    return dialog;
}

BOOL RunningProgram::WaitUntilGone(HWND window) const {
    return WaitFor([&] { return !IsWindow(window); });
}

BOOL RunningProgram::WaitForExit() const {
    return WaitForSingleObject(m_process.hProcess, waitMilliseconds) == WAIT_OBJECT_0;
}

// GetWindowTextA would not ask a window of another process for its text: an edit field's
// would always be empty.
std::string RunningProgram::WindowText(HWND window) {
    std::vector<char> text(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0) + 1);
    const LRESULT length =
        SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return std::string(text.data(), length);
}

std::string RunningProgram::ClassName(HWND window) {
    char name[256];
    const int length = GetClassNameA(window, name, sizeof name);
    return std::string(name, length);
}

HWND RunningProgram::FindDialog(const char* caption) const {
    for (HWND window = nullptr; (window = FindWindowExA(nullptr, window, "#32770", caption));) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId == m_process.dwProcessId && IsWindowVisible(window))
            return window;
    }
    return nullptr;
}
