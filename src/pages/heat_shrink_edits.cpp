/*
 * Expresses each heat shrink operation as a change to the list of one cable end, which
 * updateFirstRunEnd receives together with the side and the edit path.
 */
#include "pages/heat_shrink_edits.h"

#include "pages/main_page_edits.h"

namespace veltrion {

HeatShrinkEdits::HeatShrinkEdits(ProjectEditPath& path) : path_(path) {}

void HeatShrinkEdits::addHeatShrink(CableSide side, const HeatShrink& heatShrink) {
    // Appends without comparing IDs, so adding a heat shrink whose ID is already in the list gives
    // two entries with that ID.
    updateFirstRunEnd(path_, side, [&](CableEnd& end) { end.heatShrinks.push_back(heatShrink); });
}

void HeatShrinkEdits::updateHeatShrink(CableSide side, const QString& heatShrinkId, const HeatShrink& heatShrink) {
    updateFirstRunEnd(path_, side,
                      [&](CableEnd& end) { replaceFirstWithId(end.heatShrinks, heatShrinkId, heatShrink); });
}

void HeatShrinkEdits::removeHeatShrink(CableSide side, const QString& heatShrinkId) {
    updateFirstRunEnd(path_, side, [&](CableEnd& end) { removeAllWithId(end.heatShrinks, heatShrinkId); });
}

}  // namespace veltrion
