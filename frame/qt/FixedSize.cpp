#include "frame/qt/FixedSize.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

class FixedSizeKeeper : public QObject {
public:
    explicit FixedSizeKeeper(QObject* application) : QObject(application) {
        application->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        // The window system's own changes come spontaneous; ours come through setWindowStates.
        if (window && event->type() == QEvent::WindowStateChange && event->spontaneous() &&
            isFixedSize(*window))
            answerState(*window);
        return false;
    }

private:
    static bool isFixedSize(const QWindow& window) {
        return window.isTopLevel() && window.minimumSize() == window.maximumSize();
    }

    static QWidget* widgetOf(const QWindow& window) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == &window)
                return widget;
        return nullptr;
    }

    // Maximized: nothing may be painted until another state is configured, and the way out
    // that every compositor configures is fullscreen. Fullscreen takes the window at its size;
    // once a frame has answered it, the window asks to be normal again. Back to normal, the
    // window paints anew: a compositor takes an acknowledged state from the next frame only,
    // and until a frame comes it holds the window fullscreen and toggles its next request.
    void answerState(QWindow& window) {
        QWidget* widget = widgetOf(window);
        const Qt::WindowStates states = window.windowStates();
        if (states & Qt::WindowMaximized) {
            holdPainting(widget);
            window.setWindowStates(Qt::WindowFullScreen);
        } else if (states & Qt::WindowFullScreen) {
            releasePainting(widget);
            window.setWindowStates(Qt::WindowNoState);
        } else if (widget) {
            widget->update();
        }
    }

    void holdPainting(QWidget* widget) {
        if (widget && !m_held.contains(widget)) {
            m_held.append(widget);
            widget->setUpdatesEnabled(false);
        }
    }

    // Painted at once, held or not, so that the frame answering fullscreen goes out before the
    // request that follows it.
    void releasePainting(QWidget* widget) {
        if (!widget)
            return;
        if (m_held.removeAll(widget) > 0)
            widget->setUpdatesEnabled(true);
        widget->repaint();
    }

    QList<QPointer<QWidget>> m_held;
};

} // namespace

void keepFixedSizeWindows() {
    // The keeper goes with its application, and a test's next application gets its own.
    static QPointer<FixedSizeKeeper> keeper;
    if (!keeper && QCoreApplication::instance())
        keeper = new FixedSizeKeeper(QCoreApplication::instance());
}
