/*
 * Pins the geometry of the cable body in drawing coordinates, from the outside in. The jacket is
 * placed from the drawing's size, the overall shield is derived from that jacket together with a
 * mode and a type, and a group shield reports bounds from its own runs. The shield tests share the
 * jacket of a 1000 by 360 drawing, so a change to its size or place shifts their expected numbers
 * too.
 */
#include "painters/prepared_cable_body.h"
#include "painters/painter_test_values.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using Layer = OverallShieldVisualLayer;
using ExposureKind = OverallShieldExposureKind;


TEST(PreparedOuterJacket, IsAFixedRectangleCentredInTheDrawing) {
    // The drawing's centre is (500, 180) and the jacket measures 500 by 100, which gives x from
    // 250 to 750 and y from 130 to 230.
    EXPECT_EQ(jacket.outerRect, QRectF(QPointF(250, 130), QPointF(750, 230)));
    EXPECT_EQ(jacket.roundedRect, jacket.outerRect);
    EXPECT_EQ(jacket.roundedRectRadius, 10.0);
    // The size of the drawing moves the jacket, never resizes it.
    EXPECT_EQ(prepareOuterJacket(QSizeF(600, 101)).outerRect, QRectF(50, 0.5, 500, 100));
}

TEST(PreparedOverallShield, LayersFollowTheTypeAndRegionsNeedTypeAndMode) {
    const PreparedOverallShield braidWithoutMode = prepareOverallShield(ShieldMode::none, jacket, OverallShieldType::braid);
    // The shield rectangle is the jacket drawn in by 6 on its four sides. It and the layers are
    // there without a mode; the mode is needed for the regions and for being visible.
    EXPECT_EQ(braidWithoutMode.shieldRect(), QRectF(QPointF(256, 136), QPointF(744, 224)));
    EXPECT_TRUE(braidWithoutMode.regions().empty());
    EXPECT_FALSE(braidWithoutMode.isVisible());
    EXPECT_EQ(braidWithoutMode.visualLayers(), std::vector<Layer>{Layer::braid});
    EXPECT_FALSE(braidWithoutMode.regionFor(CableSide::a).has_value());

    const PreparedOverallShield noneWithMode = prepareOverallShield(ShieldMode::both, jacket, OverallShieldType::none);
    EXPECT_TRUE(noneWithMode.regions().empty());
    EXPECT_TRUE(noneWithMode.visualLayers().empty());

    EXPECT_EQ(prepareOverallShield(ShieldMode::normal, jacket, OverallShieldType::foil).visualLayers(),
              std::vector<Layer>{Layer::foil});
    // The order counts: foil comes before braid in the list.
    EXPECT_EQ(prepareOverallShield(ShieldMode::normal, jacket, OverallShieldType::foilAndBraid).visualLayers(),
              (std::vector<Layer>{Layer::foil, Layer::braid}));
}

TEST(PreparedOverallShield, RegionsByShieldMode) {
    // A normal region continues the shield rectangle outwards by 60 at the same height: side A
    // from 256 back to 196. A pulled back one lies over the jacket instead, 30 inwards from its
    // end at 250 and 3 beyond it above and below, so y runs from 127 to 233.
    const QRectF normalA(QPointF(196, 136), QPointF(256, 224));
    const QRectF normalB(QPointF(744, 136), QPointF(804, 224));
    const QRectF pulledBackA(QPointF(250, 127), QPointF(280, 233));
    const QRectF pulledBackB(QPointF(720, 127), QPointF(750, 233));
    struct Case {
        ShieldMode mode;
        PreparedOverallShieldRegion a;
        PreparedOverallShieldRegion b;
    };
    const Case cases[] = {
        {ShieldMode::normal, {CableSide::a, ExposureKind::normal, normalA}, {CableSide::b, ExposureKind::normal, normalB}},
        {ShieldMode::left, {CableSide::a, ExposureKind::pulledBack, pulledBackA}, {CableSide::b, ExposureKind::normal, normalB}},
        {ShieldMode::right, {CableSide::a, ExposureKind::normal, normalA}, {CableSide::b, ExposureKind::pulledBack, pulledBackB}},
        {ShieldMode::both, {CableSide::a, ExposureKind::pulledBack, pulledBackA},
         {CableSide::b, ExposureKind::pulledBack, pulledBackB}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enumName(c.mode).toStdString());
        const PreparedOverallShield shield = prepareOverallShield(c.mode, jacket, OverallShieldType::braid);
        EXPECT_TRUE(shield.isVisible());
        EXPECT_EQ(shield.regions(), (std::vector<PreparedOverallShieldRegion>{c.a, c.b}));
        EXPECT_EQ(shield.regionFor(CableSide::a), c.a);
        EXPECT_EQ(shield.regionFor(CableSide::b), c.b);
    }
}

TEST(PreparedWireGroupShield, BoundsForASideAreTheUnionOfItsRuns) {
    const PreparedWireGroupShield shield{
        .groupId = QStringLiteral("group_1"),
        .shieldType = GroupShieldType::foil,
        .runRectsA = {QRectF(10, 10, 20, 5), QRectF(12, 30, 0, 0), QRectF(5, 20, 4, 4)},
        .runRectsB = {},
        .followsTwist = false,
        .twistStartA = {},
        .shieldEndA = {},
        .twistStartB = {},
        .shieldEndB = {},
    };
    // The empty rectangle stays out although it reaches further down.
    EXPECT_EQ(shield.boundsFor(CableSide::a), QRectF(QPointF(5, 10), QPointF(30, 24)));
    // A side without runs gives no value, not an empty rectangle.
    EXPECT_FALSE(shield.boundsFor(CableSide::b).has_value());
}

}  // namespace
}  // namespace veltrion
