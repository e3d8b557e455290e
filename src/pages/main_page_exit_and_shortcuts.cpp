// The exit request and the file shortcuts of the main page: both route to
// the file session.

#include "pages/main_page_controller.h"
#include "pages/main_page_file_dialogs.h"
#include "pages/main_page_file_session.h"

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

// Why the window does not close now.
QString exitWaitsText(bool exporting, bool opening) {
    if (exporting)
        return fixedText(QStringLiteral("An export is still running. Close the window again once it has finished."),
                         QStringLiteral("Ein Export läuft noch. Schließen Sie das Fenster erneut, sobald er "
                                        "abgeschlossen ist."));
    if (opening)
        return fixedText(
            QStringLiteral("A project is still being opened. Close the window again once it is open."),
            QStringLiteral("Ein Projekt wird noch geöffnet. Schließen Sie das Fenster erneut, sobald es geöffnet "
                           "ist."));
    return fixedText(
        QStringLiteral("The project is still being saved. Close the window again once saving has finished."),
        QStringLiteral("Das Projekt wird noch gespeichert. Schließen Sie das Fenster erneut, sobald das Speichern "
                       "abgeschlossen ist."));
}

// The unsaved-changes question already open over the page (asked for a new
// project or an open), if any.
UnsavedChangesDialog* openUnsavedChangesQuestion(QWidget* dialogParent) {
    const QList<UnsavedChangesDialog*> questions =
        dialogParent ? dialogParent->findChildren<UnsavedChangesDialog*>() : QList<UnsavedChangesDialog*>{};
    for (UnsavedChangesDialog* question : questions)
        if (question->isVisible()) return question;
    return nullptr;
}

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
        // The window stays open while work on the project runs, and says
        // why: the user closes it again once the work has ended.
        if (exportInProgress() || fileActionInProgress()) {
            showProjectMessage(exitWaitsText(exportInProgress(), projectOpenInProgress()));
            return decision->answer(ExitAnswer::cancel);
        }
        // A question about the unsaved changes is already up: a second one
        // over it would ask the same twice. The window stays open and the
        // user answers the one in front of them.
        if (UnsavedChangesDialog* question = openUnsavedChangesQuestion(dialogParent())) {
            question->raise();
            question->activateWindow();
            return decision->answer(ExitAnswer::cancel);
        }
        fileSession_->allowDestructiveProjectAction([decision](bool allowed) {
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
        {Qt::Key_N, false, [](MainPageController& page) { page.fileSession().newProject(); }},
        {Qt::Key_O, false, [](MainPageController& page) { page.fileSession().openProject(); }},
        {Qt::Key_S, false, [](MainPageController& page) { page.fileSession().saveProject(false); }},
        {Qt::Key_S, true, [](MainPageController& page) { page.fileSession().saveProject(true); }},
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

}  // namespace veltrion
