#include "XWindowWatch.h"

#include <X11/Xlib.h>

XWindowWatch::XWindowWatch(WId window) : m_pDisplay(XOpenDisplay(nullptr)), m_window(window) {
    if (!m_pDisplay)
        return;
    XSelectInput(m_pDisplay, m_window, StructureNotifyMask);
    XSync(m_pDisplay, False); // watched from here on
}

XWindowWatch::~XWindowWatch() {
    if (m_pDisplay)
        XCloseDisplay(m_pDisplay);
}

bool XWindowWatch::HasBeenShownAgain() {
    while (m_pDisplay && XPending(m_pDisplay) > 0) {
        XEvent event;
        XNextEvent(m_pDisplay, &event);
        if (event.type == UnmapNotify && event.xunmap.window == m_window)
            m_bUnmapped = true;
        else if (event.type == MapNotify && event.xmap.window == m_window && m_bUnmapped)
            m_bShownAgain = true;
    }
    return m_bShownAgain;
}
