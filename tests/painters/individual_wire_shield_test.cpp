/*
 * Checks how the shield of a single wire is measured along the wire's path and which strokes it is
 * painted with. The tests build a shield with a mode and length per end, prepare it for side B and
 * compare the resulting stretch, bounds and layers. The painting tests then draw the prepared
 * shield into a recorder and read the strokes back by index, so their order is part of what is
 * tested. Most cases share one straight wire from x 750 to 850 at y 170, from which the expected
 * coordinates follow.
 */
#include "painters/individual_wire_shield.h"

#include "painters/painter_test_values.h"
#include "painters/splice_fixture.h"
#include "rendering/path_geometry.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <limits>

namespace veltrion {
namespace {

using ShieldMaterial = IndividualWireShieldMaterial;
using IndividualShieldMode = IndividualWireShieldMode;

// Side B's wire: 100 long from the cable body at (750, 170).
const QPainterPath wirePath = test::straightPath(B, 170);

// Takes side B's end first because most tests vary only that one; the constructor wants side A
// first. Without a third argument side A is a normal end without a length.
IndividualWireShield shield(ShieldMaterial material, IndividualWireShieldEnd sideB,
                            IndividualWireShieldEnd sideA = {IndividualShieldMode::normal, std::nullopt}) {
    return IndividualWireShield(material, sideA, sideB);
}

// Keeps the optional result, since an end without a visible shield yields none. Tests that need a
// shield unwrap it themselves.
std::optional<PreparedIndividualWireShield> prepareB(const IndividualWireShield& s, double strokeWidth = 2,
                                                     const QPainterPath& path = wirePath) {
    return prepareIndividualWireShield(s, B, "w1", path, strokeWidth);
}

std::vector<RecordedOperation> paintShield(const PreparedIndividualWireShield& prepared) {
    return test::recordedPaths([&](QPainter& painter) { drawIndividualWireShield(painter, prepared); });
}

TEST(IndividualWireShields, NothingForANormalEndOrWithoutALength) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // A normal end gives nothing even with a length of 25. The other modes give nothing for a
    // length that is zero, missing, negative, NaN or infinite.
    const IndividualWireShieldEnd ends[] = {
        {IndividualShieldMode::normal, 25}, {IndividualShieldMode::exposed, 0}, {IndividualShieldMode::exposed, std::nullopt}, {IndividualShieldMode::pulledBack, -3},
        {IndividualShieldMode::exposed, nan}, {IndividualShieldMode::exposed, std::numeric_limits<double>::infinity()},
    };
    for (const IndividualWireShieldEnd& end : ends) {
        EXPECT_FALSE(prepareB(shield(ShieldMaterial::braid, end)).has_value());
    }
    // A path without a contour.
    EXPECT_FALSE(prepareB(shield(ShieldMaterial::braid, {IndividualShieldMode::exposed, 25}), 2, QPainterPath()).has_value());
    // Each side reads its own end.
    const IndividualWireShield onlyA = shield(ShieldMaterial::foil, {IndividualShieldMode::normal, 30}, {IndividualShieldMode::exposed, 30});
    EXPECT_FALSE(prepareB(onlyA).has_value());
    EXPECT_TRUE(prepareIndividualWireShield(onlyA, A, "w1", test::straightPath(A, 170), 2).has_value());
}

TEST(IndividualWireShields, ExposedAlongTheLastStretchOfThePath) {
    const auto prepared = prepareB(shield(ShieldMaterial::braid, {IndividualShieldMode::exposed, 25}));
    ASSERT_TRUE(prepared.has_value());
    EXPECT_EQ(prepared->wireId, "w1");
    EXPECT_EQ(prepared->side, B);
    EXPECT_EQ(prepared->material, ShieldMaterial::braid);
    EXPECT_EQ(prepared->mode, IndividualShieldMode::exposed);
    EXPECT_EQ(prepared->lengthMm, 25);
    // The shield covers the end of the path away from the cable body: 850 - 25 = 825. Start and
    // end point follow the path's direction.
    EXPECT_EQ(prepared->path, test::polyline({{825, 170}, {850, 170}}));
    EXPECT_EQ(prepared->startPoint, QPointF(825, 170));
    EXPECT_EQ(prepared->endPoint, QPointF(850, 170));
    // Half width 4.5, + 1.
    EXPECT_EQ(prepared->bounds, QRectF(819.5, 164.5, 36, 11));
}

TEST(IndividualWireShields, DrawnLengthIsCappedAtSeventyAndAtThePath) {
    struct Case {
        double lengthMm;
        double pathReach;
        double drawn;
    };
    // A length of 120 is cut to 70 on a path 100 long and to 50 on a path 50 long. A length of 30
    // fits and is drawn in full.
    const Case cases[] = {{120, 100, 70}, {120, 50, 50}, {30, 50, 30}};
    for (const Case& c : cases) {
        const auto prepared =
            prepareB(shield(ShieldMaterial::foil, {IndividualShieldMode::pulledBack, c.lengthMm}), 2, test::straightPath(B, 170, c.pathReach));
        ASSERT_TRUE(prepared.has_value());
        // Only the drawn stretch is capped; the stored length stays as given.
        EXPECT_EQ(prepared->lengthMm, c.lengthMm);
        EXPECT_DOUBLE_EQ(prepared->endPoint.x() - prepared->startPoint.x(), c.drawn);
        // Pulled back: half width 6.5.
        EXPECT_DOUBLE_EQ(prepared->bounds.height(), 2 * 7.5);
    }
    // A thick wire (stroke 12): half width 8, bounds grown by 9.
    const auto thick = prepareB(shield(ShieldMaterial::braid, {IndividualShieldMode::exposed, 25}), 12);
    // 825 - 9 = 816 and 170 - 9 = 161, with 25 + 18 = 43 by 18 as the size.
    EXPECT_EQ(thick->bounds, QRectF(816, 161, 43, 18));
}

TEST(IndividualWireShields, VisualLayersByMaterialAndMode) {
    struct Case {
        ShieldMaterial material;
        IndividualShieldMode mode;
        IndividualWireShieldVisualLayers layers;
    };
    // In these cases foil and braid follow the material, while the fold appears only with the
    // pulled-back mode.
    const Case cases[] = {
        {ShieldMaterial::braid, IndividualShieldMode::exposed, {.foil = false, .braid = true, .fold = false}},
        {ShieldMaterial::foil, IndividualShieldMode::exposed, {.foil = true, .braid = false, .fold = false}},
        {ShieldMaterial::foilAndBraid, IndividualShieldMode::pulledBack, {.foil = true, .braid = true, .fold = true}},
    };
    for (const Case& c : cases) {
        const auto prepared = prepareB(shield(c.material, {c.mode, 25}));
        EXPECT_EQ(individualWireShieldVisualLayers(*prepared), c.layers);
    }
}

TEST(IndividualWireShields, MetallicShaderRunsCornerToCorner) {
    // The far corner is the origin plus the size: 10 + 30 = 40 and 20 + 40 = 60.
    const QLinearGradient shader = createMetallicShader(QRectF(10, 20, 30, 40));
    EXPECT_EQ(shader.start(), QPointF(10, 20));
    EXPECT_EQ(shader.finalStop(), QPointF(40, 60));
    const QGradientStops stops = shader.stops();
    ASSERT_EQ(stops.size(), 3);
    EXPECT_EQ(stops[0], (QGradientStop{0.0, QColor(0xE0, 0xE0, 0xE0)}));
    EXPECT_EQ(stops[1], (QGradientStop{0.5, QColor(0x75, 0x75, 0x75)}));
    EXPECT_EQ(stops[2], (QGradientStop{1.0, QColor(0xE0, 0xE0, 0xE0)}));
}

TEST(IndividualWireShields, PulledBackFoilAndBraidPaintsFoilBraidTicksAndFold) {
    const auto prepared = prepareB(shield(ShieldMaterial::foilAndBraid, {IndividualShieldMode::pulledBack, 25}));
    const auto ops = paintShield(*prepared);
    // Must hold before the strokes are read by index. In order they are foil band, centre line,
    // braid, ticks and fold.
    ASSERT_EQ(ops.size(), 5u);
    // Metallic band 11 wide with a thin centre line.
    EXPECT_EQ(ops[0].pen().widthF(), 11);
    EXPECT_EQ(ops[0].pen().capStyle(), Qt::FlatCap);
    EXPECT_EQ(ops[0].pen().brush().style(), Qt::LinearGradientPattern);
    EXPECT_EQ(ops[0].path(), prepared->path);
    EXPECT_EQ(ops[1].pen().color(), QColor(0x78, 0x90, 0x9C));
    EXPECT_EQ(ops[1].pen().widthF(), 1);
    // Translucent slate braid over the foil.
    EXPECT_EQ(ops[2].pen().color(), QColor(0x45, 0x5A, 0x64, qRound(0.42 * 255)));
    EXPECT_EQ(ops[2].pen().widthF(), 11);
    EXPECT_EQ(ops[2].pen().capStyle(), Qt::FlatCap);
    // Ticks at 2, 7, ..., 22: five crosses of two lines.
    EXPECT_EQ(ops[3].pen().color(), QColor(0xEC, 0xEF, 0xF1));
    // Each line takes a move and a line element, so 5 crosses × 2 lines × 2 elements = 20.
    EXPECT_EQ(ops[3].path().elementCount(), 20);
    // Ticks reach 0.48 of the band's width to either side, here 5.28, so they stay just inside the
    // band's half width of 5.5.
    const double n = 0.48 * 11;
    // The first cross stands 2 into the stretch, at 825 + 2 = 827. Its two lines lean 0.055 in
    // opposite directions.
    EXPECT_EQ(QPointF(ops[3].path().elementAt(0)), QPointF(827 - 0.055, 170 - n));
    EXPECT_EQ(QPointF(ops[3].path().elementAt(1)), QPointF(827 + 0.055, 170 + n));
    EXPECT_EQ(QPointF(ops[3].path().elementAt(2)), QPointF(827 + 0.055, 170 - n));
    EXPECT_EQ(QPointF(ops[3].path().elementAt(3)), QPointF(827 - 0.055, 170 + n));
    // The fold bar across the band's start, 15 long.
    EXPECT_EQ(ops[4].pen().color(), QColor(0x45, 0x5A, 0x64));
    EXPECT_EQ(ops[4].pen().widthF(), 4);
    EXPECT_EQ(ops[4].pen().capStyle(), Qt::RoundCap);
    // 170 ± 7.5, so the bar sticks out 2 beyond the 11 wide band on both sides.
    EXPECT_EQ(ops[4].path(), test::polyline({{825, 162.5}, {825, 177.5}}));
    // The shield is made of strokes alone; no operation fills an area.
    for (const auto& op : ops) EXPECT_EQ(op.brush().style(), Qt::NoBrush);
}

TEST(IndividualWireShields, ExposedBraidAloneIsLighterAndNarrower) {
    const auto ops = paintShield(*prepareB(shield(ShieldMaterial::braid, {IndividualShieldMode::exposed, 25})));
    // Just the braid and its ticks: no foil below and no fold at the start.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].pen().color(), QColor(0x78, 0x90, 0x9C, qRound(0.7 * 255)));
    EXPECT_EQ(ops[0].pen().widthF(), 8);
    // The reach shrinks with the band, 0.48 × 8 = 3.84, but the lean of 0.055 is the same as for
    // the 11 wide band.
    EXPECT_EQ(QPointF(ops[1].path().elementAt(0)), QPointF(827 - 0.055, 170 - 0.48 * 8));

    const auto foil = paintShield(*prepareB(shield(ShieldMaterial::foil, {IndividualShieldMode::exposed, 25})));
    // The metallic band and its centre line, without braid or ticks.
    ASSERT_EQ(foil.size(), 2u);
    EXPECT_EQ(foil[0].pen().widthF(), 8);
}

}  // namespace
}  // namespace veltrion
