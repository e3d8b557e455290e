#pragma once

#include "models/shield_termination.h"
#include "painters/prepared_cable_body.h"
#include "painters/prepared_connector_assembly.h"
#include "painters/connector_entry_paths.h"
#include "painters/shield_contact_geometry.h"
#include "utils/ordered_map.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace veltrion {

// One shield termination drawn at a cable end: a route from the edge of
// the shield to its destination and the contact symbol there.
struct PreparedShieldTermination {
    CableSide side = CableSide::a;
    ShieldContactMethod method = ShieldContactMethod::cutBack;
    // A move to the shield's edge, then a line to the destination unless
    // the two coincide.
    QPainterPath routePath;
    // The cut mark, the contact dot, or the band's outline (neither painted
    // nor counted).
    QPainterPath contactPath;
    QPainterPath indicatorPath;
    QPainterPath clampPath;
    QPainterPath clampCrossPath;
    QPainterPath bandPath;
    QPainterPath bandLinePath;
    // The union of obstacleRects.
    QRectF bounds;
    // The stroked bounds of the painted pieces: route, contact, clamp, band,
    // indicator.
    std::vector<QRectF> obstacleRects;

    friend bool operator==(const PreparedShieldTermination&, const PreparedShieldTermination&) = default;
};

// Where a termination's route ends; a bonded destination also tells the
// attachment point on the bonded part, the part's outward direction and its
// outline.
struct ResolvedDestination {
    QPointF point;
    std::optional<QPointF> surfacePoint;
    std::optional<QPointF> direction;
    std::optional<QPainterPath> surfacePath;
};

// Group shields by group id; a later shield of an id replaces an earlier.
using WireGroupShieldsById = InsertionOrderedMap<QString, PreparedWireGroupShield>;

// The terminations of one cable end, in their stored order, against the
// shields, the (rerouted) wire paths and the connector assemblies of that
// side. A termination whose shield, wire, connector or backshell is not
// drawn there, or whose geometry is not finite, is left out.
std::vector<PreparedShieldTermination> prepareShieldTerminations(
    const std::vector<PreparedConnectorAssembly>& connectorAssemblies, const WirePathMap& wirePaths,
    const std::vector<PreparedWireGroupShield>& wireGroupShields, const PreparedOverallShield& overallShield,
    CableSide side, const std::vector<ShieldTermination>& shieldTerminations);

// The route in round-capped strokes, then the symbol of its method.
void drawPreparedShieldTermination(QPainter& canvas, const PreparedShieldTermination& termination);

// The steps of the preparation, exposed for their tests.

// Where the route leaves the shield: the outer edge of the overall
// shield's region at its vertical centre; for a group shield the end of a
// twisted shield, else the outer edge of its bounds at their vertical
// centre.
std::optional<QPointF> sourceAnchor(const WireGroupShieldsById& groupShields,
                                          const PreparedOverallShield& overallShield, CableSide side,
                                          const ShieldTarget& target);

// The destination of a termination: the source itself for a free end, the
// nearest point of a wire's path, or 23 before the attachment point of a
// connector shell or backshell. None when the destination is not drawn on
// this side or does not suit the method.
std::optional<ResolvedDestination> resolveDestination(
    const std::vector<const PreparedConnectorAssembly*>& assembliesOfSide, const WirePathMap& wirePaths,
    CableSide side, QPointF sourceAnchor, const ShieldTermination& termination);

// The point of the path nearest `source`: 97 samples of every contour,
// then 18 ternary steps around the best sample.
std::optional<QPointF> resolveWireDestination(QPointF source, const QPainterPath* wirePath);

}  // namespace veltrion
