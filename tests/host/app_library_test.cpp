/*
 * Loads the built application library into the test process, starts it in an EngineWindow, and
 * checks start-up, message replies and the answer when loading fails. The suite set-up moves the
 * XDG folders into a temporary folder and loads the library once; each test then makes its own
 * window and its own AppLibrary. The tests that start the application end it with
 * shutDownApplication before either object is destroyed.
 */
#include "host/app_library.h"

#include "app/platform_channel.h"
#include "host/engine_window.h"
#include "host/host_platform.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace veltrion::host {
namespace {

const QString libraryPath = QStringLiteral(VELTRION_PROGRAM_DIR "/data/veltrion_app");

// The real application library, started in a window of this process. It
// stays loaded for the whole process (code the library registered with Qt
// must not go away under it); each test starts and ends the application.
class AppLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folders = new QTemporaryDir;
        // Set before the library is loaded, so that code in it reading these variables finds the
        // temporary folder and not the user's own data.
        qputenv("XDG_DATA_HOME", (folders->path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (folders->path() + QStringLiteral("/config")).toLocal8Bit());
        // A QLibrary does not unload when destroyed, and the file stays mapped until every
        // instance that loaded it has asked to unload. This instance never asks, so an unload by a
        // test's AppLibrary cannot remove the code.
        static QLibrary keptLoaded(libraryPath);
        keptLoaded.load();
    }

    std::unique_ptr<HostPlatform> platform = createHostPlatform();
    static inline QTemporaryDir* folders = nullptr;
};

TEST_F(AppLibraryTest, StartsTheApplicationInTheWindowAndShowsItOnceThePageIsBuilt) {
    EngineWindow window(*platform);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Veltrion"));
    EXPECT_EQ(window.geometry(), QRect(10, 10, 1280, 720));

    AppLibrary library(libraryPath);
    QSignalSpy shown(&window, &EngineWindow::shown);
    const std::optional<QString> failure = library.start(window, {"--ignored", "Länge"});
    ASSERT_FALSE(failure.has_value()) << failure->toStdString();
    // start returns with the window still hidden. The wait below runs the event loop and counts
    // just new emissions, so a signal sent inside start would make it time out after 10 s.
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(shown.wait(10000));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);

    // A QPointer turns null when its widget is destroyed, so the last check can tell a deleted
    // page from a hidden one.
    QPointer<QWidget> page = window.childContent();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->objectName(), QStringLiteral("main-page"));
    EXPECT_EQ(page->parentWidget(), &window);
    EXPECT_EQ(page->geometry(), window.rect());

    window.shutDownApplication();
    EXPECT_TRUE(page.isNull()) << "the library's widgets are gone before it may be unloaded";
}

TEST_F(AppLibraryTest, EveryPlatformMessageIsAnsweredOnce) {
    EngineWindow window(*platform);
    AppLibrary library(libraryPath);
    ASSERT_FALSE(library.start(window, {}).has_value());

    QList<QByteArray> replies;
    const QByteArray request(appExitRequestMessage.data(), static_cast<qsizetype>(appExitRequestMessage.size()));
    EXPECT_EQ(request.size(), 46);
    window.sendPlatformMessage(systemPlatformChannel.data(), request,
                               [&replies](const QByteArray& reply) { replies.append(reply); });
    window.sendPlatformMessage("veltrion/unknown", QByteArrayLiteral("x"),
                               [&replies](const QByteArray& reply) { replies.append(reply); });
    // No event loop has run since the two sends, so both replies were given inside the calls, in
    // the order of sending.
    ASSERT_EQ(replies.size(), 2);
    EXPECT_TRUE(replyApprovesAppExit(replies[0].toStdString())) << "a clean project exits at once";
    EXPECT_TRUE(replies[1].isEmpty());

    window.shutDownApplication();
    window.sendPlatformMessage(systemPlatformChannel.data(), request,
                               [&replies](const QByteArray& reply) { replies.append(reply); });
    EXPECT_EQ(replies.size(), 3) << "a message after the end is answered with nothing";
    EXPECT_TRUE(replies.back().isEmpty());
}

TEST_F(AppLibraryTest, AMissingLibraryIsReportedInOneLine) {
    EngineWindow window(*platform);
    // Nothing creates this folder, so loading fails even though the real library is already in the
    // process.
    AppLibrary library(folders->path() + QStringLiteral("/nowhere/veltrion_app"));
    const std::optional<QString> failure = library.start(window, {});
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->startsWith(QStringLiteral("the application library could not be loaded")))
        << failure->toStdString();
    EXPECT_FALSE(failure->contains(u'\n'));
    EXPECT_EQ(window.childContent(), nullptr);
}

}  // namespace
}  // namespace veltrion::host
