/*
 * Checks how the overall shield, the inner jacket and the internal elements are painted. Each test
 * prepares a model against the shared jacket, draws it through recordedDrawing and then reads the
 * recorded operations in place of pixels. ofKind picks out one kind of operation while keeping the
 * drawing order, so indexes such as paths[0] and lines[2] stand for both the shape and its turn.
 * Changing the order of drawing therefore breaks these tests even where the picture would look the
 * same.
 */
#include "painters/shield_material.h"

#include "painters/painter_recording.h"
#include "painters/painter_test_values.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace veltrion {
namespace {

using test::ofKind;
using test::recordedDrawing;

using Kind = RecordedOperation::Kind;


// The mode defaults to normal; only the shadow test passes both, to get a region with its own
// rectangle.
PreparedOverallShield shieldOf(OverallShieldType type, ShieldMode mode = ShieldMode::normal) {
    return prepareOverallShield(mode, jacket, type);
}

// Expected paths are built by the same Qt call with absolute radii, so they can be compared
// element by element and not just by their bounds.
QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A window of the jacket at the shield's height.
const QRectF window(QPointF(400, 136), QPointF(500, 224));

// The fill comes first and the outline second, both as paths. Foil must record no lines at all,
// since lines are how the braid's mesh shows up.
TEST(ShieldMaterial, FoilIsAGreyGradientWithAnOutlineAndNoMesh) {
    const auto operations = recordedDrawing([](QPainter& p) { drawOverallShieldMaterial(p, window, shieldOf(OverallShieldType::foil)); });
    const auto paths = ofKind(operations, Kind::path);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].path(), rounded(window, 8));
    const QGradient* gradient = paths[0].brush().gradient();
    ASSERT_NE(gradient, nullptr);
    const auto* linear = static_cast<const QLinearGradient*>(gradient);
    // Foil runs its gradient between the corners of the window passed in, unlike braid alone,
    // whose gradient spans the whole shield.
    EXPECT_EQ(linear->start(), window.topLeft());
    EXPECT_EQ(linear->finalStop(), window.bottomRight());
    ASSERT_EQ(gradient->stops().size(), 3);
    EXPECT_EQ(gradient->stops()[1].second, QColor::fromRgba(0xFF757575));
    EXPECT_EQ(paths[1].pen().color(), QColor::fromRgba(0xFFB0BEC5));
    EXPECT_EQ(paths[1].pen().widthF(), 1.5);
    EXPECT_TRUE(ofKind(operations, Kind::line).empty());
}

// Tying the gradient to shieldRect() and not to the window keeps the shading continuous when one
// shield is seen through several windows.
TEST(ShieldMaterial, BraidAloneSharesOneGradientOverTheShieldAndMeshesEvery8) {
    const PreparedOverallShield shield = shieldOf(OverallShieldType::braid);
    const auto operations = recordedDrawing([&](QPainter& p) { drawOverallShieldMaterial(p, window, shield); });
    const auto paths = ofKind(operations, Kind::path);
    ASSERT_EQ(paths.size(), 1u);
    const auto* linear = static_cast<const QLinearGradient*>(paths[0].brush().gradient());
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->start(), shield.shieldRect().topLeft());
    EXPECT_EQ(linear->finalStop(), shield.shieldRect().bottomRight());

    const auto lines = ofKind(operations, Kind::line);
    // x from left - 88 while below right + 88, every 8: 35 starts, two lines each.
    ASSERT_EQ(lines.size(), 70u);
    // Lines come in pairs from one start, so lines[2] opens the second pair: 312 for the first
    // start, 320 for the next. The window is 88 high (136 to 224), which is why the starts reach
    // 88 past either side.
    EXPECT_EQ(lines[0].path().elementAt(0).x, 400 - 88);
    EXPECT_EQ(lines[2].path().elementAt(0).x, 400 - 80);
    // rgb() leaves the alpha out, so the opacity needs its own check: 0.25 * 255 = 63.75, which
    // rounds to 64.
    EXPECT_EQ(lines[0].pen().color().rgb(), QColor::fromRgba(0xFF424242).rgb());
    EXPECT_EQ(lines[0].pen().color().alpha(), std::lround(0.25 * 255));
    // 45 degrees both ways.
    EXPECT_EQ(lines[0].path().elementAt(1).x - lines[0].path().elementAt(0).x, 88);
    EXPECT_EQ(lines[1].path().elementAt(1).x - lines[1].path().elementAt(0).x, -88);
    EXPECT_TRUE(lines[0].clipEnabled());
}

