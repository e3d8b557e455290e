#pragma once

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_end_marker.h"
#include "models/cable_jacket_marking.h"
#include "models/cable_project.h"
#include "models/harness_covering.h"
#include "models/heat_shrink.h"
#include "models/individual_wire_shield.h"
#include "models/jacket_window.h"
#include "models/shield_termination.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_color.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"
#include "pages/main_page_exports.h"
#include "pages/main_page_file_session.h"
#include "pages/main_page_preferences.h"
#include "preferences/key_value_preference_stores.h"
#include "project_io/project_file_controller.h"
#include "project_io/project_persistence_snapshot.h"
#include "utils/wire_label_display.h"
#include "widgets/layout/workspace_layout.h"
#include "widgets/panels/drawing_view_controller.h"
#include "widgets/panels/editor_section.h"
#include "widgets/panels/global_lengths.h"
#include "widgets/dialogs/info_dialog.h"
#include "widgets/dialogs/preferences_dialog.h"

#include <QFlags>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QKeyEvent;
class QWidget;

namespace veltrion {

class BinaryFileDelivery;
class DrawingTextCatalog;
class ExportTextCatalog;
class PdfFileDelivery;
class PngFileDelivery;
class ProductionDrawingPainter;
struct PngExportSettings;
struct ProfessionalDocumentExportSettings;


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
    // The current project, for views that keep it alive while they show it.
    std::shared_ptr<CableProject> sharedProject() const { return project_; }
    bool drawingShown() const { return drawingShown_; }
    bool allWiresSameColor() const { return allWiresSameColor_; }
    EditorSection selectedSection() const { return selectedSection_; }
    bool exportInProgress() const { return exports_->inProgress(); }
    bool fileActionInProgress() const { return fileSession_->actionInProgress(); }
    bool isDirty() const { return isDirty_; }
    bool forceDirty() const { return forceDirty_; }
    int panelGeneration() const { return panelGeneration_; }
    const ProjectPersistenceSnapshot& cleanProjectSnapshot() const { return *cleanProjectSnapshot_; }
    DrawingViewController& drawingViewController() { return drawingViewController_; }
    const WorkspacePanelPreferences& workspacePreferences() const { return preferences_->workspacePreferences(); }
    WireGaugeDisplaySystem wireGaugeDisplaySystem() const { return preferences_->wireGaugeDisplaySystem(); }
    LengthDisplaySystem lengthDisplaySystem() const { return preferences_->lengthDisplaySystem(); }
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
    // The same for one of the edit operations below, as panels bind them.
    bool runEdit(const std::function<void()>& operation);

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
    // Makes the snapshot of a successful save the clean one (inside an
    // update): forceDirty is cleared and the dirty flag recomputed, so that
    // changes made while the file was written keep the project dirty.
    void adoptSavedBaseline(const ProjectPersistenceSnapshot& saved);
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
    // Hands an error that the user does not see in full to the page's error
    // reporter (the log when that fails).
    void reportError(std::exception_ptr error, const QString& context) const;

    // --- Simple view-state setters, each one state update.
    void setSelectedSection(EditorSection section);
    void setDrawingShown(bool shown);
    void setWireGaugeDisplaySystem(WireGaugeDisplaySystem system) { preferences_->setWireGaugeDisplaySystem(system); }
    void setLengthDisplaySystem(LengthDisplaySystem system) { preferences_->setLengthDisplaySystem(system); }
    void setAllWiresSameColor(bool same);
    void setGlobalCrossSectionMm2(double mm2);
    void setUseAwgGlobal(bool useAwg);

    // --- Edit operations of the panels and the drawing view
    // (main_page_edit_callbacks.cpp). Unless said otherwise each is one
    // change through updateDrawing: the first run, the end or the element is
    // looked up when the change runs, and errors reach the caller with the
    // project as it was. Operations marked "first run" raise
    // "CableProject contains no CableRun." without a cable run. A wire index
    // is a position in the first run's wire list (and in each end's wire-end
    // list); one that names no wire raises an argument error and changes
    // nothing. Updates by ID replace the first element with the ID and do
    // nothing without one; removes by ID remove every element with the ID.

