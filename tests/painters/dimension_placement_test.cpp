#include "painters/dimension_placement.h"

#include "../support/error_matchers.h"
#include "painters/heat_shrink_dimensions.h"
#include "painters/part_geometry.h"
#include "rendering/drawing_rect.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <span>

namespace veltrion {
namespace {

using testing_support::raisesArgumentError;
const QRectF production(0, 0, 1000, 400);

LinearDimensionLayout dimension(double y, double x0 = 100, double x1 = 200, const QString& text = "10") {
    LinearDimensionLayout layout;
    layout.start = QPointF(x0, y);
    layout.end = QPointF(x1, y);
    layout.text = text;
    layout.value = 10;
    return layout;
}

// An obstacle that, grown by 3, covers exactly the rows top..bottom over the
// dimension's x range.
QRectF rows(double top, double bottom) {
    return QRectF(QPointF(120, top + 3), QPointF(180, bottom - 3));
}

// A thin obstacle across the middle of the dimension at line y: it blocks
// that lane and neither lane next to it.
QRectF laneBlocker(double y) {
    return rows(y - 3.5, y + 3.5);
}

double placedY(const LinearDimensionLayout& layout, std::vector<QRectF> obstacles, double direction = 1,
               std::vector<LinearDimensionLayout> placed = {}) {
    return placeDimensionClearOfHeatShrinks(layout, obstacles, placed, {}, direction).lineY();
}

// The placed dimensions keep the bounds the dimensions claim, bit for bit,
// for lines either way round, labels moved off and along their lines, long
// texts, extension lines and edges that are not finite.
TEST(PlacedDimensionBounds, AreTheCollisionBoundsOfEachDimension) {
    std::vector<LinearDimensionLayout> layouts = {dimension(40.3), dimension(-12.7, 330.1, 95.4, "Breakout 4× 120.5"),
                                                  dimension(7, 50, 50.25, "Strip 8"), dimension(1e6, -3e5, 2e5)};
    layouts[0].labelOffset = 10;
    layouts[1].labelCenterX = 412.6;
    layouts[2].startExtensionOrigin = QPointF(50, -80);
    layouts[2].endExtensionOrigin = QPointF(50.25, 90);
    layouts.push_back(dimension(nan));
    layouts.push_back(dimension(20, -inf, 40));
    const PlacedDimensions placed(layouts);
    ASSERT_EQ(placed.collisionBounds().size(), layouts.size());
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const QRectF expected = linearDimensionCollisionBounds(layouts[i]);
        const QRectF& kept = placed.collisionBounds()[i];
        for (const auto& [a, b] : {std::pair{kept.left(), expected.left()}, std::pair{kept.top(), expected.top()},
                                   std::pair{kept.width(), expected.width()},
                                   std::pair{kept.height(), expected.height()}}) {
            EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << "dimension " << i << ": " << a << " != " << b;
        }
    }
}

// Many extension lines at a few places, running through and touching one
// another: a label crosses one of them exactly where a scan of them all
// finds one it overlaps.
TEST(PlacedDimensionBounds, ALabelCrossesTheExtensionLinesAScanFinds) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> place(0, 3);
    std::uniform_real_distribution<double> height(-400, 400);
    PlacedDimensions placed;
    std::vector<QRectF> lines;
    for (int i = 0; i < 200; ++i) {
        const double x0 = 100 + 60 * place(random);
        const double y = std::round(height(random));
        LinearDimensionLayout layout = dimension(y, x0, x0 + 40 + 20 * place(random));
        layout.startExtensionOrigin = QPointF(x0, i % 3 == 0 ? y + 36 : std::round(height(random)));
        if (i % 5 == 0) layout.endExtensionOrigin = QPointF(layout.end.x() + 0.25, y - 18);
        placed.add(layout);
        for (const auto& [end, origin] : {std::pair{layout.start, layout.startExtensionOrigin},
                                          std::pair{layout.end, layout.endExtensionOrigin}}) {
            if (origin) lines.push_back(inflatedRect(spannedRect(end, *origin), 0.5));
        }
    }
    const LinearDimensionLayout probe = dimension(0, 0, 10);
    int crossing = 0;
    for (double x = 80; x < 360; x += 9.75) {
        for (double y = -440; y < 440; y += 13.5) {
            for (const QRectF& label : {QRectF(x, y, 20, 11), QRectF(x, y, 0.5, 0.5)}) {
                const bool scanned = std::any_of(lines.begin(), lines.end(),
                                                 [&](const QRectF& line) { return rectsOverlap(label, line); });
                ASSERT_EQ(placed.crossesExtensionLines(probe, label, 0), scanned) << x << ", " << y;
                crossing += scanned ? 1 : 0;
            }
        }
    }
    EXPECT_GT(crossing, 0);
    const QRectF edgeless(QPointF(nan, 0), QPointF(200, 10));
    EXPECT_EQ(placed.crossesExtensionLines(probe, edgeless, 0),
              std::any_of(lines.begin(), lines.end(), [&](const QRectF& line) { return rectsOverlap(edgeless, line); }));
}

