// One X window's unmapping and mapping as the X server reports them, on a connection of the
// test's own. A program that hides a window and shows it again keeps its id, and the focus may
// still be on it while it closes: only these events tell the window shown again from the one
// going away.
#pragma once

#include <QWidget>

struct _XDisplay;

class XWindowWatch {
public:
    explicit XWindowWatch(WId window);
    ~XWindowWatch();
    XWindowWatch(const XWindowWatch&) = delete;
    XWindowWatch& operator=(const XWindowWatch&) = delete;

    WId Window() const { return m_window; }
    // Whether the window has been unmapped, and mapped again after that, since the watch began.
    bool HasBeenShownAgain();

private:
    _XDisplay* m_pDisplay;
    WId m_window;
    bool m_bUnmapped = false;
    bool m_bShownAgain = false;
};