    // Cable of the first run.
    void setJacketColor(const WireColor& color);
    void setShieldMode(ShieldMode mode);
    // Sets the type; none also sets the shield mode none, another type turns
    // a shield mode of none into normal. Then the ends are synchronised.
    void setOverallShieldType(OverallShieldType type);
    void setInnerJacketEnabled(bool enabled);
    void setInnerJacketColor(const WireColor& color);
    void addInternalElement();
    void updateInternalElement(const QString& elementId, const std::shared_ptr<CableInternalElement>& element);
    void removeInternalElement(const QString& elementId);
    void setCableLength(double lengthMm);
    void setCableShieldLeft(double lengthMm);
    void setCableShieldRight(double lengthMm);
    void setCableId(const QString& cableId);
    void setShowCableIdOnDrawing(bool show);
    void addJacketMarking();
    void updateJacketMarking(const QString& markingId, const std::shared_ptr<CableJacketMarking>& marking);
    void removeJacketMarking(const QString& markingId);
    // A braided sleeve from 0 mm, as long as the jacket body at the call.
    void addHarnessCovering();
    void updateHarnessCovering(const QString& coveringId, const HarnessCovering& covering);
    void removeHarnessCovering(const QString& coveringId);
    void addJacketWindow(const JacketWindow& window);
    void updateJacketWindow(const QString& windowId, const JacketWindow& window);
    void removeJacketWindow(const QString& windowId);
    // Removes the first run (nothing without one) and its eligibility.
    void removePrimaryCable();
    // Adds a default cable run, both of its ends breakout-eligible.
    void addCable();

    // Wires of the first run.
    void setWireCount(int count);
    // Grows or shrinks the wire list, recolours from the list, re-applies
    // the global lengths, cross-section and gauge rules, then synchronises
    // the ends. A negative count raises an argument error.
    void updateWireConfig(int count, const std::vector<WireColor>& colors, bool allSameColor);
    void setWireLabel(int wireIndex, const QString& label);
    void setWireLeftLength(int wireIndex, double lengthMm);
    void setWireRightLength(int wireIndex, double lengthMm);
    void setWireCoreLeftLength(int wireIndex, double lengthMm);
    void setWireCoreRightLength(int wireIndex, double lengthMm);
    // Sized by the AWG when one is given, else by the area.
    void setWireCrossSection(int wireIndex, double areaMm2, std::optional<int> awg);
    void setWiresAreShielded(bool shielded);
    void setIndividualWireShield(int wireIndex, const std::optional<IndividualWireShield>& shield);
    void createWireGroup(WireGroupType type, const QString& name, const std::vector<QString>& memberIds,
                         GroupShieldType shieldType, double shieldLengthA, double shieldLengthB,
                         const std::optional<QString>& drainWireId, const WireGroupConstruction& construction);
    // An ID that no group has raises an argument error.
    void updateWireGroup(const QString& groupId, WireGroupType type, const QString& name,
                         const std::vector<QString>& memberIds, GroupShieldType shieldType, double shieldLengthA,
                         double shieldLengthB, const std::optional<QString>& drainWireId,
                         const WireGroupConstruction& construction);
    void deleteWireGroup(const QString& groupId);

    // Same and global lengths, cross-section and gauge (first run). The
    // switches write the global value to every wire only when switched on;
    // the setters always do. Wire lengths (not core lengths) consume the
    // breakout initialisation of their side.
    void setSameWireLeft(bool same);
    void setSameWireRight(bool same);
    void setSameCoreLeft(bool same);
    void setSameCoreRight(bool same);
    void setGlobalWireLeft(double lengthMm);
    void setGlobalWireRight(double lengthMm);
    void setGlobalCoreLeft(double lengthMm);
    void setGlobalCoreRight(double lengthMm);
    void setSameCrossSection(bool same);
    void setGlobalCrossSection(double areaMm2);
    // Clamped to 0..40; useAwgGlobal is left alone.
    void setGlobalAwg(int awg);

