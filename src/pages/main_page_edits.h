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
#include "pages/main_page_unsaved_changes.h"
#include "widgets/panels/global_lengths.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace veltrion {

class MainPageController;

// A (cable run ID, side) pair of the breakout-eligible set.
using CableEndKey = std::pair<QString, CableSide>;

// The main page's edit operations: the functions the property panels and
// the drawing view call to change the project, and the edit state they
// keep beside it (the same-value switches and global values of the wires,
// the colour choice of the wire count, the ends whose first jacket removal
// still sets the wires' lengths, the notes with an open draft). The
// project itself stays with the page: every change runs through the page's
// mutation path, which recomputes the section and the dirty flag and undoes
// a change that failed after it wrote.
class MainPageEdits final {
public:
    explicit MainPageEdits(MainPageController& page);
    MainPageEdits(const MainPageEdits&) = delete;
    MainPageEdits& operator=(const MainPageEdits&) = delete;

    // --- Edit state.
    bool allWiresSameColor() const { return allWiresSameColor_; }
    const std::set<CableEndKey>& breakoutEligibleEnds() const { return breakoutEligible_; }
    const QSet<QString>& draftNoteIds() const { return draftNoteIds_; }
    GlobalLengths& globalLengths() { return globalLengths_; }
    const GlobalLengths& globalLengths() const { return globalLengths_; }
    bool sameCrossSection() const { return sameCrossSection_; }
    double globalCrossSectionMm2() const { return globalCrossSectionMm2_; }
    bool useAwgGlobal() const { return useAwgGlobal_; }
    int globalAwg() const { return globalAwg_; }

    // Each one state update of the page; the project is left alone.
    void setAllWiresSameColor(bool same);
    void setGlobalCrossSectionMm2(double mm2);
    void setUseAwgGlobal(bool useAwg);

    // The state of the page's start: the gauge of the global area, and every
    // run of the default project breakout-eligible.
    void start(const CableProject& project);
    // The state for another project (inside the caller's update): the
    // eligibility is cleared (every run eligible when markAllRunsEligible),
    // the switches go off, and the global values and the colour choice are
    // taken from the first run's first wire (the defaults without one). The
    // draft notes are left alone.
    void adoptProject(const CableProject& project, bool markAllRunsEligible);
    void markCableRunsEligible(const std::vector<std::shared_ptr<CableRun>>& runs);

    // --- Edit operations. Unless said otherwise each is one change through
    // the page's updateDrawing: the first run, the end or the element is
    // looked up when the change runs, and errors reach the caller with the
    // project as it was. Operations marked "first run" raise "CableProject
    // contains no CableRun." without a cable run. A wire index is a position
    // in the first run's wire list (and in each end's wire-end list); one
    // that names no wire raises an argument error and changes nothing.
    // Updates by ID replace the first element with the ID and do nothing
    // without one; removes by ID remove every element with the ID.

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
    // The drawing panel's note callback.
    void updateDrawingNote(const QString& noteId, const DrawingNote& note);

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

private:
    const CableProject& project() const;
    void updateDrawing(const std::function<void(CableProject&)>& change);
    // The same-length switch and global setter of one wire length field;
    // consumedSide is the side whose breakout initialisation they consume.
    void applySameLength(bool GlobalLengths::*flag, double GlobalLengths::*value, double Wire::*field,
                         std::optional<CableSide> consumedSide, bool same);
    void applyGlobalLength(double GlobalLengths::*value, double Wire::*field, std::optional<CableSide> consumedSide,
                           double lengthMm);
    void applyToEnd(CableSide side, const std::function<void(CableEnd&)>& change);
    void applyToCable(const std::function<void(Cable&)>& change);
    void applyToWireEnd(CableSide side, int wireIndex, const std::function<void(WireEnd&)>& change);
    // wireFieldsOnly: the change writes nothing but the wire's label,
    // lengths and size.
    void applyToWire(int wireIndex, const std::function<void(Wire&)>& change, bool wireFieldsOnly = true);
    void applyToText(ProjectField::Text text, QString CableProject::*member, const QString& value);
    // A change that writes the named sections of the first run (and the
    // project's sections) alone; without a run it raises as updateDrawing.
    enum RunSection : unsigned { runCable = 1, runEndA = 2, runEndB = 4, runWiring = 8, runJacketWindows = 16 };
    void updateRunSections(unsigned runSections, std::vector<ProjectField> projectSections,
                           const std::function<void(CableProject&)>& change);
    // A change of the run's structure (its wires, groups and what follows
    // them at the ends, the connectors and the splices).
    void updateRunStructure(const std::function<void(CableProject&)>& change);
    void runReview(const std::function<void(CableProject&)>& review);

    MainPageController& page_;
    bool allWiresSameColor_ = true;
    std::set<CableEndKey> breakoutEligible_;
    QSet<QString> draftNoteIds_;
    GlobalLengths globalLengths_;
    bool sameCrossSection_ = false;
    double globalCrossSectionMm2_ = 1.0;
    bool useAwgGlobal_ = false;
    int globalAwg_ = 0;
};

}  // namespace veltrion
