/*
 * Runs the application root inside a plain widget, over preferences held in memory, and checks the
 * language choice, the language change, the startup notice and the rendered main window. A test
 * calls start(), which builds the root and its page but leaves the window hidden; showing the
 * window is a separate step because the notice waits for the first frame. The root changes the
 * default locale of the process and the screenshot tests change the application's theme, so the
 * fixtures save these and put them back.
 */
#include "app/application_root.h"

#include "app/app_startup.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_view.h"
#include "support/image_comparison.h"
#include "widgets/app_theme.h"
#include "widgets/project_message_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>

namespace veltrion {
namespace {

// The root over a preferences store in memory and given system locales,
// in a stand-in for the program's window.
class ApplicationRootTest : public ::testing::Test {
protected:
    // The root goes first, while its window still exists and before the default locale is put
    // back, so it cannot act on the restored state.
    ~ApplicationRootTest() override {
        root.reset();
        QLocale::setDefault(previousLocale);
    }

    // Can be called repeatedly in one test: the new root is constructed first, and the assignment
    // then destroys the old one, before the new page is started in the same window. The locale
    // list is captured by value because the callback can run after this function has returned.
    MyAppState& start(PreferencesMigrationStatus status, QStringList systemLocales) {
        window.resize(1280, 720);
        root = std::make_unique<MyAppState>(
            MyApp{.languagePreferenceStore = KeyValueLanguagePreferenceStore(preferences),
                  .preferencesStartupStatus = status},
            MyAppServices{.preferences = preferences,
                          .systemPreferredLocales = [systemLocales] { return systemLocales; }});
        QWidget* page = root->start(&window);
        // The page is sized by hand to the window's 1280 by 720.
        page->setGeometry(window.rect());
        return *root;
    }

    // Null as long as no notice has been created in the window.
    QLabel* notice() const {
        return window.findChild<QLabel*>(QString::fromUtf16(preferencesStartupNoticeKey));
    }
    // A widget in a hidden window is not visible, so this stays false until the window itself is
    // shown.
    bool noticeShown() const { return notice() && notice()->isVisible(); }

    // Reads the catalogue shared by the whole application, not a value kept by the root.
    QString catalogueLocale() const { return AppLocalizationsContext::application().l10n()->localeName(); }

    // Copies the default locale when the fixture is constructed, before a root can change it.
    QLocale previousLocale;
    // Shared with the root, so a test can store a value before the start and read back what the
    // root wrote.
    std::shared_ptr<MemoryPreferenceKeyValueStore> preferences = std::make_shared<MemoryPreferenceKeyValueStore>();
    QWidget window;
    std::unique_ptr<MyAppState> root;
};

TEST_F(ApplicationRootTest, TheSystemsFirstLocaleDecidesInAutomaticMode) {
    // The second case has German in second place and still expects English, so later entries are
    // not searched for a supported language. An empty list gives English as well.
    const struct {
        QStringList system;
        QString language;
    } cases[] = {
        {{QStringLiteral("de-AT"), QStringLiteral("en-US")}, QStringLiteral("de")},
        {{QStringLiteral("fr-FR"), QStringLiteral("de-DE")}, QStringLiteral("en")},
        {{}, QStringLiteral("en")},
    };
    for (const auto& entry : cases) {
        MyAppState& app = start(PreferencesMigrationStatus::migrated, entry.system);
        EXPECT_EQ(app.locale().name().left(2), entry.language);
        EXPECT_EQ(catalogueLocale(), entry.language);
        // A default-constructed QLocale is the default of the process, which has to follow the
        // chosen language too.
        EXPECT_EQ(QLocale().name().left(2), entry.language);
    }
}

TEST_F(ApplicationRootTest, AStoredLanguageArrivesAfterTheFirstBuild) {
    // Has to be stored before start(), since the root reads its preferences from this store.
    preferences->setValue(QStringLiteral("preferences.languageMode"), QStringLiteral("de"));
    MyAppState& app = start(PreferencesMigrationStatus::migrated, {QStringLiteral("en-US")});
    EXPECT_EQ(catalogueLocale(), QStringLiteral("en")) << "the start does not wait for the stored language";
    // No events have run since the start, so the spy is in place before the signal can arrive. The
    // wait then runs the event loop for up to five seconds.
    QSignalSpy built(&app, &MyAppState::built);
    ASSERT_TRUE(built.wait(5000));
    EXPECT_EQ(app.mainPage().languageMode, LanguageMode::german);
    EXPECT_EQ(catalogueLocale(), QStringLiteral("de"));
}

TEST_F(ApplicationRootTest, ALanguageChangeRebuildsWithTheNewLocaleAndKeepsThePageState) {
    MyAppState& app = start(PreferencesMigrationStatus::migrated, {QStringLiteral("en-US")});
    MainPageController* controller = app.pageController();
    MainPageView* view = app.pageView();
    controller->setDrawingShown(true);

    app.mainPage().onLanguageModeChanged(LanguageMode::german);
    EXPECT_EQ(catalogueLocale(), QStringLiteral("de"));
    // Comparing the pointers shows that the rebuild keeps the same controller and view, and with
    // them the page's state.
    EXPECT_EQ(app.pageController(), controller);
    EXPECT_EQ(app.pageView(), view);
    EXPECT_TRUE(controller->drawingShown());
    // No event loop runs in between, so the choice must be in the store as soon as the call
    // returns.
    EXPECT_EQ(preferences->string(QStringLiteral("preferences.languageMode")), QStringLiteral("de"));
    // Qt's own German catalogue is not part of each installation, so its translation is checked
    // only where the file exists.
    const bool qtGerman = QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm");
    if (qtGerman) {
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Öffnen"));
    }

    app.mainPage().onLanguageModeChanged(LanguageMode::automatic);
    EXPECT_EQ(catalogueLocale(), QStringLiteral("en"));
    // Needs no such condition: without a loaded translation, translate() returns the source text.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Open"));
}

TEST_F(ApplicationRootTest, ShowsTheStartupNoticeAfterTheFirstFrameForTwelveSeconds) {
    start(PreferencesMigrationStatus::corruptCurrentPreferencesRecovered, {QStringLiteral("en-US")});
    // Gives the notice a chance to appear too early, while the window is still hidden.
    QCoreApplication::processEvents();
    EXPECT_FALSE(noticeShown()) << "nothing before the first frame";
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return noticeShown(); }, 5000));
    EXPECT_EQ(notice()->text(), preferencesStartupNoticeText(
                                    PreferencesMigrationStatus::corruptCurrentPreferencesRecovered, true));
    // Reads the interval, 12000 ms for twelve seconds, instead of waiting for the notice to go.
    const auto* timer = root->pageView()->messageBar().findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 12000);
}

