#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

// GUI tests run on the offscreen platform, also when CTest's discovery step starts them
// without the test environment.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
