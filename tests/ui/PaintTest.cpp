// Painting through the framework: a WM_PAINT handler that erases with WM_ICONERASEBKGND and
// draws an icon through a CPaintDC, as the converter dialog does when minimised.
#include "ProgramFixture.h"

#include "frame/Dialog.h"
#include "frame/PaintDC.h"
#include "frame/WinApp.h"
#include "res/resource.h"

#include <QImage>

namespace {

class CIconPaintingDialog : public CDialog {
public:
    CIconPaintingDialog() : CDialog(IDD_ABOUT), m_hIcon(AfxGetApp()->LoadIconA(IDI_MAIN)) {}

protected:
    void OnPaint() {
        CPaintDC dc(this);
        SendMessageA(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        CRect client;
        GetClientRect(&client);
        const int size = GetSystemMetrics(SM_CXICON);
        // The bottom right corner, where the template has no control.
        dc.DrawIcon(client.Width() - size, client.Height() - size, m_hIcon);
    }

    DECLARE_MESSAGE_MAP()

private:
    HICON m_hIcon;
};

BEGIN_MESSAGE_MAP(CIconPaintingDialog, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

TEST(PaintTest, AHandlerDrawsTheIconThroughItsPaintContext) {
    CIconPaintingDialog dialog;
    QImage painted;
    WhenModalTitled("About Vantrel", [&](QWidget* window) {
        painted = window->grab().toImage();
        qobject_cast<QDialog*>(window)->done(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_FALSE(painted.isNull());
    const int size = CDialog::GetSystemMetrics(SM_CXICON);
    const QImage icon = QIcon(":/icons/vantrel-32.png").pixmap(size, size).toImage();
    const int left = painted.width() - size;
    const int top = painted.height() - size;
    // The icon's centre, and the background beside it.
    EXPECT_EQ(painted.pixelColor(left + size / 2, top + size / 2),
              icon.pixelColor(size / 2, size / 2));
    EXPECT_EQ(painted.pixelColor(left - 1, top + size / 2),
              painted.pixelColor(painted.width() / 2, painted.height() - 1));
}
