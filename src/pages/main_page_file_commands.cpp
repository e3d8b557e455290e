/*
 * Builds the page's two file dialogs and runs the controller's commands for a new, an opened and a
 * saved project. A command that replaces the project first goes through the unsaved-changes
 * question, which may itself save, and carries on only in the callback it handed over. The dialogs
 * open without blocking while the file controller's calls may run a modal loop, so the command
 * callbacks check a QPointer to the controller before they touch the page. The commands refuse to
 * start while an export or a file action runs, and opening and saving hold fileActionInProgress_
 * until their result is taken over.
 */
#include "pages/main_page_file_commands.h"

#include "app/app_theme.h"
#include "pages/main_page_controller.h"
#include "project_io/project_file_exception.h"
#include "widgets/fixed_text.h"
#include "widgets/layout/app_icons.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrion {

namespace {

// QColor::name() answers #rrggbb and drops the alpha, so 0xFF336699 becomes "#336699" and a
// translucent colour would turn opaque in the style sheets below.
QString colorName(QRgb rgba) { return QColor::fromRgba(rgba).name(); }

// The three kinds of dialog button: text, outlined and filled.
void styleTextButton(QPushButton& button) {
    button.setFlat(true);
    button.setCursor(Qt::PointingHandCursor);
    // Hover and keyboard focus share one fill, as a button without a border has no other mark of
    // focus in this sheet.
    button.setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                        " border-radius: 10px; padding: 8px 12px; font-weight: 600; }"
                                        "QPushButton:hover, QPushButton:focus { background: %2; }")
                             .arg(colorName(appLightColorScheme.primary),
                                  colorName(appLightColorScheme.surfaceContainerHigh)));
}

void styleFilledButton(QPushButton& button) {
    button.setCursor(Qt::PointingHandCursor);
    // Setting a style sheet replaces the button's former one, so this look can be put over a
    // button that addChoiceButton has already styled as text.
    button.setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                                        " border-radius: 10px; padding: 8px 20px; font-weight: 600; }"
                                        "QPushButton:hover { background: %3; }")
                             .arg(colorName(appLightColorScheme.onPrimary), colorName(appLightColorScheme.primary),
                                  colorName(appLightColorScheme.onPrimaryContainer)));
}

void styleOutlinedButton(QPushButton& button) {
    button.setCursor(Qt::PointingHandCursor);
    // The left alignment lines up the icons and texts of the template buttons, which stand one
    // below the other.
    button.setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                                        " border-radius: 20px; padding: 10px 20px; text-align: left;"
                                        " font-weight: 600; }"
                                        "QPushButton:hover, QPushButton:focus { background: %3; }")
                             .arg(colorName(appLightColorScheme.primary), colorName(appLightColorScheme.outline),
                                  colorName(appLightColorScheme.surfaceContainerHigh)));
}

// Key, title and look of one of the page's dialogs; answers its layout,
// which begins with the title.
QVBoxLayout* prepareDialog(QDialog& dialog, const QString& key, const QString& title) {
    dialog.setObjectName(key);
    dialog.setWindowTitle(title);
    // A click beside it does not close it, and the rest of the window
    // waits for the answer.
    dialog.setModal(true);
    // Auto-fill paints with the palette's Window role, so that is the role the dialog colour has
    // to be set on.
    dialog.setAutoFillBackground(true);
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(appLightColorScheme.surfaceContainerHigh));
    dialog.setPalette(palette);

    // Constructing the layout with the dialog installs it there. A widget takes just one layout,
    // so a constructor calls this function once and adds its own rows to the layout it gets back.
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    auto* heading = new QLabel(title, &dialog);
    heading->setObjectName(QStringLiteral("dialog-title"));
    QFont font = heading->font();
    font.setPixelSize(22);
    heading->setFont(font);
    layout->addWidget(heading);
    return layout;
}

QHBoxLayout* actionRow() {
    // The row has no parent yet; it belongs to the caller until addLayout() hands it to the
    // dialog's layout.
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The stretch comes before any button and takes the spare width, which pushes the buttons to
    // the right edge.
    row->addStretch(1);
    return row;
}

QString saveFailedText() {
    // Shared by both ways saveProject can fail: taking the snapshot and writing the file.
    return fixedText(QStringLiteral("Project could not be saved."),
                     QStringLiteral("Projekt konnte nicht gespeichert werden."));
}

}  // namespace

// --- The dialogs.

