// The desktop tests run the real program on the X display that run-on-display.sh gives them,
// with the platform's own file dialogs.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
