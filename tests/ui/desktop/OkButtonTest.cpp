// The OK buttons of the About box and of a message box under the GTK theme that desktops give Qt
// programs: both with an icon or both without, as the desktop's style has dialog buttons.
#include "../ProgramFixture.h"

#include "frame/Dialog.h"
#include "frame/WindowStyles.h"
#include "res/resource.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

class OkButtonTest : public ProgramTest {};

TEST_F(OkButtonTest, AboutBoxAndMessageBoxShowTheirOkButtonsAlike) {
    RunProgram("vantrel", [](QDialog* dialog) {
        bool bAboutHasIcon = false;
        bool bBoxHasIcon = false;
        WhenModalTitled(QStringLiteral("About Vantrel"), [&](QWidget* about) {
            auto* ok = about->findChild<QPushButton*>(QString::number(IDOK));
            ASSERT_NE(ok, nullptr);
            bAboutHasIcon = !ok->icon().isNull();
            ok->click();
        });
        MainDialog()->SendMessageA(WM_SYSCOMMAND, IDM_ABOUT, 0);
        WhenModalTitled(QStringLiteral("Error"), [&](QWidget* box) {
            QAbstractButton* ok = qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok);
            ASSERT_NE(ok, nullptr);
            bBoxHasIcon = !ok->icon().isNull();
            ok->click();
        });
        MainDialog()->MessageBoxA("Source File x not found !", "Error", MB_ICONERROR);
        EXPECT_EQ(bAboutHasIcon, bBoxHasIcon);
        EXPECT_EQ(bAboutHasIcon,
                  dialog->style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons) != 0);
        dialog->close();
    });
}