TEST(SingleDimensionPlacement, NothingToAvoidOrAlreadyClearStaysUnchanged) {
    const LinearDimensionLayout layout = dimension(100);
    EXPECT_EQ(placeDimensionClearOfHeatShrinks(layout, {}, std::vector<LinearDimensionLayout>{}, {}), layout);
    EXPECT_EQ(placedY(layout, {QRectF(500, 90, 10, 20)}), 100);
}

TEST(SingleDimensionPlacement, LanesAreTriedOutwardsInThePreferredDirectionFirst) {
    const LinearDimensionLayout layout = dimension(100);
    const double middle = linearDimensionCollisionBounds(layout).center().y();
    const QRectF atZero = laneBlocker(middle);
    const QRectF atPlus18 = laneBlocker(middle + 18);
    const QRectF atMinus18 = laneBlocker(middle - 18);
    struct Case {
        std::vector<QRectF> obstacles;
        double direction;
        double expected;
    };
    const Case cases[] = {
        {{atZero}, 1, 118},
        {{atZero}, -1, 82},
        {{atZero, atPlus18}, 1, 82},
        {{atZero, atPlus18, atMinus18}, 1, 136},
        {{atZero, atMinus18}, -1, 118},
    };
    for (const Case& c : cases) EXPECT_EQ(placedY(layout, c.obstacles, c.direction), c.expected);
}

TEST(SingleDimensionPlacement, TouchingIsClearAndPlacedDimensionsAndHeatShrinksBlock) {
    const LinearDimensionLayout layout = dimension(100);
    const QRectF own = linearDimensionCollisionBounds(layout);
    // Grown by 3, its bottom edge lies on the dimension's top edge.
    EXPECT_EQ(placedY(layout, {QRectF(QPointF(120, own.top() - 20), QPointF(180, own.top() - 3))}), 100);
    const LinearDimensionLayout other = dimension(100, 150, 250);
    const double moved = placedY(layout, {}, 1, {other});
    EXPECT_GT(moved, 100);
    EXPECT_FALSE(rectsOverlap(linearDimensionCollisionBounds(dimension(moved)), linearDimensionCollisionBounds(other)));
    const QRectF sleeve = laneBlocker(own.center().y());
    EXPECT_EQ(placeDimensionClearOfHeatShrinks(layout, {}, PlacedDimensions(), std::vector{sleeve}).lineY(), 118);
}

// A dimension with extension lines measures a feature below its line.
LinearDimensionLayout reachingDown(double y, double featureY) {
    LinearDimensionLayout layout = dimension(y);
    layout.startExtensionOrigin = QPointF(layout.start.x(), featureY);
    layout.endExtensionOrigin = QPointF(layout.end.x(), featureY);
    return layout;
}

TEST(SingleDimensionPlacement, AMovedDimensionKeepsItsExtensionOriginsOnTheFeature) {
    const LinearDimensionLayout layout = reachingDown(100, 140);
    const double middle = linearDimensionCollisionBounds(layout).center().y();
    const LinearDimensionLayout placed =
        placeDimensionClearOfHeatShrinks(layout, std::vector{laneBlocker(middle)}, PlacedDimensions(), {}, -1);
    EXPECT_EQ(placed.lineY(), 82);
    EXPECT_EQ(placed.startExtensionOrigin, QPointF(100, 140));
    EXPECT_EQ(placed.endExtensionOrigin, QPointF(200, 140));
}

