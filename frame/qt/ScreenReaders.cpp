#include "frame/qt/ScreenReaders.h"

#include <QByteArray>
#include <QtGlobal>

void stayHeardByLaterScreenReaders() {
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", QByteArrayLiteral("1"));
}
