/*
 * Checks how a cable's outer jacket is prepared and painted: the zones cut away beyond its ends,
 * the windows opened along its body, its fill and the neutral interior seen in a window.
 * Preparation turns millimetres along the body into drawing rectangles and drops what cannot be
 * drawn. The painting tests feed such prepared windows to the painter, record the paths and probe
 * points inside and outside them. The numbers rest on one shared jacket rectangle, mostly with a
 * body length of 1000 mm.
 */
#include "painters/outer_jacket.h"

#include "models/cable_end.h"
#include "painters/painter_test_values.h"
#include "rendering/recording_paint_device.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <limits>
#include <numbers>

namespace veltrion {
namespace {


// Spans x 250 to 750 and y 130 to 230, as the expectations below show. With a body of 1000 mm one
// millimetre is half a unit.
const QRectF jacketRect = jacket.outerRect;

JacketWindow jacketWindow(const char* id, double start, double length) {
    return JacketWindow(start, length, {.id = QString::fromUtf8(id)});
}

// (number, start, length) of each prepared window.
std::vector<std::tuple<int, double, double>> summary(const std::vector<PreparedJacketWindow>& windows) {
    // Leaves out the rectangle, so the table of cases below can compare numbering and millimetres
    // alone.
    std::vector<std::tuple<int, double, double>> result;
    for (const PreparedJacketWindow& w : windows) result.emplace_back(w.number, w.startOffsetMm, w.lengthMm);
    return result;
}

TEST(JacketCutouts, ZonesOutsideEachJacketEndWithAnEnabledRemoval) {
    const JacketExposure removedA({.enabled = true, .lengthMm = 35});
    const JacketExposure removedB({.enabled = true, .lengthMm = 200});
    const JacketExposure disabled({.enabled = false, .lengthMm = 35});
    const JacketExposure zeroLength({.enabled = true, .lengthMm = 0});

    // Each zone lies outside the jacket against its end, as tall as the jacket: 200 to 250 before
    // the left edge at 250, and 750 to 800 after the right edge. The removed length is only
    // carried along.
    const PreparedJacketCutouts both = prepareJacketCutouts(jacket, removedA, removedB, 1000);
    EXPECT_EQ(both.jacketRect, jacketRect);
    ASSERT_EQ(both.cutouts.size(), 2u);
    EXPECT_EQ(both.cutouts[0], (PreparedJacketCutout{CableSide::a, QRectF(200, 130, 50, 100), 35}));
    // 50 wide whatever the removed length.
    EXPECT_EQ(both.cutouts[1], (PreparedJacketCutout{CableSide::b, QRectF(750, 130, 50, 100), 200}));
    EXPECT_EQ(both.cutoutFor(CableSide::b), both.cutouts[1]);

    // An enabled removal of length 0 gives no zone, so side b comes first in the list here.
    // cutoutFor looks up by side and not by position.
    const PreparedJacketCutouts onlyB = prepareJacketCutouts(jacket, zeroLength, removedB, 1000);
    ASSERT_EQ(onlyB.cutouts.size(), 1u);
    EXPECT_FALSE(onlyB.cutoutFor(CableSide::a).has_value());
    EXPECT_EQ(onlyB.cutoutFor(CableSide::b)->side, CableSide::b);
    EXPECT_TRUE(prepareJacketCutouts(jacket, disabled, disabled, 1000).cutouts.empty());

    // Without a finite, positive body length there are no zones, even though both removals are
    // enabled.
    for (const double length : {inf, nan, 0.0, -5.0}) {
        EXPECT_TRUE(prepareJacketCutouts(jacket, removedA, removedB, length).cutouts.empty()) << length;
    }
    // A jacket without height has nothing to cut either, whatever the removals say.
    const PreparedOuterJacket flat{.roundedRect = QRectF(0, 0, 500, 0), .outerRect = QRectF(0, 0, 500, 0)};
    EXPECT_TRUE(prepareJacketCutouts(flat, removedA, removedB, 1000).cutouts.empty());
}

TEST(JacketWindows, MapTheJacketBodyOntoTheJacketRectangle) {
    // The body's 1000 mm cover 500 units from x 250, so 250 mm lands at 250 + 125 = 375 and the
    // window's end at 350 mm lands at 250 + 175 = 425. The height is the jacket's own.
    const auto prepared = prepareJacketWindows(jacketRect, {jacketWindow("w", 250, 100)}, 1000);
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0], (PreparedJacketWindow{1, 250, 100, QRectF(QPointF(375, 130), QPointF(425, 230))}));
}

