// Static message maps: each class that handles messages lists them in a table from message (and,
// for WM_COMMAND, the command id and its notification code) to handler, and a class's table
// continues in its base class's. A control's notifications share its id, so the code tells them
// apart: a button's click is BN_CLICKED, an edit field's change of text EN_CHANGE. The macros build
// the table in the class's own scope, so handlers may be protected or private:
//
//   class CMyDialog : public CDialog { ... DECLARE_MESSAGE_MAP() };
//
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//   ON_WM_PAINT()
//   ON_BN_CLICKED(IDC_START, OnStart)
//   END_MESSAGE_MAP()
#pragma once

#include "frame/Types.h"
#include "frame/WindowConstants.h"

class CCmdTarget;

struct MessageMapEntry {
    UINT message;    // WM_*; a zero message ends the table
    UINT notifyCode; // for WM_COMMAND only: the control's notification; 0 for a menu command
    UINT commandId;  // for WM_COMMAND only: the control or menu command
    LRESULT (*handler)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);
};

struct MessageMap {
    const MessageMap* (*baseMap)(); // null for the root of the chain
    const MessageMapEntry* entries;
};

// CCmdTarget: an object with a message map.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // Runs the first handler that this object's map chain has for `message` (and, for
    // WM_COMMAND, the command in the low word of `wParam` with the notification code in the high
    // word), storing its result in `result`. FALSE when the chain has none. A WM_COMMAND without
    // a control (`lParam` 0) is a menu command or an accelerator, whose code counts as 0.
    BOOL OnCmdMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

protected:
    static const MessageMap* GetThisMessageMap();
    virtual const MessageMap* GetMessageMap() const { return GetThisMessageMap(); }
};

// clang-format off
#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const MessageMap* GetThisMessageMap();                                                  \
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const MessageMap* theClass::GetThisMessageMap() {                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                                          \
            {0, 0, 0, nullptr}};                                                                   \
        static const MessageMap map = {&TheBaseClass::GetThisMessageMap, entries};                 \
        return &map;                                                                               \
    }
// clang-format on

// WM_COMMAND with notification `code` from control `id`: void handler().
#define ON_CONTROL(code, id, handler)                                                              \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id),                                   \
     [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                                           \
         static_cast<ThisClass*>(target)->handler();                                               \
         return 0;                                                                                 \
     }},

// Menu command (or accelerator, or default button) `id`: void handler().
#define ON_COMMAND(id, handler) ON_CONTROL(0, id, handler)

// A push button's click.
#define ON_BN_CLICKED(id, handler) ON_CONTROL(BN_CLICKED, id, handler)

// WM_SYSCOMMAND: void OnSysCommand(UINT id, LPARAM lParam).
#define ON_WM_SYSCOMMAND()                                                                         \
    {WM_SYSCOMMAND, 0, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT {        \
         static_cast<ThisClass*>(target)->OnSysCommand(static_cast<UINT>(wParam), lParam);         \
         return 0;                                                                                 \
     }},

// WM_PAINT: void OnPaint().
#define ON_WM_PAINT()                                                                              \
    {WM_PAINT, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                           \
         static_cast<ThisClass*>(target)->OnPaint();                                               \
         return 0;                                                                                 \
     }},

// WM_TIMER: void OnTimer(UINT id), for the timer that SetTimer started under `id`.
#define ON_WM_TIMER()                                                                              \
    {WM_TIMER, 0, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM) -> LRESULT {                    \
         static_cast<ThisClass*>(target)->OnTimer(static_cast<UINT>(wParam));                      \
         return 0;                                                                                 \
     }},

// WM_QUERYDRAGICON: HCURSOR OnQueryDragIcon(), the cursor shown while the minimised window is
// dragged.
#define ON_WM_QUERYDRAGICON()                                                                      \
    {WM_QUERYDRAGICON, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                   \
         return reinterpret_cast<LRESULT>(static_cast<ThisClass*>(target)->OnQueryDragIcon());     \
     }},
