#include "painters/single_wire_routes.h"

#include <QLineF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace veltrion {

namespace {

// How far the route runs level out of the wire and into the cavity: about
// half the way across, never less than 24; into the cavity at most 36.
constexpr double kLeastLevelRun = 24;
constexpr double kMostArrivalRun = 36;
constexpr double kLevelShare = 0.45;
// The length of the pieces a route is asked in.
constexpr double kPieceLength = 8;

double levelRun(double from, double to) { return std::max(std::abs(to - from) * kLevelShare, kLeastLevelRun); }

QPointF arrivalControl(const ConnectorRouteEnds& ends, double run) {
    return QPointF(ends.to.x() + ends.arrival * std::min(run, kMostArrivalRun), ends.to.y());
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

QPainterPath connectorRouteThrough(const ConnectorRouteEnds& ends, QPointF waypoint) {
    const QPointF d = ends.from;
    const QPointF t = ends.to;
    const QPointF w = waypoint;
    // Through the waypoint along the line from end to end, the handle no
    // longer than a third of the shorter way to an end: no loop there.
    const QLineF across(d, t);
    const double handle = std::min(QLineF(d, w).length(), QLineF(w, t).length()) / 3;
    const QPointF along = across.length() > 0 ? (t - d) / across.length() * handle : QPointF();
    const double out = levelRun(d.x(), w.x());
    QPainterPath path(d);
    path.cubicTo(QPointF(w.x() >= d.x() ? d.x() + out : d.x() - out, d.y()), w - along, w);
    path.cubicTo(w + along, arrivalControl(ends, levelRun(w.x(), t.x())), t);
    return path;
}

bool connectorRouteMeets(const QPainterPath& route, double halfWidth,
                         const std::function<bool(const QRectF&)>& refuses) {
    for (const QPolygonF& line : route.toSubpathPolygons()) {
        for (qsizetype i = 1; i < line.size(); ++i) {
            const QPointF a = line[i - 1];
            const QPointF b = line[i];
            const double length = QLineF(a, b).length();
            if (!std::isfinite(length)) return true;
            const int pieces = std::max(1, static_cast<int>(std::ceil(length / kPieceLength)));
            QPointF from = a;
            for (int k = 1; k <= pieces; ++k) {
                const QPointF to = k == pieces ? b : a + (b - a) * (static_cast<double>(k) / pieces);
                const QRectF piece = QRectF(from, to).normalized().adjusted(-halfWidth, -halfWidth, halfWidth, halfWidth);
                if (refuses(piece)) return true;
                from = to;
            }
        }
    }
    return false;
}

QPainterPath clearConnectorRoute(const ConnectorRouteEnds& ends, const std::function<bool(const QRectF&)>& refuses,
                                 const ConnectorRouteSearch& search) {
    QPainterPath plain = plainConnectorRoute(ends);
    if (!connectorRouteMeets(plain, search.halfWidth, refuses)) return plain;
    if (!(search.step > 0)) return plain;
    // Every route leaves and comes in where the plain one does: what lies
    // there no bend avoids.
    const double h = search.halfWidth;
    for (const QPointF end : {ends.from, ends.to})
        if (refuses(QRectF(end, end).adjusted(-h, -h, h, h))) return plain;

    // The waypoints between the ends' heights, from a little beyond the
    // left end to a little beyond the right; where the ends are level and
    // leave no room between them, those a little above and below them (a
    // level route bends over or under what lies on it). A route that rises
    // into the cable bends between its ends only: what it runs over in the
    // cable is laid out again clear of where it runs, and a route swung
    // far above or below would leave that layout little room. Each nearest
    // the plain route's middle first (the grid's order among equals).
    const QPointF middle = plain.pointAtPercent(0.5);
    const double left = std::min(ends.from.x(), ends.to.x()) - search.reach;
    const double right = std::max(ends.from.x(), ends.to.x()) + search.reach;
    const double top = std::min(ends.from.y(), ends.to.y());
    const double bottom = std::max(ends.from.y(), ends.to.y());
    const int columns = static_cast<int>(std::floor((right - left) / search.step));
    const int rows = static_cast<int>(std::floor((bottom - top) / search.step));
    const int beyond = static_cast<int>(std::floor(search.reach / search.step));
    if (columns < 0 || rows < 0 || double(columns) * (rows + 2 * beyond) > 1.0e6) return plain;
    struct Waypoint {
        QPointF at;
        double distance;
    };
    const auto clearThrough = [&](const std::vector<int>& rowsTried) -> std::optional<QPainterPath> {
        std::vector<Waypoint> waypoints;
        for (const int row : rowsTried) {
            for (int column = 0; column <= columns; ++column) {
                const QPointF at(left + column * search.step, top + row * search.step);
                waypoints.push_back({at, QLineF(at, middle).length()});
            }
        }
        std::stable_sort(waypoints.begin(), waypoints.end(),
                         [](const Waypoint& a, const Waypoint& b) { return a.distance < b.distance; });
        const std::size_t most = static_cast<std::size_t>(std::max(search.mostWaypoints, 0));
        if (waypoints.size() > most) waypoints.resize(most);
        for (const Waypoint& waypoint : waypoints) {
            QPainterPath bent = connectorRouteThrough(ends, waypoint.at);
            if (!connectorRouteMeets(bent, search.halfWidth, refuses)) return bent;
        }
        return std::nullopt;
    };
    std::vector<int> between;
    for (int row = 1; row < rows; ++row) between.push_back(row);
    if (std::optional<QPainterPath> route = clearThrough(between)) return *route;
    if (!between.empty()) return plain;
    std::vector<int> outside;
    for (int k = 1; k <= beyond; ++k) {
        outside.push_back(-k);
        outside.push_back(rows + k);
    }
    if (std::optional<QPainterPath> route = clearThrough(outside)) return *route;
    return plain;
}

}  // namespace veltrion