    // Drawing presentation.
    void setWireLabelMode(WireLabelMode mode);
    void setShowDimensionLabels(bool show);
    void setShowStripTinningLengths(bool show);

    // Cable ends of the first run.
    void setConnector(CableSide side, const std::optional<Connector>& connector);
    // Switching on a removal whose length does not fit is refused with a
    // message; switching off always works.
    void setJacketExposureEnabled(CableSide side, bool enabled);
    // Refused with a message when the removal is on and the length does not
    // fit. On an eligible end the length also becomes the wires' length.
    void setJacketExposureLength(CableSide side, double lengthMm);
    // Silently does nothing when the removal is off or does not fit.
    void applyJacketExposureToAllWires(CableSide side);
    void setWireTermination(CableSide side, int wireIndex, TerminationType type);
    void setWireTerminationInsulated(CableSide side, int wireIndex, bool insulated);
    void setWireTerminationLength(CableSide side, int wireIndex, double lengthMm);
    void setWirePreparation(CableSide side, int wireIndex, std::optional<double> stripLengthMm,
                            std::optional<double> tinningLengthMm);
    void addShieldTermination(CableSide side, const ShieldTermination& termination);
    void updateShieldTermination(CableSide side, const QString& terminationId, const ShieldTermination& termination);
    void removeShieldTermination(CableSide side, const QString& terminationId);
    void addHeatShrink(CableSide side, const HeatShrink& heatShrink);
    void updateHeatShrink(CableSide side, const QString& heatShrinkId, const HeatShrink& heatShrink);
    void removeHeatShrink(CableSide side, const QString& heatShrinkId);
    void addEndIdentification(CableSide side);
    void updateEndIdentification(CableSide side, const QString& identificationId, const QString& text);
    void removeEndIdentification(CableSide side, const QString& identificationId);
    void addEndMarker(CableSide side);
    void updateEndMarker(CableSide side, const QString& markerId, const CableEndMarker& marker);
    void removeEndMarker(CableSide side, const QString& markerId);

    // Electrical splices.
    void addElectricalSplice(const ElectricalSplice& splice);
    void updateElectricalSplice(const QString& spliceId, const ElectricalSplice& splice);
    void removeElectricalSplice(const QString& spliceId);

    // Individual wires and project connectors.
    void addSingleWire();
    void updateSingleWire(const QString& wireId, const std::shared_ptr<SingleWire>& wire);
    void removeSingleWire(const QString& wireId);
    void addProjectConnector(const Connector& connector);
    void updateProjectConnector(const QString& connectorId, const Connector& connector);
    void assignSingleWireEndpoint(const QString& connectorId, const QString& cavityId,
                                  const ConductorEndpointReference& endpoint);
    void disconnectSingleWireEndpoint(const ConductorEndpointReference& endpoint);

    // Document, notes and test specification.
    void setDocumentMetadata(const DocumentMetadata& metadata);
    void setCompanyIdentity(const CompanyIdentity& identity);
    void setTitleBlockSize(TitleBlockSize size);
    void setShowTitleBlock(bool show);
    void setGeneralNotes(const QString& text);
    void setManufacturingNotes(const QString& text);
    void setTestSpecification(const QString& text);
    void addDrawingNote(const DrawingNote& note);
    void removeDrawingNote(const QString& noteId);

    // Outside the edit path. The review operations run the model operation
    // and a dirty refresh in one update, without re-resolving the section;
    // a refused review leaves the flag as it was.
    void acknowledgeEngineeringReview(const QString& reviewId);
    void resolveEngineeringReview(const QString& reviewId);
    // No update and no rebuild; without a note ID nothing happens.
    void setDrawingNoteDraftState(const std::optional<QString>& noteId, bool hasDraft);
    // Whether the drawing view may drag the note (it has no open draft).
    bool canDragDrawingNote(const QString& noteId) const;
    // The parts list changed the project itself: only the dirty flag.
    void handlePartsListChanged();
    void selectEditorSection(EditorSection section);
    // Ignored while a file action or an export runs.
    void toggleDrawing();

