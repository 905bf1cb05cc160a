#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

// GUI tests run on the offscreen platform, also when CTest's discovery step starts them
// without the test environment.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The window offers the language models of the Hugging Face cache: every window test
    // starts without any, whatever this machine holds, and never reaches the hub by mistake.
    // A test that wants models points HF_HUB_CACHE and HF_ENDPOINT at its own.
    ::setenv("HF_HUB_CACHE", "/nonexistent/parafold-tests/huggingface-hub", 1);
    ::setenv("HF_HUB_OFFLINE", "1", 1);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
