/*
 * Checks the geometry and the painting of wires and their position labels. Pure functions are
 * tested on returned paths, widths and rectangles, with expected numbers worked out by hand.
 * Painting is tested by drawing into a recording device and reading back the operations in order,
 * so the tests also fix how many paths are drawn and which comes first. The last test paints a
 * real image instead, because there only the resulting pixels matter.
 */
#include "painters/wire_paths.h"

#include "models/wire.h"
#include "painters/heat_shrink_label.h"
#include "rendering/drawing_paint.h"
#include "rendering/recording_paint_device.h"

#include "painters/path_test_helpers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace veltrion {
namespace {

using testing_support::pathVertices;
using testing_support::sameShape;

using Kind = RecordedOperation::Kind;
using T = TerminationType;

const WireColor red(QStringLiteral("Red"), {0xFFD32F2F});

TEST(WirePaths, BreakoutArrivesHorizontallyAtTheWireHeight) {
    // Quadratic curves are stored as cubics: control points 2/3 of the way
    // to the quadratic control point (start + 0.8 × 100 outward, y).
    const QPainterPath b = wirePathForSide(CableSide::b, 180, 750, 850, 120);
    const std::vector<QPointF> points = pathVertices(b);
    // One cubic segment: start, two control points and end.
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0], QPointF(750, 180));
    EXPECT_NEAR(points[2].x(), 830 + (850 - 830) / 3.0, 1e-9);
    // The last control point shares its y with the end point, which makes the curve's final
    // direction horizontal.
    EXPECT_NEAR(points[2].y(), 120, 1e-9);
    EXPECT_EQ(points[3], QPointF(850, 120));
    // Side A mirrors side B about the cable's vertical axis (x = 500).
    const QPainterPath a = wirePathForSide(CableSide::a, 180, 250, 150, 120);
    // The map sends x to 1000 - x, so 750 becomes 250 and 850 becomes 150, the values passed for
    // side A.
    EXPECT_TRUE(sameShape(a, QTransform(-1, 0, 0, 1, 1000, 0).map(b)));
}

// For an area A the diameter is 2 × sqrt(A / π): 16 gives 4.5135, while 1 gives 1.13 and is raised
// to 2, and 150 gives 13.8 and is cut to 12. A negative area must also end at 2. In the last case
// the gauge decides: 0 AWG is 8.2515 mm across, and the area of 1 is ignored.
TEST(WirePaths, InsulationWidthIsTheConductorDiameterWithinTwoToTwelve) {
    struct Case {
        double mm2;
        bool useAwg;
        int awg;
        double width;
    };
    for (const Case& test : {Case{1, false, 18, 2}, Case{16, false, 18, 4.5135}, Case{50, false, 18, 7.9788},
                             Case{150, false, 18, 12}, Case{400, false, 18, 12}, Case{0.25, false, 18, 2},
                             Case{-1, false, 18, 2}, Case{1, true, 0, 8.2515}}) {
        const Wire wire(red, 10, 10, 100, 100, {.crossSectionMm2 = test.mm2, .useAwg = test.useAwg, .awg = test.awg});
        EXPECT_NEAR(wireInsulationStrokeWidth(wire), test.width, 1e-4) << test.mm2 << " " << test.awg;
    }
}

// The label is 44 square whatever the text, so a centre at 800 + 47 = 847 puts its left edge at
// 825. The sign argument picks the side: with -1 the centre is 200 - 47 = 153 and the left edge
// 131.
TEST(WireLabels, NumberedLabelsAreSquaresBeyondTheTermination) {
    const WireTermination none;
    const WireTermination ring({.type = T::ringTerminal});
    EXPECT_EQ(wirePositionLabelBounds("1", WireLabelMode::numbers, none, 15, 1, 1000, 800, 100),
              QRectF(825, 78, 44, 44));  // centre 47 beyond
    EXPECT_EQ(wirePositionLabelBounds("12", WireLabelMode::numbers, ring, 15, 1, 1000, 800, 100),
              QRectF(889, 78, 44, 44));  // centre 111 beyond
    EXPECT_EQ(wirePositionLabelBounds("AB", WireLabelMode::letters, none, 15, -1, 1000, 200, 100),
              QRectF(131, 78, 44, 44));
}

