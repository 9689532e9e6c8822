// The window menu: its standard entries, the About entry appended by the converter dialog, and
// the About box that its commands open.
#include "ProgramFixture.h"

#include "frame/Dialog.h"
#include "frame/WindowConstants.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

const QString aboutTitle = QStringLiteral("About Vantrel");

QStringList LabelTexts(QWidget* dialog) {
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    return texts;
}

// Arms the About box's checks; `seen` counts the boxes that appeared.
void ExpectAboutBoxOver(QDialog* converter, int& seen) {
    WhenModalTitled(aboutTitle, [converter, &seen](QWidget* about) {
        ++seen;
        EXPECT_EQ(about->parentWidget(), converter);
        EXPECT_EQ(LabelTexts(about),
                  (QStringList{"Vantrel Version 1.01", "Macro files to text and back"}));
        bool bHasIcon = false;
        for (QLabel* label : about->findChildren<QLabel*>()) {
            bHasIcon = bHasIcon || !label->pixmap().isNull();
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        }
        EXPECT_TRUE(bHasIcon);
        EXPECT_LE((about->geometry().center() - converter->geometry().center()).manhattanLength(),
                  2)
            << "centred over the converter dialog";
        auto* ok = about->findChild<QPushButton*>(QString::number(IDOK));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), "OK");
        EXPECT_TRUE(ok->isDefault());
        ok->click();
    });
}

} // namespace

class WindowMenuTest : public ProgramTest {};

TEST_F(WindowMenuTest, EndsWithASeparatorAndTheAboutEntry) {
    RunProgram("vantrel", [](QDialog* dialog) {
        auto* menu = dialog->findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> entries = menu->actions();
        ASSERT_EQ(entries.size(), 4);
        EXPECT_EQ(entries[0]->text(), "Mi&nimize");
        EXPECT_EQ(entries[1]->text(), "&Close");
        EXPECT_TRUE(entries[2]->isSeparator());
        EXPECT_EQ(entries[3]->text(), "&About Vantrel...");
        dialog->close();
    });
}

TEST_F(WindowMenuTest, CommandsOfTheAboutEntryOpenTheAboutBox) {
    RunProgram("vantrel", [](QDialog* dialog) {
        int seen = 0;
        for (UINT command : {0x0010u, 0x0013u, 0x001Fu}) {
            ExpectAboutBoxOver(dialog, seen);
            MainDialog()->SendMessageA(WM_SYSCOMMAND, command, 0);
        }
        EXPECT_EQ(seen, 3);
        // The next command up is not the About entry's.
        MainDialog()->SendMessageA(WM_SYSCOMMAND, 0x0020, 0);
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);
        dialog->close();
    });
}

TEST_F(WindowMenuTest, AltSpaceOpensTheMenuWhoseAboutEntryOpensTheAboutBox) {
    RunProgram("vantrel", [](QDialog* dialog) {
        Activate(dialog);
        int seen = 0;
        WhenPopup([](QWidget* menu) { QTest::keyClick(menu, Qt::Key_A); });
        ExpectAboutBoxOver(dialog, seen);
        QTest::keyClick(dialog, Qt::Key_Space, Qt::AltModifier);
        EXPECT_EQ(seen, 1);
        dialog->close();
    });
}

TEST_F(WindowMenuTest, RightClickOpensTheMenuAndMinimizeMinimizes) {
    RunProgram("vantrel", [](QDialog* dialog) {
        QWidget* shownMenu = nullptr;
        WhenPopup([&shownMenu](QWidget* menu) {
            shownMenu = menu;
            QTest::keyClick(menu, Qt::Key_N);
        });
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5),
                                     dialog->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(dialog, &rightClick);
        EXPECT_EQ(shownMenu, dialog->findChild<QMenu*>());
        EXPECT_TRUE(WaitFor([dialog] { return dialog->isMinimized(); }));
        EXPECT_TRUE(MainDialog()->IsIconic());
        dialog->close();
    });
}

// A screen reader or a switch device presses an entry through its accessible action, which
// triggers it without the click or the key that ends the menu otherwise.
TEST_F(WindowMenuTest, AnEntryPressedThroughItsAccessibleActionRunsItsCommand) {
    RunProgram("vantrel", [](QDialog* dialog) {
        int seen = 0;
        WhenPopup([](QWidget* menu) {
            QAccessibleInterface* about = QAccessible::queryAccessibleInterface(menu)->child(3);
            ASSERT_NE(about, nullptr);
            EXPECT_EQ(about->text(QAccessible::Name), "About Vantrel...");
            about->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        });
        ExpectAboutBoxOver(dialog, seen);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5),
                                     dialog->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(dialog, &rightClick);
        EXPECT_EQ(seen, 1);
        EXPECT_FALSE(dialog->findChild<QMenu*>()->isVisible());
        dialog->close();
    });
}