UnsavedChangesDialog::UnsavedChangesDialog(QWidget* parent) : QDialog(parent) {
    const QString title = fixedText(QStringLiteral("Save changes?"), QStringLiteral("Änderungen speichern?"));
    QVBoxLayout* layout = prepareDialog(*this, QStringLiteral("unsaved-changes-dialog"), title);
    auto* text = new QLabel(fixedText(QStringLiteral("Your project has unsaved changes."),
                                      QStringLiteral("Das Projekt enthält ungespeicherte Änderungen.")),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* actions = actionRow();
    actions->addWidget(addChoiceButton(QStringLiteral("unsaved-cancel"),
                                       fixedText(QStringLiteral("Cancel"), QStringLiteral("Abbrechen")),
                                       UnsavedChoice::cancel));
    actions->addWidget(addChoiceButton(QStringLiteral("unsaved-dont-save"),
                                       fixedText(QStringLiteral("Don't Save"), QStringLiteral("Nicht speichern")),
                                       UnsavedChoice::discard));
    // Save is held in a variable because it alone gets the filled look, the default role and the
    // first focus. The filled look must come after addChoiceButton, which would otherwise put the
    // text look over it.
    QPushButton* save = addChoiceButton(QStringLiteral("unsaved-save"),
                                        fixedText(QStringLiteral("Save"), QStringLiteral("Speichern")),
                                        UnsavedChoice::save);
    styleFilledButton(*save);
    save->setDefault(true);
    save->setFocus();
    actions->addWidget(save);
    layout->addLayout(actions);
}

QPushButton* UnsavedChangesDialog::addChoiceButton(const QString& key, const QString& text, UnsavedChoice choice) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(key);
    // QDialog makes buttons auto-default by itself. Turned off, the default role does not wander
    // with the focus and stays with the button that setDefault() names.
    button->setAutoDefault(false);
    styleTextButton(*button);
    connect(button, &QPushButton::clicked, this, [this, choice] {
        // The choice is stored before accept(), because accept() emits finished and the handler in
        // allowDestructiveProjectAction reads choice() right then. Cancel also ends in accept(),
        // so the dialog's result code cannot tell the answers apart; closing with Escape stores no
        // choice.
        choice_ = choice;
        accept();
    });
    return button;
}

NewProjectDialog::NewProjectDialog(QWidget* parent) : QDialog(parent) {
    const QString title = fixedText(QStringLiteral("New Project"), QStringLiteral("Neues Projekt"));
    QVBoxLayout* layout = prepareDialog(*this, QStringLiteral("new-project-dialog"), title);

    // The width limit sits on this inner widget, so it bounds the question and the template
    // buttons but not the title or the action row.
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("new-project-content"));
    content->setMaximumWidth(maxContentWidth);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(12);
    auto* question = new QLabel(fixedText(QStringLiteral("What would you like to create?"),
                                          QStringLiteral("Was möchten Sie erstellen?")),
                                content);
    question->setWordWrap(true);
    contentLayout->addWidget(question);
    // Capturing by reference is fine here because the lambda runs only inside this constructor.
    // The click handler inside it lives as long as the button and therefore copies the chosen
    // template.
    const auto addTemplate = [&](const QString& key, AppIconRole icon, const QString& text,
                                 NewProjectTemplate chosen) {
        auto* button = new QPushButton(appIcon(icon, QColor::fromRgba(appLightColorScheme.primary)), text, content);
        button->setObjectName(key);
        button->setAutoDefault(false);
        button->setIconSize(QSize(22, 22));
        styleOutlinedButton(*button);
        connect(button, &QPushButton::clicked, this, [this, chosen] {
            template_ = chosen;
            accept();
        });
        contentLayout->addWidget(button);
    };
    addTemplate(QStringLiteral("new-project-multicore-cable"), AppIconRole::cable,
                fixedText(QStringLiteral("Multicore Cable"), QStringLiteral("Mehradriges Kabel")),
                NewProjectTemplate::multicoreCable);
    addTemplate(QStringLiteral("new-project-individual-wire"), AppIconRole::straightLine,
                fixedText(QStringLiteral("Individual Wire / Wire Harness"), QStringLiteral("Einzelleitung / Kabelbaum")),
                NewProjectTemplate::individualWireHarness);
    layout->addWidget(content);

    auto* actions = actionRow();
    auto* cancel = new QPushButton(fixedText(QStringLiteral("Cancel"), QStringLiteral("Abbrechen")), this);
    cancel->setObjectName(QStringLiteral("new-project-cancel"));
    cancel->setAutoDefault(false);
    styleTextButton(*cancel);
    // Rejecting leaves template_ untouched, so the caller can tell Cancel from a chosen template
    // without looking at the result code.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    layout->addLayout(actions);
}

// --- The commands.

