#include "pages/main_page_controller.h"

#include "models/cable_run.h"
#include "pages/cable_edits.h"
#include "pages/cable_end_edits.h"
#include "pages/default_projects.h"
#include "pages/document_edits.h"
#include "pages/drawing_note_edits.h"
#include "pages/heat_shrink_edits.h"
#include "pages/main_page_exports.h"
#include "pages/main_page_file_session.h"
#include "pages/marking_edits.h"
#include "pages/review_edits.h"
#include "pages/single_wire_edits.h"
#include "pages/splice_edits.h"
#include "pages/wire_edits.h"
#include "project_io/v7/project_file_mapper_v7.h"
#include "project_io/v7/project_file_v7.h"
#include "utils/errors.h"
#include "utils/pool_hand_over.h"
#include "widgets/fixed_text.h"
#include "widgets/panels/drawing_view_controller.h"
#include "widgets/panels/editor_section.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace veltrion {

namespace {

QString reportedErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& known) {
        return errorText(known);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace

void logMainPageError(std::exception_ptr error, const QString& context) {
    qWarning().noquote() << "Caught error" << context + u':' << reportedErrorText(error);
}

MainPageController::MainPageController(MainPageServices services, QObject* parent)
    : QObject(parent),
      errorReporter_(services.errorReporter ? std::move(services.errorReporter)
                                            : MainPageErrorReporter(logMainPageError)),
      fileSession_(std::make_unique<MainPageFileSession>(*this, std::move(services.projectFileController))),
      exports_(std::make_unique<MainPageExports>(*this, std::move(services.exportDelivery))),
      preferences_(std::make_unique<MainPagePreferences>(
          *this, MainPagePreferenceServices{.store = std::move(services.preferences),
                                            .languageMode = std::move(services.languageMode),
                                            .onLanguageModeChanged = std::move(services.onLanguageModeChanged),
                                            .urlOpener = std::move(services.urlOpener),
                                            .versionInfo = std::move(services.versionInfo)})),
      wireEdits_(std::make_unique<WireEdits>(editPath(), breakoutEligibility_)),
      cableEdits_(std::make_unique<CableEdits>(editPath(), breakoutEligibility_)),
      markingEdits_(std::make_unique<MarkingEdits>(editPath())),
      cableEndEdits_(std::make_unique<CableEndEdits>(editPath(), breakoutEligibility_, wireEdits_->globalLengths())),
      heatShrinkEdits_(std::make_unique<HeatShrinkEdits>(editPath())),
      spliceEdits_(std::make_unique<SpliceEdits>(editPath())),
      singleWireEdits_(std::make_unique<SingleWireEdits>(editPath())),
      documentEdits_(std::make_unique<DocumentEdits>(editPath())),
      drawingNoteEdits_(std::make_unique<DrawingNoteEdits>(editPath())),
      reviewEdits_(std::make_unique<ReviewEdits>(editPath())),
      selectedSection_(EditorSection::cable),
      drawingViewController_(std::make_unique<DrawingViewController>()) {}

MainPageController::~MainPageController() = default;

void MainPageController::start() {
    if (started_) return;
    // One update, so that a view made before the start builds once after it.
    update(
        [&] {
            started_ = true;
            *drawingViewController_ = DrawingViewController{};
            installProjectFileShortcuts();
            fileSession_->start();
            preferences_->start();
            project_ = createDefaultProject();
            breakoutEligibility_.markRuns(project_->cableRuns());
            wireEdits_->start();
            cleanProjectSnapshot_ = ProjectPersistenceSnapshot::capture(*project_);
            currentSnapshot_ = cleanProjectSnapshot_;
            fieldsSinceSnapshot_.clear();
            sectionsSinceSnapshot_ = false;
            unsavedChanges_.adoptCleanProject(*project_);
            isDirty_ = false;
            forceDirty_ = false;
            drawingShown_ = false;
        },
        MainPageChange::project | MainPageChange::viewState);
}

bool MainPageController::exportInProgress() const {
    return exports_->inProgress();
}

bool MainPageController::fileActionInProgress() const {
    return fileSession_->actionInProgress();
}

bool MainPageController::projectOpenInProgress() const {
    return fileSession_->openInProgress();
}

bool MainPageController::exportMayStart() const {
    return exports_->mayStart();
}

const WorkspacePanelPreferences& MainPageController::workspacePreferences() const {
    return preferences_->workspacePreferences();
}

WireGaugeDisplaySystem MainPageController::wireGaugeDisplaySystem() const {
    return preferences_->wireGaugeDisplaySystem();
}

LengthDisplaySystem MainPageController::lengthDisplaySystem() const {
    return preferences_->lengthDisplaySystem();
}

void MainPageController::setWireGaugeDisplaySystem(WireGaugeDisplaySystem system) {
    preferences_->setWireGaugeDisplaySystem(system);
}

void MainPageController::setLengthDisplaySystem(LengthDisplaySystem system) {
    preferences_->setLengthDisplaySystem(system);
}

bool MainPageController::hasCableRun() const {
    return project_ && project_->primaryCableRunOrNull() != nullptr;
}

void MainPageController::update(const std::function<void()>& function, MainPageChanges changes) {
    // The signal goes out once the outermost update is done, also when the
    // function throws part-way: the state may have changed before.
    struct Finish {
        MainPageController& page;
        ~Finish() {
            if (--page.updateDepth_ > 0) return;
            const MainPageChanges done = page.pendingChanges_;
            page.pendingChanges_ = {};
            Q_EMIT page.changed(done);
        }
    };
    ++updateDepth_;
    ++updates_;
    pendingChanges_ |= changes;
    Finish finish{*this};
    function();
}

void MainPageController::updateDrawing(const std::function<void(CableProject&)>& change) {
    requireProjectEditable();
    update(
        [&] {
            // A failing change is undone to the state before it, which the
            // snapshot tells only while no section changed since.
            if (sectionsSinceSnapshot_) refreshDirtyState();
            std::exception_ptr failure;
            // The state before the change: the project as the last whole
            // dirty check saw it, with the fields changed alone since.
            const std::optional<ProjectPersistenceSnapshot> before = currentSnapshot_;
            const std::map<ProjectField, ProjectFieldValue> fieldsBefore = fieldsSinceSnapshot_;
            try {
                change(*project_);
            } catch (...) {
                failure = std::current_exception();
            }
            const EditorSection sectionBefore = selectedSection_;
            selectedSection_ = resolveEditorSection(hasCableRun(), selectedSection_);
            refreshDirtyState();
            const bool unchanged = fieldsBefore.empty() && currentSnapshot_ && before && *currentSnapshot_ == *before;
            if (failure && before && !unchanged) {
                // The change may have written before it failed: take the
                // project back, and the section it may have moved.
                try {
                    restoreProject(*before);
                    for (const auto& [field, value] : fieldsBefore) writeProjectField(*project_, field, value);
                } catch (...) {
                    reportError(std::current_exception(), QStringLiteral("while undoing a failed change"));
                }
                selectedSection_ = resolveEditorSection(hasCableRun(), sectionBefore);
                refreshDirtyState();
            }
            if (failure) std::rethrow_exception(failure);
        },
        MainPageChange::project | MainPageChange::viewState);
}

void MainPageController::updateField(const ProjectField& field, const std::function<void(CableProject&)>& change) {
    requireProjectEditable();
    const std::optional<ProjectFieldValue> before = readProjectField(*project_, field);
    if (!before || !currentSnapshot_ || !unsavedChanges_.tracks(field)) return updateDrawing(change);
    update(
        [&] {
            try {
                change(*project_);
            } catch (...) {
                // Nothing but the field was written.
                try {
                    writeProjectField(*project_, field, *before);
                } catch (...) {
                    reportError(std::current_exception(), QStringLiteral("while undoing a failed change"));
                    refreshDirtyState();
                }
                throw;
            }
            const std::optional<ProjectFieldValue> after = readProjectField(*project_, field);
            if (!after || !isWritable(*after)) {
                // The file format refuses the value: the whole check says so.
                refreshDirtyState();
                return;
            }
            fieldsSinceSnapshot_.insert_or_assign(field, *after);
            unsavedChanges_.fieldChanged(field, *after);
            if (const std::optional<bool> changed = unsavedChanges_.hasChanges())
                isDirty_ = forceDirty_ || *changed;
            else
                refreshDirtyState();
        },
        MainPageChange::project | MainPageChange::viewState);
}

void MainPageController::updateSections(const std::vector<ProjectField>& sections,
                                        const std::function<void(CableProject&)>& change) {
    updateWrittenSections(sections, [&](CableProject& project, std::vector<ProjectField>& written) {
        change(project);
        written = sections;
    });
}

void MainPageController::updateWrittenSections(
    const std::vector<ProjectField>& sections,
    const std::function<void(CableProject&, std::vector<ProjectField>& written)>& change) {
    requireProjectEditable();
    const bool tracked =
        currentSnapshot_ && std::all_of(sections.begin(), sections.end(),
                                        [&](const ProjectField& section) { return unsavedChanges_.tracks(section); });
    if (!tracked) return updateDrawing([&](CableProject& project) {
        std::vector<ProjectField> written;
        change(project, written);
    });
    update(
        [&] {
            // The state before the change: the snapshot of the last whole
            // check with the fields changed alone since, while no section
            // changed since; after a section change that snapshot no longer
            // tells it, and the project is taken as it is now (unless the
            // event loop took it meanwhile, below). Only a project that
            // cannot be saved at all cannot be taken: a change failing then
            // keeps what it wrote, as in a change of the whole project.
            std::optional<ProjectPersistenceSnapshot> before;
            std::map<ProjectField, ProjectFieldValue> fieldsBefore;
            if (!sectionsSinceSnapshot_) {
                before = currentSnapshot_;
                fieldsBefore = fieldsSinceSnapshot_;
            } else {
                try {
                    before = captureProjectSnapshot();
                } catch (...) {
                    reportError(std::current_exception(), QStringLiteral("while keeping the state before a change"));
                }
            }
            std::vector<ProjectField> written;
            try {
                change(*project_, written);
            } catch (...) {
                const std::exception_ptr failure = std::current_exception();
                refreshDirtyState();
                const bool unchanged =
                    fieldsBefore.empty() && currentSnapshot_ && before && *currentSnapshot_ == *before;
                if (before && !unchanged) {
                    // The change may have written before it failed.
                    try {
                        restoreProject(*before);
                        for (const auto& [field, value] : fieldsBefore) writeProjectField(*project_, field, value);
                    } catch (...) {
                        reportError(std::current_exception(), QStringLiteral("while undoing a failed change"));
                    }
                    refreshDirtyState();
                }
                std::rethrow_exception(failure);
            }
            sectionsSinceSnapshot_ = true;
            // The project as it is now is what the next change is undone
            // to. Taking it costs as much as a whole comparison: it is
            // mapped on the next turn of the event loop, after the edit has
            // been shown, so that a keystroke is not held up by it, and its
            // text written on a worker (at 2,000 wires the mapping takes
            // some 7 ms, the text three times that). Taken only while
            // nothing changed meanwhile; a change before that takes it
            // itself. Just the snapshot: the dirty flag stays with the
            // sections compared above.
            QTimer::singleShot(0, this, [this] { takeSnapshotOffTheUiThread(); });
            // A section outside those named is not judged here.
            const bool named = std::all_of(written.begin(), written.end(), [&](const ProjectField& section) {
                return std::find(sections.begin(), sections.end(), section) != sections.end();
            });
            if (!named || !passesWriteChecks(*project_, written) ||
                !unsavedChanges_.sectionsChanged(*project_, written)) {
                // The file format refuses the project: the whole check says so.
                refreshDirtyState();
                return;
            }
            if (const std::optional<bool> changed = unsavedChanges_.hasChanges())
                isDirty_ = forceDirty_ || *changed;
            else
                refreshDirtyState();
        },
        MainPageChange::project | MainPageChange::viewState);
}

void MainPageController::takeSnapshotOffTheUiThread() {
    if (!sectionsSinceSnapshot_ || updateDepth_ > 0) return;
    std::shared_ptr<const ProjectFileBundleV7> mapped;
    try {
        mapped = std::make_shared<const ProjectFileBundleV7>(ProjectFileMapperV7::toFile(*project_));
    } catch (...) {
        // The next change takes it itself and reports why not.
        return;
    }
    const std::uint64_t mappedAt = updates_;
    // The mapped file is a value of its own: the project may change meanwhile.
    QFuture<ProjectPersistenceSnapshot> written = startOnPool([mapped = std::move(mapped)] {
        return ProjectPersistenceSnapshot::fromManifestUtf8(mapped->file().encodeUtf8(), mapped->assets());
    });
    onPoolWorkFinished(this, written, [this, mappedAt](const QFuture<ProjectPersistenceSnapshot>& future) {
        if (mappedAt != updates_ || !sectionsSinceSnapshot_ || updateDepth_ > 0) return;
        try {
            currentSnapshot_ = future.result();
            fieldsSinceSnapshot_.clear();
            sectionsSinceSnapshot_ = false;
        } catch (...) {
            // As above.
        }
    });
}

void MainPageController::updateEditState(const std::function<void()>& change) {
    update(change);
}

void MainPageController::updateBesideEditPath(const std::function<void(CableProject&)>& change) {
    update(
        [&] {
            // A change the model refused leaves the flag as it was.
            change(*project_);
            refreshDirtyState();
        },
        MainPageChange::project | MainPageChange::viewState);
}

bool MainPageController::applyEdit(const std::function<void(CableProject&)>& change) {
    return runEdit([&] { updateDrawing(change); });
}

bool MainPageController::runEdit(const std::function<void()>& operation) {
    try {
        operation();
        return true;
    } catch (...) {
        showProjectMessage(changeNotAppliedText() + u'\n' + userErrorMessage(std::current_exception()));
        return false;
    }
}

QString MainPageController::changeNotAppliedText() {
    return fixedText(QStringLiteral("The change could not be applied."),
                     QStringLiteral("Die Änderung konnte nicht übernommen werden."));
}

void MainPageController::requireProjectEditable() const {
    if (!projectOpenInProgress()) return;
    throw StateError(fixedText(
        QStringLiteral("A project is being opened. The project can be changed again once it is open."),
        QStringLiteral("Ein Projekt wird gerade geöffnet. Das Projekt kann wieder geändert werden, sobald es geöffnet "
                       "ist.")));
}

void MainPageController::refreshDirtyState() {
    // A snapshot is taken even when forceDirty decides the flag: it is the
    // state that a failing change is undone to.
    fieldsSinceSnapshot_.clear();
    sectionsSinceSnapshot_ = false;
    try {
        ProjectPersistenceSnapshot snapshot = captureProjectSnapshot();
        const bool equal = snapshot == *cleanProjectSnapshot_;
        isDirty_ = forceDirty_ || !equal;
        currentSnapshot_ = std::move(snapshot);
        unsavedChanges_.wholeComparison(*project_, equal);
    } catch (...) {
        isDirty_ = true;
        currentSnapshot_.reset();
        unsavedChanges_.wholeComparisonFailed();
        if (!forceDirty_)
            reportError(std::current_exception(), QStringLiteral("while comparing persisted project state"));
    }
}

ProjectPersistenceSnapshot MainPageController::captureProjectSnapshot() const {
    return ProjectPersistenceSnapshot::capture(*project_);
}

void MainPageController::establishCleanBaseline(bool requiresMigrationSave) {
    cleanProjectSnapshot_.emplace(captureProjectSnapshot());
    currentSnapshot_ = cleanProjectSnapshot_;
    fieldsSinceSnapshot_.clear();
    sectionsSinceSnapshot_ = false;
    unsavedChanges_.adoptCleanProject(*project_);
    forceDirty_ = requiresMigrationSave;
    isDirty_ = requiresMigrationSave;
}

void MainPageController::adoptSavedBaseline(const ProjectPersistenceSnapshot& saved) {
    cleanProjectSnapshot_ = saved;
    forceDirty_ = false;
    // The fields' clean values are those of the saved project, which the
    // current one may have left meanwhile: they are read again once the
    // whole check finds the two the same.
    unsavedChanges_.reset();
    refreshDirtyState();
}

void MainPageController::restoreProject(const ProjectPersistenceSnapshot& snapshot) {
    const ProjectFileBundleV7 bundle(ProjectFileV7::decode(snapshot.manifestJson()), snapshot.assets());
    project_ = ProjectFileMapperV7::fromFile(bundle);
}

void MainPageController::replaceProject(std::unique_ptr<CableProject> project, bool showDrawing,
                                        bool markAllRunsEligible, std::optional<EditorSection> requestedSection) {
    if (!project) throw ArgumentError(QStringLiteral("project"), QStringLiteral("Must not be null"));
    project_ = std::move(project);
    // Until the caller sets the new baseline no earlier state may be
    // restored into the new project.
    currentSnapshot_.reset();
    fieldsSinceSnapshot_.clear();
    sectionsSinceSnapshot_ = false;
    unsavedChanges_.reset();
    pendingChanges_ |= MainPageChange::project | MainPageChange::viewState;
    // The draft notes stay: their panel tells when a draft closes.
    breakoutEligibility_.clear();
    if (markAllRunsEligible) breakoutEligibility_.markRuns(project_->cableRuns());
    wireEdits_->adoptProject(*project_);
    ++panelGeneration_;
    selectedSection_ = resolveEditorSection(hasCableRun(), requestedSection.value_or(selectedSection_));
    drawingShown_ = showDrawing;
}

void MainPageController::showProjectMessage(const QString& text) {
    Q_EMIT projectMessageRequested(text);
}

void MainPageController::reportError(std::exception_ptr error, const QString& context) const {
    try {
        errorReporter_(error, context);
    } catch (...) {
        logMainPageError(error, context);
    }
}

// --- View-state setters.

void MainPageController::setSelectedSection(EditorSection section) {
    update([&] { selectedSection_ = resolveEditorSection(hasCableRun(), section); });
}

void MainPageController::setDrawingShown(bool shown) {
    update([&] { drawingShown_ = shown; });
}


void MainPageController::selectEditorSection(EditorSection section) {
    setSelectedSection(section);
}

void MainPageController::toggleDrawing() {
    if (fileActionInProgress() || exportInProgress()) return;
    update([&] { drawingShown_ = !drawingShown_; });
}

// --- Default projects.

std::unique_ptr<CableProject> MainPageController::createDefaultProject() {
    return defaultCableProject();
}

std::shared_ptr<CableRun> MainPageController::createDefaultCableRun() {
    return defaultCableRun();
}

std::unique_ptr<CableProject> MainPageController::createDefaultIndividualWireProject() {
    return defaultIndividualWireProject();
}

std::shared_ptr<SingleWire> MainPageController::createDefaultSingleWire(const QString& label) {
    return defaultSingleWire(label);
}

}  // namespace veltrion
