/*
 * Finds the heights at which paths cut a vertical line, first for a single path and then for a
 * whole cable side as it is drawn. The cable side version collects sleeve outlines and routed
 * paths first, noting which wires they route, and then adds the remaining stretches of the wires'
 * own paths. Its results are unsorted and may hold duplicates.
 */
#include "painters/drawn_wire_crossings.h"

#include "painters/wire_painter.h"

#include <QPolygonF>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace veltrion {

namespace {

// Adds the ys at which `path` crosses the vertical line at `x`: a piece
// lying along the line adds both its ends.
void addCrossings(const QPainterPath& path, double x, std::vector<double>& ys) {
    const QRectF reach = path.controlPointRect();
    // The negated test also rejects a path whose bounds are not numbers.
    if (!(reach.left() <= x && x <= reach.right())) return;
    const auto crossings = [&](const QPolygonF& polygon) {
        for (qsizetype i = 1; i < polygon.size(); ++i) {
            const QPointF& p = polygon[i - 1];
            const QPointF& q = polygon[i];
            // Both ends count as inside, so a corner lying exactly on the line is added once for
            // each segment that meets there.
            if (!(std::min(p.x(), q.x()) <= x && x <= std::max(p.x(), q.x()))) continue;
            // An upright segment would divide by zero below, so it gives its two ends instead.
            if (p.x() == q.x()) {
                ys.push_back(p.y());
                ys.push_back(q.y());
            } else {
                // Linear interpolation: from (0, 10) to (20, 30) with x = 5 this gives 10 + 20 * 5
                // / 20 = 15.
                ys.push_back(p.y() + (q.y() - p.y()) * (x - p.x()) / (q.x() - p.x()));
            }
        }
    };
    QPointF at;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo()) {
            // A move only sets the start of the next piece, so the gap between two subpaths never
            // yields a crossing.
            at = element;
            continue;
        }
        // A piece is made and flattened only where its control points
        // reach `x`: most of a long path lies clear of it.
        if (element.isLineTo()) {
            const QPointF to = element;
            if (std::min(at.x(), to.x()) <= x && x <= std::max(at.x(), to.x())) {
                QPainterPath piece(at);
                piece.lineTo(to);
                crossings(piece.toSubpathPolygons().front());
            }
            // The start point advances even when the piece was skipped, or the next piece would
            // begin in the wrong place.
            at = to;
        } else if (element.isCurveTo() && i + 2 < path.elementCount()) {
            // A cubic takes three elements: this one holds the first control point, the next two
            // hold the second control point and the end. Hence the bounds check above and the skip
            // of two below.
            const QPointF c1 = element;
            const QPointF c2 = path.elementAt(i + 1);
            const QPointF to = path.elementAt(i + 2);
            i += 2;
            if (std::min({at.x(), c1.x(), c2.x(), to.x()}) <= x && x <= std::max({at.x(), c1.x(), c2.x(), to.x()})) {
                QPainterPath piece(at);
                piece.cubicTo(c1, c2, to);
                crossings(piece.toSubpathPolygons().front());
            }
            at = to;
        }
    }
}

}  // namespace

std::vector<double> pathCrossings(const QPainterPath& path, double x) {
    std::vector<double> ys;
    addCrossings(path, x, ys);
    return ys;
}

std::vector<double> drawnWiresCrossing(const WirePathMap& paths, std::span<const PreparedGroupHeatShrink> sleeves,
                                       CableSide side, double x) {
    std::vector<double> ys;
    std::unordered_map<QString, std::vector<const PreparedGroupWireRouting*>> routed;
    for (const PreparedGroupHeatShrink& sleeve : sleeves) {
        if (sleeve.side != side) continue;
        for (const PreparedGroupWireRouting& routing : sleeve.wireRoutings) {
            // The pointers refer into the caller's sleeves, which stay in place for the length of
            // this call.
            routed[routing.wireId].push_back(&routing);
            addCrossings(routing.path, x, ys);
        }
        addCrossings(sleeve.sleevePath, x, ys);
    }
    for (const auto& [id, path] : paths) {
        const QRectF reach = path.controlPointRect();
        if (!(reach.left() <= x && x <= reach.right())) continue;
        const auto routings = routed.find(id);
        if (routings == routed.end()) {
            addCrossings(path, x, ys);
            continue;
        }
        // Where a sleeve routes the wire, its own path is not drawn.
        const std::optional<std::vector<QPainterPath>> stretches =
            normalPathStretchesOutsideRoutings(path, routings->second);
        // Without a list of stretches the wire's own path adds nothing; its routed paths were
        // already counted above.
        if (!stretches) continue;
        for (const QPainterPath& stretch : *stretches) addCrossings(stretch, x, ys);
    }
    return ys;
}

}  // namespace veltrion
