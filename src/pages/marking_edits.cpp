/*
 * Turns the marking panel's edits into changes made through the shared edit path. Most go through
 * updateFirstCable; the cable ID takes a narrower route, since it can be tracked as a single
 * field.
 */
#include "pages/marking_edits.h"

#include "models/cable.h"
#include "models/cable_run.h"
#include "pages/main_page_edits.h"

namespace veltrion {

MarkingEdits::MarkingEdits(ProjectEditPath& path) : path_(path) {}

void MarkingEdits::setCableId(const QString& cableId) {
    const auto apply = [&](CableProject& project) { project.cable()->cableId = cableId; };
    // The field is keyed by the run's ID, so naming it needs a run. With one, only that field is
    // reported as changed; without one, the edit goes through the general drawing update.
    if (const std::shared_ptr<CableRun> run = path_.project().primaryCableRunOrNull())
        path_.updateField(ProjectField::cableId(run->id()), apply);
    else
        path_.updateDrawing(apply);
}

void MarkingEdits::setShowCableIdOnDrawing(bool show) {
    updateFirstCable(path_, [&](Cable& cable) { cable.showCableIdOnDrawing = show; });
}

void MarkingEdits::addJacketMarking() {
    updateFirstCable(path_,
                     [](Cable& cable) { cable.jacketMarkings.push_back(std::make_shared<CableJacketMarking>()); });
}

void MarkingEdits::updateJacketMarking(const QString& markingId, const std::shared_ptr<CableJacketMarking>& marking) {
    updateFirstCable(path_, [&](Cable& cable) { replaceFirstWithId(cable.jacketMarkings, markingId, marking); });
}

void MarkingEdits::removeJacketMarking(const QString& markingId) {
    updateFirstCable(path_, [&](Cable& cable) { removeAllWithId(cable.jacketMarkings, markingId); });
}

}  // namespace veltrion