    // --- Rules of the edit operations, against the current project.
    // The breakout length a new wire gets at the side.
    double newWireBreakoutLength(CableSide side) const;
    // Whether a jacket removal of the length fits at the side beside the
    // other end's enabled removal (first run).
    bool isValidJacketExposure(CableSide side, double lengthMm) const;
    // The eligibility entry of the side (first run).
    CableEndKey breakoutEligibilityKey(CableSide side) const;
    bool isBreakoutInitializationEligible(CableSide side) const;
    void consumeBreakoutInitialization(CableSide side);
    // "SW" and the lowest number from 1 that no individual wire has as label.
    static QString nextSingleWireLabel(const CableProject& project);
    // The refusal shown for a jacket removal that does not fit (English in
    // both languages).
    static QString jacketRemovalsExceedCableText();

    // --- Default projects.
    static std::unique_ptr<CableProject> createDefaultProject();
    static std::shared_ptr<CableRun> createDefaultCableRun();
    static std::unique_ptr<CableProject> createDefaultIndividualWireProject();
    static std::shared_ptr<SingleWire> createDefaultSingleWire(const QString& label);

    // The fixed text pair of the message shown when an edit fails.
    static QString changeNotAppliedText();

    // --- Project file commands: new, open, save and save as, the
    // unsaved-changes question and the project's file.
    MainPageFileSession& fileSession() { return *fileSession_; }
    const MainPageFileSession& fileSession() const { return *fileSession_; }
    // The window over which the page's own dialogs open.
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
    QWidget* dialogParent() const { return dialogParent_; }

    // --- Exit request and shortcuts (main_page_dialog_commands.cpp).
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
    bool exportMayStart() const { return exports_->mayStart(); }

Q_SIGNALS:
    // Once per state update, after it.
    void changed(veltrion::MainPageChanges changes);
    // showProjectMessage's text, for the view's message bar.
    void projectMessageRequested(const QString& text);

private:
    // The same-length switch and global setter of one wire length field;
    // consumedSide is the side whose breakout initialisation they consume.
    void applySameLength(bool GlobalLengths::*flag, double GlobalLengths::*value, double Wire::*field,
                         std::optional<CableSide> consumedSide, bool same);
    void applyGlobalLength(double GlobalLengths::*value, double Wire::*field, std::optional<CableSide> consumedSide,
                           double lengthMm);
    void applyToEnd(CableSide side, const std::function<void(CableEnd&)>& change);
    void applyToCable(const std::function<void(Cable&)>& change);
    void applyToWireEnd(CableSide side, int wireIndex, const std::function<void(WireEnd&)>& change);
    void applyToWire(int wireIndex, const std::function<void(Wire&)>& change);

    // Dirty check of refreshDirtyState; keeps the snapshot it took as the
    // state the next change starts from.
    void compareWithCleanSnapshot();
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

    // Shared: views update one turn after the state changed, so a replaced
    // project lives on until the views that still show it are updated.
    std::shared_ptr<CableProject> project_;
    std::optional<ProjectPersistenceSnapshot> cleanProjectSnapshot_;
    // The snapshot of the project as the last dirty check saw it: the state
    // a failing change is undone to. None when that check could not take one.
    std::optional<ProjectPersistenceSnapshot> currentSnapshot_;

    bool started_ = false;
    bool drawingShown_ = false;
    bool allWiresSameColor_ = true;
    EditorSection selectedSection_ = EditorSection::cable;
    bool isDirty_ = false;
    bool forceDirty_ = false;
    int panelGeneration_ = 0;
    DrawingViewController drawingViewController_;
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
