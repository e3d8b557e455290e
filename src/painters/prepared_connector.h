#pragma once

#include "models/connector.h"
#include "painters/rounded_rect.h"
#include "rendering/drawing_text.h"
#include "utils/ordered_map.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace veltrion {

// One cavity of a drawn housing: its circle, the point where a wire route
// enters it and its designation when there is room for one.
struct PreparedConnectorCavity {
    QString cavityId;
    // As stored, not trimmed.
    QString designation;
    // The conductor whose route ends here; none for an empty cavity.
    std::optional<QString> routeId;
    QPointF center;
    // The square bounding the circle.
    QRectF rect;
    // The side of the circle that faces the cable.
    QPointF anchor;
    // The trimmed designation when one is placed, else empty.
    QString designationText;
    std::optional<QRectF> designationRect;

    friend bool operator==(const PreparedConnectorCavity&, const PreparedConnectorCavity&) = default;
};

// The drawn housing of a connector at one cable end, prepared once before
// painting: outline and divider lines by connector type, cavities with their
// wire anchors, designations, label and bounds.
struct PreparedConnector {
    QString connectorId;
    CableSide side = CableSide::a;
    // The body rectangle with corners of radius 8.
    RoundedRect body;
    QPainterPath outline;
    // Vertical divider lines drawn over the housing.
    std::vector<QPainterPath> details;
    // Outward unit direction: (-1, 0) at side A, (1, 0) at side B.
    QPointF direction;
    // The centre of the housing's end that faces the cable.
    QPointF anchor;
    std::vector<PreparedConnectorCavity> cavities;
    // Cavity id to anchor, in cavity order.
    InsertionOrderedMap<QString, QPointF> cavityAnchorsById;
    // Route id to anchor: of two cavities with one route id the later
    // cavity's anchor wins at the first one's position.
    InsertionOrderedMap<QString, QPointF> cavityAnchorsByRouteId;
    // The trimmed reference; may be empty.
    QString labelText;
    // None when labelText is empty.
    std::optional<QRectF> labelRect;
    // The outline's bounds grown by 1, with the label.
    QRectF bounds;

    friend bool operator==(const PreparedConnector&, const PreparedConnector&) = default;
};

struct PrepareConnectorOptions {
    // Asked first for every cavity; a route id it gives is taken as it is.
    std::function<std::optional<QString>(const ConnectorCavity&)> assignedRouteIdForCavity{};
    // The cable run whose conductor endpoints give the route ids; without
    // it only unqualified (legacy) endpoints do.
    std::optional<QString> cableRunId{};
};

// The housing of `connector` with its inner end centred on (anchorX,
// centerY), as high as the wires that end in it need (the widths and y
// positions of their drawn strokes). Throws a StateError for a connector
// type without a shape.
PreparedConnector prepareConnector(const Connector& connector, CableSide side, std::span<const double> strokeWidths,
                                   std::span<const double> wireYs, double centerY, double anchorX,
                                   const PrepareConnectorOptions& options = {});

// The connector label: 14, weight 700, one line cut with "…" at maxWidth.
DrawingTextLayout connectorLabelPainter(const QString& text, double maxWidth);

// The width a housing's label may take: its body width less 8 on each side.
double connectorLabelMaxWidth(const QRectF& bodyRect);

// A cavity designation: 9, weight 600, one line cut with "…" at maxWidth.
DrawingTextLayout connectorCavityDesignationPainter(const QString& text, double maxWidth);

}  // namespace veltrion
