// The converter dialog minimised: its own WM_PAINT handler, reached through its message map,
// erases the window with WM_ICONERASEBKGND and draws the program's icon centred in it.
#include "ProgramFixture.h"

#include "frame/Dialog.h"

#include <QIcon>
#include <QImage>

using PaintTest = ProgramTest;

TEST_F(PaintTest, MinimisedDialogDrawsItsIconCentred) {
    QImage painted;
    QColor background;
    RunProgram("vantrel", [&](QDialog* dialog) {
        dialog->showMinimized();
        ASSERT_TRUE(WaitFor([dialog] { return dialog->isMinimized(); }));
        EXPECT_TRUE(MainDialog()->IsIconic());
        // The window's own painting, without the controls that lie over its middle.
        painted = QImage(dialog->size(), QImage::Format_ARGB32);
        painted.fill(Qt::transparent);
        dialog->render(&painted, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        background = dialog->palette().window().color();
        dialog->done(IDCANCEL);
    });
    ASSERT_FALSE(painted.isNull());
    const int size = CDialog::GetSystemMetrics(SM_CXICON);
    const QImage icon = QIcon(":/icons/vantrel-32.png").pixmap(size, size).toImage();
    const QPoint centre((painted.width() - size + 1) / 2 + size / 2,
                        (painted.height() - size + 1) / 2 + size / 2);
    EXPECT_EQ(painted.pixelColor(centre), icon.pixelColor(size / 2, size / 2));
    // Beside the icon and in the corners, only the erased background.
    for (const QPoint& point : {QPoint(centre.x() - size, centre.y()), QPoint(size / 2, size / 2),
                                QPoint(painted.width() - 1, painted.height() - 1)})
        EXPECT_EQ(painted.pixelColor(point), background) << point.x() << ", " << point.y();
}
