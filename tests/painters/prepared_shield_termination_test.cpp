#include "painters/prepared_shield_termination.h"

#include "painters/painter_test_values.h"
#include "painters/splice_fixture.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace veltrion {
namespace {

using test::polyline;

// Regions 196..256 (side A) and 744..804 (side B), y 136..224.
const PreparedOverallShield overallShield = prepareOverallShield(ShieldMode::normal, jacket, OverallShieldType::braid);
const PreparedOverallShield noShield = prepareOverallShield(ShieldMode::none, jacket, OverallShieldType::braid);

// Connector "X1" with backshell "BS1" at the end of wires at y 170 and 190
// on `side` (housing anchors at x 150 and 850).
PreparedConnectorAssembly assemblyAt(CableSide side) {
    const Connector connector(QStringLiteral("X1"), {.id = QStringLiteral("X1"),
                                                     .backshell = ConnectorBackshell(20, {.id = QStringLiteral("BS1")})});
    const double ys[] = {170, 190};
    const double widths[] = {2, 2};
    const PreparedConnector housing =
        prepareConnector(connector, side, widths, ys, 180, side == A ? 150 : 850);
    return prepareConnectorAssembly(connector, housing);
}

// Group "G1" over wires at 170 and 190 beyond the jacket end on side A, and
// its twisted twin "G2" whose shield ends at (215, 181).
const PreparedWireGroupShield groupShield = test::plainGroupShield("G1", {QRectF(210, 164, 40, 32)});
const PreparedWireGroupShield twistedGroupShield{.groupId = "G2",
                                            .shieldType = GroupShieldType::braid,
                                            .runRectsA = {QRectF(205, 164, 45, 32)},
                                            .runRectsB = {QRectF(750, 164, 45, 32)},
                                            .followsTwist = true,
                                            .twistStartA = QPointF(240, 181),
                                            .shieldEndA = QPointF(215, 181),
                                            .twistStartB = std::nullopt,
                                            .shieldEndB = QPointF(785, 181)};

ShieldTermination termination(ShieldTarget target, ShieldContactMethod method,
                              ShieldTerminationDestination destination) {
    return ShieldTermination(std::move(target), method, std::move(destination));
}

const ShieldTermination cutBackOverall =
    termination(ShieldTarget::overall(), ShieldContactMethod::cutBack, ShieldTerminationDestination::free());

std::vector<PreparedShieldTermination> prepareTerminations(CableSide side, const std::vector<ShieldTermination>& terminations,
                                               const WirePathMap& paths = {},
                                               const std::vector<PreparedConnectorAssembly>& assemblies = {},
                                               const PreparedOverallShield& overall = overallShield) {
    return prepareShieldTerminations(assemblies, paths, {groupShield, twistedGroupShield}, overall, side, terminations);
}

std::vector<RecordedOperation> paintTermination(const PreparedShieldTermination& prepared) {
    return test::recordedPaths([&](QPainter& painter) { drawPreparedShieldTermination(painter, prepared); });
}

TEST(ShieldTerminations, ACutBackOverallShieldEndsInACutMarkAtTheRegionsEdge) {
    const auto prepared = prepareTerminations(A, {cutBackOverall});
    ASSERT_EQ(prepared.size(), 1u);
    const PreparedShieldTermination& t = prepared[0];
    EXPECT_EQ(t.side, A);
    EXPECT_EQ(t.method, ShieldContactMethod::cutBack);
    // The route is the single point at the region's outer edge.
    ASSERT_EQ(t.routePath.elementCount(), 1);
    EXPECT_EQ(QPointF(t.routePath.elementAt(0)), QPointF(196, 180));
    EXPECT_EQ(t.contactPath, polyline({{196, 175}, {196, 185}}));
    EXPECT_EQ(t.obstacleRects, (std::vector{QRectF(195, 179, 2, 2), QRectF(195, 174, 2, 12)}));
    EXPECT_EQ(t.bounds, QRectF(195, 174, 2, 12));

    // Only the cut mark is painted.
    const auto ops = paintTermination(t);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].path(), t.contactPath);
    EXPECT_EQ(ops[0].pen().color(), QColor(0x26, 0x32, 0x38));
    EXPECT_EQ(ops[0].pen().widthF(), 2);
    EXPECT_EQ(ops[0].pen().capStyle(), Qt::RoundCap);
    EXPECT_EQ(ops[0].pen().joinStyle(), Qt::RoundJoin);

    // Side B: the region's right edge.
    EXPECT_EQ(QPointF(prepareTerminations(B, {cutBackOverall})[0].routePath.elementAt(0)), QPointF(804, 180));
    // A shield that is not drawn has nothing to terminate.
    EXPECT_TRUE(prepareTerminations(A, {cutBackOverall}, {}, {}, noShield).empty());
}