// Invalid windows go first, then those that overlap, and what is left is numbered from 1 in order
// of start, not in the order given.
TEST(JacketWindows, DropInvalidAndOverlappingWindowsAndNumberTheRest) {
    struct Case {
        const char* name;
        std::vector<JacketWindow> windows;
        std::vector<std::tuple<int, double, double>> expected;
    };
    // In the case of the long window, a covers 0 to 500, b 400 to 450 and c 450 to 460. Comparing
    // neighbours only would keep c, which merely touches b, yet a overlaps it too. In the last
    // case a2 ends at 2050, beyond the body, so it is gone before overlaps are looked for and a
    // stays.
    const std::vector<Case> cases = {
        {"ends exactly at the body length", {jacketWindow("a", 900, 100)}, {{1, 900, 100}}},
        {"ends beyond the body length", {jacketWindow("a", 900, 100.001)}, {}},
        {"touching windows are both drawn", {jacketWindow("b", 100, 100), jacketWindow("a", 0, 100)},
         {{1, 0, 100}, {2, 100, 100}}},
        {"overlapping windows are both dropped and the numbers close up",
         {jacketWindow("a", 0, 100), jacketWindow("b", 50, 100), jacketWindow("c", 300, 100)}, {{1, 300, 100}}},
        {"a window inside a long one overlaps it though the next one does not",
         {jacketWindow("a", 0, 500), jacketWindow("b", 400, 50), jacketWindow("c", 450, 10)}, {}},
        {"repeated ids are both dropped", {jacketWindow("a", 0, 10), jacketWindow("a", 100, 10), jacketWindow("b", 200, 10)},
         {{1, 200, 10}}},
        {"blank id", {jacketWindow(" ", 0, 10)}, {}},
        {"start or length out of range",
         {jacketWindow("a", -1, 10), jacketWindow("b", nan, 10), jacketWindow("c", 0, 0), jacketWindow("d", 0, inf), jacketWindow("e", 20, 5)},
         {{1, 20, 5}}},
        {"an invalid window overlapping a valid one does not drop it",
         {jacketWindow("a", 0, 100), jacketWindow("a2", 50, 2000)}, {{1, 0, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(summary(prepareJacketWindows(jacketRect, c.windows, 1000)), c.expected);
    }
}

TEST(JacketWindows, NoneWithoutAJacketBody) {
    const std::vector<JacketWindow> windows{jacketWindow("a", 0, 10)};
    for (const double length : {0.0, -1.0, inf, nan}) {
        EXPECT_TRUE(prepareJacketWindows(jacketRect, windows, length).empty()) << length;
    }
    // A rectangle without width leaves no room to map the body onto, so a valid window and length
    // still give nothing.
    EXPECT_TRUE(prepareJacketWindows(QRectF(0, 0, 0, 100), windows, 1000).empty());
}

using Kind = RecordedOperation::Kind;

// Colours are written as ARGB with full opacity in the top byte.
const WireColor grey(QStringLiteral("Grey"), {0xFF8A949A});
const WireColor greenYellow(QStringLiteral("Green / Yellow"), {0xFF3B8D52, 0xFFF2CF2F});

TEST(OuterJacketFill, OneColourOrAGradientAlongTheBody) {
    EXPECT_FALSE(outerJacketGradient(grey).has_value());
    const QBrush plain = outerJacketFillPaint(jacket, grey);
    EXPECT_EQ(plain.style(), Qt::SolidPattern);
    EXPECT_EQ(plain.color(), QColor(0x8A, 0x94, 0x9A));

    ASSERT_TRUE(outerJacketGradient(greenYellow).has_value());
    const QBrush gradient = outerJacketFillPaint(jacket, greenYellow);
    ASSERT_EQ(gradient.style(), Qt::LinearGradientPattern);
    // The cast relies on the style asserted just above. The pointer belongs to the brush, which
    // must outlive it.
    const auto* linear = static_cast<const QLinearGradient*>(gradient.gradient());
    EXPECT_EQ(linear->coordinateMode(), QGradient::LogicalMode);
    EXPECT_EQ(linear->spread(), QGradient::PadSpread);
    // The gradient runs level through the middle of the jacket, y 180, from its left edge to its
    // right one, in drawing coordinates and not relative to the shape being filled.
    EXPECT_EQ(linear->start(), QPointF(250, 180));
    EXPECT_EQ(linear->finalStop(), QPointF(750, 180));
    const QGradientStops stops = linear->stops();
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(stops[0], QGradientStop(0.0, QColor(0x3B, 0x8D, 0x52)));
    EXPECT_EQ(stops[1], QGradientStop(1.0, QColor(0xF2, 0xCF, 0x2F)));

    // Three colours are spread evenly.
    const WireColor three(QStringLiteral("Three"), {0xFF000000, 0xFF808080, 0xFFFFFFFF});
    EXPECT_EQ(outerJacketGradient(three)->stops().at(1).first, 0.5);
}

TEST(OuterJacketPainting, JacketWithWindowsCutOut) {
    RecordingPaintDevice device;
    QPainter painter(&device);
    drawOuterJacketWithCutouts(painter, jacket, grey, {});
    // The windows cover 100 to 200 mm and 600 to 650 mm, which is x 300 to 350 and x 550 to 575.
    const auto windows = prepareJacketWindows(jacketRect, {jacketWindow("a", 100, 100), jacketWindow("b", 600, 50)}, 1000);
    drawOuterJacketWithCutouts(painter, jacket, greenYellow, windows);
    painter.end();

    const std::vector<RecordedOperation> paths = device.operations(Kind::path);
    ASSERT_EQ(paths.size(), 2u);
    const RecordedOperation& whole = paths[0];
    EXPECT_EQ(whole.pen().style(), Qt::NoPen);
    EXPECT_EQ(whole.brush().color(), QColor(0x8A, 0x94, 0x9A));
    EXPECT_EQ(whole.path().boundingRect(), jacketRect);
    EXPECT_FALSE(whole.path().contains(QPointF(251, 131)));  // outside the rounded corner

    const RecordedOperation& cut = paths[1];
    EXPECT_EQ(cut.brush().style(), Qt::LinearGradientPattern);
    // The points at x 305, 325 and 560 fall in the windows. The one at y 135, near the top edge,
    // shows that the cut takes the full height. (251, 131) lies in the jacket's rectangle but
    // outside its rounded corner.
    const struct {
        QPointF point;
        bool filled;
    } probes[] = {
        {{260, 180}, true},   {{305, 180}, false}, {{325, 135}, false}, {{360, 180}, true},
        {{560, 180}, false},  {{590, 180}, true},  {{251, 131}, false}, {{740, 225}, true},
    };
    for (const auto& probe : probes) {
        EXPECT_EQ(cut.path().contains(probe.point), probe.filled) << probe.point.x() << "," << probe.point.y();
    }
    // The rounded corners stay round (within 0.01), not coarse polygons.
    const QPointF cornerCentre(260, 140);
    // The corner has radius 10, so points at 9.99 and 10.01 from its centre bracket the arc. The
    // angles cover the upper left quarter.
    for (const double degrees : {100.0, 135.0, 170.0}) {
        // The sine is negated because y grows downwards in drawing coordinates.
        const QPointF direction(std::cos(degrees * std::numbers::pi / 180), -std::sin(degrees * std::numbers::pi / 180));
        EXPECT_TRUE(cut.path().contains(cornerCentre + 9.99 * direction)) << degrees;
        EXPECT_FALSE(cut.path().contains(cornerCentre + 10.01 * direction)) << degrees;
    }
}

TEST(OuterJacketPainting, NeutralInteriorInsideAWindow) {
    RecordingPaintDevice device;
    QPainter painter(&device);
    // The interior is inset by 6 on each side, so a window 12 wide leaves no width and nothing is
    // drawn.
    drawNeutralCableInterior(painter, QRectF(300, 130, 12, 100));
    EXPECT_TRUE(device.operations().empty());
    drawNeutralCableInterior(painter, QRectF(300, 130, 40, 100));
    painter.end();

    const std::vector<RecordedOperation>& operations = device.operations();
    ASSERT_EQ(operations.size(), 2u);
    // 300 + 6 = 306 and 130 + 6 = 136, with 40 - 12 = 28 across and 100 - 12 = 88 down.
    EXPECT_EQ(operations[0].path().boundingRect(), QRectF(306, 136, 28, 88));
    EXPECT_EQ(operations[0].brush().color(), QColor(0xCF, 0xD8, 0xDC));
    EXPECT_EQ(operations[0].pen().style(), Qt::NoPen);
    // The same shape is drawn twice, first filled without a pen, then outlined without a brush, so
    // the outline lies over the fill.
    EXPECT_EQ(operations[1].path(), operations[0].path());
    EXPECT_EQ(operations[1].brush().style(), Qt::NoBrush);
    EXPECT_EQ(operations[1].pen().color(), QColor(0x78, 0x90, 0x9C));
    EXPECT_EQ(operations[1].pen().widthF(), 1.0);
}

}  // namespace
}  // namespace veltrion
