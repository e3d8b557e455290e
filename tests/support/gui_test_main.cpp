#include "support/fresh_id_allocators.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

// Drawing tests paint into images, PDFs and a recording device; they need a
// GUI application for fonts but no widgets.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(
        new veltrion::testing_support::FreshIdAllocators);
    return RUN_ALL_TESTS();
}