TEST(ShieldTerminations, AConductorTerminationRunsToTheNearestPointOfTheDrainWire) {
    // The drain wire rerouted into a splice at (195, 175): its nearest
    // point to the group shield's edge (210, 180) lies on that line.
    WirePathMap paths;
    paths.insert("w2", polyline({{250, 190}, {195, 175}}));
    const auto prepared = prepareTerminations(A,
                                  {termination(ShieldTarget::group("G1"), ShieldContactMethod::conductor,
                                               ShieldTerminationDestination::wire("w2"))},
                                  paths);
    ASSERT_EQ(prepared.size(), 1u);
    const PreparedShieldTermination& t = prepared[0];
    ASSERT_EQ(t.routePath.elementCount(), 2);
    EXPECT_EQ(QPointF(t.routePath.elementAt(0)), QPointF(210, 180));
    // The foot of the perpendicular from (210, 180) on the wire.
    const QPointF d(55, 15);
    const QPointF origin(195, 175);
    const double along = QPointF::dotProduct(QPointF(210, 180) - origin, d) / QPointF::dotProduct(d, d);
    const QPointF foot = origin + along * d;
    const QPointF end(t.routePath.elementAt(1));
    // 18 ternary steps narrow the bracket to 0.07 % of two sample spacings.
    EXPECT_NEAR(end.x(), foot.x(), 1e-3);
    EXPECT_NEAR(end.y(), foot.y(), 1e-3);
    EXPECT_EQ(pathBounds(t.contactPath), QRectF(end.x() - 3, end.y() - 3, 6, 6));
    ASSERT_EQ(t.obstacleRects.size(), 2u);
    EXPECT_EQ(t.obstacleRects[1], QRectF(end.x() - 4, end.y() - 4, 8, 8));

    // The route stroked, then the dot filled.
    const auto ops = paintTermination(t);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].path(), t.routePath);
    EXPECT_EQ(ops[0].pen().capStyle(), Qt::RoundCap);
    EXPECT_EQ(ops[1].brush().color(), QColor(0x26, 0x32, 0x38));
    EXPECT_EQ(ops[1].pen().style(), Qt::NoPen);

    // Without the wire's path on this side: left out.
    EXPECT_TRUE(prepareTerminations(A,
                        {termination(ShieldTarget::group("G1"), ShieldContactMethod::conductor,
                                     ShieldTerminationDestination::wire("w9"))},
                        paths)
                    .empty());
}

TEST(ShieldTerminations, TheWireDestinationIsFoundOnEveryContour) {
    // 97 samples then ternary steps: the nearest point of a curve.
    QPainterPath curve;
    curve.moveTo(0, 0);
    curve.cubicTo(30, 60, 70, 60, 100, 0);
    const auto onCurve = resolveWireDestination(QPointF(50, 100), &curve);
    ASSERT_TRUE(onCurve.has_value());
    EXPECT_NEAR(onCurve->x(), 50, 1e-3);
    EXPECT_NEAR(onCurve->y(), 45, 1e-3);

    // A later contour that comes nearer wins.
    QPainterPath two = polyline({{0, 0}, {100, 0}});
    two.moveTo(0, 40);
    two.lineTo(100, 40);
    const auto nearer = resolveWireDestination(QPointF(30, 35), &two);
    EXPECT_NEAR(nearer->y(), 40, 1e-9);
    EXPECT_NEAR(nearer->x(), 30, 1e-3);

    const QPainterPath empty;
    EXPECT_FALSE(resolveWireDestination(QPointF(0, 0), &empty).has_value());
    EXPECT_FALSE(resolveWireDestination(QPointF(0, 0), nullptr).has_value());
}