TEST(WireLabels, CustomBoxesStayInsideTheDrawing) {
    const QString text = QStringLiteral("PE");
    const DrawingTextLayout layout = wireCustomLabelPainter(text);
    const QRectF middle = wireCustomLabelBounds(text, QPointF(500, 100), 1000);
    // The padding is 5 at the left and right and 4 above and below the text.
    EXPECT_DOUBLE_EQ(middle.width(), layout.width() + 10);
    EXPECT_DOUBLE_EQ(middle.height(), layout.height() + 8);
    EXPECT_EQ(middle.center(), QPointF(500, 100));
    // Boxes keep 8 clear of both edges: 1000 - 8 = 992 on the right.
    EXPECT_DOUBLE_EQ(wireCustomLabelBounds(text, QPointF(995, 100), 1000).right(), 992);
    EXPECT_DOUBLE_EQ(wireCustomLabelBounds(text, QPointF(3, 100), 1000).left(), 8);
    // Wider than the drawing: it starts 8 inside the left edge.
    EXPECT_EQ(wireCustomLabelBounds(text, QPointF(3, 100), 20).left(), 8);
    // Text of white space alone counts as no label and gives an empty rectangle at the origin, not
    // a padded box around the point.
    EXPECT_EQ(wireCustomLabelBounds(QStringLiteral(" \t"), QPointF(500, 100), 1000), QRectF(0, 0, 0, 0));
    // Trimmed; cut at the drawing width less 26.
    EXPECT_EQ(wireCustomLabelBounds(QStringLiteral("  PE "), QPointF(500, 100), 1000), middle);
    // The text may take 60 - 26 = 34, and the padding of 10 makes 44, which is just what the two
    // margins of 8 leave free.
    EXPECT_LE(wireCustomLabelBounds(QStringLiteral("A long custom label"), QPointF(50, 100), 60).width(), 34 + 10);

    // A longer text sits further out: its distance uses the untruncated width.
    const WireTermination none;
    // The drawing is made very wide here so that the right margin cannot pull the labels back and
    // hide their distance.
    const QRectF shortLabel = wirePositionLabelBounds("PE", WireLabelMode::custom, none, 15, 1, 100000, 800, 100);
    const QRectF longLabel =
        wirePositionLabelBounds("Protective earth", WireLabelMode::custom, none, 15, 1, 100000, 800, 100);
    // The first term is always 15 larger than the second, so the expected centre is 25 plus half
    // of the text width and 12.
    EXPECT_DOUBLE_EQ(shortLabel.center().x(), 800 + std::max(25 + (layout.width() + 12) / 2, 10 + (layout.width() + 12) / 2));
    EXPECT_GT(longLabel.center().x(), shortLabel.center().x());
}

