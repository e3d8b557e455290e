#include "app/app_runtime.h"

#include "app/application_root.h"
#include "app/platform_channel.h"
#include "import/company_logo_image_decoder.h"
#include "models/cable.h"
#include "models/cable_run.h"
#include "models/wire.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_view.h"
#include "preferences/preference_test_stores.h"
#include "support/costly_logo_files.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStyle>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;

// The running application in a window of this test, its preferences in a
// folder of its own; the program's exit request goes over the system
// channel as the window sends it.
class AppRuntimeTest : public ::testing::Test {
protected:
    AppRuntimeTest() {
        // The runtime themes the whole application; the other tests of
        // this process get it back as it was.
        styleName = QApplication::style()->name();
        styleSheet = qApp->styleSheet();
        palette = QApplication::palette();
        font = QApplication::font();
        dataHome = qgetenv("XDG_DATA_HOME");
        configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", (folder.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (folder.path() + QStringLiteral("/config")).toLocal8Bit());
        VeltrionHostInterface host{};
        host.interfaceVersion = VELTRION_APP_INTERFACE_VERSION;
        host.window = &window;
        runtime.reset(AppRuntime::start(host));
        window.show();
        deliverPendingEvents();
    }
    ~AppRuntimeTest() override {
        runtime.reset();
        QApplication::setStyle(styleName);
        qApp->setStyleSheet(styleSheet);
        QApplication::setPalette(palette);
        QApplication::setFont(font);
        // Back to the test run's own folders.
        qputenv("XDG_DATA_HOME", dataHome);
        qputenv("XDG_CONFIG_HOME", configHome);
    }

    MainPageController& page() { return *runtime->root().pageController(); }

    // Sends the exit request; the replies arrive in the list.
    void requestExit() {
        const QByteArray request(appExitRequestMessage.data(), static_cast<qsizetype>(appExitRequestMessage.size()));
        runtime->deliverPlatformMessage(systemPlatformChannel.data(), request,
                                        [this](const QByteArray& reply) { replies << reply; });
    }
    QList<QDialog*> shownQuestions() {
        deliverPendingEvents();
        QList<QDialog*> shown;
        for (QDialog* dialog : window.findChildren<QDialog*>(QStringLiteral("unsaved-changes-dialog")))
            if (dialog->isVisible()) shown << dialog;
        return shown;
    }

    QString styleName;
    QString styleSheet;
    QPalette palette;
    QFont font;
    QByteArray dataHome;
    QByteArray configHome;
    QTemporaryDir folder;
    QWidget window;
    std::unique_ptr<AppRuntime> runtime;
    QList<QByteArray> replies;
};

TEST_F(AppRuntimeTest, ADirtyProjectAsksOnceAndOnlyDontSaveApprovesTheExit) {
    ASSERT_TRUE(runtime);
    page().updateDrawing([](CableProject& project) { project.primaryCableRun()->cable()->length = 250; });
    ASSERT_TRUE(page().isDirty());

    // Two quick requests: one question, one shared answer.
    requestExit();
    requestExit();
    QList<QDialog*> questions = shownQuestions();
    ASSERT_EQ(questions.size(), 1);
    QTest::mouseClick(questions.front()->findChild<QPushButton*>(QStringLiteral("unsaved-cancel")), Qt::LeftButton);
    ASSERT_EQ(replies.size(), 2);
    EXPECT_FALSE(replyApprovesAppExit(replies[0].toStdString()));
    EXPECT_EQ(replies[0], replies[1]);

    requestExit();
    questions = shownQuestions();
    ASSERT_EQ(questions.size(), 1);
    QTest::mouseClick(questions.front()->findChild<QPushButton*>(QStringLiteral("unsaved-dont-save")),
                      Qt::LeftButton);
    ASSERT_EQ(replies.size(), 3);
    EXPECT_TRUE(replyApprovesAppExit(replies[2].toStdString())) << replies[2].toStdString();
    EXPECT_TRUE(page().isDirty()) << "nothing was saved";

    // Other methods of the channel get no answer bytes.
    runtime->deliverPlatformMessage(systemPlatformChannel.data(), QByteArrayLiteral(R"({"method":"System.other"})"),
                                    [this](const QByteArray& reply) { replies << reply; });
    ASSERT_EQ(replies.size(), 4);
    EXPECT_TRUE(replies[3].isEmpty());
}

TEST_F(AppRuntimeTest, AValueStillInItsFieldLandsInTheProjectBeforeTheExitQuestion) {
    ASSERT_TRUE(runtime);
    QApplication::setActiveWindow(&window);
    deliverPendingEvents();
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("raw-cable-length"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("3000"));
    ASSERT_FALSE(page().isDirty());

    // Closing the window while the value is still only in the field.
    requestExit();
    EXPECT_EQ(page().project().primaryCableRun()->cable()->length, 3000);
    EXPECT_TRUE(page().isDirty());
    const QList<QDialog*> questions = shownQuestions();
    ASSERT_EQ(questions.size(), 1) << "the unsaved change is asked about";
    QTest::mouseClick(questions.front()->findChild<QPushButton*>(QStringLiteral("unsaved-cancel")), Qt::LeftButton);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_FALSE(replyApprovesAppExit(replies[0].toStdString()));
}

TEST_F(AppRuntimeTest, ClosingWhileTheLogoDecodesEndsWithoutWaitingForIt) {
    ASSERT_TRUE(runtime);
    // A logo of 40 megapixels, interlaced: its decoding holds a worker for
    // the better part of a second.
    const QByteArray bytes = testing_support::costlyPng(8000, 5000, 8, 6, true, true);
    auto project = MainPageController::createDefaultProject();
    project->companyIdentity =
        CompanyIdentity(QStringLiteral("ACME"), {.logo = CompanyLogo(bytes, CompanyLogoFormat::png, 8000, 5000)});
    page().update(
        [&] {
            page().replaceProject(std::move(project), true, true);
            page().establishCleanBaseline();
        },
        MainPageChange::project | MainPageChange::viewState);
    deliverPendingEvents();
    const int decodings = companyLogoDecodingCount();
    QElapsedTimer clock;
    clock.start();
    runtime.reset();
    const qint64 closing = clock.elapsed();
    // The drawing had asked for the logo; it was decoding, or was to be.
    EXPECT_LE(companyLogoDecodingCount() - decodings, 1);
    clock.restart();
    ASSERT_TRUE(CompanyLogoImage::of(bytes)->image());
    EXPECT_LT(closing, clock.elapsed() / 2) << "the close waited for the decoding";
}

}  // namespace
}  // namespace veltrion