TEST(ShieldTerminations, GroupShieldsLeaveAtTheirOuterEdgeOrAtTheTwistedShieldsEnd) {
    WireGroupShieldsById shields;
    shields.insert("G1", groupShield);
    shields.insert("G2", twistedGroupShield);
    EXPECT_EQ(sourceAnchor(shields, overallShield, A, ShieldTarget::group("G1")), QPointF(210, 180));
    EXPECT_EQ(sourceAnchor(shields, overallShield, A, ShieldTarget::group("G2")), QPointF(215, 181));
    // Side B of G2 has no twist start: its bounds are used.
    EXPECT_EQ(sourceAnchor(shields, overallShield, B, ShieldTarget::group("G2")), QPointF(795, 180));
    // G1 has no rectangles on side B; G3 has no prepared shield.
    EXPECT_FALSE(sourceAnchor(shields, overallShield, B, ShieldTarget::group("G1")).has_value());
    EXPECT_FALSE(sourceAnchor(shields, overallShield, A, ShieldTarget::group("G3")).has_value());
    EXPECT_TRUE(prepareTerminations(A, {termination(ShieldTarget::group("G3"), ShieldContactMethod::cutBack,
                                        ShieldTerminationDestination::free())})
                    .empty());

    // A later shield of the same group replaces an earlier one.
    PreparedWireGroupShield moved = groupShield;
    moved.runRectsA = {QRectF(220, 160, 30, 10)};
    const auto replaced = prepareShieldTerminations(
        {}, {}, {groupShield, moved}, overallShield, A,
        {termination(ShieldTarget::group("G1"), ShieldContactMethod::cutBack, ShieldTerminationDestination::free())});
    EXPECT_EQ(QPointF(replaced[0].routePath.elementAt(0)), QPointF(220, 165));
}

TEST(ShieldTerminations, ACircumferentialBondOnABackshell) {
    const auto prepared =
        prepareTerminations(B,
                {termination(ShieldTarget::overall(), ShieldContactMethod::circumferential,
                             ShieldTerminationDestination::backshell("BS1"))},
                {}, {assemblyAt(A), assemblyAt(B)});
    ASSERT_EQ(prepared.size(), 1u);
    const PreparedShieldTermination& t = prepared[0];
    const PreparedConnectorBackshell backshell = *assemblyAt(B).backshell;
    // The route stops 23 before the tip, on the cable side.
    EXPECT_EQ(t.routePath, polyline({{804, 180}, backshell.tip - QPointF(23, 0)}));
    const QRectF band = pathBounds(t.bandPath);
    EXPECT_EQ(band.center(), backshell.tip);
    EXPECT_EQ(pathBounds(t.clampPath).left(), backshell.tip.x() - 23);
    EXPECT_EQ(pathBounds(t.clampPath).right(), backshell.tip.x() - 5);
    // route, clamp, band, indicator; the band outline is not counted.
    ASSERT_EQ(t.obstacleRects.size(), 4u);
    EXPECT_EQ(t.obstacleRects[0], inflatedRect(pathBounds(t.routePath), 1));
    EXPECT_EQ(t.obstacleRects[1],
              rectUnion(inflatedRect(pathBounds(t.clampPath), 1), inflatedRect(pathBounds(t.clampCrossPath), 1)));
    EXPECT_EQ(t.obstacleRects[2], rectUnion(band, inflatedRect(pathBounds(t.bandLinePath), 1.25)));
    EXPECT_EQ(t.obstacleRects[3], inflatedRect(pathBounds(t.indicatorPath), 1));
    EXPECT_EQ(t.bounds, *unionOfNonEmpty(t.obstacleRects));

    // Route, clamp (filled, crosses, outline), band (filled, lines), indicator.
    const auto ops = paintTermination(t);
    ASSERT_EQ(ops.size(), 7u);
    const QColor dark(0x17, 0x20, 0x27);
    EXPECT_EQ(ops[0].path(), t.routePath);
    EXPECT_EQ(ops[1].brush().color(), QColor(0xCF, 0xD8, 0xDC));
    EXPECT_EQ(ops[2].path(), t.clampCrossPath);
    EXPECT_EQ(ops[2].pen().capStyle(), Qt::SquareCap);
    EXPECT_EQ(ops[3].path(), t.clampPath);
    EXPECT_EQ(ops[3].pen().color(), dark);
    EXPECT_EQ(ops[3].pen().joinStyle(), Qt::MiterJoin);
    EXPECT_EQ(ops[4].brush().color(), QColor(0xB0, 0xBE, 0xC5));
    EXPECT_EQ(ops[5].path(), t.bandLinePath);
    EXPECT_EQ(ops[5].pen().widthF(), 2.5);
    EXPECT_EQ(ops[6].path(), t.indicatorPath);
    EXPECT_EQ(ops[6].pen().widthF(), 2);
    EXPECT_EQ(ops[6].pen().capStyle(), Qt::SquareCap);
}