TEST(SingleDimensionPlacement, ExtensionLinesPassUnderNoPlacedLabel) {
    // A placed dimension whose label stands over the start of the feature,
    // one lane above the natural row: the lanes above it would run the start
    // extension line under that label.
    LinearDimensionLayout other = dimension(82, 60, 140, QStringLiteral("Breakout 40"));
    const QRectF otherLabel = linearDimensionLabelBounds(other);
    ASSERT_TRUE(otherLabel.left() < 100 && otherLabel.right() > 100);
    const LinearDimensionLayout layout = reachingDown(100, 140);
    const double middle = linearDimensionCollisionBounds(layout).center().y();
    PlacedDimensions placed;
    placed.add(other);
    // The natural row and the lane below are blocked; upwards, the lanes
    // past the placed label would cross it: the dimension goes down.
    const LinearDimensionLayout result = placeDimensionClearOfHeatShrinks(
        layout, std::vector{laneBlocker(middle), laneBlocker(middle + 18)}, placed, {}, -1);
    EXPECT_GT(result.lineY(), 100);
    EXPECT_TRUE(result.startExtensionOrigin.has_value());
    // A label is not placed over a placed extension line either.
    PlacedDimensions reaching;
    reaching.add(reachingDown(60, 140));
    const LinearDimensionLayout crossing = dimension(100, 50, 150, QStringLiteral("Breakout 40"));
    ASSERT_TRUE(linearDimensionLabelBounds(crossing).left() < 100);
    EXPECT_NE(placeDimensionClearOfHeatShrinks(crossing, {}, reaching, {}).lineY(), 100);
}

TEST(SingleDimensionPlacement, WithoutAWholeWayToItsFeatureADimensionLosesItsExtensionLines) {
    // Boxes above and below the feature that every extension line from a
    // free lane would cross: the lanes between them are taken.
    const LinearDimensionLayout layout = reachingDown(100, 140);
    const double middle = linearDimensionCollisionBounds(layout).center().y();
    const std::vector<QRectF> box{QRectF(QPointF(90, 120), QPointF(210, 130)),
                                  QRectF(QPointF(90, 150), QPointF(210, 160))};
    const LinearDimensionLayout result = placeDimensionClearOfHeatShrinks(
        layout, std::vector{rows(middle - 10, 180)}, PlacedDimensions(), {}, 1, box);
    EXPECT_NE(result.lineY(), 100);
    EXPECT_FALSE(result.startExtensionOrigin.has_value());
    EXPECT_FALSE(result.endExtensionOrigin.has_value());
    // A box that holds the origin is the feature itself.
    const std::vector<QRectF> feature{QRectF(QPointF(90, 135), QPointF(210, 160))};
    EXPECT_TRUE(placeDimensionClearOfHeatShrinks(layout, std::vector{laneBlocker(middle)}, PlacedDimensions(), {}, 1,
                                                 feature)
                    .startExtensionOrigin.has_value());
}

TEST(SingleDimensionPlacement, NonFiniteGeometryEndsTheSearch) {
    const LinearDimensionLayout layout = dimension(100);
    // An obstacle that is not finite would overlap every lane; it is left out.
    EXPECT_EQ(placedY(layout, {QRectF(QPointF(nan, 0), QPointF(500, 500))}), 100);
    EXPECT_EQ(placedY(layout, {}, 1, {dimension(100, nan, 200)}), 100);
    // A dimension whose own geometry is not finite comes back as it was.
    const LinearDimensionLayout broken = dimension(100, 100, nan);
    const LinearDimensionLayout result = placeDimensionClearOfHeatShrinks(
        broken, std::vector{QRectF(0, 0, 1000, 1000)}, std::vector<LinearDimensionLayout>{}, {});
    EXPECT_EQ(result.lineY(), 100);
    EXPECT_TRUE(std::isnan(result.end.x()));
}

TEST(SingleDimensionPlacement, AwayFromTheDimensionNothingBlocks) {
    // A tall obstacle beside the dimension never moves it.
    EXPECT_EQ(placedY(dimension(100), {QRectF(300, -1e6, 10, 2e6)}), 100);
}

