// The dialogs open centred with the frame that the window manager gives them: the converter
// dialog on the screen, the About box over the converter dialog.
#include "../ProgramFixture.h"

#include "frame/Dialog.h"
#include "frame/WindowConstants.h"
#include "res/resource.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Within a pixel each way, for a frame of an odd size.
bool CentredOn(QWidget* window, const QPoint& centre) {
    return (window->frameGeometry().center() - centre).manhattanLength() <= 2;
}

bool Framed(QWidget* window) {
    return window->frameGeometry() != window->geometry();
}

} // namespace

class CentringTest : public ProgramTest {};

TEST_F(CentringTest, DialogsAreCentredWithTheirFrames) {
    RunProgram("vantrel", [](QDialog* dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        ASSERT_TRUE(WaitFor([dialog] { return Framed(dialog); })) << "no window manager";
        const QPoint screenCentre = dialog->screen()->availableGeometry().center();
        EXPECT_TRUE(WaitFor([&] { return CentredOn(dialog, screenCentre); }))
            << "frame centred at " << dialog->frameGeometry().center().x() << ", "
            << dialog->frameGeometry().center().y();

        bool bAboutShown = false;
        WhenModalTitled("About Vantrel", [&](QWidget* about) {
            bAboutShown = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(about));
            EXPECT_TRUE(WaitFor([about] { return Framed(about); }));
            const QPoint ownerCentre = dialog->frameGeometry().center();
            EXPECT_TRUE(WaitFor([&] { return CentredOn(about, ownerCentre); }))
                << "frame centred at " << about->frameGeometry().center().x() << ", "
                << about->frameGeometry().center().y();
            Control<QPushButton>(about, IDOK)->click();
        });
        MainDialog()->SendMessageA(WM_SYSCOMMAND, IDM_ABOUT, 0);
        EXPECT_TRUE(bAboutShown);
        dialog->close();
    });
}