TEST(WireLabels, DrawsCirclesOrBoxesAtTheEndsThatShowThem) {
    const WireTermination none;
    const WireTermination pin({.type = T::pinTerminal});
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        // The inner scope ends the painter before the recording is read.
        drawWireLabel(painter, "3", WireLabelMode::numbers, none, pin, true, 100, 200, 800, 1000, 15, 15, true);
    }
    std::vector<RecordedOperation> paths = device.operations(Kind::path);
    // Two paths for each end, the fill and then the outline, with the end at x 200 drawn before
    // the one at 800.
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0].path().boundingRect(), QRectF(131, 78, 44, 44));
    EXPECT_EQ(toArgb(paths[0].brush().color()), 0xFFFFFFFFu);
    EXPECT_EQ(toArgb(paths[1].pen().color()), 0xFF000000u);
    EXPECT_EQ(paths[1].pen().widthF(), 2);
    // The pin at this end moves the label out to 800 + 111, as far as a ring terminal does, while
    // the bare end keeps 47.
    EXPECT_NEAR(paths[2].path().boundingRect().center().x(), 911, 1e-9);
    EXPECT_EQ(device.texts(), (QStringList{"3", "3"}));
    const std::vector<RecordedOperation> texts = device.operations(Kind::text);
    EXPECT_NEAR(texts[0].fontPixelSize, 19.8, 1e-9);

    // Without clearing, the counts below would include the circles of the first drawing.
    device.clear();
    {
        QPainter painter(&device);
        drawWireLabel(painter, "PE", WireLabelMode::custom, none, none, false, 100, 200, 800, 1000, 15, 15, true);
    }
    paths = device.operations(Kind::path);
    // With the flag now false, the end at x 200 shows no label, leaving one fill and one outline
    // at the other end.
    ASSERT_EQ(paths.size(), 2u);
    const QRectF box = wirePositionLabelBounds("PE", WireLabelMode::custom, none, 15, 1, 1000, 800, 100);
    EXPECT_EQ(paths[0].path().boundingRect(), box);
    // The tolerance leaves room for alpha stored in 8 bits: 245 / 255 is 0.9608.
    EXPECT_NEAR(paths[0].brush().color().alphaF(), 0.96, 0.003);
    EXPECT_EQ(toArgb(paths[1].pen().color()), 0xFF90A4AEu);
    EXPECT_EQ(paths[1].pen().widthF(), 1);
    EXPECT_EQ(device.texts(), QStringList{"PE"});
}

TEST(GreenYellowWirePattern, YellowBandsOverAGreenStroke) {
    QPainterPath sleeve(QPointF(100, 50));
    sleeve.lineTo(140, 50);
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        drawGreenYellowWirePattern(painter, sleeve);
    }
    const std::vector<RecordedOperation> paths = device.operations(Kind::path);
    // A sleeve 40 long holds five pieces of 8. The second and fourth become yellow bands, and the
    // whole sleeve is stroked once in green beneath them.
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0].path(), sleeve);
    EXPECT_EQ(toArgb(paths[0].pen().color()), heatShrinkStripeGreen);
    EXPECT_EQ(paths[0].pen().capStyle(), Qt::RoundCap);
    EXPECT_EQ(paths[0].pen().joinStyle(), Qt::RoundJoin);
    EXPECT_EQ(paths[0].pen().widthF(), 7.5);
    // Every second 8-unit piece: 8..16 and 24..32.
    EXPECT_EQ(paths[1].path().boundingRect(), QRectF(QPointF(108, 50), QPointF(116, 50)));
    EXPECT_EQ(paths[2].path().boundingRect(), QRectF(QPointF(124, 50), QPointF(132, 50)));
    for (const std::size_t i : {1u, 2u}) {
        EXPECT_EQ(toArgb(paths[i].pen().color()), heatShrinkStripeYellow);
        // Flat caps end a band exactly at its piece. Round ones would run half a pen width into
        // the green on either side.
        EXPECT_EQ(paths[i].pen().capStyle(), Qt::FlatCap);
        EXPECT_EQ(paths[i].pen().joinStyle(), Qt::RoundJoin);
    }
}

// Covers a path with no elements and one with a single moveTo, neither of which has any length to
// cut into bands.
TEST(GreenYellowWirePattern, ASleeveWithoutContoursDrawsNothing) {
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before transparency can prove
    // anything.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        drawGreenYellowWirePattern(painter, QPainterPath());
        QPainterPath lone;
        // The point is in the middle of the image, so a dot left by a round cap would show up in
        // the scan below.
        lone.moveTo(25, 25);
        drawGreenYellowWirePattern(painter, lone);
    }
    for (int y = 0; y < image.height(); ++y) {
        // An assertion rather than an expectation, so that a stray mark is reported once and not
        // for each of up to 2500 pixels.
        for (int x = 0; x < image.width(); ++x) ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
    }
}

}  // namespace
}  // namespace veltrion