TEST(ShieldTerminations, AnAttachmentPointOnTheOutlineFollowsQtsContainment) {
    // Qt counts a point on a left edge as inside and one on a right edge as
    // outside. A side-B housing anchor and backshell tip lie on left edges:
    // the band is sized from the chord through them (the housing's straight
    // edge between its rounded corners: 38; the backshell's narrow end:
    // 0.38 x 54). On side A they lie on right edges: the smaller side of the
    // outline's bounds (54 and 28).
    struct Case {
        CableSide side;
        ShieldTerminationDestination destination;
        double surfaceHeight;
    };
    const Case cases[] = {
        {B, ShieldTerminationDestination::connectorShell("X1"), 38},
        {B, ShieldTerminationDestination::backshell("BS1"), 0.38 * 54},
        {A, ShieldTerminationDestination::connectorShell("X1"), 54},
        {A, ShieldTerminationDestination::backshell("BS1"), 28},
    };
    for (const Case& c : cases) {
        const auto prepared =
            prepareTerminations(c.side, {termination(ShieldTarget::overall(), ShieldContactMethod::circumferential, c.destination)},
                    {}, {assemblyAt(c.side)});
        ASSERT_EQ(prepared.size(), 1u);
        EXPECT_NEAR(pathBounds(prepared[0].bandPath).height(), std::clamp(0.72 * c.surfaceHeight, 14.0, 40.0), 1e-3)
            << c.destination.toString().toStdString();
    }
}

TEST(ShieldTerminations, DestinationsNotDrawnOnThisSideAreLeftOut) {
    const auto shell = termination(ShieldTarget::overall(), ShieldContactMethod::circumferential,
                                   ShieldTerminationDestination::connectorShell("X1"));
    const auto otherBackshell = termination(ShieldTarget::overall(), ShieldContactMethod::circumferential,
                                            ShieldTerminationDestination::backshell("BS9"));
    // X1 is drawn on side A only.
    EXPECT_TRUE(prepareTerminations(B, {shell}, {}, {assemblyAt(A)}).empty());
    EXPECT_EQ(prepareTerminations(A, {shell}, {}, {assemblyAt(A)}).size(), 1u);
    EXPECT_TRUE(prepareTerminations(A, {otherBackshell}, {}, {assemblyAt(A)}).empty());
    // The shell bond ends 23 before the housing's anchor.
    const auto bonded = prepareTerminations(A, {shell}, {}, {assemblyAt(A)});
    EXPECT_EQ(QPointF(bonded[0].routePath.elementAt(1)), QPointF(173, 180));
}

TEST(ShieldTerminations, StoredOrderIsKeptAndDroppedOnesTakeNoPlace) {
    const auto conductor = termination(ShieldTarget::group("G2"), ShieldContactMethod::conductor,
                                       ShieldTerminationDestination::wire("w1"));
    const auto missing = termination(ShieldTarget::group("G9"), ShieldContactMethod::cutBack,
                                     ShieldTerminationDestination::free());
    WirePathMap paths;
    paths.insert("w1", test::straightPath(A, 170));
    const auto prepared = prepareTerminations(A, {conductor, missing, cutBackOverall}, paths);
    ASSERT_EQ(prepared.size(), 2u);
    EXPECT_EQ(prepared[0].method, ShieldContactMethod::conductor);
    EXPECT_EQ(prepared[1].method, ShieldContactMethod::cutBack);
    // From the twisted shield's end straight up to the wire.
    EXPECT_EQ(QPointF(prepared[0].routePath.elementAt(0)), QPointF(215, 181));
    EXPECT_NEAR(prepared[0].routePath.elementAt(1).x, 215, 1e-3);
    EXPECT_NEAR(prepared[0].routePath.elementAt(1).y, 170, 1e-9);
}

}  // namespace
}  // namespace veltrion
