// The exit request, the file shortcuts and the preferences and information
// dialogs of the main page.

#include "pages/main_page_controller.h"

#include "veltrion_version.h"
#include "widgets/fixed_text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace veltrion {

namespace {

// Sees every key before the focused control does, so the file shortcuts
// also work while a text field has the focus. A used key is consumed at
// once and so never reaches a second receiver.
class ProjectFileShortcutFilter final : public QObject {
public:
    explicit ProjectFileShortcutFilter(MainPageController& page) : page_(page) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        return page_.handleProjectFileShortcut(static_cast<const QKeyEvent&>(*event)) == KeyEventResult::handled;
    }

private:
    MainPageController& page_;
};

// One exit decision. Its answer is given once; a decision whose last
// continuation is dropped unanswered (a dialog closed by an error, the
// page gone) answers cancel, so the host is never left waiting.
class ExitDecision {
public:
    explicit ExitDecision(std::function<void(ExitAnswer)> finish) : finish_(std::move(finish)) {}
    ~ExitDecision() { answer(ExitAnswer::cancel); }
    ExitDecision(const ExitDecision&) = delete;
    ExitDecision& operator=(const ExitDecision&) = delete;

    void answer(ExitAnswer answer) {
        if (!finish_) return;
        const auto finish = std::exchange(finish_, nullptr);
        finish(answer);
    }

private:
    std::function<void(ExitAnswer)> finish_;
};

}  // namespace

// --- Exit request.

void MainPageController::handleExitRequested(std::function<void(ExitAnswer)> answer) {
    const bool decisionRuns = !pendingExitResponse_.empty();
    pendingExitResponse_.push_back(std::move(answer));
    if (!decisionRuns) decideExit();
}

void MainPageController::decideExit() {
    const QPointer<MainPageController> self(this);
    const auto decision = std::make_shared<ExitDecision>([self](ExitAnswer answer) {
        if (self) self->finishExitDecision(answer);
    });
    try {
        if (exportInProgress_ || fileActionInProgress_) return decision->answer(ExitAnswer::cancel);
        allowDestructiveProjectAction([decision](bool allowed) {
            decision->answer(allowed ? ExitAnswer::exit : ExitAnswer::cancel);
        });
    } catch (...) {
        reportError(std::current_exception(), QStringLiteral("while handling an application exit"));
        decision->answer(ExitAnswer::cancel);
    }
}

void MainPageController::finishExitDecision(ExitAnswer answer) {
    // Cleared first: a caller may ask again from inside its answer.
    const auto waiting = std::exchange(pendingExitResponse_, {});
    for (const auto& reply : waiting) {
        try {
            if (reply) reply(answer);
        } catch (...) {
            reportError(std::current_exception(), QStringLiteral("while handling an application exit"));
        }
    }
}

// --- Shortcuts.

void MainPageController::installProjectFileShortcuts() {
    if (shortcutFilter_ || !QCoreApplication::instance()) return;
    shortcutFilter_ = std::make_unique<ProjectFileShortcutFilter>(*this);
    QCoreApplication::instance()->installEventFilter(shortcutFilter_.get());
}

KeyEventResult MainPageController::handleProjectFileShortcut(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress) return KeyEventResult::ignored;
    // A dialog or a menu above the page has the keys.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return KeyEventResult::ignored;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (!modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::AltModifier) ||
        modifiers.testFlag(Qt::MetaModifier))
        return KeyEventResult::ignored;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);

    struct Shortcut {
        int key;
        bool shift;
        void (*command)(MainPageController&);
    };
    static constexpr Shortcut shortcuts[] = {
        {Qt::Key_N, false, [](MainPageController& page) { page.newProject(); }},
        {Qt::Key_O, false, [](MainPageController& page) { page.openProject(); }},
        {Qt::Key_S, false, [](MainPageController& page) { page.saveProject(false); }},
        {Qt::Key_S, true, [](MainPageController& page) { page.saveProject(true); }},
    };
    for (const Shortcut& shortcut : shortcuts) {
        if (event.key() != shortcut.key || shift != shortcut.shift) continue;
        try {
            shortcut.command(*this);
        } catch (...) {
            reportError(std::current_exception(), QStringLiteral("while running a keyboard shortcut"));
        }
        return KeyEventResult::handled;
    }
    return KeyEventResult::ignored;
}

// --- Preferences.

QString MainPageController::preferencesNotSavedText() {
    return fixedText(QStringLiteral("Preferences could not be saved."),
                     QStringLiteral("Einstellungen konnten nicht gespeichert werden."));
}

void MainPageController::openPreferences() {
    if (preferencesDialogOpen_) return;
    setPreferencesDialogOpen(true);
    auto* dialog = new PreferencesDialog(wireGaugeDisplaySystem_, lengthDisplaySystem_,
                                         languageMode_ ? languageMode_() : LanguageMode::automatic, dialogParent_);
    const QPointer<MainPageController> self(this);
    connect(dialog, &QDialog::finished, dialog, [self, dialog] {
        dialog->deleteLater();
        if (!self) return;
        if (const std::optional<PreferencesDialogResult> result = dialog->result())
            self->applyPreferences(*result);
        else
            self->setPreferencesDialogOpen(false);
    });
    dialog->open();
}

void MainPageController::applyPreferences(const PreferencesDialogResult& result) {
    update([&] {
        wireGaugeDisplaySystem_ = result.wireGaugeDisplaySystem;
        lengthDisplaySystem_ = result.lengthDisplaySystem;
    });
    // Each value is stored even when another could not be; the values stay
    // applied for this run whatever storing does, and the user learns when
    // they will be lost at the next start.
    const QPointer<MainPageController> self(this);
    std::exception_ptr failure;
    const auto attempt = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    };
    attempt([&] { wireGaugeStore_.save(result.wireGaugeDisplaySystem); });
    attempt([&] { lengthStore_.save(result.lengthDisplaySystem); });
    // The application is rebuilt in the chosen language.
    attempt([&] {
        if (onLanguageModeChanged_) onLanguageModeChanged_(result.languageMode);
    });
    if (!self) return;
    setPreferencesDialogOpen(false);
    if (!failure) return;
    reportError(failure, QStringLiteral("while saving preferences"));
    showProjectMessage(preferencesNotSavedText());
}

// --- Information.

QString MainPageController::versionText(const AppVersionInfo& info) {
    const QString build = info.buildNumber.trimmed();
    if (build.isEmpty()) return info.version;
    return info.version + QStringLiteral(" (Build ") + build + u')';
}

AppVersionSource MainPageController::programVersionSource() {
    return [](std::function<void(AppVersionInfo)> answer) {
        const QString version = QCoreApplication::applicationVersion();
        answer({version.isEmpty() ? QStringLiteral(VELTRION_VERSION_TEXT) : version,
                QStringLiteral(VELTRION_BUILD_NUMBER_TEXT)});
    };
}

void MainPageController::openInfo() {
    const QPointer<MainPageController> self(this);
    versionInfo_([self](AppVersionInfo info) {
        if (!self) return;
        auto* dialog = new InfoDialog(versionText(info), self->urlOpener_, self->dialogParent_);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
}

}  // namespace veltrion
