#include "painters/shield_contact_geometry.h"

#include "rendering/path_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veltrion {
namespace {

// Bisections of 24 steps over an outline's diagonal land within a few
// millionths of the edge.
constexpr double bisectionTolerance = 1e-4;

QPainterPath rectPath(const QRectF& rect) {
    QPainterPath path;
    path.addRect(rect);
    return path;
}

// Every line of a path made of move-line pairs, as (from, to).
std::vector<std::pair<QPointF, QPointF>> segments(const QPainterPath& path) {
    std::vector<std::pair<QPointF, QPointF>> result;
    for (int i = 0; i + 1 < path.elementCount(); i += 2) {
        result.emplace_back(QPointF(path.elementAt(i)), QPointF(path.elementAt(i + 1)));
    }
    return result;
}

void expectNearContact(QPointF actual, QPointF expected, double tolerance = bisectionTolerance) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

TEST(ShieldContactGeometry, ACutMarkAndAContactDot) {
    const QPointF d(100, 50);
    const PreparedContactGeometry cut = contactGeometry(d, std::nullopt, std::nullopt, std::nullopt,
                                                        ShieldContactMethod::cutBack);
    EXPECT_EQ(segments(cut.contactPath), (std::vector<std::pair<QPointF, QPointF>>{{{100, 45}, {100, 55}}}));
    for (const QPainterPath* empty : {&cut.indicatorPath, &cut.clampPath, &cut.clampCrossPath, &cut.bandPath,
                                      &cut.bandLinePath}) {
        EXPECT_TRUE(empty->isEmpty());
    }

    const PreparedContactGeometry dot =
        contactGeometry(d, QPointF(-1, 0), d, rectPath(QRectF(0, 0, 10, 10)), ShieldContactMethod::conductor);
    EXPECT_EQ(pathBounds(dot.contactPath), QRectF(97, 47, 6, 6));
    EXPECT_TRUE(dot.bandPath.isEmpty());
    EXPECT_TRUE(dot.indicatorPath.isEmpty());
}

TEST(ShieldContactGeometry, TheBandFollowsThePartsThickness) {
    struct Case {
        double thickness;
        double band;
        double clamp;
    };
    // 0.72 of the thickness between 14 and 40; the clamp 0.7 of the band
    // between 14 and 28.
    const Case cases[] = {{20, 14.4, 14}, {60, 40, 28}, {10, 14, 14}, {50, 36, 25.2}};
    for (const Case& c : cases) {
        const QPointF p(110, 100);
        const QPainterPath part = rectPath(QRectF(100, 100 - c.thickness / 2, 60, c.thickness));
        EXPECT_NEAR(localTransverseHeight(part, p, QPointF(0, 1)), c.thickness, bisectionTolerance);
        const PreparedContactGeometry bond = bondStructure(QPointF(3, 0), p, part);
        const QRectF band = pathBounds(bond.bandPath);
        EXPECT_NEAR(band.height(), c.band, bisectionTolerance) << c.thickness;
        EXPECT_NEAR(band.left(), 105, 1e-9);
        EXPECT_NEAR(band.right(), 115, 1e-9);
        const QRectF clamp = pathBounds(bond.clampPath);
        EXPECT_NEAR(clamp.height(), c.clamp, bisectionTolerance) << c.thickness;
        // From 23 to 5 before the attachment point, on the cable side.
        EXPECT_NEAR(clamp.left(), 87, 1e-9);
        EXPECT_NEAR(clamp.right(), 105, 1e-9);
        EXPECT_EQ(bond.contactPath, bond.bandPath);
    }
}

TEST(ShieldContactGeometry, BandLinesClampCrossesAndIndicatorOfAHorizontalBond) {
    // A part 20 thick around the attachment point (110, 100), axis to the
    // right: band 14.4 high, clamp 14, indicator rising up.
    const QPainterPath part = rectPath(QRectF(100, 90, 60, 20));
    const PreparedContactGeometry bond = bondStructure(QPointF(1, 0), QPointF(110, 100), part);
    const double c = 7.2;

    const auto lines = segments(bond.bandLinePath);
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const double x = 105 + 5.0 * static_cast<double>(i);
        expectNearContact(lines[i].first, {x, 100 - c});
        expectNearContact(lines[i].second, {x, 100 + c});
    }

    // Crosses at M - Wc/6 t and M + Wc/6 t, M 14 before the point; t is up.
    const auto crosses = segments(bond.clampCrossPath);
    ASSERT_EQ(crosses.size(), 4u);
    const QPointF m(96, 100);
    for (const auto& [index, h] : {std::pair{0, -14.0 / 6}, std::pair{2, 14.0 / 6}}) {
        const QPointF q = m + QPointF(0, -h);
        expectNearContact(crosses[index].first, q + QPointF(-7, 5));
        expectNearContact(crosses[index].second, q + QPointF(7, -5));
        expectNearContact(crosses[index + 1].first, q + QPointF(7, 5));
        expectNearContact(crosses[index + 1].second, q + QPointF(-7, -5));
    }

