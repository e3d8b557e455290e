#pragma once

#include "models/connector.h"
#include "painters/prepared_connector.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace veltrion {

// A backshell drawn on the cable side of its housing, narrowing from the
// housing's height to its tip.
struct PreparedConnectorBackshell {
    QString backshellId;
    QPainterPath outline;
    QRectF bounds;
    // The centre of the narrow end, the end nearest the cable.
    QPointF tip;
    // The housing's outward direction.
    QPointF direction;

    friend bool operator==(const PreparedConnectorBackshell&, const PreparedConnectorBackshell&) = default;
};

// A boot drawn behind the backshell, or behind the housing without one.
struct PreparedConnectorBoot {
    QPainterPath outline;
    QRectF bounds;
    // The centre of the narrow end.
    QPointF tip;

    friend bool operator==(const PreparedConnectorBoot&, const PreparedConnectorBoot&) = default;
};

// A housing with its backshell and boot, and what the layout keeps clear.
struct PreparedConnectorAssembly {
    PreparedConnector housing;
    std::optional<PreparedConnectorBackshell> backshell;
    std::optional<PreparedConnectorBoot> boot;
    // Holds the bounds of housing, backshell and boot.
    QRectF bounds;
    // The housing's, the backshell's and the boot's bounds, in that order.
    std::vector<QRectF> obstacles;

    friend bool operator==(const PreparedConnectorAssembly&, const PreparedConnectorAssembly&) = default;
};

// Throws an ArgumentError ("housing") when the housing was prepared for
// another connector.
PreparedConnectorAssembly prepareConnectorAssembly(const Connector& connector, const PreparedConnector& housing);

// Lengths are millimetres taken as drawing units.
PreparedConnectorBackshell prepareConnectorBackshell(const ConnectorBackshell& backshell,
                                                     const PreparedConnector& housing);
PreparedConnectorBoot prepareConnectorBoot(const std::optional<PreparedConnectorBackshell>& backshell,
                                           const ConnectorBoot& boot, const PreparedConnector& housing);

// Where the assembly is drawn, as a text beside it meets it: the housing's
// bounds, and the backshell's and boot's outlines in horizontal bands of 8
// (a backshell or boot narrows towards the cable, and a text may stand
// beside its narrow part where its bounds would not let it).
std::vector<QRectF> connectorAssemblyOutlineRects(const PreparedConnectorAssembly& assembly);

// Boot, backshell, housing, then cavities, designations and label.
void drawPreparedConnectorAssembly(QPainter& canvas, const PreparedConnectorAssembly& assembly);
// The housing outline with its divider lines.
void drawPreparedConnectorHousing(QPainter& canvas, const PreparedConnector& housing);
// Cavities (dark when a route ends in them), designations and label.
void drawPreparedConnectorDetails(QPainter& canvas, const PreparedConnector& housing);

}  // namespace veltrion