TEST(ShieldMaterial, FoilAndBraidMeshesOverTheFoilWithoutASecondBase) {
    const auto operations =
        recordedDrawing([](QPainter& p) { drawOverallShieldMaterial(p, window, shieldOf(OverallShieldType::foilAndBraid)); });
    // These are the foil's fill and outline. A third path would mean the braid had painted its own
    // base over the foil.
    EXPECT_EQ(ofKind(operations, Kind::path).size(), 2u);
    const auto lines = ofKind(operations, Kind::line);
    // (100 + 176) / 12 = 23 starts.
    ASSERT_EQ(lines.size(), 46u);
    EXPECT_EQ(lines[2].path().elementAt(0).x - lines[0].path().elementAt(0).x, 12);
    // 0.32 * 255 = 81.6 rounds to 82, a stronger mesh than the 64 of braid alone.
    EXPECT_EQ(lines[0].pen().color().alpha(), std::lround(0.32 * 255));
}

TEST(ShieldMaterial, ShadowOnlyWhenAskedAndNothingForAnEmptyRectangle) {
    const PreparedOverallShield shield = shieldOf(OverallShieldType::foil, ShieldMode::both);
    const QRectF pulledBack = shield.regions()[0].rect;
    const auto shadowed = recordedDrawing([&](QPainter& p) { drawOverallShieldMaterial(p, pulledBack, shield, {.drawShadow = true}); });
    ASSERT_FALSE(shadowed.empty());
    // Clips are recorded as operations too, so they are skipped to find the first one that puts
    // something on the sheet. The shadow has to come before the material, or it would cover it.
    const auto firstDrawn = std::find_if(shadowed.begin(), shadowed.end(),
                                         [](const RecordedOperation& op) { return op.kind != Kind::clip; });
    EXPECT_EQ(firstDrawn->kind, Kind::image);
    EXPECT_TRUE(ofKind(recordedDrawing([&](QPainter& p) { drawOverallShieldMaterial(p, pulledBack, shield); }), Kind::image).empty());
    // The zero width wins over the request for a shadow: not even a clip may be recorded.
    EXPECT_TRUE(recordedDrawing([&](QPainter& p) {
                    drawOverallShieldMaterial(p, QRectF(10, 10, 0, 20), shield, {.drawShadow = true});
                }).empty());
}

TEST(InnerJacket, CapsuleInACutoutTakesItsWidthAndInAWindowShowsThroughIt) {
    InnerJacket model({.enabled = true, .color = basicWireColor(u"Blue")});
    const PreparedInnerJacket inner = prepareInnerJacket(model, jacket);
    EXPECT_EQ(inner.rect, QRectF(QPointF(262, 142), QPointF(738, 218)));

    const QRectF cutout(QPointF(200, 130), QPointF(250, 230));
    const auto inCutout = ofKind(recordedDrawing([&](QPainter& p) { drawInnerJacket(p, inner, cutout); }), Kind::path);
    ASSERT_EQ(inCutout.size(), 1u);
    // The cutout ends at 250, before the inner jacket starts at 262, so the capsule takes its x
    // range from the cutout and its y range from the inner jacket. The radius is half the shorter
    // side: 50 wide by 76 high gives 25.
    EXPECT_EQ(inCutout[0].path(), rounded(QRectF(QPointF(200, 142), QPointF(250, 218)), 25));
    EXPECT_EQ(inCutout[0].brush().color(), QColor::fromRgba(basicWireColor(u"Blue").colors()[0]));
    EXPECT_TRUE(inCutout[0].clipEnabled());

    const QRectF windowRect(QPointF(375, 130), QPointF(425, 230));
    const auto inWindow = ofKind(recordedDrawing([&](QPainter& p) { drawInnerJacket(p, inner, windowRect); }), Kind::path);
    ASSERT_EQ(inWindow.size(), 1u);
    // Inside the jacket the capsule keeps its full size, with radius 76 / 2 = 38, and only the
    // clip narrows it to the window. Rounding it to the window instead would show false ends
    // there.
    EXPECT_EQ(inWindow[0].path(), rounded(inner.rect, 38));
    EXPECT_EQ(inWindow[0].clipPath().boundingRect(), windowRect);

    model.enabled = false;
    EXPECT_TRUE(recordedDrawing([&](QPainter& p) { drawInnerJacket(p, prepareInnerJacket(model, jacket), windowRect); }).empty());
    EXPECT_TRUE(recordedDrawing([&](QPainter& p) { drawInnerJacket(p, inner, QRectF()); }).empty());
}

