#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/heat_shrink.h"
#include "models/wire_color.h"
#include "painters/heat_shrink_label.h"
#include "painters/prepared_cable_body.h"
#include "painters/wire_group_shields.h"
#include "rendering/path_metrics.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace veltrion {

class WireGroup;

// One wire of the cable on one side, as the group sleeves see it.
struct GroupHeatShrinkWireGeometry {
    QString wireId;
    // From the cable body outwards; the twisted path where one replaces it.
    QPainterPath path;
    // The wire's length on that side.
    double lengthMm = 0;
    double strokeWidth = 0;
    // The first contour of `path` when it was measured already (it must
    // outlive the preparation); else the path is measured here.
    const PathContour* measuredContour = nullptr;
};

// The twisted section of a pair or quad on one side.
struct GroupHeatShrinkBundleGeometry {
    std::vector<QString> wireIds;
    CableSide side = CableSide::a;
    QPointF twistStart;
    QPointF twistEnd;
    double visualBreakoutLength = 0;
    QRectF bounds;
};

// The group shield of a twisted pair or quad on one side.
struct GroupHeatShrinkShieldGeometry {
    std::vector<QString> wireIds;
    CableSide side = CableSide::a;
    QRectF shieldBounds;
    double shieldLengthMm = 0;
};

// How one member wire leaves its own path into its lane through the sleeve
// and returns; the stretch under the sleeve is not part of it.
struct PreparedGroupWireRouting {
    QString wireId;
    // leadInPath and leadOutPath as two sub-paths.
    QPainterPath path;
    // Empty when the sleeve starts at the cable body.
    QPainterPath leadInPath;
    // Empty when the wire ends where the sleeve ends.
    QPainterPath leadOutPath;
    // Arc lengths on the wire's own path between which the routing replaces it.
    double replacedStartDistance = 0;
    double replacedEndDistance = 0;
    double strokeWidth = 0;

    friend bool operator==(const PreparedGroupWireRouting&, const PreparedGroupWireRouting&) = default;
};

// A sleeve holding two or more wires of one cable end together.
struct PreparedGroupHeatShrink {
    CableSide side = CableSide::a;
    // Closed outline.
    QPainterPath sleevePath;
    // Top lane first.
    std::vector<PreparedGroupWireRouting> wireRoutings;
    // The sleeve's obstacle rectangle: its path's bounds grown by 0.625.
    QRectF sleeveBounds;
    // The sleeve and its routed wires.
    QRectF visualBounds;
    ArgbColor fillColor = 0;
    ArgbColor outlineColor = heatShrinkOutlineColor;
    double outlineWidth = 1.25;
    // As configured, not as cut at the shortest member.
    double lengthMm = 0;
    // The x range of the sleeve's axis: the ends of its dimension.
    double minX = 0;
    double maxX = 0;
    bool isGreenYellow = false;
    std::optional<PreparedHeatShrinkLabel> label;

    friend bool operator==(const PreparedGroupHeatShrink&, const PreparedGroupHeatShrink&) = default;
};

// The twisted sections on one side of every twisted pair and quad that has
// an envelope there, in group order.
std::vector<GroupHeatShrinkBundleGeometry> groupHeatShrinkBundleGeometries(
    const std::vector<std::shared_ptr<WireGroup>>& groups, const PreparedTwistedPathReplacements& replacements,
    CableSide side);

// The shield extent on one side of every shielded twisted pair and quad
// with shield rectangles there, in group order.
std::vector<GroupHeatShrinkShieldGeometry> groupHeatShrinkShieldGeometries(
    const std::vector<std::shared_ptr<WireGroup>>& groups, const std::vector<PreparedWireGroupShield>& groupShields,
    CableSide side);

// The group sleeves of one cable end in heat-shrink order; each later
// sleeve over loose wires keeps clear of the earlier ones.
std::vector<PreparedGroupHeatShrink> prepareGroupHeatShrinks(
    const std::vector<GroupHeatShrinkBundleGeometry>& bundles, const std::vector<HeatShrink>& heatShrinks,
    const std::vector<GroupHeatShrinkShieldGeometry>& shields, CableSide side,
    const std::vector<GroupHeatShrinkWireGeometry>& wires);

// One group sleeve: along the twist of a bundle, over a group shield, or
// over loose wires in the nearest lane clear of the other wires and the
// earlier sleeves. None when the heat shrink does not target a group of at
// least two drawable wires of this side or its range is empty.
std::optional<PreparedGroupHeatShrink> prepareGroupHeatShrink(const GroupHeatShrinkBundleGeometry* bundle,
                                                              const HeatShrink& heatShrink,
                                                              std::span<const QRectF> earlierSleeveRects,
                                                              const GroupHeatShrinkShieldGeometry* shield,
                                                              CableSide side,
                                                              const std::vector<GroupHeatShrinkWireGeometry>& wires);

// A closed sleeve from `start` to `end` whose long sides run `halfWidth`
// from the axis, with corners of radius at most 4; empty for a degenerate
// axis or width.
QPainterPath roundedSleeveAlongAxis(QPointF start, QPointF end, double halfWidth);

// Fill (or stripes), a 1.25 outline with round joins, then the label.
void drawGroupHeatShrinks(QPainter& canvas, const std::vector<PreparedGroupHeatShrink>& sleeves);

}  // namespace veltrion
