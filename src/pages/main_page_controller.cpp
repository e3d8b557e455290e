#include "pages/main_page_controller.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_run.h"
#include "models/drawing_note.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_color.h"
#include "project_io/project_file_controller.h"
#include "project_io/safe_project_file_writer.h"
#include "project_io/v7/project_file_mapper_v7.h"
#include "project_io/v7/project_file_v7.h"
#include "utils/errors.h"
#include "utils/wire_gauge_conversion.h"
#include "widgets/fixed_text.h"

#include <QDebug>

#include <algorithm>

namespace veltrion {

namespace {

const WireColor& basicColorOr(QStringView name, QStringView fallback) {
    for (const WireColor& color : basicWireColors())
        if (color.name() == name) return color;
    for (const WireColor& color : basicWireColors())
        if (color.name() == fallback) return color;
    static const WireColor white(QStringLiteral("White"), {0xFFFFFFFF});
    return white;
}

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
      errorReporter_(services.errorReporter ? std::move(services.errorReporter) : MainPageErrorReporter(logMainPageError)),
      fileSession_(std::make_unique<MainPageFileSession>(*this, std::move(services.projectFileController))),
      exports_(std::make_unique<MainPageExports>(*this, std::move(services.exportDelivery))),
      preferences_(std::make_unique<MainPagePreferences>(
          *this, MainPagePreferenceServices{.store = std::move(services.preferences),
                                            .languageMode = std::move(services.languageMode),
                                            .onLanguageModeChanged = std::move(services.onLanguageModeChanged),
                                            .urlOpener = std::move(services.urlOpener),
                                            .versionInfo = std::move(services.versionInfo)})),
      edits_(std::make_unique<MainPageEdits>(*this)) {}

MainPageController::~MainPageController() = default;

void MainPageController::start() {
    if (started_) return;
    // One update, so that a view made before the start builds once after it.
    update(
        [&] {
            started_ = true;
            drawingViewController_ = DrawingViewController{};
            installProjectFileShortcuts();
            fileSession_->start();
            preferences_->start();
            project_ = createDefaultProject();
            edits_->start(*project_);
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
    requireProjectEditable();
    const bool tracked =
        currentSnapshot_ && std::all_of(sections.begin(), sections.end(),
                                        [&](const ProjectField& section) { return unsavedChanges_.tracks(section); });
    if (!tracked) return updateDrawing(change);
    update(
        [&] {
            // The state before the change, while the snapshot tells it.
            const std::optional<ProjectPersistenceSnapshot> before =
                sectionsSinceSnapshot_ ? std::nullopt : currentSnapshot_;
            const std::map<ProjectField, ProjectFieldValue> fieldsBefore = fieldsSinceSnapshot_;
            try {
                change(*project_);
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
            if (!passesWriteChecks(*project_, sections) || !unsavedChanges_.sectionsChanged(*project_, sections)) {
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
    edits_->adoptProject(*project_, markAllRunsEligible);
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
    return CableProject::fromCableRuns({createDefaultCableRun()});
}

std::shared_ptr<CableRun> MainPageController::createDefaultCableRun() {
    const WireColor& jacketColor = basicColorOr(u"Brown", u"White");
    const WireColor& wireColor = basicColorOr(u"Black", u"White");
    std::vector<std::shared_ptr<Wire>> wires;
    for (int i = 0; i < 3; ++i)
        wires.push_back(std::make_shared<Wire>(wireColor, 15, 15, 80, 80, WireOptions{.crossSectionMm2 = 1.0}));
    auto cable = std::make_shared<Cable>(jacketColor, ShieldMode::none, std::move(wires), 100, 25, 25);
    return std::make_shared<CableRun>(cable, CableEnd::forWireCount(3), CableEnd::forWireCount(3));
}

std::unique_ptr<CableProject> MainPageController::createDefaultIndividualWireProject() {
    return CableProject::fromCableRuns({}, CableProjectOptions{.singleWires = {createDefaultSingleWire(QStringLiteral("SW1"))}});
}

std::shared_ptr<SingleWire> MainPageController::createDefaultSingleWire(const QString& label) {
    return std::make_shared<SingleWire>(basicColorOr(u"White", u"White"), label, std::make_shared<WireEnd>(),
                                        std::make_shared<WireEnd>(), 1.0, 1000);
}

}  // namespace veltrion
