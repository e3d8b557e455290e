#pragma once

#include "models/cable_project.h"
#include "preferences/key_value_preference_stores.h"
#include "project_io/project_file_controller.h"
#include "project_io/project_persistence_snapshot.h"
#include "widgets/panels/drawing_view_controller.h"
#include "widgets/panels/editor_section.h"
#include "widgets/panels/global_lengths.h"

#include <QFlags>
#include <QObject>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace veltrion {


// What a state update changed: the project (its content or the project as
// a whole), or only the page's own view state (section, flags, display
// choices, preferences). Views redo only what depends on it.
enum class MainPageChange {
    viewState = 0x1,
    project = 0x2,
};
Q_DECLARE_FLAGS(MainPageChanges, MainPageChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(MainPageChanges)

// Receives errors that the user does not see, with a phrase telling what
// was being done ("while comparing persisted project state").
using MainPageErrorReporter = std::function<void(std::exception_ptr error, const QString& context)>;

// The default reporter: the error's text and the context go to the log.
void logMainPageError(std::exception_ptr error, const QString& context);

// What the page reaches on the outside. Everything is optional: missing
// parts get the program's own (the desktop file controller, a preferences
// store held in memory, the log as error reporter).
struct MainPageServices {
    std::shared_ptr<PreferenceKeyValueStore> preferences{};
    std::unique_ptr<ProjectFileController> projectFileController{};
    MainPageErrorReporter errorReporter{};
};

// A (cable run ID, side) pair of the breakout-eligible set.
using CableEndKey = std::pair<QString, CableSide>;

// The state of the main page and the one place where the project changes.
// Owns the current project, the project file controller, the clean
// snapshot and the preference stores; holds no widgets. Every change runs
// through one state update, after which `changed` is emitted once; views
// rebuild on the next turn of the event loop, never inside the update.
class MainPageController : public QObject {
    Q_OBJECT

public:
    explicit MainPageController(MainPageServices services = {}, QObject* parent = nullptr);
    ~MainPageController() override;

    // Starts the page: the project file controller, the three preference
    // loads (answered later), the default project with its clean snapshot;
    // one state update. Later calls do nothing.
    void start();
    bool started() const { return started_; }

    // --- State.
    CableProject& project() { return *project_; }
    const CableProject& project() const { return *project_; }
    bool drawingShown() const { return drawingShown_; }
    bool allWiresSameColor() const { return allWiresSameColor_; }
    EditorSection selectedSection() const { return selectedSection_; }
    bool exportInProgress() const { return exportInProgress_; }
    bool fileActionInProgress() const { return fileActionInProgress_; }
    bool isDirty() const { return isDirty_; }
    bool forceDirty() const { return forceDirty_; }
    int panelGeneration() const { return panelGeneration_; }
    const ProjectPersistenceSnapshot& cleanProjectSnapshot() const { return *cleanProjectSnapshot_; }
    DrawingViewController& drawingViewController() { return drawingViewController_; }
    const WorkspacePanelPreferences& workspacePreferences() const { return workspacePreferences_; }
    WireGaugeDisplaySystem wireGaugeDisplaySystem() const { return wireGaugeDisplaySystem_; }
    LengthDisplaySystem lengthDisplaySystem() const { return lengthDisplaySystem_; }
    bool preferencesDialogOpen() const { return preferencesDialogOpen_; }
    ProjectFileController& projectFileController() { return *projectFileController_; }
    const KeyValueWorkspacePanelPreferenceStore& workspacePanelPreferenceStore() const { return workspaceStore_; }
    const KeyValueWireGaugeDisplayPreferenceStore& wireGaugeDisplayPreferenceStore() const { return wireGaugeStore_; }
    const KeyValueLengthDisplayPreferenceStore& lengthDisplayPreferenceStore() const { return lengthStore_; }
    const std::set<CableEndKey>& breakoutEligibleEnds() const { return breakoutEligible_; }
    const QSet<QString>& draftNoteIds() const { return draftNoteIds_; }
    GlobalLengths& globalLengths() { return globalLengths_; }
    const GlobalLengths& globalLengths() const { return globalLengths_; }
    bool sameCrossSection() const { return sameCrossSection_; }
    double globalCrossSectionMm2() const { return globalCrossSectionMm2_; }
    bool useAwgGlobal() const { return useAwgGlobal_; }
    int globalAwg() const { return globalAwg_; }
    bool hasCableRun() const;

    // --- State updates. Runs the function, then emits `changed` once with
    // what changed (nested updates emit once, at the end of the outermost).
    // Whatever the function throws goes to the caller after the signal.
    void update(const std::function<void()>& function, MainPageChanges changes = MainPageChange::viewState);

    // The mutation path: runs the change on the project, then, in the same
    // update and whether or not the change threw, re-resolves the section
    // and recomputes the dirty flag. A change that threw after it had
    // written is undone: the project is brought back from the snapshot of
    // the state before it. The error then reaches the caller.
    void updateDrawing(const std::function<void(CableProject&)>& change);
    // updateDrawing for callers that cannot handle errors (panel callbacks,
    // slots): an error is shown in the message bar ("The change could not
    // be applied." and the error's message) and false is answered.
    bool applyEdit(const std::function<void(CableProject&)>& change);

    // Recomputes isDirty (inside an update): forceDirty wins; otherwise a
    // fresh snapshot compared with the clean one. A snapshot that cannot be
    // taken counts as dirty and goes to the error reporter.
    void refreshDirtyState();
    // A fresh snapshot of the project; raises what the write chain raises.
    ProjectPersistenceSnapshot captureProjectSnapshot() const;
    // Makes the current project the clean one (inside an update):
    // forceDirty and isDirty become requiresMigrationSave. Raises what taking
    // the snapshot raises, changing nothing then.
    void establishCleanBaseline(bool requiresMigrationSave = false);
    // Installs another project (inside the caller's update); the caller
    // then sets a new baseline. Leaves the draft notes, the display systems,
    // the workspace preferences and the dirty flags alone.
    void replaceProject(std::unique_ptr<CableProject> project, bool showDrawing, bool markAllRunsEligible,
                        std::optional<EditorSection> requestedSection = std::nullopt);
    void markCableRunsEligible(const std::vector<std::shared_ptr<CableRun>>& runs);
    // The drawing panel's note callback.
    void updateDrawingNote(const QString& noteId, const DrawingNote& note);

    // Shows the text in the page's transient message bar.
    void showProjectMessage(const QString& text);

    // --- Simple view-state setters, each one state update.
    void setSelectedSection(EditorSection section);
    void setDrawingShown(bool shown);
    void setWorkspacePreferences(const WorkspacePanelPreferences& preferences);
    void setWireGaugeDisplaySystem(WireGaugeDisplaySystem system);
    void setLengthDisplaySystem(LengthDisplaySystem system);
    void setExportInProgress(bool running);
    void setFileActionInProgress(bool running);
    void setPreferencesDialogOpen(bool open);
    void setAllWiresSameColor(bool same);
    void setSameCrossSection(bool same);
    void setGlobalCrossSectionMm2(double mm2);
    void setUseAwgGlobal(bool useAwg);
    void setGlobalAwg(int awg);
    void setDrawingNoteDraftState(const QString& noteId, bool hasDraft);

    // --- Default projects.
    static std::unique_ptr<CableProject> createDefaultProject();
    static std::shared_ptr<CableRun> createDefaultCableRun();
    static std::unique_ptr<CableProject> createDefaultIndividualWireProject();
    static std::shared_ptr<SingleWire> createDefaultSingleWire(const QString& label);

    // The fixed text pair of the message shown when an edit fails.
    static QString changeNotAppliedText();

Q_SIGNALS:
    // Once per state update, after it.
    void changed(veltrion::MainPageChanges changes);
    // showProjectMessage's text, for the view's message bar.
    void projectMessageRequested(const QString& text);

private:
    void loadWorkspacePreferences();
    void loadWireGaugeDisplayPreference();
    void loadLengthDisplayPreference();
    // Dirty check of refreshDirtyState; keeps the snapshot it took as the
    // state the next change starts from.
    void compareWithCleanSnapshot();
    // Puts the project back to the state of the snapshot.
    void restoreProject(const ProjectPersistenceSnapshot& snapshot);
    void reportError(std::exception_ptr error, const QString& context) const;

    MainPageErrorReporter errorReporter_;
    std::shared_ptr<PreferenceKeyValueStore> preferences_;
    KeyValueWorkspacePanelPreferenceStore workspaceStore_;
    KeyValueWireGaugeDisplayPreferenceStore wireGaugeStore_;
    KeyValueLengthDisplayPreferenceStore lengthStore_;
    std::unique_ptr<ProjectFileController> projectFileController_;

    std::unique_ptr<CableProject> project_;
    std::optional<ProjectPersistenceSnapshot> cleanProjectSnapshot_;
    // The snapshot of the project as the last dirty check saw it: the state
    // a failing change is undone to. None when that check could not take one.
    std::optional<ProjectPersistenceSnapshot> currentSnapshot_;

    bool started_ = false;
    bool drawingShown_ = false;
    bool allWiresSameColor_ = true;
    EditorSection selectedSection_ = EditorSection::cable;
    bool exportInProgress_ = false;
    bool fileActionInProgress_ = false;
    bool isDirty_ = false;
    bool forceDirty_ = false;
    int panelGeneration_ = 0;
    DrawingViewController drawingViewController_;
    WorkspacePanelPreferences workspacePreferences_;
    WireGaugeDisplaySystem wireGaugeDisplaySystem_ = WireGaugeDisplaySystem::metric;
    LengthDisplaySystem lengthDisplaySystem_ = LengthDisplaySystem::metric;
    bool preferencesDialogOpen_ = false;
    std::set<CableEndKey> breakoutEligible_;
    QSet<QString> draftNoteIds_;
    GlobalLengths globalLengths_;
    bool sameCrossSection_ = false;
    double globalCrossSectionMm2_ = 1.0;
    bool useAwgGlobal_ = false;
    int globalAwg_ = 0;

    int updateDepth_ = 0;
    MainPageChanges pendingChanges_;
};

}  // namespace veltrion
