#include "painters/single_wire_routes.h"

#include <QLineF>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace veltrion {

namespace {

// How far the route runs level out of the wire and into the cavity: about
// half the way across, never less than 24; into the cavity at most 36.
constexpr double kLeastLevelRun = 24;
constexpr double kMostArrivalRun = 36;
constexpr double kLevelShare = 0.45;
// The length of the stretches a route is asked in.
constexpr double kStretchLength = 8;
// Grids of more waypoints than this are not laid out (ends far beyond any
// drawing).
constexpr double kMostGridPoints = 1.0e6;
// The waypoints laid out: those up to this many rows and columns from the
// plain route's middle.
constexpr double kWaypointWindow = 12;
// Obstacles up to this many are asked one by one rather than filed.
constexpr std::size_t kAskedOneByOne = 16;

double levelRun(double from, double to) { return std::max(std::abs(to - from) * kLevelShare, kLeastLevelRun); }

QPointF arrivalControl(const ConnectorRouteEnds& ends, double run) {
    return QPointF(ends.to.x() + ends.arrival * std::min(run, kMostArrivalRun), ends.to.y());
}

// The waypoints' grid: columns from `left` to `right`, rows `step` apart
// from `top`, the rows tried numbered from there.
struct WaypointGrid {
    double left = 0;
    double top = 0;
    double step = 0;
    int columns = -1;
    std::vector<int> rows;
};

WaypointGrid waypointGrid(const ConnectorRouteEnds& ends, const ConnectorRouteSearch& search) {
    WaypointGrid grid;
    if (!(search.step > 0) || !(search.reach >= 0)) return grid;
    const double left = std::min(ends.from.x(), ends.to.x()) - search.reach;
    const double right = std::max(ends.from.x(), ends.to.x()) + search.reach;
    const double top = std::min(ends.from.y(), ends.to.y());
    const double bottom = std::max(ends.from.y(), ends.to.y());
    const double columns = std::floor((right - left) / search.step);
    const double rows = std::floor((bottom - top) / search.step);
    const double beyond = std::floor(search.reach / search.step);
    if (!(columns >= 0) || !(rows >= 0) || !(beyond >= 0) || (columns + 1) * (rows + 2 * beyond) > kMostGridPoints)
        return grid;
    grid.left = left;
    grid.top = top;
    grid.step = search.step;
    grid.columns = static_cast<int>(columns);
    // A route that rises into the cable bends between its ends only: what
    // it runs over there is laid out again clear of where it runs, and a
    // route swung far above or below would leave that layout little room.
    // Ends too level to leave a row between them bend over or under what
    // lies on their way.
    for (int row = 1; row < static_cast<int>(rows); ++row) grid.rows.push_back(row);
    if (grid.rows.empty()) {
        for (int k = 1; k <= static_cast<int>(beyond); ++k) {
            grid.rows.push_back(-k);
            grid.rows.push_back(static_cast<int>(rows) + k);
        }
    }
    return grid;
}

}  // namespace

QPainterPath plainConnectorRoute(const ConnectorRouteEnds& ends) {
    const QPointF d = ends.from;
    const QPointF t = ends.to;
    const double e = levelRun(d.x(), t.x());
    QPainterPath path(d);
    path.cubicTo(QPointF(t.x() >= d.x() ? d.x() + e : d.x() - e, d.y()), arrivalControl(ends, e), t);
    return path;
}

namespace {

// The route through `waypoint`: two curves, each from its start through
// two handles to its end, the waypoint in the middle.
std::array<QPointF, 7> throughControlPoints(const ConnectorRouteEnds& ends, QPointF waypoint) {
    const QPointF d = ends.from;
    const QPointF t = ends.to;
    const QPointF w = waypoint;
    // Through the waypoint along the line from end to end, the handle no
    // longer than a third of the shorter way to an end: no loop there.
    const QLineF across(d, t);
    const double handle = std::min(QLineF(d, w).length(), QLineF(w, t).length()) / 3;
    const QPointF along = across.length() > 0 ? (t - d) / across.length() * handle : QPointF();
    const double out = levelRun(d.x(), w.x());
    return {d, QPointF(w.x() >= d.x() ? d.x() + out : d.x() - out, d.y()), w - along, w, w + along,
            arrivalControl(ends, levelRun(w.x(), t.x())), t};
}

}  // namespace

