/*
 * Checks the text and stripes drawn on a heat shrink sleeve. Preparation trims the text, picks a
 * size that fits the given height and width, cuts the text if even the smallest size is too wide,
 * and returns no label when nothing fits. Colours, background plate and halo follow from the
 * sleeve's colour. Drawing takes the prepared label and is checked through a recording device,
 * where the order of operations matters because later ones lie on top. Expected widths are
 * measured, not written as numbers, so they follow the font in use.
 */
#include "painters/heat_shrink_label.h"

#include "painters/painter_test_values.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include <limits>
#include <numbers>

namespace veltrion {
namespace {

using Kind = RecordedOperation::Kind;
constexpr double pi = std::numbers::pi;

// Weight and height factor must equal those of a prepared label, or the widths measured with this
// style would not match the fitted ones.
DrawingTextStyle labelStyle(double size) {
    return DrawingTextStyle{.color = QColor(0x20, 0x24, 0x28), .size = size, .weight = 600, .heightFactor = 1.0};
}

double widthAt(const QString& text, double size) {
    return heatShrinkLabelPainter(text, labelStyle(size)).width();
}

// The default height of 40 leaves the width as the only limit. Width comes before height here,
// while `prepareHeatShrinkLabel` takes them the other way round.
std::optional<PreparedHeatShrinkLabel> fit(const QString& text, double width, double height = 40,
                                           HeatShrinkColor color = HeatShrinkColor::red) {
    return prepareHeatShrinkLabel(QPointF(100, 50), color, text, height, width);
}

TEST(HeatShrinkColors, LabelTextContrastsWithTheSleeve) {
    constexpr ArgbColor dark = 0xFF202428;
    constexpr ArgbColor white = 0xFFFFFFFF;
    // Of the colours listed, only black, brown and violet need white text.
    const std::pair<HeatShrinkColor, ArgbColor> expected[] = {
        {HeatShrinkColor::blue, dark},         {HeatShrinkColor::black, white},
        {HeatShrinkColor::brown, white},       {HeatShrinkColor::yellow, dark},
        {HeatShrinkColor::grey, dark},         {HeatShrinkColor::red, dark},
        {HeatShrinkColor::green, dark},        {HeatShrinkColor::greenYellow, dark},
        {HeatShrinkColor::orange, dark},       {HeatShrinkColor::transparent, dark},
        {HeatShrinkColor::violet, white},      {HeatShrinkColor::white, dark},
        {HeatShrinkColor::pink, dark},
    };
    for (const auto& [color, text] : expected) {
        EXPECT_EQ(heatShrinkLabelTextColor(color), text) << enumName(color).toStdString();
    }
    EXPECT_EQ(heatShrinkSleeveColor(HeatShrinkColor::blue), 0xFF2878C8u);
    // Alpha 0x88 lets about half of what lies beneath show through, which is why labels on this
    // colour get a plate.
    EXPECT_EQ(heatShrinkSleeveColor(HeatShrinkColor::transparent), 0x88E3E9ECu);
    EXPECT_EQ(heatShrinkSleeveColor(HeatShrinkColor::pink), 0xFFE68AAAu);
}

TEST(HeatShrinkStripes, BandsOfEightStartingGreen) {
    constexpr ArgbColor green = 0xFF2F8A45;
    constexpr ArgbColor yellow = 0xFFF2CF2F;
    // Bands start every 8 units and the last is cut at the length: 20 gives 8, 8 and 4.
    EXPECT_EQ(heatShrinkGreenYellowStripeIntervals(20),
              (std::vector<StripeInterval>{{0, 8, green}, {8, 16, yellow}, {16, 20, green}}));
    // A length that is a multiple of 8 ends with a full band, with no empty one after it.
    EXPECT_EQ(heatShrinkGreenYellowStripeIntervals(16), (std::vector<StripeInterval>{{0, 8, green}, {8, 16, yellow}}));
    EXPECT_EQ(heatShrinkGreenYellowStripeIntervals(0.5), (std::vector<StripeInterval>{{0, 0.5, green}}));
    // Zero, negative and non-finite lengths give no bands; an infinite one would have no last band
    // to stop at.
    for (const double length : {0.0, -3.0, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(heatShrinkGreenYellowStripeIntervals(length).empty()) << length;
    }
}

TEST(HeatShrinkLabel, NoneWithoutTextOrRoom) {
    // Blanks alone count as no text, because the text is trimmed first.
    EXPECT_FALSE(fit(QStringLiteral("   "), 100).has_value());
    EXPECT_FALSE(fit(QString(), 100).has_value());
    EXPECT_FALSE(fit(QStringLiteral("HS1"), 0).has_value());
    EXPECT_FALSE(fit(QStringLiteral("HS1"), 100, 0).has_value());
    // Ordered comparisons with NaN are false, so a check for "too narrow" alone would let it
    // through.
    EXPECT_FALSE(fit(QStringLiteral("HS1"), std::numeric_limits<double>::quiet_NaN()).has_value());
    // Lines are exactly as high as the size: lower than 5 never fits.
    EXPECT_FALSE(fit(QStringLiteral("HS1"), 100, 4.99).has_value());
}

TEST(HeatShrinkLabel, ShrinksInHalfStepsBeforeCutting) {
    const QString text = QStringLiteral("Sleeve 12");
    // The width is exactly that of the trimmed text at size 10. The label fits only if the
    // surrounding blanks are dropped before measuring and an equal width counts as enough.
    const auto atTen = fit(QStringLiteral("  Sleeve 12 "), widthAt(text, 10));
    ASSERT_TRUE(atTen.has_value());
    EXPECT_EQ(atTen->text, text);
    EXPECT_EQ(atTen->style.size, 10.0);
    EXPECT_EQ(atTen->style.weight, 600);
    EXPECT_EQ(atTen->style.heightFactor, 1.0);
    EXPECT_EQ(atTen->size, QSizeF(widthAt(text, 10), 10));
    EXPECT_EQ(atTen->position, QPointF(100, 50));

    // This is the exact width at 7, so 7.5 is too wide and the text stays whole.
    const auto atSeven = fit(text, widthAt(text, 7));
    ASSERT_TRUE(atSeven.has_value());
    EXPECT_EQ(atSeven->style.size, 7.0);
    EXPECT_EQ(atSeven->text, text);

    // The height alone can make it shrink: lines are as high as the size.
    const auto atSevenAndAHalf = fit(text, 500, 7.9);
    ASSERT_TRUE(atSevenAndAHalf.has_value());
    // Sizes go down in steps of 0.5: 8 is higher than the 7.9 available, and 7.5 is the next that
    // fits.
    EXPECT_EQ(atSevenAndAHalf->style.size, 7.5);
    EXPECT_EQ(atSevenAndAHalf->size.height(), 7.5);

    // The whole text is too wide even at 5, the smallest size, so characters are dropped from the
    // end. The extra 0.01 keeps rounding from costing one more.
    const auto cut = fit(text, widthAt(QStringLiteral("Sle") + ellipsis, 5) + 0.01);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->style.size, 5.0);
    EXPECT_EQ(cut->text, QStringLiteral("Sle") + ellipsis);
    // The size reported is that of the cut text, not of the original or of the room given.
    EXPECT_DOUBLE_EQ(cut->size.width(), widthAt(cut->text, 5));
}

TEST(HeatShrinkLabel, TheEllipsisAloneOrNothing) {
    // The ellipsis at the smallest size is the least that can be shown; with 0.01 less room there
    // is no label.
    const double ellipsisWidth = widthAt(ellipsis, 5);
    const auto alone = fit(QStringLiteral("Sleeve"), ellipsisWidth);
    ASSERT_TRUE(alone.has_value());
    EXPECT_EQ(alone->text, ellipsis);
    EXPECT_FALSE(fit(QStringLiteral("Sleeve"), ellipsisWidth - 0.01).has_value());
}

TEST(HeatShrinkLabel, CutsBetweenCodePointsOnly) {
    // U+1D400 (mathematical bold capital A) is a surrogate pair; a cut
    // between its halves would paint a broken character before the "…".
    const QString wide = QStringLiteral("A") + QString::fromUcs4(U"\U0001D400") + QStringLiteral("BCD");
    // Five characters take six UTF-16 units, because the pair counts as two.
    ASSERT_EQ(wide.size(), 6);
    const QString oneCharacter = QStringLiteral("A") + ellipsis;
    // Three units are "A" and both halves of the pair; `left(2)` would split it.
    const QString twoCharacters = wide.left(3) + ellipsis;
    // Halfway between the two widths there is room for "A" and the ellipsis but not for the pair
    // as well, so the cut has to step back over both halves.
    const double between = (widthAt(oneCharacter, 5) + widthAt(twoCharacters, 5)) / 2;
    // If the pair had no width in the font, the halfway width would prove nothing.
    ASSERT_LT(widthAt(oneCharacter, 5), widthAt(twoCharacters, 5));

    const auto cut = fit(wide, between);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->text, oneCharacter);
    const auto withPair = fit(wide, widthAt(twoCharacters, 5));
    ASSERT_TRUE(withPair.has_value());
    EXPECT_EQ(withPair->text, twoCharacters);
}

TEST(HeatShrinkLabel, AnglesNeverReadUpsideDown) {
    // Half turns are added or removed until the angle lies between -pi/2 and pi/2, which keeps the
    // line's slope but turns the text upright. 3 pi / 4 less pi gives -pi / 4, and 21 pi / 4 less
    // 5 pi gives pi / 4. Both quarter turns stay as given, so neither limit may be folded onto the
    // other.
    const std::pair<double, double> cases[] = {
        {0, 0}, {3 * pi / 4, -pi / 4}, {-3 * pi / 4, pi / 4}, {pi / 2, pi / 2}, {-pi / 2, -pi / 2},
        {pi, 0}, {-pi, 0}, {2 * pi + 0.25, 0.25}, {5 * pi / 4 + 4 * pi, pi / 4},
    };
    for (const auto& [given, drawn] : cases) {
        const auto label = prepareHeatShrinkLabel(QPointF(), HeatShrinkColor::red, QStringLiteral("L"), 20, 50,
                                                  {.angleRadians = given});
        ASSERT_TRUE(label.has_value());
        EXPECT_NEAR(label->angleRadians, drawn, 1e-12) << given;
    }
}

TEST(HeatShrinkLabel, ColoursBackgroundAndHaloBySleeve) {
    // An opaque colour in one tone needs only contrasting text, so plate and halo stay unset and
    // the halo width is 0.
    const auto onBlack = fit(QStringLiteral("X"), 50, 20, HeatShrinkColor::black);
    EXPECT_EQ(onBlack->style.color, QColor(Qt::white));
    EXPECT_FALSE(onBlack->backgroundColor.has_value());
    EXPECT_FALSE(onBlack->haloColor.has_value());
    EXPECT_EQ(onBlack->haloWidth, 0.0);
    EXPECT_EQ(fit(QStringLiteral("X"), 50, 20, HeatShrinkColor::blue)->style.color, QColor(0x20, 0x24, 0x28));

    const auto onTransparent = fit(QStringLiteral("X"), 50, 20, HeatShrinkColor::transparent);
    EXPECT_EQ(onTransparent->backgroundColor->rgba(), 0xD1FFFFFFu);  // white at 0.82
    EXPECT_FALSE(onTransparent->haloColor.has_value());

    const auto onGreenYellow = fit(QStringLiteral("X"), 50, 20, HeatShrinkColor::greenYellow);
    EXPECT_FALSE(onGreenYellow->backgroundColor.has_value());
    EXPECT_EQ(onGreenYellow->haloColor->rgba(), 0xEBFFFFFFu);  // white at 0.92
    EXPECT_EQ(onGreenYellow->haloWidth, 1.1);
    // Local bounds are centred on the origin and leave out the turn and the position, which the
    // painter's transform adds when drawing. The height of 10 also shows that ample room does not
    // push the size above 10.
    EXPECT_EQ(onGreenYellow->localBounds(),
              QRectF(-onGreenYellow->size.width() / 2, -5, onGreenYellow->size.width(), 10));
}

TEST(HeatShrinkLabel, DrawsTurnedAboutItsCentreWithBackgroundOrHalo) {
    RecordingPaintDevice device;
    QPainter painter(&device);
    // A sleeve without a fitting label can be passed straight on: an empty optional draws nothing.
    drawHeatShrinkLabel(painter, std::nullopt);
    EXPECT_TRUE(device.operations().empty());

    // Both labels go to the same device, so the indices below rely on this order: plate and text
    // of the first, then halo and text of the second.
    const auto transparent = prepareHeatShrinkLabel(QPointF(200, 80), HeatShrinkColor::transparent,
                                                    QStringLiteral("HS"), 20, 100, {.angleRadians = pi / 2});
    drawHeatShrinkLabel(painter, transparent);
    const auto greenYellow = prepareHeatShrinkLabel(QPointF(40, 30), HeatShrinkColor::greenYellow,
                                                    QStringLiteral("PE"), 20, 100);
    drawHeatShrinkLabel(painter, greenYellow);
    painter.end();

    const std::vector<RecordedOperation>& operations = device.operations();
    // Stops the test before the fixed indices below could read past the end.
    ASSERT_GE(operations.size(), 4u);
    const RecordedOperation& background = operations[0];
    EXPECT_EQ(background.kind, Kind::path);
    EXPECT_EQ(background.brush().color().rgba(), 0xD1FFFFFFu);
    // The plate reaches a unit past the text on every side, so that the
    // glyphs' ink lies wholly on it.
    EXPECT_EQ(background.path().boundingRect(), transparent->localBounds().adjusted(-1, -1, 1, 1));
    // Turned a quarter clockwise about the centre.
    EXPECT_EQ(background.transform().map(QPointF(10, 0)).toPoint(), QPoint(200, 90));
    // The text follows its plate; the other way round the plate would cover it.
    EXPECT_EQ(operations[1].kind, Kind::text);
    EXPECT_EQ(operations[1].text, QStringLiteral("HS"));

    // The halo is a stroked path recorded ahead of the glyphs, so it shows only around their
    // edges.
    const RecordedOperation& halo = operations[2];
    EXPECT_EQ(halo.kind, Kind::path);
    EXPECT_EQ(halo.pen().color().rgba(), 0xEBFFFFFFu);
    EXPECT_EQ(halo.pen().widthF(), 1.1);
    EXPECT_EQ(halo.pen().joinStyle(), Qt::RoundJoin);
    // The local origin lands on the position given, so that point is the label's centre, not its
    // corner.
    EXPECT_EQ(halo.transform().map(QPointF()), QPointF(40, 30));
    const RecordedOperation& text = operations.back();
    EXPECT_EQ(text.kind, Kind::text);
    EXPECT_EQ(text.text, QStringLiteral("PE"));
    EXPECT_NEAR(text.position.x(), -greenYellow->size.width() / 2, 1.0 / 64);  // glyph positions in 1/64 units
}

TEST(HeatShrinkStripes, ShapePatternFillsBandsInsideTheClip) {
    RecordingPaintDevice device;
    QPainter painter(&device);
    QPainterPath sleeve;
    sleeve.addRoundedRect(QRectF(10, 20, 20, 12), 3, 3);
    // Bounds without width hold no bands, so nothing is recorded even though the sleeve's path is
    // not empty.
    drawGreenYellowShapePattern(painter, sleeve, QRectF(10, 20, 0, 12));
    EXPECT_TRUE(device.operations().empty());
    drawGreenYellowShapePattern(painter, sleeve, QRectF(10, 20, 20, 12));
    painter.end();

    const std::vector<RecordedOperation> rects = device.operations(Kind::rect);
    ASSERT_EQ(rects.size(), 3u);
    // Bands count from the left edge of the bounds at x 10, not from 0: 10 to 18, 18 to 26, and
    // the remaining 4 units up to 30.
    EXPECT_EQ(rects[0].rect, QRectF(10, 20, 8, 12));
    EXPECT_EQ(rects[0].brush().color(), QColor(0x2F, 0x8A, 0x45));
    EXPECT_EQ(rects[1].rect, QRectF(18, 20, 8, 12));
    EXPECT_EQ(rects[1].brush().color(), QColor(0xF2, 0xCF, 0x2F));
    EXPECT_EQ(rects[2].rect, QRectF(26, 20, 4, 12));
    // The bands are plain rectangles over the full height. Only the clip to the sleeve's path
    // gives them its rounded corners, so each has to be painted with the clip on.
    for (const RecordedOperation& rect : rects) {
        EXPECT_TRUE(rect.clipEnabled());
        EXPECT_EQ(rect.clipPath().boundingRect(), sleeve.boundingRect());
    }
}

}  // namespace
}  // namespace veltrion
