/*
 * Checks how a QPainterPath is split into contours and measured by distance along them. A path
 * goes through pathContours or firstPathContour, and the resulting contour is then asked for its
 * length, positions, tangents, extracted stretches or pieces. Expected values come partly from
 * geometry worked out by hand and partly from a second route through the same interface: extract()
 * is the reference for pieces() and isWholeOf(), pieces() for pieceBounds(), and a plain counting
 * loop for pieceCount(). Several comparisons are made to the last bit, because the shortcuts have
 * to agree with the longer route exactly and not just closely.
 */
#include "rendering/path_metrics.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace veltrion {
namespace {


// The tolerance applies to x and y separately, so a point may be off by slightly more than it
// along a diagonal.
void expectNearOnPath(QPointF actual, QPointF expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// Qt builds the ellipse from four cubics, so the outline is an approximation of a circle. Tests
// using it for lengths or radii therefore need wider tolerances than those on lines.
QPainterPath circle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

TEST(PathMetricsTest, ContoursSkipLoneMovesAndIncludeTheClosingLine) {
    QPainterPath path;
    path.moveTo(5, 5);  // a lone move: no contour
    path.moveTo(0, 0);
    path.lineTo(30, 0);
    path.lineTo(30, 40);
    path.closeSubpath();  // closing line of 50
    path.moveTo(100, 100);
    path.lineTo(100, 100);  // length 0: no contour
    path.moveTo(0, 200);
    path.lineTo(10, 200);

    const auto contours = pathContours(path);
    // Fatal on a mismatch, because the checks below index both contours.
    ASSERT_EQ(contours.size(), 2u);
    // 30 along the bottom, 40 up the side and sqrt(30² + 40²) = 50 for the closing line.
    EXPECT_DOUBLE_EQ(contours[0].length(), 120.0);
    EXPECT_TRUE(contours[0].isClosed());
    EXPECT_DOUBLE_EQ(contours[1].length(), 10.0);
    EXPECT_FALSE(contours[1].isClosed());
    EXPECT_DOUBLE_EQ(firstPathContour(path)->length(), 120.0);

    EXPECT_TRUE(pathContours(QPainterPath()).empty());
    // A path made from a point alone holds one move, which gives an empty optional. Tests that
    // dereference firstPathContour directly rely on their paths having a segment of some length.
    EXPECT_FALSE(firstPathContour(QPainterPath(QPointF(3, 4))).has_value());
}

TEST(PathMetricsTest, CurvesMeasureTheirAnalyticLengths) {
    struct Case {
        const char* name;
        QPainterPath path;
        double length;
        // Wide only where Qt's own arc approximation limits the result; the curves with an exact
        // length are held to 1e-9.
        double tolerance;
    };
    // With the control point at (50, 0) the curve is x = 100t, y = 100t², which is the parabola of
    // the closed form below.
    QPainterPath quadratic(QPointF(0, 0));
    // y = x² / 100 from x = 0 to 100 as a quadratic curve.
    quadratic.quadTo(QPointF(50, 0), QPointF(100, 100));
    // Substituting u = x / 50 turns the integral into 50 ∫ sqrt(1 + u²) du from 0 to 2, about
    // 147.89.
    const double quadraticLength = [] {
        // ∫ sqrt(1 + (x / 50)²) dx from 0 to 100 = 25 (2 sqrt 5 + asinh 2)
        return 25.0 * (2.0 * std::sqrt(5.0) + std::asinh(2.0));
    }();
    // Control points at even thirds give the curve a constant speed, so its length is simply the
    // distance between its ends.
    QPainterPath straightCubic(QPointF(0, 0));
    straightCubic.cubicTo(QPointF(10, 0), QPointF(20, 0), QPointF(30, 0));
    QPainterPath arc;
    // Without this move arcTo would first draw a line from the origin to the arc's start at (50,
    // 0), adding 50 to the length.
    arc.arcMoveTo(QRectF(-50, -50, 100, 100), 0);
    arc.arcTo(QRectF(-50, -50, 100, 100), 0, 90);
    const Case cases[] = {
        // Qt approximates circles by cubics: within 0.03 % of the radius.
        {"circle", circle({0, 0}, 50), 2 * std::numbers::pi * 50, 0.05},
        {"quarter arc", arc, std::numbers::pi * 25, 0.02},
        {"quadratic", quadratic, quadraticLength, 1e-9},
        {"cubic on a line", straightCubic, 30.0, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto contour = firstPathContour(c.path);
        ASSERT_TRUE(contour.has_value());
        EXPECT_NEAR(contour->length(), c.length, c.tolerance);
    }
}

TEST(PathMetricsTest, PositionsAreExactAtTheEndsClampedAndNoneForNaN) {
    QPainterPath path(QPointF(1, 2));
    path.cubicTo(QPointF(40, -30), QPointF(70, 60), QPointF(100, 7));
    // This line is 43 long, so a point 20 back from the contour's end still lies on it, at y = 50
    // - 20 = 30, whatever length the curve before it measures.
    path.lineTo(100, 50);
    const auto contour = *firstPathContour(path);

    EXPECT_EQ(*contour.positionAt(0), QPointF(1, 2));
    EXPECT_EQ(*contour.positionAt(contour.length()), QPointF(100, 50));
    EXPECT_EQ(*contour.positionAt(-5), QPointF(1, 2));
    EXPECT_EQ(*contour.positionAt(1e9), QPointF(100, 50));
    EXPECT_EQ(*contour.positionAt(std::numeric_limits<double>::infinity()), QPointF(100, 50));
    // NaN compares false with everything, so it has no nearest end to be clamped to. The answer is
    // an empty optional, unlike infinity, which ends up at the last point.
    EXPECT_FALSE(contour.positionAt(nan).has_value());
    EXPECT_FALSE(contour.tangentAt(nan).has_value());
    // The line's part is exact: 43 units back from the end of the curve.
    expectNearOnPath(*contour.positionAt(contour.length() - 20), QPointF(100, 30));
}

TEST(PathMetricsTest, PositionsAdvanceByTheirDistanceAlongACurve) {
    // Along a circle the chord between two positions d apart is
    // 2 r sin(d / 2r); checked all around, the distance is arc length.
    const double radius = 40;
    const auto contour = *firstPathContour(circle({0, 0}, radius));
    const double length = contour.length();
    // 37 shares no factor with the circle's four cubics, so apart from the start and end the
    // positions fall inside the curves and not on their joints. One step is about 6.79 along the
    // arc and about 6.78 straight across.
    const double step = length / 37;
    for (int i = 0; i < 37; ++i) {
        const QPointF a = *contour.positionAt(i * step);
        // In the last round (i + 1) * step may round to just past the length; clamping then gives
        // the end point, which is the start again on this closed contour.
        const QPointF b = *contour.positionAt((i + 1) * step);
        EXPECT_NEAR(std::hypot(a.x(), a.y()), radius, 0.02);
        const double chord = std::hypot(b.x() - a.x(), b.y() - a.y());
        EXPECT_NEAR(chord, 2 * radius * std::sin(step / (2 * radius)), 0.02) << i;
    }
    // Continuous: positions a tiny distance apart are a tiny distance apart.
    for (double d = 0; d < length; d += length / 101) {
        const QPointF a = *contour.positionAt(d);
        const QPointF b = *contour.positionAt(d + 1e-7);
        EXPECT_LT(std::hypot(b.x() - a.x(), b.y() - a.y()), 1e-6) << d;
    }
}

TEST(PathMetricsTest, TangentsAreUnitVectorsInTheDirectionOfTravel) {
    QPainterPath path(QPointF(0, 0));
    path.lineTo(10, 0);
    path.quadTo(QPointF(20, 0), QPointF(20, 10));
    const auto contour = *firstPathContour(path);

    const auto onLine = *contour.tangentAt(5);
    expectNearOnPath(onLine.position, QPointF(5, 0));
    expectNearOnPath(onLine.vector, QPointF(1, 0));
    const auto atEnd = *contour.tangentAt(contour.length());
    expectNearOnPath(atEnd.position, QPointF(20, 10));
    expectNearOnPath(atEnd.vector, QPointF(0, 1));
    // 10 is the length of the leading line, so half of the remainder added to it is the middle of
    // the curve by arc length, which symmetry makes the middle of its parameter too.
    const auto inCurve = *contour.tangentAt(10 + (contour.length() - 10) / 2);
    EXPECT_NEAR(std::hypot(inCurve.vector.x(), inCurve.vector.y()), 1.0, 1e-12);
    EXPECT_NEAR(inCurve.vector.x(), std::sqrt(0.5), 1e-9);  // symmetric curve: 45° at its middle
    EXPECT_NEAR(inCurve.vector.y(), std::sqrt(0.5), 1e-9);
    // A curve whose first control point lies on its start still has a direction.
    QPainterPath cusp(QPointF(0, 0));
    // The derivative at the start is zero here, so the direction has to come from the second
    // control point: (10, 10) from the origin, or 45°.
    cusp.cubicTo(QPointF(0, 0), QPointF(10, 10), QPointF(20, 10));
    expectNearOnPath(firstPathContour(cusp)->tangentAt(0)->vector, QPointF(std::sqrt(0.5), std::sqrt(0.5)), 1e-3);
}

TEST(PathMetricsTest, ExtractedStretchesBeginWithAMoveAndFollowTheGeometry) {
    QPainterPath path(QPointF(0, 0));
    path.lineTo(100, 0);
    path.cubicTo(QPointF(150, 0), QPointF(150, 100), QPointF(100, 100));
    const auto contour = *firstPathContour(path);

    // The range starts halfway along the 100 long line and ends 40 into the curve, so the result
    // needs the last 50 of the line followed by a cut part of the curve.
    const QPainterPath stretch = contour.extract(50, 140);
    ASSERT_GE(stretch.elementCount(), 2);
    EXPECT_EQ(stretch.elementAt(0).type, QPainterPath::MoveToElement);
    expectNearOnPath(QPointF(stretch.elementAt(0).x, stretch.elementAt(0).y), QPointF(50, 0));
    EXPECT_EQ(stretch.elementAt(1).type, QPainterPath::LineToElement);
    EXPECT_EQ(stretch.elementAt(2).type, QPainterPath::CurveToElement);
    const auto piece = *firstPathContour(stretch);
    EXPECT_NEAR(piece.length(), 90.0, 1e-9);
    expectNearOnPath(*piece.positionAt(piece.length()), *contour.positionAt(140));
    // Every point of the piece lies at the same place as on the whole.
    for (double d = 0; d <= 90; d += 7.5) {
        expectNearOnPath(*piece.positionAt(d), *contour.positionAt(50 + d), 1e-6);
    }

    // A reversed range and a NaN bound both give an empty path, whereas bounds beyond the ends are
    // clamped to the contour.
    EXPECT_TRUE(contour.extract(60, 50).isEmpty());
    EXPECT_TRUE(contour.extract(nan, 50).isEmpty());
    const QPainterPath clamped = contour.extract(-10, 1e9);
    EXPECT_NEAR(firstPathContour(clamped)->length(), contour.length(), 1e-9);
    const QPainterPath zero = contour.extract(30, 30);
    // QPainterPath::isEmpty() is also true for a path of one move, so the element count is what
    // tells a stretch of no length, which keeps its place, from no stretch at all.
    ASSERT_EQ(zero.elementCount(), 1);
    EXPECT_EQ(zero.elementAt(0).type, QPainterPath::MoveToElement);
    EXPECT_EQ(zero.currentPosition(), QPointF(30, 0));
}

TEST(PathMetricsTest, PiecesAreExactlyTheStretchesExtractGives) {
    // Lines, curves and a piece boundary on a segment boundary (at 100).
    QPainterPath path(QPointF(0, 0));
    path.lineTo(100, 0);
    path.cubicTo(QPointF(150, 0), QPointF(150, 100), QPointF(100, 100));
    path.cubicTo(QPointF(50, 100), QPointF(0, 180), QPointF(40, 220));
    const auto contour = *firstPathContour(path);
    // 12.5 puts a boundary exactly on the joint at 100 (8 × 12.5), 8 makes a piece span it (96 to
    // 104), and 1000 exceeds the contour, giving a single piece.
    for (const double pieceLength : {8.0, 12.5, 1000.0}) {
        const std::vector<QPainterPath> pieces = contour.pieces(pieceLength);
        ASSERT_EQ(pieces.size(), static_cast<std::size_t>(std::ceil(contour.length() / pieceLength))) << pieceLength;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const double start = static_cast<double>(k) * pieceLength;
            // The last piece is usually shorter than the others, so its end is held to the
            // contour's length.
            EXPECT_EQ(pieces[k], contour.extract(start, std::min(start + pieceLength, contour.length())))
                << pieceLength << " piece " << k;
        }
    }
    // Steps of zero or NaN would never advance along the contour; they give no pieces.
    EXPECT_TRUE(contour.pieces(0).empty());
    EXPECT_TRUE(contour.pieces(nan).empty());
}

TEST(PathMetricsTest, SameElementsMeansEqualBitForBitWhetherOrNotThePathsShareTheirElements) {
    QPainterPath path(QPointF(1, 2));
    path.cubicTo(QPointF(3, 4), QPointF(5, 6), QPointF(7, 8));
    path.lineTo(9, 10);
    const QPainterPath copy = path;  // shares the elements
    QPainterPath rebuilt(QPointF(1, 2));
    rebuilt.cubicTo(QPointF(3, 4), QPointF(5, 6), QPointF(7, 8));
    rebuilt.lineTo(9, 10);
    QPainterPath nudged = path;  // detaches from them on the change
    // Element 2 is the curve's second control point (5, 6). Its y moves by one representable step,
    // a difference that a comparison with a tolerance would let pass.
    nudged.setElementPositionAt(2, 5, std::nextafter(6.0, 7.0));
    QPainterPath winding = path;
    // The coordinates stay the same, so this path differs by its fill rule alone.
    winding.setFillRule(Qt::WindingFill);
    QPainterPath longer = path;
    longer.lineTo(11, 12);
    EXPECT_TRUE(sameElements(path, copy));
    EXPECT_TRUE(sameElements(path, rebuilt));
    EXPECT_TRUE(sameElements(QPainterPath(), QPainterPath()));
    for (const QPainterPath& other : {nudged, winding, longer, QPainterPath()}) {
        // Asked in both orders, since a shorter or empty path on either side must give the same
        // answer.
        EXPECT_FALSE(sameElements(path, other));
        EXPECT_FALSE(sameElements(other, path));
    }
    EXPECT_TRUE(sameElements(path, copy));
}

TEST(PathMetricsTest, PieceCountIsTheNumberOfPiecesTheCuttingLoopsMake) {
    // Lengths at, a bit below and a bit above whole numbers of pieces,
    // where the quotient and the loops' products round differently.
    for (const double length : {0.3, 0.1 * 3, 0.7, 7 * 0.1, 8.0, 24.0, std::nextafter(24.0, 0.0),
                                std::nextafter(24.0, 25.0), 1e5 + 0.1, 123456.789}) {
        QPainterPath line(QPointF(0, 0));
        line.lineTo(length, 0);
        const PathContour contour = *firstPathContour(line);
        for (const double pieceLength : {0.1, 0.7, 3.0, 8.0}) {
            // The count is defined by the products, not by a rounded-up quotient. For a length
            // equal to the double 0.1 * 3 and pieces of 0.1, the quotient comes out just above 3
            // and would round up to 4, while 3 * 0.1 is not below the length, so the loop stops at
            // 3.
            int counted = 0;
            while (counted * pieceLength < contour.length()) ++counted;
            EXPECT_EQ(contour.pieceCount(pieceLength), counted) << length << " in " << pieceLength;
            // Building the pieces is limited to small counts: 123456.789 cut by 0.1 would make
            // over a million paths.
            if (counted < 100) {
                EXPECT_EQ(contour.pieces(pieceLength).size(), static_cast<std::size_t>(counted));
            }
        }
    }
}

TEST(PathMetricsTest, PieceBoundsAreExactlyThePiecesBoundingRects) {
    QPainterPath mixed(QPointF(0, 0));
    mixed.lineTo(100, 0);
    mixed.cubicTo(QPointF(150, 0), QPointF(150, 100), QPointF(100, 100));
    mixed.lineTo(97.3, 101.1);
    mixed.cubicTo(QPointF(50, 100), QPointF(0, 180), QPointF(40, 220));
    QPainterPath zigzag(QPointF(10, 10));
    for (int i = 1; i <= 12; ++i) zigzag.lineTo(10 + 3.7 * i, i % 2 ? -4.1 * i : 2.3 * i);
    zigzag.lineTo(10 + 3.7 * 12 + 1e-13, 2.3 * 12);  // dropped by the path as a repeat
    zigzag.lineTo(0, 0);
    QPainterPath hops(QPointF(0, 0));
    for (int i = 0; i < 6; ++i) {
        hops.lineTo(20 * i + 7, 3 * i);
        // Both control points lie 4 above the ends, but the curve itself rises only 3, so bounds
        // taken from control points would not match the tight boundingRect() of a piece.
        hops.cubicTo(QPointF(20 * i + 8, 3 * i - 4), QPointF(20 * i + 12, 3 * i - 4), QPointF(20 * i + 13, 3 * i));
    }
    for (const QPainterPath& path : {mixed, zigzag, hops, circle(QPointF(3, -2), 17)}) {
        for (const PathContour& contour : pathContours(path)) {
            for (const double pieceLength : {0.7, 3.0, 8.0, 1000.0}) {
                const std::vector<QPainterPath> pieces = contour.pieces(pieceLength);
                const std::vector<QRectF> bounds = contour.pieceBounds(pieceLength);
                ASSERT_EQ(bounds.size(), pieces.size());
                ASSERT_EQ(contour.pieceCount(pieceLength), static_cast<int>(pieces.size()));
                for (std::size_t k = 0; k < pieces.size(); ++k) {
                    const QRectF expected = pieces[k].boundingRect();
                    // To the last bit: QRectF's own comparison is fuzzy.
                    EXPECT_TRUE(bounds[k].x() == expected.x() && bounds[k].y() == expected.y() &&
                                bounds[k].width() == expected.width() && bounds[k].height() == expected.height())
                        << pieceLength << " piece " << k;
                }
                // Runs of pieces cut on their own are the same pieces, and the
                // control bounds of a run's stretch hold every one of them.
                const int count = static_cast<int>(pieces.size());
                for (const int run : {1, 3, 16}) {
                    for (int first = 0; first < count; first += run) {
                        // The end may run up to two past the last piece. With 10 pieces and runs
                        // of 16 the request is 0 to 12, and 10 bounds must come back.
                        const int end = std::min(first + run, count + 2);
                        const std::vector<QRectF> part = contour.pieceBounds(pieceLength, first, end);
                        ASSERT_EQ(part.size(), static_cast<std::size_t>(std::min(end, count) - first));
                        // A curve stays within the hull of its control points, so these bounds may
                        // be larger than the pieces' but not smaller. The small margin absorbs the
                        // rounding from cutting.
                        const QRectF reach = contour.controlBounds(first * pieceLength, end * pieceLength)
                                                 .adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
                        for (std::size_t k = 0; k < part.size(); ++k) {
                            const QRectF& whole = bounds[static_cast<std::size_t>(first) + k];
                            EXPECT_TRUE(part[k].x() == whole.x() && part[k].y() == whole.y() &&
                                        part[k].width() == whole.width() && part[k].height() == whole.height())
                                << pieceLength << " run " << first;
                            // Edge by edge: QRectF does not hold rectangles without area.
                            EXPECT_TRUE(reach.left() <= whole.left() && reach.top() <= whole.top() &&
                                        whole.right() <= reach.right() && whole.bottom() <= reach.bottom())
                                << pieceLength << " run " << first << " piece " << k;
                        }
                    }
                }
            }
        }
    }
    EXPECT_TRUE(firstPathContour(mixed)->pieceBounds(0).empty());
}

// A path stands for its whole contour exactly when extract(0, length())
// would build its elements again, to the last bit.
TEST(PathMetricsTest, APathIsTheWholeOfItsContourOnlyWhenExtractBuildsItBitForBit) {
    // Compares the bytes of the coordinates, so there is no tolerance and 0.0 differs from -0.0.
    // This is stricter than QPainterPath's own comparison.
    const auto sameBits = [](const QPainterPath& a, const QPainterPath& b) {
        if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule()) return false;
        for (int i = 0; i < a.elementCount(); ++i) {
            const QPainterPath::Element x = a.elementAt(i);
            const QPainterPath::Element y = b.elementAt(i);
            if (x.type != y.type || std::memcmp(&x.x, &y.x, sizeof x.x) != 0 ||
                std::memcmp(&x.y, &y.y, sizeof x.y) != 0) {
                return false;
            }
        }
        return true;
    };
    QPainterPath curves(QPointF(0, 0));
    curves.lineTo(100, 0);
    curves.cubicTo(QPointF(150, 0), QPointF(150, 100), QPointF(100, 100));
    curves.cubicTo(QPointF(50, 100), QPointF(0, 180), QPointF(40, 220));
    QPainterPath winding = curves;
    winding.setFillRule(Qt::WindingFill);
    // Its first contour matches all of `curves`, yet covers only part of this path and so cannot
    // stand for it.
    QPainterPath twoContours = curves;
    twoContours.moveTo(300, 0);
    twoContours.lineTo(310, 5);
    // Lines whose ends the measuring reaches by a sum that rounds.
    QPainterPath rounding(QPointF(0, 0));
    for (int i = 1; i <= 40; ++i) rounding.lineTo(0.1 * i + 0.3 * (i % 3), 0.7 * (i % 2));
    QPainterPath stillPoint(QPointF(5, 5));
    // Qt takes this point as equal to the current one and drops the line, as with the repeat in
    // the zigzag above.
    stillPoint.lineTo(5, 5 + 1e-13);
    stillPoint.lineTo(20, 5);
    int wholes = 0;
    int others = 0;
    for (const QPainterPath& path : {curves, winding, twoContours, rounding, stillPoint, circle(QPointF(3, -2), 17)}) {
        const std::optional<PathContour> contour = firstPathContour(path);
        ASSERT_TRUE(contour);
        const bool whole = contour->isWholeOf(path);
        // Building the extract and comparing it is the definition; isWholeOf() has to reach the
        // same answer for paths on both sides of it.
        EXPECT_EQ(whole, sameBits(contour->extract(0, contour->length()), path)) << path.elementCount();
        ++(whole ? wholes : others);
    }
    EXPECT_TRUE(firstPathContour(curves)->isWholeOf(curves));
    EXPECT_FALSE(firstPathContour(curves)->isWholeOf(winding));
    EXPECT_FALSE(firstPathContour(curves)->isWholeOf(twoContours));
    // Keeps the loop meaningful: if one answer came out for all the paths, the comparison above
    // would no longer exercise both outcomes.
    EXPECT_GT(others, 2);
    EXPECT_GT(wholes, 0);
}

// Curves measured before, here the same curves moved, and curves that
// differ in a last bit, measure exactly as without the memo.
TEST(PathMetricsTest, ContoursMeasureTheSameWithACurveMemo) {
    std::vector<QPainterPath> paths;
    for (int i = 0; i < 6; ++i) {
        // Multiples of 17.25 are exact in binary, so the first curve of each path has bit for bit
        // the same shape at a different height.
        const double y = 17.25 * i;
        QPainterPath path(QPointF(0, y));
        path.lineTo(40, y);
        path.cubicTo(QPointF(48, y), QPointF(52, y + 9), QPointF(60, y + 9));
        // The second control point sits one representable step above 72, then shifts by i, so
        // these curves resemble one another without being the same.
        path.cubicTo(QPointF(68, y + 9), QPointF(std::nextafter(72.0, 100.0) + i, y), QPointF(80, y));
        paths.push_back(path);
    }
    paths.push_back(circle(QPointF(3, -2), 17));
    paths.push_back(circle(QPointF(-300, 40), 17));
    // One memo serves all the paths in turn, so later ones are measured with what earlier ones
    // left in it.
    CurveLengthMemo memo;
    for (const QPainterPath& path : paths) {
        const std::vector<PathContour> plain = pathContours(path);
        const std::vector<PathContour> memoised = pathContours(path, &memo);
        ASSERT_EQ(plain.size(), memoised.size());
        for (std::size_t c = 0; c < plain.size(); ++c) {
            // Copied into an array because length() returns a value, and memcmp needs addresses.
            const double lengths[] = {plain[c].length(), memoised[c].length()};
            EXPECT_EQ(std::memcmp(&lengths[0], &lengths[1], sizeof(double)), 0);
            for (const double at : {0.3, 0.5, 0.9}) {
                const QPointF a = *plain[c].positionAt(at * plain[c].length());
                const QPointF b = *memoised[c].positionAt(at * memoised[c].length());
                EXPECT_TRUE(a.x() == b.x() && a.y() == b.y()) << at;
            }
        }
    }
}

TEST(PathMetricsTest, BisectionOverThePositionsFindsAnXOnACurve) {
    // How callers find where a contour reaches an x: 40 halvings converge
    // onto the curve's own crossing.
    QPainterPath path(QPointF(0, 0));
    // The control points make x grow steadily along the curve (steps of 30, 40 and 30), so x = 50
    // is crossed once and halving cannot settle on another crossing.
    path.cubicTo(QPointF(30, 80), QPointF(70, -80), QPointF(100, 0));
    const auto contour = *firstPathContour(path);
    double lo = 0;
    double hi = contour.length();
    // The contour is under 340 long, so 40 halvings leave an interval below 1e-9, well inside the
    // tolerance of 1e-6.
    for (int i = 0; i < 40; ++i) {
        // The conditional below picks which bound to overwrite: lo stays on the side where x is
        // below 50, hi on the side where it is not.
        const double mid = (lo + hi) / 2;
        (contour.positionAt(mid)->x() < 50 ? lo : hi) = mid;
    }
    const QPointF crossing = *contour.positionAt(lo);
    EXPECT_NEAR(crossing.x(), 50, 1e-6);
    EXPECT_NEAR(crossing.y(), 0, 1e-6);  // the curve is point-symmetric about (50, 0)
}

}  // namespace
}  // namespace veltrion
