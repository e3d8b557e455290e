#pragma once

#include "models/conductor_endpoint_reference.h"
#include "painters/group_heat_shrinks.h"
#include "painters/wire_path_map.h"

#include <span>
#include <vector>

namespace veltrion {

// The ys at which the wires of one cable side cross the vertical line at
// `x`, as they are drawn: each wire's path outside the stretches its group
// sleeves route, the routed lead-ins and lead-outs of those sleeves, and
// the sleeves' outlines, which cover the wires they hold. A dimension
// measured to where the wires show ends on one of these, never on a piece
// of a path a sleeve replaced. Only the pieces of a path whose control
// points reach `x` are flattened, not whole paths.
// The ys at which `path` crosses the vertical line at `x` (a piece lying
// along the line gives both its ends), as the whole path flattened would
// give them, flattening only the pieces whose control points reach `x`.
std::vector<double> pathCrossings(const QPainterPath& path, double x);

std::vector<double> drawnWiresCrossing(const WirePathMap& paths, std::span<const PreparedGroupHeatShrink> sleeves,
                                       CableSide side, double x);

}  // namespace veltrion
