#pragma once

#include "painters/prepared_electrical_splice.h"

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <vector>

namespace veltrion {

class PathContour;

// The wire paths of one side with every joined wire led into its splice.
struct PreparedElectricalSpliceRoutes {
    // Every path passed in, in the same order, the joined ones replaced.
    WirePathMap pathsByWireId;
    // The bounds of every replacement path, in the order they were made.
    std::vector<QRectF> obstacleRects;
    // Where each rerouted wire leaves its old path: the seam point of a
    // straight route, the cut point of a curved one.
    SpliceAnchorMap anchorsByConnection;
};

// Reroutes the wires joined by the splices of `side`, taken in id order: a
// plain wire becomes one straight line from its seam point (where its lane
// leaves the cable body) to the splice's centre; a wire of a twisted group,
// or one without a usable seam point, keeps its path up to a cut at least
// 18 units cableward of the centre and curves into the centre from there.
// A connection whose wire has no usable path keeps nothing.
PreparedElectricalSpliceRoutes applyPreparedElectricalSpliceRoutes(
    const QSet<QString>& twistedWireIds, const QHash<QString, QPointF>& seamPoints, CableSide side,
    const WirePathMap& wirePaths, const std::vector<PreparedElectricalSplice>& preparedSplices);

// The arc length at which the contour comes nearest `point`: 193 samples,
// the first of equal distances winning, then eight refining passes.
double closestDistanceToPoint(const PathContour& contour, QPointF point);

// Walking back from arc length `distance` towards the contour's start, the
// first of 257 samples that lies at least 18 units cableward of `center`;
// 0 when none does.
double cablewardSeamDistance(QPointF center, const PathContour& contour, double distance, double dir);

}  // namespace veltrion