// The line of the first lane, in the order the placement tries them, whose
// shifted bounds overlap none of the blockers (as grown for placement),
// each lane tested against every blocker.
double laneByLaneY(const LinearDimensionLayout& layout, const std::vector<QRectF>& blockers, double direction) {
    const QRectF own = linearDimensionCollisionBounds(layout);
    const auto clear = [&](double shift) {
        return std::none_of(blockers.begin(), blockers.end(),
                            [&](const QRectF& b) { return rectsOverlap(own.translated(0, shift), b); });
    };
    double shift = 0;
    for (int k = 1; !clear(shift); ++k) {
        if (clear(dimensionLaneHeight * k * direction)) {
            shift = dimensionLaneHeight * k * direction;
        } else if (clear(-dimensionLaneHeight * k * direction)) {
            shift = -dimensionLaneHeight * k * direction;
        }
    }
    return layout.lineY() + shift;
}

TEST(SingleDimensionPlacement, FindsTheLaneALaneByLaneSearchFinds) {
    // Random crowds of obstacles and placed dimensions, many of them on the
    // lane grid so that edges touch exactly, against the plain search that
    // tests each lane against every rectangle.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> lane(-12, 12);
    std::uniform_int_distribution<int> coin(0, 3);
    std::uniform_real_distribution<double> offset(-9, 9);
    std::uniform_real_distribution<double> x(0, 300);
    for (int round = 0; round < 340; ++round) {
        const LinearDimensionLayout layout = dimension(100);
        std::vector<QRectF> obstacles;
        std::vector<LinearDimensionLayout> placed;
        // The last rounds stack long runs of placed dimensions on both
        // sides, some lanes apart, so that the search passes hundreds of
        // lanes.
        if (round >= 300) {
            const int above = 40 + 13 * (round % 17);
            const int below = 30 + 11 * (round % 23);
            for (int i = -below; i <= above; ++i) {
                if (i % 97 != 50) placed.push_back(dimension(100 + 18 * i, x(random) / 4, 200 + x(random)));
            }
        }
        const int count = 1 + round % 40;
        for (int i = 0; i < count; ++i) {
            const double y = 100 + 18 * lane(random) + (coin(random) == 0 ? offset(random) : 0);
            if (coin(random) == 0) {
                placed.push_back(dimension(y, x(random), x(random) + 120));
            } else {
                obstacles.push_back(QRectF(x(random), y - 6, 20 + x(random) / 4, coin(random) == 0 ? 30 : 12));
            }
        }
        const double direction = round % 2 == 0 ? 1 : -1;
        std::vector<QRectF> blockers;
        for (const QRectF& r : obstacles) blockers.push_back(inflatedRect(r, 3));
        for (const LinearDimensionLayout& p : placed) blockers.push_back(linearDimensionCollisionBounds(p));
        EXPECT_EQ(placedY(layout, obstacles, direction, placed), laneByLaneY(layout, blockers, direction))
            << "round " << round;
    }
}


// Obstacles handed over only on request, as grown for placement: every one
// that overlaps the region asked about.
class ListedObstacles final : public DeferredDimensionObstacles {
public:
    explicit ListedObstacles(const std::vector<QRectF>& obstacles) {
        for (const QRectF& obstacle : obstacles) {
            const QRectF grown = inflatedRect(obstacle, dimensionObstacleInflation);
            if (isFiniteRect(grown)) grown_.push_back(grown);
        }
    }
    void forEachNear(const QRectF& region, const Visitor& visit) const override {
        for (const QRectF& rect : grown_) {
            if (rectsOverlap(rect, region)) visit(rect);
        }
    }
    std::optional<QRectF> firstOverlapping(const QRectF& candidate) const override {
        const auto found = std::find_if(grown_.begin(), grown_.end(),
                                        [&](const QRectF& rect) { return rectsOverlap(rect, candidate); });
        return found == grown_.end() ? std::nullopt : std::optional<QRectF>(*found);
    }

private:
    std::vector<QRectF> grown_;
};