namespace {

// Runs one step of a command chain inside a signal handler: nothing may
// escape into the event loop.
void guarded(const QString& context, const std::function<void()>& step) {
    // An exception ends the step and is logged, not passed on. The log call is a free function, so
    // it also works when the controller is already gone.
    try {
        step();
    } catch (...) {
        logMainPageError(std::current_exception(), context);
    }
}

}  // namespace

void MainPageController::allowDestructiveProjectAction(std::function<void(bool)> answer) {
    // A clean project is answered at once, inside this call. Otherwise the answer comes after the
    // function has returned, so callers must put whatever depends on it into the callback.
    if (!isDirty_) {
        answer(true);
        return;
    }
    auto* dialog = new UnsavedChangesDialog(dialogParent_);
    const QPointer<MainPageController> self(this);
    connect(dialog, &QDialog::finished, dialog, [self, dialog, answer = std::move(answer)] {
        // The deletion waits for the event loop, so the dialog and this handler's captures stay
        // usable for the rest of the call.
        dialog->deleteLater();
        guarded(QStringLiteral("while answering the unsaved-changes question"), [&] {
            const std::optional<UnsavedChoice> choice = dialog->choice();
            // No controller, no choice and Cancel all count as a refusal, so closing the question
            // never discards changes.
            if (!self || !choice || *choice == UnsavedChoice::cancel) return answer(false);
            if (*choice == UnsavedChoice::discard) return answer(true);
            // Only a completed save lets the action go on. If the user picks Save and then cancels
            // the file dialog, the status is not succeeded, the answer is false and the project
            // stays open.
            const ProjectFileActionResult result = self->saveProject(false);
            answer(result.status() == ProjectFileActionStatus::succeeded);
        });
    });
    dialog->open();
}

void MainPageController::chooseNewProjectTemplate(std::function<void(std::optional<NewProjectTemplate>)> answer) {
    auto* dialog = new NewProjectDialog(dialogParent_);
    const QPointer<MainPageController> self(this);
    connect(dialog, &QDialog::finished, dialog, [self, dialog, answer = std::move(answer)] {
        dialog->deleteLater();
        guarded(QStringLiteral("while choosing a new project"), [&] {
            // An empty optional covers both a dismissed dialog and a controller that is gone;
            // newProject stops on either.
            answer(self ? dialog->chosenTemplate() : std::nullopt);
        });
    });
    dialog->open();
}

void MainPageController::newProject() {
    // Up to two dialogs follow: the unsaved-changes question when the project is dirty, then the
    // template choice. Nothing is changed until both are answered.
    if (exportInProgress_ || fileActionInProgress_) return;
    const QPointer<MainPageController> self(this);
    allowDestructiveProjectAction([self](bool allowed) {
        if (!allowed || !self) return;
        self->chooseNewProjectTemplate([self](std::optional<NewProjectTemplate> chosen) {
            if (!self || !chosen) return;
            MainPageController& page = *self;
            const bool individualWire = *chosen == NewProjectTemplate::individualWireHarness;
            try {
                page.update(
                    [&] {
                        // The location is cleared along with the replacement, so the new project
                        // is not tied to the file of the previous one.
                        page.projectFileController_->session().clearDocumentLocation();
                        page.replaceProject(individualWire ? createDefaultIndividualWireProject()
                                                           : createDefaultProject(),
                                            false, true,
                                            individualWire ? EditorSection::singleWires : EditorSection::cable);
                        // The baseline has to follow replaceProject; set earlier, it would
                        // describe the project being replaced and the new one would be compared
                        // with that.
                        page.establishCleanBaseline();
                    },
                    MainPageChange::project | MainPageChange::viewState);
            } catch (...) {
                // The failure may have come after part of the update was done, so the dirty state
                // is worked out again from what is there now. The return keeps the success message
                // from showing.
                page.reportError(std::current_exception(), QStringLiteral("while creating a new project"));
                page.update([&] { page.refreshDirtyState(); });
                return;
            }
            page.showProjectMessage(
                fixedText(QStringLiteral("New project created."), QStringLiteral("Neues Projekt erstellt.")));
        });
    });
}

