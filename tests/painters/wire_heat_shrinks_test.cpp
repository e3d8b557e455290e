/*
 * Turns heat shrinks into sleeves along a wire's path and checks the resulting geometry, then
 * paints one and reads back the strokes. Offsets and lengths are given in millimetres, and the
 * wire length passed beside the path sets their scale on it. The tests cover placement, refused
 * input, the choice of sleeves for one wire, the label and the painting order. Most share one
 * straight path, so that expected coordinates can be worked out by hand.
 */
#include "painters/wire_heat_shrinks.h"

#include "rendering/path_geometry.h"
#include "rendering/path_metrics.h"
#include "rendering/recording_paint_device.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <limits>
#include <numbers>

namespace veltrion {
namespace {


// A straight breakout 100 long from the body edge at x 750 outwards.
QPainterPath straightPath() {
    QPainterPath path(QPointF(750, 180));
    path.lineTo(850, 180);
    return path;
}

HeatShrink sleeveOnWires(double lengthMm, double offsetMm = 0, std::vector<QString> wireIds = {"w1"},
                      const QString& label = {}, HeatShrinkColor color = HeatShrinkColor::blue) {
    // One id makes a wire target; any other number of ids, none included, makes a group target.
    const auto target = wireIds.size() == 1 ? HeatShrinkTargetType::wire : HeatShrinkTargetType::group;
    return HeatShrink({.targetType = target,
                       .wireIds = std::move(wireIds),
                       .lengthMm = lengthMm,
                       .color = color,
                       .label = label,
                       .offsetFromCableBodyMm = offsetMm});
}

TEST(WireHeatShrinks, OffsetAndLengthAreSharesOfTheWireLength) {
    struct Case {
        double offsetMm, lengthMm;
        double fromX, toX;
    };
    // With 200 mm on 100 units, 50 mm is a quarter, so the first sleeve starts at 750 + 25 = 775
    // and its 100 mm add 50 units. The last would run on to 1075 but ends with the path at 850.
    const Case cases[] = {
        {50, 100, 775, 825},   // a quarter of 200 mm in, half of it long
        {0, 200, 750, 850},    // the whole path
        {150, 500, 825, 850},  // cut at the wire end
    };
    for (const Case& c : cases) {
        const auto sleeve = prepareWireHeatShrink(sleeveOnWires(c.lengthMm, c.offsetMm), straightPath(), 200);
        ASSERT_TRUE(sleeve);
        EXPECT_EQ(pathBounds(sleeve->sleevePath), QRectF(QPointF(c.fromX, 180), QPointF(c.toX, 180)));
        // The path itself has no height, so the bounds come from half the outline stroke of 10: 5
        // units on every side.
        EXPECT_EQ(sleeve->bounds, QRectF(QPointF(c.fromX - 5, 175), QPointF(c.toX + 5, 185)));
        EXPECT_EQ(sleeve->outlineStrokeWidth, 10);
        EXPECT_EQ(sleeve->fillStrokeWidth, 7.5);
    }
}

TEST(WireHeatShrinks, UnusableInputsGiveNoSleeve) {
    const auto none = [](const HeatShrink& heatShrink, double wireLength = 200,
                         const QPainterPath& path = straightPath()) {
        return !prepareWireHeatShrink(heatShrink, path, wireLength).has_value();
    };
    EXPECT_TRUE(none(sleeveOnWires(20, 200)));  // starts at the wire end
    EXPECT_TRUE(none(sleeveOnWires(20, 300)));
    EXPECT_TRUE(none(sleeveOnWires(20), 0));
    // NaN fails every ordered comparison, so a plain test for zero or less would let it through.
    EXPECT_TRUE(none(sleeveOnWires(20), nan));
    EXPECT_TRUE(none(sleeveOnWires(20), 200, QPainterPath()));
    EXPECT_TRUE(none(HeatShrink({.targetType = HeatShrinkTargetType::cable, .lengthMm = 20})));
    EXPECT_TRUE(none(sleeveOnWires(20, 0, {"w1", "w2"})));
}

TEST(WireHeatShrinks, OnlyHeatShrinksOfExactlyThisWireBelongToIt) {
    const std::vector<HeatShrink> list = {sleeveOnWires(20, 0, {"w1"}), sleeveOnWires(20, 0, {"w1", "w2"}),
                                          sleeveOnWires(20, 0, {"w2"}), sleeveOnWires(30, 10, {"w1"})};
    const auto sleeves = prepareWireHeatShrinksForWire(list, "w1", straightPath(), 200);
    ASSERT_EQ(sleeves.size(), 2u);
    // Offset 10 of 200 mm is 5 units, so 755 shows that the second sleeve is the last list entry
    // and that list order is kept.
    EXPECT_EQ(pathBounds(sleeves[1].sleevePath).left(), 755);
    EXPECT_TRUE(prepareWireHeatShrinksForWire(list, "w3", straightPath(), 200).empty());
}

TEST(WireHeatShrinks, SleeveFollowsACurvedPathAndItsLabelStaysUpright) {
    // A wave running from right to left, as a twisted path at side A does.
    QPainterPath wave(QPointF(250, 180));
    wave.cubicTo(220, 140, 190, 220, 150, 180);
    // Sleeve and wire are both 100 mm long, so the sleeve covers the whole curve and its middle is
    // the middle of the contour.
    const auto sleeve = prepareWireHeatShrink(sleeveOnWires(100, 0, {"w1"}, "PE"), wave, 100);
    ASSERT_TRUE(sleeve && sleeve->label);
    const PathContour contour = *firstPathContour(wave);
    const PathTangent middle = *contour.tangentAt(contour.length() / 2);
    EXPECT_NEAR(sleeve->label->position.x(), middle.position.x(), 1e-9);
    EXPECT_NEAR(sleeve->label->position.y(), middle.position.y(), 1e-9);
    EXPECT_LE(std::abs(sleeve->label->angleRadians), std::numbers::pi / 2);
    // Pointing left, the label turns by half a turn.
    const double reading = std::atan2(middle.vector.y(), middle.vector.x());
    // The remainder by pi is zero both for equal angles and for angles half a turn apart, which
    // admits the turned label.
    EXPECT_NEAR(std::remainder(sleeve->label->angleRadians - reading, std::numbers::pi), 0, 1e-9);
    // The sleeve is the curve itself, not a chord.
    EXPECT_NEAR(firstPathContour(sleeve->sleevePath)->length(), contour.length(), 1e-6);
}

TEST(WireHeatShrinks, ShortSleeveGetsNoLabel) {
    // 1 mm of 200 mm leaves a sleeve only half a unit long.
    const auto sleeve = prepareWireHeatShrink(sleeveOnWires(1, 0, {"w1"}, "Long label"), straightPath(), 200);
    ASSERT_TRUE(sleeve);
    EXPECT_FALSE(sleeve->label);
}

TEST(WireHeatShrinks, PaintsOutlineBandAndLabelInThatOrder) {
    RecordingPaintDevice device;
    {
        // The inner scope ends the painter before the device's operations are read.
        QPainter painter(&device);
        drawWireHeatShrinks(painter, {sleeveOnWires(200, 0, {"w1"}, "A1")}, "w1", straightPath(), 200);
    }
    const auto paths = device.operations(RecordedOperation::Kind::path);
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[0].pen().widthF(), 10);
    EXPECT_EQ(paths[0].pen().capStyle(), Qt::RoundCap);
    EXPECT_EQ(paths[0].pen().color().rgba(), 0xFF4B5358u);
    EXPECT_EQ(paths[1].pen().widthF(), 7.5);
    EXPECT_EQ(paths[1].pen().joinStyle(), Qt::RoundJoin);
    EXPECT_EQ(paths[1].pen().color().rgba(), heatShrinkSleeveColor(HeatShrinkColor::blue));
    EXPECT_TRUE(device.texts().join("").contains("A1"));
}

}  // namespace
}  // namespace veltrion
