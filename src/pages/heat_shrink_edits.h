#pragma once

#include "models/cable_end.h"
#include "models/heat_shrink.h"

#include <QString>

namespace veltrion {

class ProjectEditPath;

// The heat shrink panel's edits of the heat shrinks at an end of the first
// cable run; each one change through the page's edit path.
class HeatShrinkEdits final {
public:
    explicit HeatShrinkEdits(ProjectEditPath& path);
    HeatShrinkEdits(const HeatShrinkEdits&) = delete;
    HeatShrinkEdits& operator=(const HeatShrinkEdits&) = delete;

    void addHeatShrink(CableSide side, const HeatShrink& heatShrink);
    void updateHeatShrink(CableSide side, const QString& heatShrinkId, const HeatShrink& heatShrink);
    void removeHeatShrink(CableSide side, const QString& heatShrinkId);

private:
    ProjectEditPath& path_;
};

}  // namespace veltrion
