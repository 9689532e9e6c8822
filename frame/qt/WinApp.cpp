// The application on Qt Widgets: the entry makes the QApplication; the profile is an INI file
// through QSettings.
#include "frame/WinApp.h"

#include "frame/qt/DialogWindow.h"
#include "frame/qt/DisplayName.h"
#include "frame/qt/FixedSize.h"
#include "frame/qt/Icons.h"
#include "frame/qt/ResourceTable.h"
#include "frame/qt/ScreenReaders.h"
#include "frame/qt/Text.h"
#include "res/HelpText.h"

#include <QApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace {

// $XDG_CONFIG_HOME (by default ~/.config), then the organisation's folder, then <app>.ini.
QString profilePath(const CString& registryKey, const CString& appName) {
    QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!registryKey.IsEmpty())
        path += QLatin1Char('/') + toQString(registryKey);
    return path + QLatin1Char('/') + toQString(appName) + QStringLiteral(".ini");
}

QString profileKey(const char* section, const char* entry) {
    return toQString(section) + QLatin1Char('/') + toQString(entry);
}

// QSettings waits for its lock file without end, and a lock that can never be taken (a folder of
// that name, or a stale lock in a folder that cannot be written) would hang the program as it
// exits; settings not stored are the lesser harm. A lock that cannot be made at all (no folder
// yet) is for QSettings to meet. The probe's lock is gone again when QSettings takes its own, so
// another instance may slip in between: it holds the lock for a moment only.
bool profileLockHeld(const QString& path) {
    constexpr int patienceMilliseconds = 1000;
    QLockFile lock(path + QStringLiteral(".lock"));
    return !lock.tryLock(patienceMilliseconds) && lock.error() == QLockFile::LockFailedError;
}

} // namespace

CString CWinApp::GetProfileStringA(const char* section, const char* entry,
                                   const char* defaultValue) {
    const QSettings profile(profilePath(m_strRegistryKey, m_strAppName), QSettings::IniFormat);
    const QVariant value = profile.value(profileKey(section, entry));
    return value.isValid() ? toCString(value.toString()) : CString(defaultValue);
}

BOOL CWinApp::WriteProfileStringA(const char* section, const char* entry, const char* value) {
    const QString path = profilePath(m_strRegistryKey, m_strAppName);
    if (profileLockHeld(path))
        return FALSE;
    QSettings profile(path, QSettings::IniFormat);
    profile.setValue(profileKey(section, entry), toQString(value));
    profile.sync();
    return profile.status() == QSettings::NoError;
}

HICON CWinApp::LoadIconA(UINT id) const {
    return loadIcon(id);
}

void CWinApp::OnHelp() {
    QMessageBox::information(DialogWindow::of(m_pMainWnd), programDisplayName(),
                             QString::fromUtf8(helpText));
}

int AfxWinMain(int argc, char* argv[]) {
    CWinApp* application = AfxGetApp();
    if (!application)
        return 1;
    std::optional<QApplication> qtApplication;
    if (!QApplication::instance()) {
        stayHeardByLaterScreenReaders();
        qtApplication.emplace(argc, argv);
    }
    keepFixedSizeWindows();
    QGuiApplication::setDesktopFileName(QString::fromUtf8(DesktopEntryName()));
    if (application->m_strAppName.IsEmpty() && argc > 0)
        application->m_strAppName =
            toCString(QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName());
    // What is left once QApplication has taken its own options out.
    if (argc > 1)
        application->m_arguments.assign(argv + 1, argv + argc);
    if (!application->InitInstance())
        return 0;
    return QApplication::exec();
}
