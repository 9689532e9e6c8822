#include "ProgramFixture.h"

#include "frame/Dialog.h"
#include "frame/WinApp.h"
#include "ui/ConverterApp.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {

// A guard against a dialog that never comes, not a timing check: a loaded machine may be slow.
constexpr int patienceMilliseconds = 60000;
// A session still running by then waits for an answer that was lost, such as a key that reached
// no window: every window it opened is closed, so that the program ends and the test fails
// rather than hanging until ctest's limit.
constexpr int sessionMilliseconds = 3 * patienceMilliseconds;

void CloseEveryDialog() {
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
}

void WhenActive(QWidget* (*active)(), const std::function<bool(QWidget*)>& wanted,
                const std::function<void(QWidget*)>& step, const char* what) {
    auto* poll = new QTimer(qApp);
    const QDeadlineTimer deadline(patienceMilliseconds);
    QObject::connect(poll, &QTimer::timeout, [=] {
        QWidget* widget = active();
        if (widget && wanted(widget)) {
            poll->stop();
            poll->deleteLater();
            step(widget);
        } else if (deadline.hasExpired()) {
            poll->stop();
            poll->deleteLater();
            QWidget* modal = QApplication::activeModalWidget();
            ADD_FAILURE() << "no such " << what << " appeared; the active modal window is "
                          << (modal ? modal->metaObject()->className() : "none") << " \""
                          << (modal ? modal->windowTitle().toStdString() : "") << "\"";
            CloseEveryDialog();
        }
    });
    poll->start(10);
}

} // namespace

void ProgramTest::SetUp() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    m_bHadConfigHome = configHome != nullptr;
    m_savedConfigHome = configHome ? configHome : "";
    setenv("XDG_CONFIG_HOME", m_configFolder.c_str(), 1);
}

void ProgramTest::TearDown() {
    if (m_bHadConfigHome)
        setenv("XDG_CONFIG_HOME", m_savedConfigHome.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

void ProgramTest::RunProgram(const std::string& programName,
                             const std::function<void(QDialog*)>& session,
                             const std::vector<std::string>& arguments) {
    CConverterApp application;
    bool bSessionRan = false;
    QTimer limit;
    bool bOverLimit = false;
    QObject::connect(&limit, &QTimer::timeout, [&] {
        if (!bOverLimit)
            ADD_FAILURE() << "the session did not end within " << sessionMilliseconds / 1000
                          << " s; every window it opened is closed";
        bOverLimit = true;
        limit.start(100); // and again, for a window that opens as another closes
        CloseEveryDialog();
    });
    limit.start(sessionMilliseconds);
    WhenModalTitled(ConverterTitle, [&](QWidget* window) {
        bSessionRan = true;
        auto* dialog = qobject_cast<QDialog*>(window);
        session(dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the session left the converter dialog open";
            dialog->done(QDialog::Rejected);
        }
    });
    std::vector<std::string> commandLine = {programName};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : commandLine)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    EXPECT_EQ(AfxWinMain(static_cast<int>(commandLine.size()), argv.data()), 0);
    EXPECT_TRUE(bSessionRan);
}

CDialog* MainDialog() {
    return dynamic_cast<CDialog*>(AfxGetMainWnd());
}

void WhenModal(const std::function<bool(QWidget*)>& wanted,
               const std::function<void(QWidget*)>& step) {
    WhenActive(&QApplication::activeModalWidget, wanted, step, "modal window");
}

void WhenModalTitled(const QString& title, const std::function<void(QWidget*)>& step) {
    WhenModal([title](QWidget* widget) { return widget->windowTitle() == title; }, step);
}

void WhenPopup(const std::function<void(QWidget*)>& step) {
    WhenActive(
        &QApplication::activePopupWidget, [](QWidget*) { return true; }, step, "popup");
}

bool WaitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, patienceMilliseconds);
}

void Activate(QWidget* dialog) {
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
}