TEST_F(ApplicationRootTest, ShowsTheWarningInGermanAndNothingForQuietStatuses) {
    start(PreferencesMigrationStatus::unexpectedStartupFailure, {QStringLiteral("de-DE")});
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return noticeShown(); }, 5000));
    EXPECT_EQ(notice()->text(),
              preferencesStartupNoticeText(PreferencesMigrationStatus::unexpectedStartupFailure, false));

    for (const PreferencesMigrationStatus quiet :
         {PreferencesMigrationStatus::migrated, PreferencesMigrationStatus::alreadyMigrated}) {
        // A window of its own for each status, because the fixture's window already holds a
        // notice. It is declared before the root and so outlives it.
        QWidget other;
        other.resize(400, 300);
        MyAppState app(MyApp{.languagePreferenceStore = KeyValueLanguagePreferenceStore(preferences),
                             .preferencesStartupStatus = quiet},
                       MyAppServices{.preferences = preferences});
        app.start(&other);
        other.show();
        // Once the window is exposed and the pending events have run, a notice would have had its
        // chance. The label must then not exist at all, rather than just be hidden.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        QCoreApplication::processEvents();
        EXPECT_EQ(other.findChild<QLabel*>(QString::fromUtf16(preferencesStartupNoticeKey)), nullptr);
    }
}

TEST_F(ApplicationRootTest, NoNoticeWhenThePageWentBeforeItsFirstFrame) {
    MyAppState& app = start(PreferencesMigrationStatus::migrationLockUnavailable, {QStringLiteral("en-US")});
    // Ends the root between the start and the first frame; showing the window afterwards must not
    // bring up a notice for a page that has gone.
    app.end();
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(notice(), nullptr);
    EXPECT_TRUE(app.languageController().disposed());
}

// The main window as the user first sees it, in both languages, against
// committed references (scripts/renew-screenshots.sh renews them).
class MainWindowScreenshotTest : public ApplicationRootTest {
protected:
    // The initializers read the current look before the body applies the theme, so the saved
    // values are those to go back to.
    MainWindowScreenshotTest()
        : previousStyleSheet(qApp->styleSheet()),
          previousStyle(QApplication::style()->name()),
          previousPalette(QApplication::palette()),
          previousFont(QApplication::font()) {
        applyAppTheme(*qApp);
    }
    // Runs before the base destructor, so the root still exists while the look is put back.
    ~MainWindowScreenshotTest() override {
        qApp->setStyleSheet(previousStyleSheet);
        QApplication::setStyle(previousStyle);
        QApplication::setPalette(previousPalette);
        QApplication::setFont(previousFont);
    }

    QImage render(const QString& systemLocale) {
        start(PreferencesMigrationStatus::corruptCurrentPreferencesRecovered, {systemLocale});
        window.show();
        // Waits for the notice so that it is part of the picture. EXPECT is used because ASSERT
        // returns without a value and does not compile in a function that returns an image.
        EXPECT_TRUE(QTest::qWaitFor([this] { return noticeShown(); }, 5000));
        return window.grab().toImage();
    }

    QString previousStyleSheet;
    QString previousStyle;
    QPalette previousPalette;
    QFont previousFont;
};

TEST_F(MainWindowScreenshotTest, English) {
    const QImage image = render(QStringLiteral("en-US"));
    // The image is measured in device pixels, so the test needs a scale factor of 1: at 2 the same
    // window would give 2560 by 1440.
    EXPECT_EQ(image.size(), QSize(1280, 720));
    EXPECT_TRUE(testing_support::matchesReferenceImage(image, QStringLiteral(VELTRION_SCREENSHOTS_DIR),
                                                       QStringLiteral(VELTRION_TEST_OUTPUT_DIR),
                                                       QStringLiteral("main_window_en.png")));
}

TEST_F(MainWindowScreenshotTest, German) {
    const QImage image = render(QStringLiteral("de-DE"));
    EXPECT_TRUE(testing_support::matchesReferenceImage(image, QStringLiteral(VELTRION_SCREENSHOTS_DIR),
                                                       QStringLiteral(VELTRION_TEST_OUTPUT_DIR),
                                                       QStringLiteral("main_window_de.png")));
}

}  // namespace
}  // namespace veltrion
