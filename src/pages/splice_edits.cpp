/*
 * Adds, updates and removes the project's electrical splices, each through updateRunSections with
 * electricalSplices as the one field named.
 */
#include "pages/splice_edits.h"

#include "pages/main_page_edits.h"

namespace veltrion {

SpliceEdits::SpliceEdits(ProjectEditPath& path) : path_(path) {}

void SpliceEdits::addElectricalSplice(const ElectricalSplice& splice) {
    // The lambda borrows its argument by reference, so it has to run before this call returns; the
    // same holds for the two edits below.
    updateRunSections(path_, 0, {ProjectField::electricalSplices()},
                      [&](CableProject& project) { project.addElectricalSplice(splice); });
}

void SpliceEdits::updateElectricalSplice(const QString& spliceId, const ElectricalSplice& splice) {
    updateRunSections(path_, 0, {ProjectField::electricalSplices()},
                      [&](CableProject& project) { project.updateElectricalSplice(spliceId, splice); });
}

void SpliceEdits::removeElectricalSplice(const QString& spliceId) {
    updateRunSections(path_, 0, {ProjectField::electricalSplices()},
                      [&](CableProject& project) { project.removeElectricalSplice(spliceId); });
}

}  // namespace veltrion
