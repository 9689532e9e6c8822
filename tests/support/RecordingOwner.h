// The owner the converter reports to, in tests: a thread object whose main window records the
// message boxes it is asked to show instead of showing them. Only the standard library and the
// framework's core: the fuzzers use it too.
#pragma once

#include "frame/WinThread.h"
#include "frame/Wnd.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct ShownMessage {
    std::string text;
    std::string caption;
    UINT type;

    friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

inline void PrintTo(const ShownMessage& message, std::ostream* out) {
    *out << '"' << message.text << "\" caption \"" << message.caption << "\" type " << message.type;
}

class CRecordingWnd : public CWnd {
public:
    int MessageBoxA(const char* text, const char* caption, UINT type) override {
        m_messages.push_back({text, caption ? caption : "(null)", type});
        return IDOK;
    }

    std::vector<ShownMessage> m_messages;
};

// The current thread's main window is the recorder for as long as this lives.
class RecordingOwner {
public:
    RecordingOwner() { m_thread.m_pMainWnd = &m_window; }

    // The boxes shown since the last call.
    std::vector<ShownMessage> TakeMessages() { return std::exchange(m_window.m_messages, {}); }

private:
    CRecordingWnd m_window;
    CWinThread m_thread;
};