// Makes a separate element for each type, in the order given, which is also the order of the
// prepared bars.
std::vector<std::shared_ptr<CableInternalElement>> elements(
    std::initializer_list<CableInternalElementType> types) {
    std::vector<std::shared_ptr<CableInternalElement>> result;
    for (const CableInternalElementType type : types) {
        result.push_back(std::make_shared<CableInternalElement>(CableInternalElementOptions{.type = type}));
    }
    return result;
}

TEST(InternalElements, BarsAreCentredOnTheAxisWithTheirPitch) {
    using T = CableInternalElementType;
    struct Case {
        int count;
        double pitch;
    };
    // The pitch stays at 18 until the bars would span more than 54, then shrinks: 54 / 4 = 13.5
    // for five bars and 54 / 6 = 9 for seven.
    for (const Case c : {Case{1, 0}, Case{2, 18}, Case{4, 18}, Case{5, 13.5}, Case{7, 9}}) {
        std::vector<std::shared_ptr<CableInternalElement>> models;
        for (int i = 0; i < c.count; ++i) models.push_back(elements({T::filler})[0]);
        const auto bars = prepareCableInternalElements(models, jacket);
        ASSERT_EQ(bars.size(), static_cast<std::size_t>(c.count));
        // Half the span goes above the axis at y 180: four bars start at 180 - 18 * 3 / 2 = 153
        // and end at 207.
        const double firstY = 180 - c.pitch * (c.count - 1) / 2;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_DOUBLE_EQ(bars[i].rect.center().y(), firstY + i * c.pitch) << c.count << " " << i;
            EXPECT_EQ(bars[i].rect.left(), 268);
            EXPECT_EQ(bars[i].rect.right(), 732);
            EXPECT_DOUBLE_EQ(bars[i].rect.height(), 10);
            EXPECT_EQ(bars[i].roundedRect.radius, 5);
        }
    }
    EXPECT_TRUE(prepareCableInternalElements({}, jacket).empty());
}

TEST(InternalElements, StrengthMembersAddAnOutlineAndACentreLine) {
    using T = CableInternalElementType;
    // The filler goes first to show that it adds one path only; the other two paths and the line
    // belong to the strength member.
    const auto bars = prepareCableInternalElements(elements({T::filler, T::strengthMember}), jacket);
    const auto operations = recordedDrawing([&](QPainter& p) { drawCableInternalElements(p, bars); });
    const auto paths = ofKind(operations, Kind::path);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0].path(), bars[0].roundedRect.toPath());
    EXPECT_EQ(paths[1].path(), bars[1].roundedRect.toPath());
    // The outline is drawn 1 inside the bar on every side, after the bar's fill so that it stays
    // visible.
    EXPECT_EQ(paths[2].path(), rounded(bars[1].rect.adjusted(1, 1, -1, -1), 5));
    EXPECT_EQ(paths[2].pen().color(), QColor::fromRgba(0xFF455A64));
    EXPECT_EQ(paths[2].pen().widthF(), 1.5);
    const auto lines = ofKind(operations, Kind::line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].path().elementAt(0).x, bars[1].rect.left() + 5);
    EXPECT_EQ(lines[0].path().elementAt(1).x, bars[1].rect.right() - 5);
    EXPECT_EQ(lines[0].path().elementAt(0).y, bars[1].rect.center().y());
}

}  // namespace
}  // namespace veltrion
