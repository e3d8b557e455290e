/*
 * Applies edits of the first cable, and the adding and removing of cables, to the project. Each
 * edit is a lambda handed to the edit path through a helper chosen by what changes: cable fields,
 * run structure, jacket windows or the whole drawing. Checks and measurements that need the state
 * before the edit run ahead of that call. The lambdas capture arguments and locals by reference,
 * so they must run before the method returns.
 */
#include "pages/cable_edits.h"

#include "models/cable_run.h"
#include "models/drawing_note.h"
#include "pages/default_projects.h"
#include "pages/main_page_edits.h"
#include "utils/errors.h"
#include "widgets/jacket_length_messages.h"

#include <cmath>

namespace veltrion {

CableEdits::CableEdits(ProjectEditPath& path, BreakoutEligibility& eligibility)
    : path_(path), eligibility_(eligibility) {}

void CableEdits::setJacketColor(const WireColor& color) {
    updateFirstCable(path_, [&](Cable& cable) { cable.setJacketColor(color); });
}

void CableEdits::setShieldMode(ShieldMode mode) {
    updateFirstCable(path_, [&](Cable& cable) { cable.shieldMode = mode; });
}

// Type and mode move together here: type none forces mode none, and another type turns mode none
// into normal but keeps a mode such as left. Going to none and back therefore ends in normal, not
// in the earlier mode. The cable ends are synchronised last, when both values are final.
void CableEdits::setOverallShieldType(OverallShieldType type) {
    updateRunStructure(path_, runCable, [&](CableProject& project) {
        Cable& cable = *project.cable();
        cable.setOverallShieldType(type);
        if (type == OverallShieldType::none)
            cable.shieldMode = ShieldMode::none;
        else if (cable.shieldMode == ShieldMode::none)
            cable.shieldMode = ShieldMode::normal;
        return project.synchronizeCableEnds();
    });
}

void CableEdits::setInnerJacketEnabled(bool enabled) {
    updateFirstCable(path_, [&](Cable& cable) { cable.construction()->innerJacket->enabled = enabled; });
}

void CableEdits::setInnerJacketColor(const WireColor& color) {
    updateFirstCable(path_, [&](Cable& cable) { cable.construction()->innerJacket->color = color; });
}

void CableEdits::addInternalElement() {
    updateFirstCable(path_, [](Cable& cable) {
        cable.construction()->internalElements.push_back(std::make_shared<CableInternalElement>());
    });
}

// The element to replace is found by elementId, not by the ID of the new element.
void CableEdits::updateInternalElement(const QString& elementId, const std::shared_ptr<CableInternalElement>& element) {
    updateFirstCable(
        path_, [&](Cable& cable) { replaceFirstWithId(cable.construction()->internalElements, elementId, element); });
}

void CableEdits::removeInternalElement(const QString& elementId) {
    updateFirstCable(path_, [&](Cable& cable) { removeAllWithId(cable.construction()->internalElements, elementId); });
}

// The negated comparison also refuses not-a-number, for which lengthMm > 0 is false; infinity
// passes it and is caught by the finite test.
void CableEdits::setCableLength(double lengthMm) {
    // A raw length that leaves no room for the jacket removals and windows
    // would be saved to a file that no longer opens: refused before
    // anything changes.
    if (!(lengthMm > 0) || !std::isfinite(lengthMm))
        throw StateError(QStringLiteral("Length must be greater than zero."));
    // The rule needs a run to check against, so without one only the test above applies. The
    // display system is passed along because the rule yields the message text shown to the user.
    if (const std::shared_ptr<CableRun> run = path_.project().primaryCableRunOrNull())
        if (const std::optional<QString> error = rawCableLengthRuleError(*run, path_.lengthDisplaySystem(), lengthMm))
            throw StateError(*error);
    updateFirstCable(path_, [&](Cable& cable) { cable.length = lengthMm; });
}

void CableEdits::setCableShieldLeft(double lengthMm) {
    updateFirstCable(path_, [&](Cable& cable) { cable.shieldLeftLength = lengthMm; });
}

void CableEdits::setCableShieldRight(double lengthMm) {
    updateFirstCable(path_, [&](Cable& cable) { cable.shieldRightLength = lengthMm; });
}

// The fallback of 1 mm stays when there is no run or its body length is zero, negative or not
// finite. A body of 850 gives a covering of 850, a body of -20 one of 1.
void CableEdits::addHarnessCovering() {
    // The length is the jacket body as it is now, before the change runs.
    double lengthMm = 1;
    if (const auto run = path_.project().primaryCableRunOrNull()) {
        const double body = run->jacketBodyLengthMm();
        if (std::isfinite(body) && body > 0) lengthMm = body;
    }
    updateFirstCable(path_, [&](Cable& cable) {
        cable.harnessCoverings.push_back(HarnessCovering(HarnessCoveringType::braidedSleeve, lengthMm, 0));
    });
}

void CableEdits::updateHarnessCovering(const QString& coveringId, const HarnessCovering& covering) {
    updateFirstCable(path_, [&](Cable& cable) { replaceFirstWithId(cable.harnessCoverings, coveringId, covering); });
}

void CableEdits::removeHarnessCovering(const QString& coveringId) {
    updateFirstCable(path_, [&](Cable& cable) { removeAllWithId(cable.harnessCoverings, coveringId); });
}

// Windows belong to the run, not to the cable as the coverings do, so the three window edits go
// through the run's own methods.
void CableEdits::addJacketWindow(const JacketWindow& window) {
    updateRunSections(path_, runJacketWindows, {},
                      [&](CableProject& project) { project.primaryCableRun()->addJacketWindow(window); });
}

void CableEdits::updateJacketWindow(const QString& windowId, const JacketWindow& window) {
    updateRunSections(path_, runJacketWindows, {},
                      [&](CableProject& project) { project.primaryCableRun()->updateJacketWindow(windowId, window); });
}

void CableEdits::removeJacketWindow(const QString& windowId) {
    updateRunSections(path_, runJacketWindows, {},
                      [&](CableProject& project) { project.primaryCableRun()->removeJacketWindow(windowId); });
}

void CableEdits::removePrimaryCable() {
    path_.updateDrawing([&](CableProject& project) {
        // This shared pointer keeps the run alive after its removal from the project; the steps
        // below still read its ID.
        const std::shared_ptr<CableRun> run = project.primaryCableRunOrNull();
        if (!run) return;
        project.removeCableRun(run->id());
        // The drawing notes stood on the removed cable's drawing: kept, they
        // would name a run that is no longer the first, and the project
        // could no longer be saved.
        std::vector<QString> notes;
        // The IDs are collected first and removed in a second loop, so that no note is removed
        // while the notes are being walked. Notes of other runs stay.
        for (const DrawingNote& note : project.drawingNotes())
            if (note.cableRunId() == run->id()) notes.push_back(note.id());
        for (const QString& note : notes) project.removeDrawingNote(note);
        // Without this the eligibility record would keep an entry for a run that no longer exists.
        eligibility_.forgetRun(run->id());
    });
}

// The run is created inside the change, and the same object goes to the project and to the
// eligibility record, so both refer to one ID.
void CableEdits::addCable() {
    path_.updateDrawing([&](CableProject& project) {
        const std::shared_ptr<CableRun> run = defaultCableRun();
        project.addCableRun(run);
        eligibility_.markRuns({run});
    });
}

}  // namespace veltrion
