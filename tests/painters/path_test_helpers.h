#pragma once

#include <gtest/gtest.h>

#include <QPainterPath>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace veltrion::testing_support {

// The points of every element of a path (curve control points included).
inline std::vector<QPointF> pathVertices(const QPainterPath& path) {
    std::vector<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i) points.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
    return points;
}

// The same shape within rounding: the same points in any order (a mirrored
// rectangle starts, and closes, at another corner).
inline ::testing::AssertionResult sameShape(const QPainterPath& actual, const QPainterPath& expected) {
    const auto distinct = [](const QPainterPath& path) {
        std::vector<QPointF> points = pathVertices(path);
        for (QPointF& p : points) p = QPointF(std::round(p.x() * 1e6) / 1e6, std::round(p.y() * 1e6) / 1e6);
        std::sort(points.begin(), points.end(),
                  [](QPointF l, QPointF r) { return l.x() != r.x() ? l.x() < r.x() : l.y() < r.y(); });
        points.erase(std::unique(points.begin(), points.end()), points.end());
        return points;
    };
    const std::vector<QPointF> a = distinct(actual);
    const std::vector<QPointF> e = distinct(expected);
    if (a.size() != e.size()) {
        return ::testing::AssertionFailure() << a.size() << " points instead of " << e.size();
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != e[i]) {
            return ::testing::AssertionFailure() << "point (" << a[i].x() << ", " << a[i].y() << ") instead of ("
                                                 << e[i].x() << ", " << e[i].y() << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace veltrion::testing_support
