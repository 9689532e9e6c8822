// Being heard by a screen reader that starts after the program.
//
// Qt 6.4's AT-SPI bridge asks whether accessibility is on (org.a11y.Status IsEnabled or
// ScreenReaderEnabled) once, when the accessibility bus's launcher is first seen on the session
// bus, and never again: started in a desktop session where no screen reader has run yet, the
// program stays off the accessibility bus for good, and an Orca started later finds no window
// of ours. Qt offers one way out, its "always on" switch, which makes the bridge join the
// accessibility bus wherever the launcher runs, as GTK's bridge always does. Joining costs a
// connection to that bus and little else: without a screen reader listening, the registry
// forwards our events to no one.
#pragma once

// Before the QApplication is made; a switch the user has set either way is left as it is.
void stayHeardByLaterScreenReaders();
