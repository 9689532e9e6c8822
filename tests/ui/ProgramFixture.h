// Runs the program through the framework's entry, as `main` does, with its settings in a
// temporary XDG_CONFIG_HOME, and drives its windows from inside their modal loops: each step is
// armed before the action that opens the window, and runs once that window is the active modal
// widget (or popup), the way Qt's own tests close their message boxes.
#pragma once

#include "tests/support/TempFolder.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class CDialog;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program as `programName`, with `arguments` after the name, and runs `session`
    // on the converter dialog's window; the session ends the dialog, and the program then ends.
    void RunProgram(const std::string& programName, const std::function<void(QDialog*)>& session,
                    const std::vector<std::string>& arguments = {});

    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        WriteBytes(PathOf(name), bytes);
    }
    std::string ReadFile(const std::string& name) const { return ReadBytes(PathOf(name)); }

    TempFolder m_temporary;
    const std::filesystem::path m_folder = m_temporary.Path();
    const std::filesystem::path m_configFolder = m_folder / "config";

private:
    std::string m_savedConfigHome;
    bool m_bHadConfigHome = false;
};

// The converter dialog as the framework knows it: the program's main window.
CDialog* MainDialog();

// Runs `step` once a modal widget for which `wanted` holds is active. If none appears after a
// generous wait, the test fails and every open dialog is closed, so that the program ends.
void WhenModal(const std::function<bool(QWidget*)>& wanted,
               const std::function<void(QWidget*)>& step);
void WhenModalTitled(const QString& title, const std::function<void(QWidget*)>& step);
// The same for a popup menu.
void WhenPopup(const std::function<void(QWidget*)>& step);

// Spins the event loop until `condition` holds; FALSE when it never did.
bool WaitFor(const std::function<bool()>& condition);

template <class Widget>
Widget* Control(QWidget* dialog, int id) {
    return dialog->findChild<Widget*>(QString::number(id));
}

// Shows `dialog` as the active window, as a user's click would, so that its shortcuts work.
void Activate(QWidget* dialog);

inline const QString ConverterTitle = QStringLiteral("Keyboard Macro to Text Converter");
