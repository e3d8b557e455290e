/*
 * Pins down the small helpers that turn colours, stroke settings and gradient colours into Qt
 * objects. Each test builds a value and reads it back through Qt's getters, so nothing is painted.
 */
#include "rendering/drawing_paint.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(DrawingPaintTest, ColoursAndOpacity) {
    const QColor colour = argbColor(0x8A2878C8);
    EXPECT_EQ(colour.alpha(), 0x8A);
    EXPECT_EQ(colour.red(), 0x28);
    EXPECT_EQ(toArgb(colour), 0x8A2878C8u);
    EXPECT_EQ(toArgb(withOpacity(0xFFFFFFFF, 0.82)), 0xD1FFFFFFu);  // 0.82 × 255 = 209.1
    // 0.54 × 255 = 137.7, rounded to 138 = 0x8A; multiplying by the old alpha 0x11 would leave
    // about 9.
    EXPECT_EQ(toArgb(withOpacity(0x11000000, 0.54)), 0x8A000000u);  // replaces, not multiplies
    // An opacity above 1 is held at full alpha.
    EXPECT_EQ(withOpacity(0xFF000000, 2.0).alpha(), 255);
    EXPECT_EQ(toArgb(withOpacity(Qt::white, 0.7)), 0xB3FFFFFFu);
}

TEST(DrawingPaintTest, StrokesAreFlatMitredWithLimitFour) {
    const QPen pen = strokePen(Qt::black, 1.5);
    EXPECT_EQ(pen.widthF(), 1.5);
    EXPECT_EQ(pen.capStyle(), Qt::FlatCap);
    EXPECT_EQ(pen.joinStyle(), Qt::MiterJoin);
    // QPen itself starts with a square cap, a bevel join and a limit of 2, so the helper must set
    // all three.
    EXPECT_EQ(pen.miterLimit(), 4.0);
    EXPECT_EQ(pen.style(), Qt::SolidLine);
    EXPECT_FALSE(pen.isCosmetic());
    const QPen round = strokePen(Qt::black, {.width = 2, .cap = Qt::RoundCap, .join = Qt::RoundJoin});
    EXPECT_EQ(round.capStyle(), Qt::RoundCap);
    EXPECT_EQ(round.joinStyle(), Qt::RoundJoin);
}

TEST(DrawingPaintTest, GradientsSpreadColoursEvenlyAndTile) {
    const QLinearGradient clamp =
        linearGradient({0, 50}, {100, 50}, {argbColor(0xFF00FF00), argbColor(0xFFFFFF00), argbColor(0xFF0000FF)});
    ASSERT_EQ(clamp.stops().size(), 3);
    // Three colours sit at 0, 0.5 and 1.
    EXPECT_DOUBLE_EQ(clamp.stops()[1].first, 0.5);
    EXPECT_EQ(clamp.spread(), QGradient::PadSpread);
    EXPECT_EQ(clamp.start(), QPointF(0, 50));
    const QLinearGradient repeat = linearGradient({0, 0}, {8, 0}, {Qt::green, Qt::yellow}, GradientTileMode::repeat);
    EXPECT_EQ(repeat.spread(), QGradient::RepeatSpread);
    const QLinearGradient single = linearGradient({0, 0}, {8, 0}, std::vector<QColor>{Qt::red});
    // One colour still yields two stops.
    EXPECT_EQ(single.stops().size(), 2);
}

}  // namespace
}  // namespace veltrion
