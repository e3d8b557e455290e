/*
 * Runs the application's root from the stored language choice to the visible page, and takes it
 * down again. The start creates the language controller, settles the locale and catalogues through
 * build, then starts the page controller and puts the view on top of it. Each later mode change
 * runs build again, which swaps the texts while the page objects stay. Ending sets a flag that
 * build and the start-up notice check, so late callbacks do nothing.
 */
#include "app/application_root.h"

#include "app/app_startup.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_view.h"
#include "widgets/project_message_bar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

namespace veltrion {

namespace {

// Runs a callback once, after the widget's first paint.
class FirstFrameWatcher final : public QObject {
public:
    // The watcher is a child of the widget, so it goes with it if no paint ever comes.
    FirstFrameWatcher(QWidget& widget, std::function<void()> callback)
        : QObject(&widget), callback_(std::move(callback)) {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Removed at the first paint, so a second paint cannot run the callback again.
            watched->removeEventFilter(this);
            // After the frame: the paint in progress is done first.
            QTimer::singleShot(0, parent(), std::move(callback_));
            // The watcher's own filter function is still running, so it cannot be deleted on the
            // spot. The timer above is bound to the widget instead of the watcher, so it still
            // fires after the watcher has gone.
            deleteLater();
        }
        // False passes the event on; the widget still has to paint itself.
        return false;
    }

private:
    std::function<void()> callback_;
};

}  // namespace

MyAppState::MyAppState(MyApp app, MyAppServices services, QObject* parent)
    : QObject(parent), app_(std::move(app)), services_(std::move(services)) {}

// Harmless after an earlier call to end, which works once.
MyAppState::~MyAppState() { end(); }

QWidget* MyAppState::start(QWidget* parent) {
    languageController_ = std::make_unique<LanguageController>(app_.languagePreferenceStore);
    // Connected before loading begins, so a stored mode that arrives during or after load reaches
    // build.
    connect(languageController_.get(), &LanguageController::modeChanged, this, &MyAppState::build);
    languageController_->load();

    mainPage_.preferencesStartupStatus = app_.preferencesStartupStatus;
    mainPage_.onLanguageModeChanged = [controller = languageController_.get()](LanguageMode mode) {
        controller->setMode(mode);
    };

    // The language callbacks read mainPage_ when they are called, not now, so the page sees the
    // mode set by the latest build.
    auto* controller = new MainPageController(
        MainPageServices{.preferences = services_.preferences,
                         .languageMode = [this] { return mainPage_.languageMode; },
                         .onLanguageModeChanged = [this](LanguageMode mode) { mainPage_.onLanguageModeChanged(mode); }},
        this);
    pageController_ = controller;
    // The locale and the catalogue are in place before the page controller starts and before the
    // view is made, so both begin with the right texts.
    build();
    controller->start();
    // The view belongs to the parent widget. pageView_ is a QPointer and turns null if the parent
    // deletes the view first.
    auto* view = new MainPageView(*controller, parent);
    pageView_ = view;
    scheduleStartupNotice();
    return view;
}

void MyAppState::end() {
    if (ended_) return;
    ended_ = true;
    if (languageController_) languageController_->dispose();
    // The view was built on a reference to the controller, so it goes first. Either pointer may
    // already be null, which delete accepts.
    delete pageView_.data();
    delete pageController_.data();
    if (toolkitTranslator_) QCoreApplication::removeTranslator(toolkitTranslator_.get());
    toolkitTranslator_.reset();
    AppLocalizationsContext::setApplicationLocalizations(nullptr);
}

void MyAppState::build() {
    // A mode change can still arrive after the end and must not install catalogues again.
    if (ended_) return;
    mainPage_.languageMode = languageController_->mode();
    std::optional<QLocale> preferred;
    switch (mainPage_.languageMode) {
    case LanguageMode::german:
        preferred = QLocale(QStringLiteral("de"));
        break;
    case LanguageMode::english:
        preferred = QLocale(QStringLiteral("en"));
        break;
    case LanguageMode::automatic: {
        // Under automatic mode the first system locale alone counts: with French first and German
        // second, French is passed on and the application runs in English.
        const QStringList system = services_.systemPreferredLocales ? services_.systemPreferredLocales() : QStringList{};
        if (!system.isEmpty()) preferred = QLocale(system.front());
        break;
    }
    }
    locale_ = resolveAppLocale(preferred);
    // Locales constructed by default from here on follow the application's language rather than
    // the system's.
    QLocale::setDefault(locale_);
    AppLocalizationsContext::setApplicationLocalizations(AppLocalizationsDelegate().load(locale_));
    installToolkitTranslations(!english());
    // The page keeps its state; its texts follow the new catalogue.
    if (pageController_ && pageController_->started())
        pageController_->update([] {}, MainPageChange::viewState);
    // Emitted last, so listeners find the new locale and texts already in place.
    Q_EMIT built();
}

void MyAppState::installToolkitTranslations(bool german) {
    // The old translator is removed before anything is loaded, so repeated builds do not stack
    // translators, and a change to English leaves none behind. Qt's own source texts are English
    // and need no translator.
    if (toolkitTranslator_) {
        QCoreApplication::removeTranslator(toolkitTranslator_.get());
        toolkitTranslator_.reset();
    }
    if (!german) return;
    auto translator = std::make_unique<QTranslator>();
    // Looks for the qtbase_de catalogue in Qt's translations folder. If it cannot be loaded, the
    // translator is dropped and Qt's texts stay English, while the application's own are German.
    if (translator->load(QLocale(QStringLiteral("de")), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        toolkitTranslator_ = std::move(translator);
    }
}

void MyAppState::scheduleStartupNotice() {
    // The English text is asked for merely to learn whether this status has a notice. The wording
    // is chosen when the notice is shown, in the language set by then.
    if (!preferencesStartupNoticeText(app_.preferencesStartupStatus, true)) return;
    new FirstFrameWatcher(*pageView_, [this] { showStartupNotice(); });
}

void MyAppState::showStartupNotice() {
    // This runs from a timer after the first paint, by which time the root may have ended or the
    // view may have been deleted.
    if (ended_ || !pageView_) return;
    if (const std::optional<QString> text = preferencesStartupNoticeText(app_.preferencesStartupStatus, english()))
        pageView_->messageBar().showNotice(*text, preferencesStartupNoticeDurationMs,
                                            QString::fromUtf16(preferencesStartupNoticeKey));
}

}  // namespace veltrion
