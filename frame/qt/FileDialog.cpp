// CFileDialog on QFileDialog. OFN_FILEMUSTEXIST is Qt's ExistingFile mode and
// OFN_OVERWRITEPROMPT its overwrite question; the flags that Qt lacks are checked when the user
// confirms, before the dialog closes, as the Windows dialog does. As there, a save dialog always
// refuses a folder that does not exist, whatever the flags, the dialogs are titled "Open" and
// "Save As" (and their prompts with them), and the focus goes back where it was when one closes.
#include "frame/FileDialog.h"

#include "frame/WinThread.h"
#include "frame/qt/DialogWindow.h"
#include "frame/qt/Text.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

namespace {

class FileDialogWindow : public QFileDialog {
public:
    // The result of a run whose choice was refused after a native chooser had answered.
    static constexpr int chooseAgain = 2;

    FileDialogWindow(QWidget* owner, UINT flags) : QFileDialog(owner), m_nFlags(flags) {}

    void accept() override {
        const QFileInfo chosen(selectedFiles().value(0));
        if (chosen.isDir() || acceptable(chosen)) {
            QFileDialog::accept();
            return;
        }
        // Qt's own dialog stays open on the refused choice. A native chooser (the GTK one, which
        // QFileDialog shows in place of itself) ends its run when it answers, so the run ends here
        // too, to be started again on that choice; left running, the invisible dialog would keep
        // its owner blocked for good.
        if (testAttribute(Qt::WA_DontShowOnScreen))
            done(chooseAgain);
    }

    // Runs the dialog until the user confirms a choice that passes the checks, or cancels.
    bool run() {
        int result = exec();
        while (result == chooseAgain) {
            selectFile(selectedFiles().value(0));
            result = exec();
        }
        return result == Accepted;
    }

private:
    bool acceptable(const QFileInfo& chosen) {
        const QString name = QDir::toNativeSeparators(chosen.filePath());
        const bool bPathMustExist = (m_nFlags & OFN_PATHMUSTEXIST) || acceptMode() == AcceptSave;
        if (bPathMustExist && !chosen.dir().exists()) {
            QMessageBox::warning(
                this, windowTitle(),
                tr("%1\nPath does not exist.\nCheck the path and try again.").arg(name));
            return false;
        }
        if ((m_nFlags & OFN_CREATEPROMPT) && !chosen.exists())
            return QMessageBox::question(
                       this, windowTitle(),
                       tr("%1 does not exist.\nDo you want to create it?").arg(name)) ==
                   QMessageBox::Yes;
        return true;
    }

    UINT m_nFlags;
};

// "Description|pattern|...||" to Qt's "Description (pattern)" entries. Windows' "*.*" matches
// every name, with a dot or without, which is Qt's "*".
QStringList nameFilters(const CString& filter) {
    const QStringList parts = toQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype index = 0; index + 1 < parts.size() && !parts[index].isEmpty(); index += 2) {
        QStringList patterns = parts[index + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        QString description = parts[index];
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
            description.truncate(description.lastIndexOf(QLatin1Char('(')));
        filters.append(description.trimmed() + QStringLiteral(" (") +
                       patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters;
}

} // namespace

int CFileDialog::DoModal() {
    FileDialogWindow dialog(DialogWindow::of(m_pParentWnd ? m_pParentWnd : AfxGetMainWnd()),
                            m_ofn.Flags);
    dialog.setWindowTitle(m_bOpenFileDialog ? QFileDialog::tr("Open") : QFileDialog::tr("Save As"));
    if (m_bOpenFileDialog) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(m_ofn.Flags & OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(m_ofn.Flags & OFN_OVERWRITEPROMPT));
    }
    const QStringList filters = nameFilters(m_strFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(
            filters.value(static_cast<qsizetype>(m_ofn.nFilterIndex) - 1, filters.first()));
    }
    if (!m_strDefaultExtension.IsEmpty())
        dialog.setDefaultSuffix(toQString(m_strDefaultExtension));
    if (!m_strFileName.IsEmpty())
        dialog.selectFile(toQString(m_strFileName));
    // The chooser leaves the focus on the owner's first control when it closes, which is not
    // where the user was; the button that opened it is, as on Windows.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const bool bConfirmed = dialog.run();
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
    if (!bConfirmed)
        return IDCANCEL;
    m_strPathName = toCString(dialog.selectedFiles().value(0));
    if (!filters.isEmpty())
        m_ofn.nFilterIndex = static_cast<UINT>(filters.indexOf(dialog.selectedNameFilter()) + 1);
    return IDOK;
}