TEST(SingleDimensionPlacement, SharedObstaclesPlaceAsTheSameObstaclesListed) {
    // Filed whole, filed in two lists or worked out where placement looks.
    // Crowds like the wire pieces at a connector: many small rectangles
    // over a tall range, some on the lane grid, some tall or wide, a few
    // not finite; dimensions spread over the same range.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> lane(-40, 40);
    std::uniform_int_distribution<int> coin(0, 5);
    std::uniform_real_distribution<double> offset(-9, 9);
    std::uniform_real_distribution<double> x(-200, 600);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int round = 0; round < 40; ++round) {
        std::vector<QRectF> obstacles;
        for (int i = 0; i < 50 * (1 + round % 10); ++i) {
            const double y = 18 * lane(random) + (coin(random) == 0 ? offset(random) : 0);
            switch (coin(random)) {
            case 0: obstacles.push_back(QRectF(x(random), y, 8, 70)); break;    // tall
            case 1: obstacles.push_back(QRectF(x(random), y, 1500, 4)); break;  // wide
            case 2: obstacles.push_back(round % 4 == 0 ? QRectF(nan, y, 8, 8) : QRectF(x(random), y, 8, 58)); break;
            default: obstacles.push_back(QRectF(x(random), y, 1 + x(random) / 100, 1 + coin(random))); break;
            }
        }
        const SharedDimensionObstacles shared(obstacles);
        // The same obstacles worked out only where a placement looks.
        const SharedDimensionObstacles deferred({}, std::make_shared<ListedObstacles>(obstacles));
        // The same obstacles in two lists filed apart, cut anywhere from
        // the first to the last.
        const std::span<const QRectF> all(obstacles);
        const std::size_t cut = obstacles.size() * static_cast<std::size_t>(round % 5) / 4;
        const SharedDimensionObstacles split(std::make_shared<const FiledDimensionObstacles>(all.first(cut)),
                                             std::make_shared<const FiledDimensionObstacles>(all.subspan(cut)));
        for (int k = 0; k < 10; ++k) {
            const double x0 = x(random);
            const LinearDimensionLayout layout = dimension(18 * lane(random), x0, x0 + 80);
            const double direction = k % 2 == 0 ? 1 : -1;
            const std::vector<LinearDimensionLayout> placed{dimension(layout.lineY() + 18, x0, x0 + 40)};
            const LinearDimensionLayout listed = placeDimensionClearOfHeatShrinks(
                layout, obstacles, PlacedDimensions(placed), std::vector<QRectF>{}, direction);
            const LinearDimensionLayout viaShared = placeDimensionClearOfHeatShrinks(
                layout, shared, std::vector<QRectF>{}, PlacedDimensions(placed), std::vector<QRectF>{}, direction);
            EXPECT_EQ(viaShared.lineY(), listed.lineY()) << "round " << round << " dimension " << k;
            const LinearDimensionLayout viaDeferred = placeDimensionClearOfHeatShrinks(
                layout, deferred, std::vector<QRectF>{}, PlacedDimensions(placed), std::vector<QRectF>{}, direction);
            EXPECT_EQ(viaDeferred.lineY(), listed.lineY()) << "round " << round << " dimension " << k;
            const LinearDimensionLayout viaSplit = placeDimensionClearOfHeatShrinks(
                layout, split, std::vector<QRectF>{}, PlacedDimensions(placed), std::vector<QRectF>{}, direction);
            EXPECT_EQ(viaSplit.lineY(), listed.lineY()) << "round " << round << " dimension " << k;
        }
    }
}

