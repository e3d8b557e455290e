#pragma once

#include "models/shield_termination.h"

#include <QPainterPath>
#include <QPointF>

#include <optional>

namespace veltrion {

// The symbol at the end of a shield termination's route; every path may be
// empty. A cut-back shield has a cut mark, a shield connected to a wire a
// contact dot, and a shield bonded around its circumference a clamp on the
// cable side, a band around the bonded part and an earth indicator.
struct PreparedContactGeometry {
    // The cut mark, the dot, or the band's outline.
    QPainterPath contactPath;
    QPainterPath indicatorPath;
    QPainterPath clampPath;
    QPainterPath clampCrossPath;
    QPainterPath bandPath;
    QPainterPath bandLinePath;
};

// The symbol of `method` at the route's end `destination`. A bonded symbol
// is centred on `surfacePoint` (the attachment point on the bonded part,
// else the destination) along `direction` (the part's outward direction,
// else pointing right) and sized from `surfacePath`, the part's outline.
PreparedContactGeometry contactGeometry(QPointF destination, std::optional<QPointF> direction,
                                        std::optional<QPointF> surfacePoint,
                                        const std::optional<QPainterPath>& surfacePath, ShieldContactMethod method);

// The bond of a circumferential contact at `center`: a band 10 long across
// the part, as high as 0.72 of the part's local thickness (14 to 40), the
// clamp from 23 to 5 before it on the cable side, and the earth indicator
// whose lead ends 6 beyond the part's outline.
PreparedContactGeometry bondStructure(QPointF direction, QPointF center, const std::optional<QPainterPath>& surfacePath);

// The thickness of the outline through `point` along `normal`, by
// bisections of the outline's own containment; the smaller side of its
// bounds when it does not contain the point.
double localTransverseHeight(const QPainterPath& surfacePath, QPointF point, QPointF normal);

// How far from `point` along `direction` the outline still contains the
// point; 0 when it does not contain `point` itself.
double extentWithinPath(const QPainterPath& surfacePath, QPointF point, QPointF direction);

// The largest extent along `transverse` from five points on the axis
// around `center` (-6 to 6 in steps of 3).
double indicatorSurfaceExtent(const QPainterPath& surfacePath, QPointF center, QPointF axis, QPointF transverse);

// The unit normal of `axis` on which the indicator stands: up the drawing
// for every axis that is not vertical, left for a vertical one.
QPointF indicatorTransverse(QPointF axis);

}  // namespace veltrion
