// Windows of a fixed size (their minimum size is their maximum: our dialogs and Qt's message
// boxes) kept at that size whatever the window system asks of them.
//
// A Wayland compositor may maximize or fullscreen any window, whatever its size limits (weston's
// Super+Shift+M, or the maximize button that Qt's own title bar draws on every window), and it
// expects a maximized window to take exactly the size it configured: Qt keeps the fixed size
// and answers with it, which the compositor takes for a protocol error and ends the program.
// A maximized window of ours paints nothing (a frame would answer the maximized state) and asks
// for fullscreen, which takes a smaller window as it stands (the compositor centres it); after
// one frame there, it asks to be normal again. Asking for normal at once would not do: weston
// sends no new state to a window that has not yet painted the one it acknowledged.
#pragma once

// Watches the windows of the running application; once per application, from every place that
// shows a window.
void keepFixedSizeWindows();