TEST(SingleDimensionPlacement, PlacementsThroughOneCrowdFindTheLanesALaneByLaneSearchFinds) {
    // As at a large wire side: dimensions of two widths placed one after
    // another through one tall crowd of small obstacles worked out where a
    // placement looks (the wire pieces at a connector), each placed one in
    // the way of those after it. What earlier placements learnt of the crowd
    // and of the placed dimensions must not change a later lane. The crowd
    // stands on the lane grid of the dimensions at phase 0: most lanes
    // blocked, a few left free between obstacles that touch the lane's
    // bounds exactly, some gaps a little too low for a dimension, so that
    // most placements pass many lanes.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> kind(0, 19);
    std::uniform_real_distribution<double> unit(0, 1);
    const LinearDimensionLayout probe = dimension(0);
    const QRectF probeBounds = linearDimensionCollisionBounds(probe);
    const double top = probeBounds.top();
    const double height = probeBounds.height();
    constexpr int lanes = 300;
    std::vector<QRectF> crowd;
    const auto row = [&](double from, double to, double left = 120, double right = 180) {
        crowd.push_back(QRectF(QPointF(left, from + 3), QPointF(right, to - 3)));
    };
    for (int n = 0; n < lanes; ++n) {
        const double laneTop = top + dimensionLaneHeight * n;
        switch (kind(random)) {
        case 0:  // free, between obstacles that touch its bounds
            row(laneTop - 8, laneTop);
            row(laneTop + height, laneTop + height + 8);
            break;
        case 1:  // free but for a gap a hair too low
            row(laneTop - 8, laneTop + 1e-5);
            row(laneTop + height, laneTop + height + 8);
            break;
        case 2:  // beside the narrower width only
            row(laneTop + 2, laneTop + 12, 210, 240);
            break;
        default:  // blocked by a few small pieces
            for (int i = 0; i < 3; ++i) {
                const double from = laneTop + unit(random) * height;
                row(from, from + 7 + 6 * unit(random));
            }
            break;
        }
    }
    const SharedDimensionObstacles deferred({}, std::make_shared<ListedObstacles>(crowd));
    std::vector<QRectF> blockers;
    for (const QRectF& r : crowd) blockers.push_back(inflatedRect(r, 3));
    PlacedDimensions placed;
    std::uniform_int_distribution<int> lane(0, lanes);
    const double phases[] = {0, 0, 4, 9.5};
    for (int i = 0; i < 150; ++i) {
        const double x1 = i % 3 == 0 ? 260 : 200;
        const LinearDimensionLayout layout = dimension(dimensionLaneHeight * lane(random) + phases[i % 4], 100, x1);
        const double direction = i % 5 < 3 ? 1 : -1;
        const double expected = laneByLaneY(layout, blockers, direction);
        const LinearDimensionLayout result =
            placeDimensionClearOfHeatShrinks(layout, deferred, {}, placed, std::vector<QRectF>{}, direction);
        ASSERT_EQ(result.lineY(), expected) << "dimension " << i;
        placed.add(result);
        blockers.push_back(linearDimensionCollisionBounds(result));
    }
}

TEST(SingleDimensionPlacement, ALaneThatFitsExactlyBetweenRowsMetBeforeStaysOpen) {
    // Every other lane of the dimensions at phase 0 is free between two
    // obstacles that touch its bounds, and those obstacles block the lanes
    // between. Dimensions at phase 4 meet every lane blocked and note the
    // obstacles they meet as they pass; a dimension at phase 0 placed after
    // them must still find the free lane next to it.
    const QRectF probe = linearDimensionCollisionBounds(dimension(0));
    std::vector<QRectF> above;
    std::vector<QRectF> below;
    for (int n = 0; n <= 80; n += 2) {
        const double laneTop = probe.top() + dimensionLaneHeight * n;
        // As grown by 3: exactly the rows up to the lane and from its bottom.
        above.push_back(QRectF(QPointF(120, laneTop - 8 + 3), QPointF(180, laneTop - 3)));
        below.push_back(QRectF(QPointF(120, laneTop + probe.height() + 3), QPointF(180, laneTop + probe.height() + 5)));
    }
    // The obstacles above the free lanes first, so that a lane overlapping
    // one of each meets the one above.
    std::vector<QRectF> crowd = above;
    crowd.insert(crowd.end(), below.begin(), below.end());
    const SharedDimensionObstacles deferred({}, std::make_shared<ListedObstacles>(crowd));
    std::vector<QRectF> blockers;
    for (const QRectF& r : crowd) blockers.push_back(inflatedRect(r, 3));
    const PlacedDimensions none;
    for (const double direction : {1.0, -1.0}) {
        const LinearDimensionLayout passing = dimension(dimensionLaneHeight * 40 + 4);
        EXPECT_EQ(placeDimensionClearOfHeatShrinks(passing, deferred, {}, none, std::vector<QRectF>{}, direction)
                      .lineY(),
                  laneByLaneY(passing, blockers, direction));
    }
    for (const int lane : {41, 21, 61}) {
        const LinearDimensionLayout layout = dimension(dimensionLaneHeight * lane);
        EXPECT_EQ(placeDimensionClearOfHeatShrinks(layout, deferred, {}, none, std::vector<QRectF>{}, 1).lineY(),
                  dimensionLaneHeight * (lane + 1))
            << "lane " << lane;
    }
}

