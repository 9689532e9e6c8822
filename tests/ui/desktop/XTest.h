// Input as the X server delivers it, through xdotool: for windows that are not Qt's own, such as
// the GTK file chooser.
#pragma once

#include <QStringList>
#include <QWidget>

// Runs xdotool with `arguments`; FALSE when it failed.
bool Xdotool(const QStringList& arguments);

// The X window that has the focus, 0 for none.
WId ActiveWindow();

// Waits until a window that is not one of the program's Qt windows has the focus: a native
// dialog. FALSE when none came.
bool WaitForForeignWindowActive();
// Waits until `window` has the focus as the X server sees it.
bool WaitForXActive(QWidget* window);
