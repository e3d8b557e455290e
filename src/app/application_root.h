#pragma once

#include "pages/main_page_controller.h"
#include "pages/main_page_view.h"
#include "preferences/key_value_preference_stores.h"
#include "preferences/language_controller.h"
#include "preferences/preferences_migration_status.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QTranslator;
class QWidget;

namespace veltrion {

class MainPageController;
class MainPageView;

// What the root of the application is started with.
struct MyApp {
    KeyValueLanguagePreferenceStore languagePreferenceStore;
    PreferencesMigrationStatus preferencesStartupStatus = PreferencesMigrationStatus::notApplicable;
};

// What the root hands the main page: the language choice and the status of
// the preferences start-up.
struct MainPage {
    LanguageMode languageMode = LanguageMode::automatic;
    std::function<void(LanguageMode)> onLanguageModeChanged;
    PreferencesMigrationStatus preferencesStartupStatus = PreferencesMigrationStatus::notApplicable;
};

// What the root reaches on the outside.
struct MyAppServices {
    // The process-wide preferences store the page's stores read.
    std::shared_ptr<PreferenceKeyValueStore> preferences;
    // The system's preferred locales, first choice first.
    std::function<QStringList()> systemPreferredLocales = [] { return QLocale::system().uiLanguages(); };
};

// The root of the application: the language controller, the locale with
// its catalogues (the application's own and Qt's German texts), and the
// main page, which keeps its state when the language changes.
class MyAppState : public QObject {
    Q_OBJECT

public:
    MyAppState(MyApp app, MyAppServices services, QObject* parent = nullptr);
    ~MyAppState() override;

    // Creates the language controller and starts loading the stored mode
    // without waiting for it, then builds the page into parent.
    QWidget* start(QWidget* parent);
    // Ends the language controller and the page.
    void end();

    LanguageController& languageController() const { return *languageController_; }
    const MainPage& mainPage() const { return mainPage_; }
    MainPageController* pageController() const { return pageController_; }
    MainPageView* pageView() const { return pageView_; }
    // The locale the application runs in ("de" or "en").
    const QLocale& locale() const { return locale_; }
    bool english() const { return locale_.language() != QLocale::German; }

Q_SIGNALS:
    // After every build (the first and each one after a language change).
    void built();

private:
    void build();
    void scheduleStartupNotice();
    void showStartupNotice();
    void installToolkitTranslations(bool german);

    MyApp app_;
    MyAppServices services_;
    std::unique_ptr<LanguageController> languageController_;
    MainPage mainPage_;
    QPointer<MainPageController> pageController_;
    QPointer<MainPageView> pageView_;
    QLocale locale_;
    std::unique_ptr<QTranslator> toolkitTranslator_;
    bool ended_ = false;
};

}  // namespace veltrion