std::vector<LinearDimensionLayout> placeGroup(const std::vector<LinearDimensionLayout>& dimensions,
                                              const std::vector<std::vector<QRectF>>& occupied, double targetY,
                                              const QRectF& bounds = production,
                                              const std::vector<QRectF>& heatShrinks = {}) {
    return placeWireEndDimensionGroup(dimensions, occupied, std::vector<LinearDimensionLayout>{}, heatShrinks, bounds,
                                      targetY);
}

std::vector<double> lineYs(const std::vector<LinearDimensionLayout>& layouts) {
    std::vector<double> ys;
    for (const auto& layout : layouts) ys.push_back(layout.lineY());
    return ys;
}

TEST(WireEndDimensionGroup, EmptyListsAndCountMismatch) {
    EXPECT_TRUE(placeGroup({}, {{}, {}}, 100).empty());
    const std::vector<LinearDimensionLayout> two = {dimension(122), dimension(140)};
    for (const auto& occupied : {std::vector<std::vector<QRectF>>{{}}, std::vector<std::vector<QRectF>>{{}, {}, {}}}) {
        EXPECT_TRUE(raisesArgumentError([&] { placeGroup(two, occupied, 100); },
                                        QStringLiteral("occupiedBoundsByDimension"),
                                        QStringLiteral("must have one entry for every dimension"),
                                        QString::number(occupied.size())));
    }
}

TEST(WireEndDimensionGroup, StackIsPackedAwayFromTheWire) {
    // The rows as given lie apart; the stack closes them up below the first.
    const std::vector<LinearDimensionLayout> given = {dimension(122), dimension(200), dimension(300)};
    const auto placed = placeGroup(given, {{}, {}, {}}, 100);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].lineY(), 122);
    const QRectF first = linearDimensionCollisionBounds(placed[0]);
    const QRectF second = linearDimensionCollisionBounds(placed[1]);
    EXPECT_DOUBLE_EQ(second.top(), first.bottom());
    EXPECT_DOUBLE_EQ(linearDimensionCollisionBounds(placed[2]).top(), second.bottom());
}

TEST(WireEndDimensionGroup, LeavesTheProductionBoundsUpwardsWhenDownwardsDoesNot) {
    const std::vector<LinearDimensionLayout> given = {dimension(372), dimension(390)};
    const auto placed = placeGroup(given, {{}, {}}, 350, QRectF(0, 0, 1000, 390));
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].lineY(), 328);
    EXPECT_LT(placed[1].lineY(), placed[0].lineY());
}

TEST(WireEndDimensionGroup, OccupiedRectanglesPushTheStackAsOne) {
    const std::vector<LinearDimensionLayout> given = {dimension(122), dimension(140)};
    const QRectF firstBounds = linearDimensionCollisionBounds(given[0]);
    // The second dimension must avoid a rectangle just below the first one.
    const QRectF blocker(QPointF(120, firstBounds.bottom() - 3), QPointF(180, firstBounds.bottom() + 10));
    const auto free = placeGroup(given, {{}, {}}, 100);
    const auto pushed = placeGroup(given, {{}, {blocker}}, 100, QRectF(0, 0, 1000, 4000));
    // Upwards the stack is free at 78 and wins by distance: 22 against more.
    EXPECT_EQ(pushed[0].lineY(), 78);
    // Without an upward way out the whole stack goes down together.
    const auto down = placeGroup(given, {{}, {blocker}}, 30, QRectF(0, 0, 1000, 4000));
    const double gap = free[1].lineY() - free[0].lineY();
    EXPECT_DOUBLE_EQ(down[1].lineY() - down[0].lineY(), gap);
    EXPECT_GE(linearDimensionCollisionBounds(down[1]).top(), blocker.bottom() + 3);
}

TEST(WireEndDimensionGroup, EqualDistanceIsDecidedByShiftThenDirection) {
    EXPECT_EQ(lineYs(placeGroup({dimension(122)}, {{}}, 100)), std::vector<double>{122});
    // 22 from the wire either way: the stack that moves least wins.
    EXPECT_EQ(lineYs(placeGroup({dimension(78)}, {{}}, 100)), std::vector<double>{78});
    // On the wire itself both stacks move 0: a full tie goes downwards.
    EXPECT_EQ(lineYs(placeGroup({dimension(100)}, {{}}, 100)), std::vector<double>{100});
}

