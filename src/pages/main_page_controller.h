#pragma once

#include "l10n/language_preferences.h"
#include "pages/main_page_edits.h"
#include "pages/main_page_part_hosts.h"
#include "pages/main_page_preferences.h"
#include "pages/main_page_unsaved_changes.h"
#include "project_io/project_file_controller.h"
#include "project_io/project_persistence_snapshot.h"
#include "utils/length_display_preferences.h"
#include "utils/wire_gauge_display_preferences.h"

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace veltrion {

class BinaryFileDelivery;
class CableEdits;
class CableEndEdits;
class CableRun;
class DocumentEdits;
class DrawingNoteEdits;
class HeatShrinkEdits;
class MainPageExports;
class MainPageFileSession;
class MarkingEdits;
class PreferenceKeyValueStore;
class ReviewEdits;
class SingleWire;
class SingleWireEdits;
class SpliceEdits;
class WireEdits;
class WorkspacePanelPreferences;
struct DrawingViewController;
enum class EditorSection;

// Receives errors that the user does not see, with a phrase telling what
// was being done ("while comparing persisted project state").
using MainPageErrorReporter = std::function<void(std::exception_ptr error, const QString& context)>;


// What the page reaches on the outside. Everything is optional: missing
// parts get the program's own (the desktop file controller, a preferences
// store held in memory, the log as error reporter, the desktop's URL
// opener, the program's version; without a language owner the language
// stays automatic and a chosen one is dropped).
struct MainPageServices {
    std::shared_ptr<PreferenceKeyValueStore> preferences{};
    std::unique_ptr<ProjectFileController> projectFileController{};
    MainPageErrorReporter errorReporter{};
    // The language the application runs in, and how the user's choice
    // reaches the language controller (which sets, notifies and saves it,
    // raising what saving raises).
    std::function<LanguageMode()> languageMode{};
    std::function<void(LanguageMode)> onLanguageModeChanged{};
    UrlOpener urlOpener{};
    AppVersionSource versionInfo{};
    // Where the exports' bytes go: the desktop save dialog and the
    // crash-safe writer unless given.
    std::shared_ptr<BinaryFileDelivery> exportDelivery{};
};

// The answer to a request to close the application.
enum class ExitAnswer { exit, cancel };

// Whether a key handler used the key or passes it on.
enum class KeyEventResult { handled, ignored };

// The state of the main page and the one place where the project changes.
// Owns the current project, the clean snapshot with the unsaved-changes
// check, and the parts that own one concern each: the file session, the
// exports, the preferences and the edits of each panel; holds no widgets.
// The edit parts reach the page only through its edit path. Every change
// runs through one state update, after which `changed` is emitted once;
// views rebuild on the next turn of the event loop, never inside the update.
class MainPageController : public QObject,
                           private ProjectEditPath,
                           public MainPageFileSessionHost,
                           public MainPageExportsHost {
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
    const CableProject& project() const override { return *project_; }
    // The current project, for views that keep it alive while they show it.
    std::shared_ptr<CableProject> sharedProject() const { return project_; }
    bool drawingShown() const override { return drawingShown_; }
    EditorSection selectedSection() const { return selectedSection_; }
    bool exportInProgress() const override;
    bool fileActionInProgress() const override;
    // While a file is opened the project is not edited: the opened project
    // replaces it whole when it is ready.
    bool projectOpenInProgress() const;
    bool isDirty() const override { return isDirty_; }
    bool forceDirty() const { return forceDirty_; }
    int panelGeneration() const { return panelGeneration_; }
    const ProjectPersistenceSnapshot& cleanProjectSnapshot() const { return *cleanProjectSnapshot_; }
    DrawingViewController& drawingViewController() { return *drawingViewController_; }
    const DrawingViewController& drawingView() const override { return *drawingViewController_; }
    const WorkspacePanelPreferences& workspacePreferences() const;
    WireGaugeDisplaySystem wireGaugeDisplaySystem() const override;
    LengthDisplaySystem lengthDisplaySystem() const override;
    bool hasCableRun() const;

    // --- State updates. Runs the function, then emits `changed` once with
    // what changed (nested updates emit once, at the end of the outermost).
    // Whatever the function throws goes to the caller after the signal.
    void update(const std::function<void()>& function, MainPageChanges changes = MainPageChange::viewState) override;

    // The mutation path: runs the change on the project, then, in the same
    // update and whether or not the change threw, re-resolves the section
    // and recomputes the dirty flag. A change that threw after it had
    // written is undone: the project is brought back from the snapshot of
    // the state before it. The error then reaches the caller. Refused (a
    // StateError, nothing run) while a file is opened, as are updateField
    // and updateSections.
    void updateDrawing(const std::function<void(CableProject&)>& change) override;
    // updateDrawing for a change that writes the field alone (an edit
    // that may write anything else goes through updateDrawing). The dirty
    // flag is then judged from the field, without writing the whole
    // project, whenever that gives the answer; a change that fails puts
    // the field back.
    void updateField(const ProjectField& field, const std::function<void(CableProject&)>& change) override;
    // updateDrawing for a change that writes the sections alone (and the
    // fields inside them): the dirty flag is judged from the sections
    // whenever that gives the answer. A change that fails is undone as by
    // updateDrawing while no section changed since the last whole check;
    // after such changes the project keeps what the failed change wrote
    // and the whole check judges it.
    void updateSections(const std::vector<ProjectField>& sections,
                        const std::function<void(CableProject&)>& change) override;
    // updateSections for a change that tells which of the sections it
    // wrote: only those are compared again.
    void updateWrittenSections(
        const std::vector<ProjectField>& sections,
        const std::function<void(CableProject&, std::vector<ProjectField>& written)>& change) override;
    // updateDrawing for callers that cannot handle errors (panel callbacks,
    // slots): an error is shown in the message bar ("The change could not
    // be applied." and the error's message) and false is answered.
    bool applyEdit(const std::function<void(CableProject&)>& change);
    // The same for an operation of an edit part, as panels bind them.
    bool runEdit(const std::function<void()>& operation);

    // Recomputes isDirty (inside an update): forceDirty wins; otherwise a
    // fresh snapshot of the whole project compared with the clean one. A
    // snapshot that cannot be taken counts as dirty and goes to the error
    // reporter.
    void refreshDirtyState() override;
    // A fresh snapshot of the project; raises what the write chain raises.
    ProjectPersistenceSnapshot captureProjectSnapshot() const override;
    // Makes the current project the clean one (inside an update):
    // forceDirty and isDirty become requiresMigrationSave. Raises what taking
    // the snapshot raises, changing nothing then.
    void establishCleanBaseline(bool requiresMigrationSave = false) override;
    // Makes the snapshot of a successful save the clean one (inside an
    // update): forceDirty is cleared and the dirty flag recomputed, so that
    // changes made while the file was written keep the project dirty.
    void adoptSavedBaseline(const ProjectPersistenceSnapshot& saved) override;
    // Installs another project (inside the caller's update); the caller
    // then sets a new baseline. Leaves the draft notes, the display systems,
    // the workspace preferences and the dirty flags alone.
    void replaceProject(std::unique_ptr<CableProject> project, bool showDrawing, bool markAllRunsEligible,
                        std::optional<EditorSection> requestedSection = std::nullopt) override;

    // Shows the text in the page's transient message bar.
    void showProjectMessage(const QString& text) override;
    // Hands an error that the user does not see in full to the page's error
    // reporter (the log when that fails).
    void reportError(std::exception_ptr error, const QString& context) const override;

    // --- Simple view-state setters, each one state update.
    void setSelectedSection(EditorSection section);
    void setDrawingShown(bool shown);
    void setWireGaugeDisplaySystem(WireGaugeDisplaySystem system);
    void setLengthDisplaySystem(LengthDisplaySystem system);

    // --- The edit operations of the panels and the drawing view, one part
    // per panel, with the edit state they keep.
    CableEdits& cableEdits() { return *cableEdits_; }
    MarkingEdits& markingEdits() { return *markingEdits_; }
    WireEdits& wireEdits() { return *wireEdits_; }
    const WireEdits& wireEdits() const { return *wireEdits_; }
    CableEndEdits& cableEndEdits() { return *cableEndEdits_; }
    HeatShrinkEdits& heatShrinkEdits() { return *heatShrinkEdits_; }
    SpliceEdits& spliceEdits() { return *spliceEdits_; }
    SingleWireEdits& singleWireEdits() { return *singleWireEdits_; }
    DocumentEdits& documentEdits() { return *documentEdits_; }
    DrawingNoteEdits& drawingNoteEdits() { return *drawingNoteEdits_; }
    const DrawingNoteEdits& drawingNoteEdits() const { return *drawingNoteEdits_; }
    ReviewEdits& reviewEdits() { return *reviewEdits_; }
    // The cable ends whose first jacket removal still sets the wires'
    // lengths: every run of the default project and every added or opened
    // one (unless the open says otherwise).
    const BreakoutEligibility& breakoutEligibility() const { return breakoutEligibility_; }
    // Ignored while a file action or an export runs.
    void toggleDrawing();
    void selectEditorSection(EditorSection section);

    // --- Default projects.
    static std::unique_ptr<CableProject> createDefaultProject();
    static std::shared_ptr<CableRun> createDefaultCableRun();
    static std::unique_ptr<CableProject> createDefaultIndividualWireProject();
    static std::shared_ptr<SingleWire> createDefaultSingleWire(const QString& label);

    // The fixed text pair of the message shown when an edit fails.
    static QString changeNotAppliedText();
    // Raises a StateError telling why (the project is being opened) while
    // the project may not be edited; every edit of the project asks first.
    void requireProjectEditable() const override;

    // --- Project file commands: new, open, save and save as, the
    // unsaved-changes question and the project's file.
    MainPageFileSession& fileSession() { return *fileSession_; }
    const MainPageFileSession& fileSession() const { return *fileSession_; }
    // The window over which the page's own dialogs open.
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
    QWidget* dialogParent() const override { return dialogParent_; }

    // --- Exit request and shortcuts (main_page_exit_and_shortcuts.cpp).
    // The answer to the host's request to close the application. Requests
    // that arrive while one is decided share its answer. Cancel at once
    // while a file action or export runs; otherwise the unsaved-changes
    // question decides (Save exits only after a successful save). An error
    // is reported and answers cancel.
    void handleExitRequested(std::function<void(ExitAnswer)> answer);
    bool exitRequestPending() const { return !pendingExitResponse_.empty(); }
    // Ctrl+N, Ctrl+O, Ctrl+S and Ctrl+Shift+S (press or repeat, Shift
    // exactly as listed, no Alt or Meta, the keypad flag ignored) start
    // their file command; anything else, and every key while a modal dialog
    // or a popup lies above the page, is passed on.
    KeyEventResult handleProjectFileShortcut(const QKeyEvent& event);

    // --- Preferences, the preferences and information dialogs and the
    // workspace layout.
    MainPagePreferences& preferences() { return *preferences_; }
    const MainPagePreferences& preferences() const { return *preferences_; }

    // --- Exports: PNG, PDF and the workbook.
    MainPageExports& exports() { return *exports_; }
    const MainPageExports& exports() const { return *exports_; }
    bool exportMayStart() const;

Q_SIGNALS:
    // Once per state update, after it.
    void changed(veltrion::MainPageChanges changes);
    // showProjectMessage's text, for the view's message bar.
    void projectMessageRequested(const QString& text);

private:
    // The rest of the edit path: a change of the edit state alone, one
    // update of the view state; a change beside the path, run with a dirty
    // refresh in one update.
    void updateEditState(const std::function<void()>& change) override;
    void updateBesideEditPath(const std::function<void(CableProject&)>& change) override;
    ProjectEditPath& editPath() { return *this; }
    // Dirty check of refreshDirtyState; keeps the snapshot it took as the
    // state the next change starts from.
    void compareWithCleanSnapshot();
    // After a section change: the project mapped to its file here, its text
    // written on a worker and kept as the state the next change starts
    // from, unless the project changed meanwhile.
    void takeSnapshotOffTheUiThread();
    // Puts the project back to the state of the snapshot.
    void restoreProject(const ProjectPersistenceSnapshot& snapshot);
    void decideExit();
    void finishExitDecision(ExitAnswer answer);
    void installProjectFileShortcuts();

    MainPageErrorReporter errorReporter_;
    // The callers waiting for the exit decision that runs; empty when none
    // runs.
    std::vector<std::function<void(ExitAnswer)>> pendingExitResponse_;
    // The application's key filter of the file shortcuts, while started.
    std::unique_ptr<QObject> shortcutFilter_;
    QPointer<QWidget> dialogParent_;
    std::unique_ptr<MainPageFileSession> fileSession_;
    std::unique_ptr<MainPageExports> exports_;
    std::unique_ptr<MainPagePreferences> preferences_;
    BreakoutEligibility breakoutEligibility_;
    std::unique_ptr<WireEdits> wireEdits_;
    std::unique_ptr<CableEdits> cableEdits_;
    std::unique_ptr<MarkingEdits> markingEdits_;
    std::unique_ptr<CableEndEdits> cableEndEdits_;
    std::unique_ptr<HeatShrinkEdits> heatShrinkEdits_;
    std::unique_ptr<SpliceEdits> spliceEdits_;
    std::unique_ptr<SingleWireEdits> singleWireEdits_;
    std::unique_ptr<DocumentEdits> documentEdits_;
    std::unique_ptr<DrawingNoteEdits> drawingNoteEdits_;
    std::unique_ptr<ReviewEdits> reviewEdits_;

    // Shared: views update one turn after the state changed, so a replaced
    // project lives on until the views that still show it are updated.
    std::shared_ptr<CableProject> project_;
    std::optional<ProjectPersistenceSnapshot> cleanProjectSnapshot_;
    // The snapshot of the project as the last whole dirty check saw it, and
    // the fields changed alone since: together the state a failing change
    // is undone to. None when that check could not take one.
    std::optional<ProjectPersistenceSnapshot> currentSnapshot_;
    std::map<ProjectField, ProjectFieldValue> fieldsSinceSnapshot_;
    // Whether a section changed since that check: the snapshot then no
    // longer tells the state before the next change.
    bool sectionsSinceSnapshot_ = false;
    // Raised by every update: a snapshot finished on a worker is taken only
    // when nothing changed since it was mapped.
    std::uint64_t updates_ = 0;
    UnsavedChangeTracker unsavedChanges_;

    bool started_ = false;
    bool drawingShown_ = false;
    EditorSection selectedSection_;
    bool isDirty_ = false;
    bool forceDirty_ = false;
    int panelGeneration_ = 0;
    std::unique_ptr<DrawingViewController> drawingViewController_;

    int updateDepth_ = 0;
    MainPageChanges pendingChanges_;
};

}  // namespace veltrion
