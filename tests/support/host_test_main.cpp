#include <gtest/gtest.h>

#include <QApplication>
#include <QThreadPool>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A test may end while a worker it started still renders (a dialog's
    // preview, say); the worker uses the application's fonts, so it must
    // end before the application does.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
