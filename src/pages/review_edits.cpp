/*
 * Runs review answers and the parts list's refresh beside the normal edit path.
 */
#include "pages/review_edits.h"

#include "pages/main_page_edits.h"

namespace veltrion {

ReviewEdits::ReviewEdits(ProjectEditPath& path) : path_(path) {}

void ReviewEdits::acknowledgeEngineeringReview(const QString& reviewId) {
    // Checked before the update starts, so a refusal here leaves both project and dirty flag
    // untouched.
    path_.requireProjectEditable();
    path_.updateBesideEditPath([&](CableProject& project) { project.acknowledgeEngineeringReview(reviewId); });
}

void ReviewEdits::resolveEngineeringReview(const QString& reviewId) {
    path_.requireProjectEditable();
    path_.updateBesideEditPath([&](CableProject& project) { project.resolveEngineeringReview(reviewId); });
}

void ReviewEdits::handlePartsListChanged() {
    // The operation is empty because the project has already changed.
    path_.updateBesideEditPath([](CableProject&) {});
}

}  // namespace veltrion
