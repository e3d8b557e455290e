/*
 * Turns the cable end panel's requests into changes of the first run's end, each handed to the
 * edit path as a closure. Edits of the end alone take updateFirstRunEnd, those that also reach
 * connectors or wires take updateRunSections, and those of one wire end meet in applyToWireEnd.
 * The jacket removal methods test the fit before they start a change, so a refusal leaves the
 * project untouched. They also share the eligibility and the global lengths with the rest of the
 * page.
 */
#include "pages/cable_end_edits.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/jacket_length_rules.h"
#include "pages/main_page_edits.h"
#include "utils/errors.h"
#include "widgets/jacket_length_messages.h"
#include "widgets/length_editor.h"
#include "widgets/panels/global_lengths.h"

#include <cmath>

namespace veltrion {

// Holds three references and owns none of them, so the path, the eligibility and the global
// lengths must outlive this object.
CableEndEdits::CableEndEdits(ProjectEditPath& path, BreakoutEligibility& eligibility, GlobalLengths& globalLengths)
    : path_(path), eligibility_(eligibility), globalLengths_(globalLengths) {}

bool CableEndEdits::isValidJacketExposure(CableSide side, double lengthMm) const {
    return jacketRemovalFits(*path_.project().primaryCableRun(), side, lengthMm);
}

// The removal rule's text comes first, the zero-limit text only when the rule has none. With
// neither the result is empty, so the two together must cover the lengths isValidJacketExposure
// rejects, or the user sees a blank message.
QString CableEndEdits::jacketRemovalRefusalText(CableSide side, double lengthMm) const {
    const LengthDisplaySystem system = path_.lengthDisplaySystem();
    const std::optional<QString> rule =
        jacketRemovalRuleError(*path_.project().primaryCableRun(), side, system, lengthMm);
    return rule.value_or(atLeastZeroLengthError(system, lengthMm).value_or(QString()));
}

void CableEndEdits::setConnector(CableSide side, const std::optional<Connector>& connector) {
    updateRunSections(path_, runEndSection(side), {ProjectField::connectors()},
                      [&](CableProject& project) { project.endFor(side)->setConnector(connector); });
}

void CableEndEdits::setJacketExposureEnabled(CableSide side, bool enabled) {
    // Tests the length already stored, since only the switch changes here. Switching off skips the
    // test through the short-circuit, so a removal that no longer fits can still be turned off.
    if (enabled && !isValidJacketExposure(side, path_.project().endFor(side)->jacketExposure->lengthMm())) {
        path_.showProjectMessage(jacketRemovalNotSwitchedOnText(*path_.project().primaryCableRun(), side,
                                                                path_.lengthDisplaySystem()));
        return;
    }
    updateFirstRunEnd(path_, side, [&](CableEnd& end) { end.jacketExposure->enabled = enabled; });
}

void CableEndEdits::setJacketExposureLength(CableSide side, double lengthMm) {
    // A switched-off removal takes a length without the fit check; setJacketExposureEnabled tests
    // it when the removal is switched on.
    if (path_.project().endFor(side)->jacketExposure->enabled && !isValidJacketExposure(side, lengthMm)) {
        path_.showProjectMessage(jacketRemovalRefusalText(side, lengthMm));
        return;
    }
    // The wiring is named beside the end because the closure may write the wires' lengths too.
    updateRunSections(path_, runEndSection(side) | runWiring, {}, [&](CableProject& project) {
        JacketExposure& exposure = *project.endFor(side)->jacketExposure;
        exposure.setLengthMm(lengthMm);
        if (!exposure.enabled || !eligibility_.isEligible(project, side)) return;
        // With the side's same-length switch on the wires keep their lengths, yet the eligibility
        // is consumed all the same. Example: on an eligible side a with the removal on and
        // sameWireLeft off, 40 mm is stored in the exposure and then written to every wire.
        const bool sameLength = side == CableSide::a ? globalLengths_.sameWireLeft : globalLengths_.sameWireRight;
        if (!sameLength) setEveryWire(*project.cable(), wireLengthField(side), exposure.lengthMm());
        eligibility_.consume(project, side);
    });
}

void CableEndEdits::applyJacketExposureToAllWires(CableSide side) {
    const JacketExposure& current = *path_.project().endFor(side)->jacketExposure;
    if (!current.enabled || !isValidJacketExposure(side, current.lengthMm())) return;
    // Unlike the length edit, this does not ask for eligibility: it overwrites every wire and then
    // consumes it. The exposure is only read, so the wiring is the one section named.
    updateRunSections(path_, runWiring, {}, [&](CableProject& project) {
        const double lengthMm = project.endFor(side)->jacketExposure->lengthMm();
        setEveryWire(*project.cable(), wireLengthField(side), lengthMm);
        // Side a is left and b is right: a 40 mm removal at a with sameWireLeft on sets wireLeft
        // to 40. This comes after setEveryWire, so an exception there leaves the global length as
        // it was.
        if (side == CableSide::a && globalLengths_.sameWireLeft) globalLengths_.wireLeft = lengthMm;
        if (side == CableSide::b && globalLengths_.sameWireRight) globalLengths_.wireRight = lengthMm;
        eligibility_.consume(project, side);
    });
}

void CableEndEdits::applyToWireEnd(CableSide side, int wireIndex, const std::function<void(WireEnd&)>& change) {
    const auto apply = [&](CableProject& project) {
        const std::size_t index = checkedWireIndex(project, wireIndex);
        const auto& wireEnds = project.endFor(side)->wireEnds;
        // The wire ends are a list of their own, so the index is checked against it too: with two
        // entries, index 2 raises here instead of reading past the end.
        if (index >= wireEnds.size())
            throw ArgumentError(QStringLiteral("wireIndex"), QStringLiteral("No wire end at this index"), wireIndex);
        change(*wireEnds[index]);
    };
    const std::shared_ptr<CableRun> run = path_.project().primaryCableRunOrNull();
    // The field key needs a run's ID and an unsigned index. Without a run, or with -1, which the
    // cast would turn into a huge number, the change goes through updateDrawing and apply raises
    // the error there.
    if (run && wireIndex >= 0)
        path_.updateField(ProjectField::wireEnd(run->id(), side, static_cast<std::size_t>(wireIndex)), apply);
    else
        path_.updateDrawing(apply);
}

void CableEndEdits::setWireTermination(CableSide side, int wireIndex, TerminationType type) {
    applyToWireEnd(side, wireIndex, [&](WireEnd& wireEnd) { wireEnd.termination->setType(type); });
}

void CableEndEdits::setWireTerminationInsulated(CableSide side, int wireIndex, bool insulated) {
    applyToWireEnd(side, wireIndex, [&](WireEnd& wireEnd) { wireEnd.termination->setInsulated(insulated); });
}

void CableEndEdits::setWireTerminationLength(CableSide side, int wireIndex, double lengthMm) {
    applyToWireEnd(side, wireIndex, [&](WireEnd& wireEnd) { wireEnd.terminationLengthMm = lengthMm; });
}

void CableEndEdits::setWirePreparation(CableSide side, int wireIndex, std::optional<double> stripLengthMm,
                                       std::optional<double> tinningLengthMm) {
    applyToWireEnd(side, wireIndex, [&](WireEnd& wireEnd) {
        // Both values are written each time, so nullopt clears a stored length; a caller changing
        // one must pass the other along.
        wireEnd.stripLengthMm = stripLengthMm;
        wireEnd.tinningLengthMm = tinningLengthMm;
    });
}

void CableEndEdits::addShieldTermination(CableSide side, const ShieldTermination& termination) {
    updateFirstRunEnd(path_, side, [&](CableEnd& end) { end.addShieldTermination(termination); });
}

void CableEndEdits::updateShieldTermination(CableSide side, const QString& terminationId,
                                            const ShieldTermination& termination) {
    updateFirstRunEnd(path_, side, [&](CableEnd& end) { end.updateShieldTermination(terminationId, termination); });
}

void CableEndEdits::removeShieldTermination(CableSide side, const QString& terminationId) {
    updateFirstRunEnd(path_, side, [&](CableEnd& end) { end.removeShieldTermination(terminationId); });
}

void CableEndEdits::addEndIdentification(CableSide side) {
    updateFirstRunEnd(path_, side,
                      [](CableEnd& end) { end.identifications.push_back(CableEndIdentification(QString())); });
}

void CableEndEdits::updateEndIdentification(CableSide side, const QString& identificationId, const QString& text) {
    updateFirstRunEnd(path_, side, [&](CableEnd& end) {
        for (CableEndIdentification& identification : end.identifications) {
            if (identification.id() != identificationId) continue;
            // Only the text arrives, not a whole element as for markers, so the match is rebuilt
            // from itself with the new text.
            identification = identification.copyWith({.text = text});
            return;
        }
    });
}

void CableEndEdits::removeEndIdentification(CableSide side, const QString& identificationId) {
    updateFirstRunEnd(path_, side, [&](CableEnd& end) { removeAllWithId(end.identifications, identificationId); });
}

void CableEndEdits::addEndMarker(CableSide side) {
    updateFirstRunEnd(path_, side, [](CableEnd& end) { end.markers.push_back(CableEndMarker()); });
}

void CableEndEdits::updateEndMarker(CableSide side, const QString& markerId, const CableEndMarker& marker) {
    updateFirstRunEnd(path_, side, [&](CableEnd& end) { replaceFirstWithId(end.markers, markerId, marker); });
}

void CableEndEdits::removeEndMarker(CableSide side, const QString& markerId) {
    updateFirstRunEnd(path_, side, [&](CableEnd& end) { removeAllWithId(end.markers, markerId); });
}

}  // namespace veltrion
