// The program's name as the desktop shows it, the Name of its desktop entry (the build's project
// name). Windows shows the executable's file name there, which on Linux is the lower-case command.
#pragma once

#include <QString>

inline QString programDisplayName() {
    return QStringLiteral(VANTREL_DISPLAY_NAME);
}
