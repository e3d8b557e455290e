#pragma once

#include "rendering/rect_grid.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <optional>
#include <vector>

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

// What a route keeps clear of, gathered once for all the routes a search
// tries and filed by place: each stretch of each route looks only at what
// lies near it.
class RouteObstacles {
public:
    explicit RouteObstacles(std::vector<QRectF> rects);
    // Whether one of the rectangles overlaps `stretch` strictly (touching is
    // no overlap).
    bool meets(const QRectF& stretch) const;
    bool empty() const { return rects_.empty(); }

private:
    // A few are asked one by one, more by place.
    std::vector<QRectF> rects_;
    RectGrid grid_;
    bool filed_ = false;
};

// Whether the route, stroked `halfWidth` either side of its line, meets one
// of `obstacles`: the route is asked in short stretches, each a rectangle
// round its stretch of line, stopping at the first that meets one.
bool connectorRouteMeets(const QPainterPath& route, double halfWidth, const RouteObstacles& obstacles);

// How a route is searched for where the plain one meets something: through
// waypoints on a grid between the ends' heights, the span widened by
// `reach` to the left and right (for ends too level to leave a row between
// them, up to `reach` above and below), a coarse grid of twice `step` first
// and then the rest of the grid of `step`, each nearest the plain route's
// middle first, at most `mostWaypoints` in all: a few tens of routes, each
// asked stretch by stretch of what the search gathered once.
struct ConnectorRouteSearch {
    double halfWidth = 2;
    double step = 16;
    double reach = 96;
    int mostWaypoints = 64;
};

// The waypoints a search tries, in the order it tries them (none where the
// ends leave no grid): only those within a few rows and columns of the
// plain route's middle are laid out.
std::vector<QPointF> connectorRouteWaypoints(const ConnectorRouteEnds& ends, const ConnectorRouteSearch& search);

// The routes a search tries: through its waypoints, in order; and where
// they may run, the plain route's way and their strokes included (what lies
// beyond is not asked).
struct ConnectorRouteCandidates {
    std::vector<QPointF> waypoints;
    QRectF region;
};
ConnectorRouteCandidates connectorRouteCandidates(const ConnectorRouteEnds& ends, const ConnectorRouteSearch& search);
// Where the plain route runs, its stroke included.
QRectF plainConnectorRouteRegion(const ConnectorRouteEnds& ends, double halfWidth);

// The route that meets none of `obstacles`: the plain route where it is
// clear, else the first clear route through the candidates' waypoints,
// else, as the last resort, the plain route.
struct ClearConnectorRoute {
    QPainterPath path;
    // The waypoint it bends through, by its place among the candidates';
    // none for the plain route.
    std::optional<std::size_t> waypoint;
    // How many bent routes were asked.
    int tried = 0;
};
ClearConnectorRoute clearConnectorRoute(const ConnectorRouteEnds& ends, const ConnectorRouteCandidates& candidates,
                                        const RouteObstacles& obstacles, double halfWidth);
ClearConnectorRoute clearConnectorRoute(const ConnectorRouteEnds& ends, const RouteObstacles& obstacles,
                                        const ConnectorRouteSearch& search);
// Where a waypoint lies on the search's grid, by row and column: the same
// cell of the grid of other ends alike (the same sheet moved) is the
// waypoint there, worked out as the search works it out.
struct ConnectorRouteCell {
    int row = 0;
    int column = 0;
    friend bool operator==(const ConnectorRouteCell&, const ConnectorRouteCell&) = default;
};
std::optional<ConnectorRouteCell> connectorRouteCellOf(const ConnectorRouteEnds& ends,
                                                       const ConnectorRouteSearch& search, QPointF waypoint);
// The route a search found before for ends alike: through the waypoint of
// `cell`, or the plain route.
QPainterPath connectorRouteFound(const ConnectorRouteEnds& ends, const ConnectorRouteSearch& search,
                                 std::optional<ConnectorRouteCell> cell);

}  // namespace veltrion