QPainterPath connectorRouteThrough(const ConnectorRouteEnds& ends, QPointF waypoint) {
    const std::array<QPointF, 7> p = throughControlPoints(ends, waypoint);
    QPainterPath path(p[0]);
    path.cubicTo(p[1], p[2], p[3]);
    path.cubicTo(p[4], p[5], p[6]);
    return path;
}

RouteObstacles::RouteObstacles(std::vector<QRectF> rects) : rects_(std::move(rects)), grid_(32) {
    if (rects_.size() <= kAskedOneByOne) return;
    filed_ = true;
    grid_.prepareFor(rects_);
    grid_.reserve(rects_.size());
    for (const QRectF& rect : rects_) grid_.add(rect);
}

bool RouteObstacles::meets(const QRectF& stretch) const {
    if (filed_) return grid_.anyNear(stretch, [&](std::size_t, const QRectF& rect) { return rect.intersects(stretch); });
    return std::any_of(rects_.begin(), rects_.end(), [&](const QRectF& rect) { return rect.intersects(stretch); });
}

bool connectorRouteMeets(const QPainterPath& route, double halfWidth, const RouteObstacles& obstacles) {
    if (obstacles.empty()) return false;
    for (const QPolygonF& line : route.toSubpathPolygons()) {
        for (qsizetype i = 1; i < line.size(); ++i) {
            const QPointF a = line[i - 1];
            const QPointF b = line[i];
            const double length = QLineF(a, b).length();
            if (!std::isfinite(length)) return true;
            const int stretches = std::max(1, static_cast<int>(std::ceil(length / kStretchLength)));
            QPointF from = a;
            for (int k = 1; k <= stretches; ++k) {
                const QPointF to = k == stretches ? b : a + (b - a) * (static_cast<double>(k) / stretches);
                const QRectF stretch = QRectF(from, to).normalized().adjusted(-halfWidth, -halfWidth, halfWidth, halfWidth);
                if (obstacles.meets(stretch)) return true;
                from = to;
            }
        }
    }
    return false;
}

std::vector<QPointF> connectorRouteWaypoints(const ConnectorRouteEnds& ends, const ConnectorRouteSearch& search) {
    std::vector<QPointF> waypoints;
    const WaypointGrid grid = waypointGrid(ends, search);
    const std::size_t most = static_cast<std::size_t>(std::max(search.mostWaypoints, 0));
    if (grid.columns < 0 || grid.rows.empty() || most == 0) return waypoints;
    // The plain curve's middle (its point half way along its parameter).
    const QPainterPath plain = plainConnectorRoute(ends);
    const QPointF middle = (QPointF(plain.elementAt(0)) + 3 * QPointF(plain.elementAt(1)) +
                            3 * QPointF(plain.elementAt(2)) + QPointF(plain.elementAt(3))) / 8;
    // Only the grid round the middle is laid out: the few nearest
    // lie there (a long route's grid runs to thousands of waypoints).
    const double middleColumn = std::round((middle.x() - grid.left) / grid.step);
    const double middleRow = std::round((middle.y() - grid.top) / grid.step);
    const int firstColumn = static_cast<int>(std::clamp(middleColumn - kWaypointWindow, 0.0, double(grid.columns) + 1));
    const int lastColumn = static_cast<int>(std::clamp(middleColumn + kWaypointWindow, -1.0, double(grid.columns)));
    struct Waypoint {
        QPointF at;
        double distance;  // squared
        std::size_t order;
    };
    // The coarse grid (every other row and column) first, then, where that
    // holds too few, the rest; each nearest the middle first, in the grid's
    // order among equals.
    const auto nearer = [](const Waypoint& a, const Waypoint& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.order < b.order);
    };
    std::vector<Waypoint> set;
    for (const bool coarse : {true, false}) {
        set.clear();
        std::size_t order = 0;
        for (const int row : grid.rows) {
            if (std::abs(row - middleRow) > kWaypointWindow) continue;
            const bool coarseRow = row % 2 == 0;
            if (coarse && !coarseRow) continue;
            // On a coarse row, the coarse columns are every other one.
            const int step = coarse ? 2 : 1;
            int column = firstColumn;
            if (coarse && column % 2 != 0) ++column;
            for (; column <= lastColumn; column += step) {
                if (!coarse && coarseRow && column % 2 == 0) continue;
                const QPointF at(grid.left + column * grid.step, grid.top + row * grid.step);
                const QPointF off = at - middle;
                set.push_back({at, off.x() * off.x() + off.y() * off.y(), order++});
            }
        }
        const std::size_t taken = std::min(most - waypoints.size(), set.size());
        std::partial_sort(set.begin(), set.begin() + static_cast<std::ptrdiff_t>(taken), set.end(), nearer);
        for (std::size_t i = 0; i < taken; ++i) waypoints.push_back(set[i].at);
        if (waypoints.size() >= most) break;
    }
    return waypoints;
}

