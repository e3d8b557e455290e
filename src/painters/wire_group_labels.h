#pragma once

#include "models/conductor_endpoint_reference.h"
#include "painters/linear_dimension.h"
#include "painters/prepared_cable_body.h"
#include "painters/wire_group_visual_layout.h"

#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace veltrion {

// The reference from a group's drain label to its drain wire on one side.
struct WireGroupDrainReferenceSide {
    // Centre of the drain marker, 8 above the drain wire's lane.
    QPointF markerCenter;
    // From the label's outer edge out, down (or up) to the marker's level
    // and on to the marker; then to the shield anchor when there is one.
    std::vector<QPointF> polyline;
    // The outer end of a group shield that follows the twist.
    std::optional<QPointF> shieldAnchor;

    friend bool operator==(const WireGroupDrainReferenceSide&, const WireGroupDrainReferenceSide&) = default;
};

struct WireGroupDrainReferenceGeometry {
    WireGroupDrainReferenceSide left;   // side A
    WireGroupDrainReferenceSide right;  // side B

    friend bool operator==(const WireGroupDrainReferenceGeometry&, const WireGroupDrainReferenceGeometry&) = default;
};

// None without a drain label. The vertical part of the reference stands
// 8, 14, 20 or 26 outside the label by the group's index, so the
// references of neighbouring groups do not coincide.
std::optional<WireGroupDrainReferenceGeometry> wireGroupDrainReferenceGeometry(const WireGroupVisualLayout& layout,
                                                                               const PreparedWireGroupShield* shield);

// Brackets of every group at both cable ends, and the drain references of
// groups with a drain label (anchored on twisted group shields).
// `dimensionsOver` are the dimensions drawn later, over the references: a
// reference crossing one of their lines or ticks leaves a gap there, so
// that it reads as passing behind the dimension rather than joining it.
void drawWireGroupGeometry(QPainter& canvas, const std::vector<WireGroupVisualLayout>& layouts,
                           const std::vector<PreparedWireGroupShield>& shields,
                           std::span<const LinearDimensionLayout> dimensionsOver = {});

// What the groups' drain references cover: their lines in short pieces,
// each piece's bounds grown by half the stroke, and their markers. What is
// placed after the references keeps clear of them.
std::vector<QRectF> drainReferenceCover(const std::vector<WireGroupVisualLayout>& layouts,
                                        const std::vector<PreparedWireGroupShield>& shields);

// How far the pieces of a reference keep from the middle of a dimension's
// line or tick it passes behind.
inline constexpr double drainReferenceGapHalfWidth = 2;

// The rectangles a drain reference leaves free where it crosses a
// dimension drawn over it: each dimension's line and ticks grown by the
// gap's half width.
std::vector<QRectF> dimensionLinesPassedBehind(std::span<const LinearDimensionLayout> dimensions);

// The parts of `line` outside every rectangle of `crossed` that it passes
// through (a rectangle it runs along, inside it over more than a crossing's
// length, leaves no gap: the line would vanish). Pieces too short to show
// are left out; no rectangle crossed gives the line whole.
std::vector<QLineF> linePiecesPassingBehind(QLineF line, std::span<const QRectF> crossed);
// The dashes of 4 with gaps of 3 from `from` to `to`, cut the same way.
std::vector<QLineF> dashesPassingBehind(QPointF from, QPointF to, std::span<const QRectF> crossed);

// Dashes of 4 with gaps of 3 from `from` towards `to`, drawn as separate
// lines with `paint`, passing behind `crossed` as dashesPassingBehind cuts
// them; nothing for a line of length 0.
void drawDashedLine(QPainter& canvas, QPointF from, QPointF to, const QPen& paint,
                    std::span<const QRectF> crossed = {});
// Dashed lines between consecutive points.
void drawDashedPolyline(QPainter& canvas, std::span<const QPointF> points, const QPen& paint,
                        std::span<const QRectF> crossed = {});

// The name and drain labels of every group on their white backgrounds.
void drawWireGroupLabels(QPainter& canvas, const std::vector<WireGroupVisualLayout>& layouts);

}  // namespace veltrion
