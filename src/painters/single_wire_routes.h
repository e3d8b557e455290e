#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <functional>

namespace veltrion {

// Where a route from a single wire's end to its connector cavity runs.
//
// It leaves the wire at `from` along the wire, towards the cavity, and
// comes into the cavity at `to` along the housing's axis, from the side
// `arrival` (-1: from the left, +1: from the right).
struct ConnectorRouteEnds {
    QPointF from;
    QPointF to;
    double arrival = -1;
};

// The route as drawn where nothing is in its way: one curve, level at both
// ends.
QPainterPath plainConnectorRoute(const ConnectorRouteEnds& ends);

// The route bent through `waypoint`, passing it along the line from `from`
// to `to` and leaving and coming in as the plain route does.
QPainterPath connectorRouteThrough(const ConnectorRouteEnds& ends, QPointF waypoint);

// Whether the route, stroked `halfWidth` either side of its line, meets
// anything `refuses` refuses: the route is asked in short pieces, each
// a rectangle round its stretch of line, stopping at the first refused.
bool connectorRouteMeets(const QPainterPath& route, double halfWidth,
                         const std::function<bool(const QRectF&)>& refuses);

// The route that meets nothing `refuses` refuses: the plain route where it
// is clear, else the clear route bent through the waypoint nearest the
// plain route's middle (waypoints on a grid of `step` between the ends'
// heights, the span widened by `reach` to the left and right; for ends
// too level to leave a row between them, through those up to `reach`
// above and below), else, as the last resort, the plain route.
struct ConnectorRouteSearch {
    double halfWidth = 2;
    double step = 16;
    double reach = 96;
    // Waypoints tried at most, nearest first.
    int mostWaypoints = 800;
};
QPainterPath clearConnectorRoute(const ConnectorRouteEnds& ends, const std::function<bool(const QRectF&)>& refuses,
                                 const ConnectorRouteSearch& search);

}  // namespace veltrion
