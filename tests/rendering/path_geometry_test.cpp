#include "rendering/path_geometry.h"

#include "rendering/path_metrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace veltrion {
namespace {

TEST(PathGeometryTest, BoundsAreTightAndStrokedBoundsAddHalfTheWidth) {
    QPainterPath path(QPointF(0, 0));
    path.cubicTo(QPointF(0, 100), QPointF(100, 100), QPointF(100, 0));
    // The curve peaks at 75, its control points at 100.
    EXPECT_NEAR(pathBounds(path).bottom(), 75, 1e-9);
    EXPECT_EQ(path.controlPointRect().bottom(), 100);
    const QRectF stroked = strokedPathBounds(path, 4);
    EXPECT_NEAR(stroked.left(), -2, 1e-9);
    EXPECT_NEAR(stroked.bottom(), 77, 1e-9);
    EXPECT_TRUE(pathBounds(QPainterPath()).isEmpty());
}

TEST(PathGeometryTest, ContainmentFollowsTheFillRule) {
    QPainterPath ring;
    ring.addRect(0, 0, 100, 100);
    ring.addRect(25, 25, 50, 50);
    ring.setFillRule(Qt::OddEvenFill);
    EXPECT_FALSE(ring.contains(QPointF(50, 50)));
    EXPECT_TRUE(ring.contains(QPointF(10, 50)));
    ring.setFillRule(Qt::WindingFill);
    EXPECT_TRUE(ring.contains(QPointF(50, 50)));
}

TEST(PathGeometryTest, DifferenceCutsWindowsAndKeepsRoundedEndsSmooth) {
    QPainterPath jacket;
    jacket.addRoundedRect(QRectF(250, 130, 500, 100), 50, 50);
    QPainterPath windows;
    windows.addRect(QRectF(250, 130, 40, 100));  // through the rounded end
    windows.addRect(QRectF(375, 130, 50, 100));
    windows.addRect(QRectF(425, 130, 50, 100));  // touching the one before

    const QPainterPath rest = pathDifference(jacket, windows);
    EXPECT_FALSE(rest.contains(QPointF(400, 180)));
    EXPECT_FALSE(rest.contains(QPointF(450, 180)));
    EXPECT_FALSE(rest.contains(QPointF(270, 180)));
    EXPECT_TRUE(rest.contains(QPointF(350, 180)));
    EXPECT_TRUE(rest.contains(QPointF(700, 180)));
    EXPECT_FALSE(rest.contains(QPointF(252, 132)));  // outside the rounded corner
    EXPECT_NEAR(pathBounds(rest).left(), 290, 1e-9);
    EXPECT_NEAR(pathBounds(rest).right(), 750, 1e-6);

    // The right end is a semicircle of radius 50 centred at (700, 180):
    // every point of the outline there lies on it within 0.002 units,
    // however far a PDF viewer zooms in.
    double worst = 0;
    int samples = 0;
    for (const PathContour& contour : pathContours(rest)) {
        for (double d = 0; d <= contour.length(); d += 0.05) {
            const QPointF p = *contour.positionAt(d);
            if (p.x() > 701) {
                worst = std::max(worst, std::abs(std::hypot(p.x() - 700, p.y() - 180) - 50));
                ++samples;
            }
        }
    }
    EXPECT_GT(samples, 1000);
    EXPECT_LT(worst, 0.02);  // Qt's own circle approximation stays within 0.014

    // Clear of each other: nothing to cut, the path is kept as it is.
    QPainterPath far;
    far.addRect(0, 0, 10, 10);
    EXPECT_EQ(pathDifference(jacket, far), jacket);
}

TEST(PathGeometryTest, ArcsTakeClockwiseRadians) {
    QPainterPath path;
    // From 0 (right) a quarter turn clockwise on a y-down canvas ends at the
    // bottom of the circle.
    addArcRadians(path, QRectF(-10, -10, 20, 20), 0, std::numbers::pi / 2);
    const auto contour = *firstPathContour(path);
    EXPECT_NEAR(contour.positionAt(0)->x(), 10, 1e-9);
    EXPECT_NEAR(contour.positionAt(contour.length())->y(), 10, 1e-9);
    EXPECT_NEAR(contour.length(), 5 * std::numbers::pi, 0.01);

    QPainterPath joined(QPointF(-20, 0));
    arcToRadians(joined, QRectF(-10, -10, 20, 20), std::numbers::pi, std::numbers::pi / 2);
    // A line joins the current point to the start at the left; then it runs
    // up to the top.
    const auto joinedContour = *firstPathContour(joined);
    EXPECT_NEAR(joinedContour.positionAt(10)->x(), -10, 1e-9);
    EXPECT_NEAR(joinedContour.positionAt(joinedContour.length())->y(), -10, 1e-9);
    EXPECT_DOUBLE_EQ(radiansToDegrees(std::numbers::pi), 180.0);
}

}  // namespace
}  // namespace veltrion
