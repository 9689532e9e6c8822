#include "XTest.h"

#include "../ProgramFixture.h"

#include <QApplication>
#include <QProcess>

namespace {

QString RunXdotool(const QStringList& arguments, bool* bSucceeded = nullptr) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    const bool bFinished = xdotool.waitForFinished();
    if (bSucceeded)
        *bSucceeded =
            bFinished && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
    return QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
}

bool IsQtWindow(WId window) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->internalWinId() == window)
            return true;
    return false;
}

} // namespace

bool Xdotool(const QStringList& arguments) {
    bool bSucceeded = false;
    RunXdotool(arguments, &bSucceeded);
    return bSucceeded;
}

WId ActiveWindow() {
    return RunXdotool({QStringLiteral("getactivewindow")}).toULongLong();
}

QString ActiveWindowName() {
    return RunXdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
}

bool WaitForForeignWindowActive() {
    return WaitFor([] {
        const WId active = ActiveWindow();
        return active != 0 && !IsQtWindow(active);
    });
}

bool WaitForXActive(QWidget* window) {
    return WaitFor([window] { return ActiveWindow() == window->winId(); });
}