TEST(WireEndDimensionGroup, CrowdedStackIsStillPlacedOutsideTheBounds) {
    // Neither direction fits a drawing only 60 high: the best cleared stack
    // is taken all the same instead of failing the whole drawing.
    const std::vector<LinearDimensionLayout> given = {dimension(52), dimension(70), dimension(88)};
    const auto placed = placeGroup(given, {{}, {}, {}}, 30, QRectF(0, 0, 1000, 60));
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].lineY(), 52);
}

// Thin obstacles a little less than a stack of three apart: a push takes
// one row past one obstacle while the next obstacle already waits for the
// rows ahead, so each obstacle costs the stack more than two passes, more
// than it adds to the limit even when both directions have such a tower.
std::vector<QRectF> tower(double start, double direction) {
    std::vector<QRectF> obstacles;
    for (int i = 0; i < 30; ++i) obstacles.push_back(QRectF(120, start + direction * 60 * i, 60, 0.5));
    return obstacles;
}

const std::vector<LinearDimensionLayout> stackOfThree = {dimension(122), dimension(140), dimension(158)};
const QRectF roomy(-5000, -5000, 10000, 10000);

TEST(WireEndDimensionGroup, DirectionOutOfPassesHasNoCandidate) {
    // Downwards the tower uses up the passes; upwards one tall block is
    // cleared in one push, far away, and still wins.
    std::vector<QRectF> obstacles = tower(140, 1);
    obstacles.push_back(QRectF(QPointF(120, -3000), QPointF(180, 90)));
    const auto placed = placeGroup(stackOfThree, {{}, {}, {}}, 100, roomy, obstacles);
    EXPECT_LT(placed[0].lineY(), -3000);
    EXPECT_GT(placed[0].lineY(), placed[1].lineY());
}

TEST(WireEndDimensionGroup, StackThatNeverClearsFallsBackToThePackedDownwardStack) {
    std::vector<QRectF> obstacles = tower(140, 1);
    for (const QRectF& rect : tower(60, -1)) obstacles.push_back(rect);
    const auto placed = placeGroup(stackOfThree, {{}, {}, {}}, 100, roomy, obstacles);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].lineY(), 122);
    EXPECT_DOUBLE_EQ(linearDimensionCollisionBounds(placed[1]).top(),
                     linearDimensionCollisionBounds(placed[0]).bottom());
}

TEST(WireEndDimensionGroup, NotANumberCoreLengthStillEnds) {
    // A core dimension whose end is not a number, among obstacles.
    const std::vector<LinearDimensionLayout> given = {dimension(122), dimension(140, 200, nan, "Core")};
    const auto placed = placeGroup(given, {{QRectF(120, 100, 60, 30)}, {}}, 100, production,
                                   {QRectF(QPointF(nan, 0), QPointF(10, 10))});
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_TRUE(std::isfinite(placed[0].lineY()));
}

TEST(CableHeatShrinkLaneCount, CountsTheLanesAboveTheBody) {
    const auto cable = [](double lengthMm, double offsetMm) {
        return HeatShrink({.lengthMm = lengthMm, .offsetFromCableBodyMm = offsetMm});
    };
    EXPECT_EQ(cableHeatShrinkDimensionLaneCount(LengthDisplaySystem::metric, {}, {}, 1000), 0);
    EXPECT_EQ(cableHeatShrinkDimensionLaneCount(LengthDisplaySystem::metric, {cable(25, 0)}, {}, 0), 0);
    EXPECT_EQ(cableHeatShrinkDimensionLaneCount(LengthDisplaySystem::metric, {cable(25, 0)}, {cable(25, 0)}, 1000), 1);
    // Three sleeves side by side at side A whose dimension labels overlap.
    EXPECT_EQ(cableHeatShrinkDimensionLaneCount(LengthDisplaySystem::metric,
                                                {cable(10, 0), cable(10, 10), cable(10, 20)}, {}, 1000),
              3);
}

}  // namespace
}  // namespace veltrion
