// The GTK file chooser: its titles, the focus when it closes, and the save dialog's create prompt,
// which answers before our checks run: No takes the user back to the chooser, and the converter
// dialog works afterwards.
#include "XTest.h"
#include "XWindowWatch.h"

#include "../ProgramFixture.h"

#include "res/resource.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <optional>
#include <utility>

namespace {

bool IsFileDialog(QWidget* widget) {
    return qobject_cast<QFileDialog*>(widget) != nullptr;
}
bool IsMessageBox(QWidget* widget) {
    return qobject_cast<QMessageBox*>(widget) != nullptr;
}

} // namespace

class GtkChooserTest : public ProgramTest {};

// Each Browse button's chooser is titled as on Windows, and closing it puts the focus back on
// the button, so that a key typed next does not land in Source.
TEST_F(GtkChooserTest, ChoosersAreTitledAndGiveTheFocusBackToTheirButton) {
    RunProgram("vantrel", [&](QDialog* dialog) {
        for (const auto& [button, title] :
             {std::pair{IDC_BROWSE_SOURCE, "Open"}, std::pair{IDC_BROWSE_DESTINATION, "Save As"}}) {
            auto* browse = Control<QPushButton>(dialog, button);
            ASSERT_TRUE(WaitForXActive(dialog));
            browse->setFocus();
            QString shownTitle;
            WhenModal(IsFileDialog, [&](QWidget*) {
                ASSERT_TRUE(WaitForForeignWindowActive()) << "the GTK chooser never had the focus";
                shownTitle = ActiveWindowName();
                EXPECT_TRUE(Xdotool({"key", "Escape"}));
            });
            EXPECT_TRUE(Xdotool({"key", "space"})); // pressed as a user presses the button
            EXPECT_TRUE(WaitFor([&] { return !shownTitle.isEmpty(); }));
            EXPECT_EQ(shownTitle.toStdString(), title);
            // Qt learns that its window is active again a moment after the X server says so.
            ASSERT_TRUE(WaitForXActive(dialog));
            EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == browse; }))
                << "after the " << title << " chooser the focus is on "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                : QStringLiteral("nothing"))
                       .toStdString();
        }
        dialog->reject();
    });
}

TEST_F(GtkChooserTest, NoAtTheCreatePromptReturnsToTheChooserAndLeavesTheDialogUsable) {
    const QString newFile = QString::fromStdString(PathOf("new.txt"));
    RunProgram("vantrel", [&](QDialog* dialog) {
        auto* source = Control<QLineEdit>(dialog, IDC_SOURCE);
        auto* destination = Control<QLineEdit>(dialog, IDC_DESTINATION);
        destination->setText(newFile);
        QString asked;
        QStringList reopenedOn;
        // The chooser opens again on the same X window, which may still have the focus while it
        // closes: only its being shown again says that the reopened one has it.
        std::optional<XWindowWatch> chooser;
        WhenModal(IsFileDialog, [&](QWidget*) {
            ASSERT_TRUE(WaitForForeignWindowActive()) << "the GTK chooser never had the focus";
            chooser.emplace(ActiveWindow());
            WhenModal(IsMessageBox, [&](QWidget* box) {
                asked = qobject_cast<QMessageBox*>(box)->text();
                WhenModal(IsFileDialog, [&](QWidget* again) {
                    reopenedOn = qobject_cast<QFileDialog*>(again)->selectedFiles();
                    ASSERT_TRUE(WaitFor([&] {
                        return chooser->HasBeenShownAgain() && ActiveWindow() == chooser->Window();
                    })) << "the reopened GTK chooser never had the focus";
                    EXPECT_TRUE(Xdotool({"key", "Escape"}));
                });
                qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
            });
            // Save, on the name the chooser opened with
            EXPECT_TRUE(Xdotool({"key", "Return"}));
        });
        Control<QPushButton>(dialog, IDC_BROWSE_DESTINATION)->click();
        EXPECT_TRUE(asked.contains("Do you want to create it?")) << asked.toStdString();
        EXPECT_EQ(reopenedOn.join(" ").toStdString(), newFile.toStdString());
        EXPECT_EQ(destination->text(), newFile) << "cancelled, so the field is as it was";

        // Typed keys and Esc reach the dialog again.
        ASSERT_TRUE(WaitForXActive(dialog));
        source->setFocus();
        EXPECT_TRUE(Xdotool({"type", "x"}));
        EXPECT_TRUE(WaitFor([source] { return source->text() == "x"; }));
        EXPECT_TRUE(Xdotool({"key", "Escape"}));
        if (!WaitFor([dialog] { return !dialog->isVisible(); })) {
            ADD_FAILURE() << "Esc did not end the dialog";
            dialog->close();
        }
    });
}

// Opened from the keyboard by its mnemonic while the focus is in Source, each chooser gives the
// focus to its Browse button when it closes, not back to the field.
TEST_F(GtkChooserTest, AChooserOpenedByItsMnemonicGivesTheFocusToItsButton) {
    RunProgram("vantrel", [&](QDialog* dialog) {
        for (const auto& [button, keys] :
             {std::pair{IDC_BROWSE_SOURCE, "alt+b"}, std::pair{IDC_BROWSE_DESTINATION, "alt+r"}}) {
            auto* browse = Control<QPushButton>(dialog, button);
            ASSERT_TRUE(WaitForXActive(dialog));
            Control<QLineEdit>(dialog, IDC_SOURCE)->setFocus();
            bool bShown = false;
            WhenModal(IsFileDialog, [&](QWidget*) {
                ASSERT_TRUE(WaitForForeignWindowActive()) << "the GTK chooser never had the focus";
                EXPECT_TRUE(Xdotool({"key", "Escape"}));
                bShown = true;
            });
            EXPECT_TRUE(Xdotool({"key", keys}));
            EXPECT_TRUE(WaitFor([&] { return bShown; }));
            ASSERT_TRUE(WaitForXActive(dialog));
            EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == browse; }))
                << "after " << keys << " the focus is on "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                : QStringLiteral("nothing"))
                       .toStdString();
        }
        dialog->reject();
    });
}