QRectF plainConnectorRouteRegion(const ConnectorRouteEnds& ends, double halfWidth) {
    return plainConnectorRoute(ends).controlPointRect().adjusted(-halfWidth, -halfWidth, halfWidth, halfWidth);
}

ConnectorRouteCandidates connectorRouteCandidates(const ConnectorRouteEnds& ends, const ConnectorRouteSearch& search) {
    ConnectorRouteCandidates candidates{.waypoints = connectorRouteWaypoints(ends, search),
                                        .region = plainConnectorRouteRegion(ends, search.halfWidth)};
    // Each curve lies within its control points.
    const double h = search.halfWidth;
    for (const QPointF waypoint : candidates.waypoints) {
        const std::array<QPointF, 7> points = throughControlPoints(ends, waypoint);
        const auto [left, right] = std::minmax_element(points.begin(), points.end(),
                                                       [](QPointF a, QPointF b) { return a.x() < b.x(); });
        const auto [top, bottom] = std::minmax_element(points.begin(), points.end(),
                                                       [](QPointF a, QPointF b) { return a.y() < b.y(); });
        candidates.region |= QRectF(QPointF(left->x() - h, top->y() - h), QPointF(right->x() + h, bottom->y() + h));
    }
    return candidates;
}

ClearConnectorRoute clearConnectorRoute(const ConnectorRouteEnds& ends, const ConnectorRouteCandidates& candidates,
                                        const RouteObstacles& obstacles, double halfWidth) {
    ClearConnectorRoute found;
    found.path = plainConnectorRoute(ends);
    if (!connectorRouteMeets(found.path, halfWidth, obstacles)) return found;
    // Every route leaves and comes in where the plain one does: what lies
    // there no bend avoids.
    const double h = halfWidth;
    for (const QPointF end : {ends.from, ends.to})
        if (obstacles.meets(QRectF(end, end).adjusted(-h, -h, h, h))) return found;
    for (std::size_t i = 0; i < candidates.waypoints.size(); ++i) {
        ++found.tried;
        QPainterPath bent = connectorRouteThrough(ends, candidates.waypoints[i]);
        if (!connectorRouteMeets(bent, halfWidth, obstacles)) {
            found.path = std::move(bent);
            found.waypoint = i;
            return found;
        }
    }
    return found;
}

ClearConnectorRoute clearConnectorRoute(const ConnectorRouteEnds& ends, const RouteObstacles& obstacles,
                                        const ConnectorRouteSearch& search) {
    return clearConnectorRoute(ends, connectorRouteCandidates(ends, search), obstacles, search.halfWidth);
}

std::optional<ConnectorRouteCell> connectorRouteCellOf(const ConnectorRouteEnds& ends,
                                                       const ConnectorRouteSearch& search, QPointF waypoint) {
    const WaypointGrid grid = waypointGrid(ends, search);
    if (grid.columns < 0) return std::nullopt;
    return ConnectorRouteCell{.row = static_cast<int>(std::lround((waypoint.y() - grid.top) / grid.step)),
                              .column = static_cast<int>(std::lround((waypoint.x() - grid.left) / grid.step))};
}

QPainterPath connectorRouteFound(const ConnectorRouteEnds& ends, const ConnectorRouteSearch& search,
                                 std::optional<ConnectorRouteCell> cell) {
    const WaypointGrid grid = waypointGrid(ends, search);
    if (!cell || grid.columns < 0) return plainConnectorRoute(ends);
    return connectorRouteThrough(ends, QPointF(grid.left + cell->column * grid.step, grid.top + cell->row * grid.step));
}

}  // namespace veltrion