    // The lead runs from the band's top edge to 6 beyond the part's top
    // (y 90), then three bars 12, 8 and 4 long step away by 4.
    const auto indicator = segments(bond.indicatorPath);
    ASSERT_EQ(indicator.size(), 4u);
    expectNearContact(indicator[0].first, {110, 100 - c});
    expectNearContact(indicator[0].second, {110, 84});
    const double lengths[] = {12, 8, 4};
    for (int j = 0; j < 3; ++j) {
        const double y = 84 - 4.0 * j;
        expectNearContact(indicator[1 + j].first, {110 - lengths[j] / 2, y});
        expectNearContact(indicator[1 + j].second, {110 + lengths[j] / 2, y});
    }
}

TEST(ShieldContactGeometry, TheIndicatorStandsUpOrLeft) {
    struct Case {
        QPointF axis;
        QPointF transverse;
    };
    const Case cases[] = {
        {{1, 0}, {0, -1}}, {{-1, 0}, {0, -1}}, {{0, 1}, {-1, 0}}, {{0, -1}, {-1, 0}},
        {{0.6, 0.8}, {0.8, -0.6}}, {{-0.6, 0.8}, {-0.8, -0.6}}, {{-0.6, -0.8}, {0.8, -0.6}},
    };
    for (const Case& c : cases) {
        const QPointF t = indicatorTransverse(c.axis);
        EXPECT_NEAR(t.x(), c.transverse.x(), 1e-12) << c.axis.x() << ", " << c.axis.y();
        EXPECT_NEAR(t.y(), c.transverse.y(), 1e-12) << c.axis.x() << ", " << c.axis.y();
    }
    // An axis pointing left (side A): the indicator rises up as well.
    const PreparedContactGeometry bond = bondStructure(QPointF(-1, 0), QPointF(200, 100), std::nullopt);
    const auto lead = segments(bond.indicatorPath).front();
    EXPECT_EQ(lead.first, QPointF(200, 93));
    EXPECT_EQ(lead.second, QPointF(200, 87));
    // The clamp lies on the cable side: to the right of a left-pointing bond.
    EXPECT_EQ(pathBounds(bond.clampPath), QRectF(205, 93, 18, 14));
}

TEST(ShieldContactGeometry, WithoutAnOutlineOrOutsideIt) {
    // No outline: band clamp(7.2, 14, 40) and a lead of 6.
    const PreparedContactGeometry bare = contactGeometry(QPointF(50, 50), std::nullopt, std::nullopt, std::nullopt,
                                                         ShieldContactMethod::circumferential);
    EXPECT_EQ(pathBounds(bare.bandPath), QRectF(45, 43, 10, 14));
    EXPECT_EQ(segments(bare.indicatorPath).front(), (std::pair{QPointF(50, 43), QPointF(50, 37)}));

    // A point outside the outline: the smaller side of its bounds (30 x 50),
    // and no extent for the indicator (lead 6).
    const QPainterPath part = rectPath(QRectF(100, 80, 30, 50));
    EXPECT_EQ(localTransverseHeight(part, QPointF(90, 100), QPointF(0, 1)), 30);
    EXPECT_EQ(extentWithinPath(part, QPointF(90, 100), QPointF(0, -1)), 0);
    const PreparedContactGeometry outside = bondStructure(QPointF(1, 0), QPointF(90, 100), part);
    EXPECT_NEAR(pathBounds(outside.bandPath).height(), 21.6, 1e-9);
    const auto lead = segments(outside.indicatorPath).front();
    EXPECT_NEAR(lead.first.y() - lead.second.y(), 6, 1e-9);

    // The widest of the five samples along the axis counts.
    QPainterPath stepped;
    stepped.addPolygon(QPolygonF{QPointF(0, 0), QPointF(5, 0), QPointF(5, -30), QPointF(20, -30), QPointF(20, 10),
                                 QPointF(0, 10)});
    stepped.closeSubpath();
    EXPECT_NEAR(indicatorSurfaceExtent(stepped, QPointF(2, 5), QPointF(1, 0), QPointF(0, -1)), 35,
                bisectionTolerance);
}

TEST(ShieldContactGeometry, ContainmentFollowsTheOutlinesFillRule) {
    // A ring: the point lies in the hole. Odd-even leaves the hole outside
    // (the bounds' smaller side, 40); winding fills it (same direction).
    QPainterPath ring;
    ring.addRect(QRectF(0, 0, 40, 60));
    ring.addRect(QRectF(10, 10, 20, 40));
    ring.setFillRule(Qt::OddEvenFill);
    EXPECT_EQ(localTransverseHeight(ring, QPointF(20, 30), QPointF(0, 1)), 40);
    ring.setFillRule(Qt::WindingFill);
    EXPECT_NEAR(localTransverseHeight(ring, QPointF(20, 30), QPointF(0, 1)), 60, bisectionTolerance);
}

}  // namespace
}  // namespace veltrion