void MainPageController::openProject() {
    if (exportInProgress_ || fileActionInProgress_) return;
    const QPointer<MainPageController> self(this);
    allowDestructiveProjectAction([self](bool allowed) {
        if (!allowed || !self) return;
        MainPageController& page = *self;
        // Set before the file dialog opens, so that commands triggered from its event loop turn
        // back at their first check.
        page.setFileActionInProgress(true);
        // The open dialog runs a modal event loop; the controller stays
        // alive through it even if the page does not.
        const std::shared_ptr<ProjectFileController> files = page.projectFileController_;
        // The callback only parks the project here. It reaches the page after open() has returned
        // and the controller is known to be alive.
        std::unique_ptr<CableProject> received;
        const ProjectFileActionResult result =
            files->open([&received](std::unique_ptr<CableProject> project) { received = std::move(project); });
        // The reference page is invalid once the controller is gone, so this check must come
        // before any use of it after open().
        if (!self) return;

        const bool opened = result.status() == ProjectFileActionStatus::succeeded;
        page.update(
            [&] {
                // The field is cleared directly, not through setFileActionInProgress, so that the
                // flag and the new project reach the page in one update. It comes before the early
                // return, so a cancelled or failed open releases the commands too.
                page.fileActionInProgress_ = false;
                if (!opened || !received) return;
                page.replaceProject(std::move(received), true, false);
                try {
                    page.establishCleanBaseline(result.requiresMigrationSave());
                } catch (...) {
                    // The old baseline stays; the opened project counts as
                    // unsaved.
                    page.reportError(std::current_exception(), QStringLiteral("while opening a project"));
                    page.refreshDirtyState();
                }
            },
            MainPageChange::project | MainPageChange::viewState);

        // A status that is neither succeeded nor failed, such as a cancelled dialog, shows no
        // message.
        if (opened)
            page.showProjectMessage(fixedText(QStringLiteral("Project opened."), QStringLiteral("Projekt geöffnet.")));
        else if (result.status() == ProjectFileActionStatus::failed)
            page.showProjectMessage(projectOpenFailureMessage(result.error()));
    });
}

ProjectFileActionResult MainPageController::saveProject(bool saveAs) {
    // The busy result differs from a failure: no message is shown, and the unsaved-changes
    // question treats it as not saved.
    if (exportInProgress_ || fileActionInProgress_) return ProjectFileActionResult::busyResult();
    // The state being saved: what becomes clean once the write succeeded,
    // whatever is edited while the file is written.
    std::optional<ProjectPersistenceSnapshot> saved;
    // The snapshot is taken before the busy flag is set, so the failure path can return without
    // having to release it.
    try {
        saved.emplace(captureProjectSnapshot());
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        reportError(error, QStringLiteral("while saving the project"));
        showProjectMessage(saveFailedText());
        return ProjectFileActionResult::failed(error);
    }

    const QPointer<MainPageController> self(this);
    setFileActionInProgress(true);
    // The save dialog runs a modal event loop; the controller stays alive
    // through it even if the page does not.
    const std::shared_ptr<ProjectFileController> files = projectFileController_;
    const ProjectFileActionResult result = saveAs ? files->saveAs(*project_) : files->save(*project_);
    // The page may have gone while the dialog was open. The caller still gets the true result, but
    // no member may be touched from here on.
    if (!self) return result;

    const bool succeeded = result.status() == ProjectFileActionStatus::succeeded;
    update([&] {
        // Released whatever the result, since a flag left set would block every later new, open
        // and save command.
        fileActionInProgress_ = false;
        if (!succeeded) return;
        // Both fields are set before the dirty state is refreshed, so that it is judged against
        // what was written. An edit made during the save is missing from this snapshot and still
        // counts as unsaved.
        cleanProjectSnapshot_ = std::move(saved);
        forceDirty_ = false;
        refreshDirtyState();
    });
    if (succeeded)
        showProjectMessage(fixedText(QStringLiteral("Project saved."), QStringLiteral("Projekt gespeichert.")));
    else if (result.status() == ProjectFileActionStatus::failed)
        showProjectMessage(saveFailedText());
    return result;
}

QString MainPageController::projectOpenFailureMessage(const std::exception_ptr& error) {
    const QString unreadable = fixedText(QStringLiteral("Project could not be opened."),
                                         QStringLiteral("Projekt konnte nicht geöffnet werden."));
    // Rethrowing a null exception_ptr is undefined, so the missing error is answered first with
    // the general text.
    if (!error) return unreadable;
    try {
        // Rethrowing is the way to find the type inside an exception_ptr. A ProjectFileException
        // of kind unsupportedFormatVersion gives the newer-version text, its other kinds the
        // corrupt-file text, and a different exception such as std::bad_alloc the general one.
        std::rethrow_exception(error);
    } catch (const ProjectFileException& fileError) {
        if (fileError.kind() == ProjectFileErrorKind::unsupportedFormatVersion)
            return fixedText(
                QStringLiteral("This project was created by an unsupported newer version."),
                QStringLiteral("Dieses Projekt wurde mit einer nicht unterstützten neueren Version erstellt."));
        return fixedText(QStringLiteral("The selected project file is corrupt or invalid."),
                         QStringLiteral("Die ausgewählte Projektdatei ist beschädigt oder ungültig."));
    } catch (...) {
        return unreadable;
    }
}

}  // namespace veltrion
