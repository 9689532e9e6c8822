// Keys and focus as the X server has them, through xdotool: for keys that must come the way the
// server delivers them, and for windows that are not Qt's own, such as the GTK file chooser.
#pragma once

#include <QStringList>
#include <QWidget>

// Runs xdotool with `arguments`; false when it failed.
bool Xdotool(const QStringList& arguments);

// The X window that has the focus, 0 for none.
WId ActiveWindow();
// The title of the X window that has the focus.
QString ActiveWindowName();

// Waits until a window that is not one of the program's Qt windows has the focus: a native
// dialog. False when none came.
bool WaitForForeignWindowActive();
// Waits until `window` has the focus as the X server sees it.
bool WaitForXActive(QWidget* window);
