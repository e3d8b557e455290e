/*
 * Checks how cable sleeves given in millimetres become shapes, labels and paint on the drawn cable
 * body. Most tests build a HeatShrink with the sleeve helper, prepare it against the shared body
 * rectangle and compare the result with exact coordinates. The label tests go on from a prepared
 * sleeve, passing its centred label to the placement functions along with the areas already taken.
 * The painting tests instead run the whole draw call through paintSleeves and read the recorded
 * operations in the order they were drawn.
 */
#include "painters/cable_heat_shrinks.h"

#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/recording_paint_device.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <limits>

namespace veltrion {
namespace {

using Kind = RecordedOperation::Kind;
// The body spans x 250 to 750 and y 130 to 230. With the 1000 mm length most tests pass, one
// millimetre is 0.5 units, so every expected x below is half the millimetre value measured from an
// end.
const QRectF sleevedBody(250, 130, 500, 100);

// Lengths and offsets are in millimetres, not drawing units. The defaults give a plain red sleeve
// on the cable itself, flush with the body's end, so a test names only what it varies.
HeatShrink sleeve(double lengthMm, double offsetMm = 0, HeatShrinkColor color = HeatShrinkColor::red,
                  const QString& label = {}, HeatShrinkTargetType target = HeatShrinkTargetType::cable) {
    // A group target gets two wire ids and a cable target none, so the list matches the kind of
    // sleeve being built.
    return HeatShrink({.targetType = target,
                       .wireIds = target == HeatShrinkTargetType::cable ? std::vector<QString>{}
                                                                         : std::vector<QString>{"w1", "w2"},
                       .lengthMm = lengthMm,
                       .color = color,
                       .label = label,
                       .offsetFromCableBodyMm = offsetMm});
}

TEST(CableHeatShrinks, SleeveIsScaledOntoTheBodyAtEitherEnd) {
    struct Case {
        CableSide side;
        double offsetMm;
        QRectF expected;
    };
    // 25 mm becomes 12.5 units wide, and the sleeve stands 6 units beyond the body above and
    // below. A positive offset moves it inwards from its own end: at side B, 40 mm puts the right
    // edge at 750 - 20 = 730. A negative one moves it out past the end: at side A, -10 mm puts the
    // left edge at 245.
    const Case cases[] = {
        {CableSide::a, 0, QRectF(QPointF(250, 124), QPointF(262.5, 236))},
        {CableSide::b, 0, QRectF(QPointF(737.5, 124), QPointF(750, 236))},
        {CableSide::a, -10, QRectF(QPointF(245, 124), QPointF(257.5, 236))},
        {CableSide::b, 40, QRectF(QPointF(717.5, 124), QPointF(730, 236))},
    };
    for (const Case& c : cases) {
        const auto prepared = prepareCableHeatShrink(sleevedBody, sleeve(25, c.offsetMm), c.side, 1000);
        ASSERT_TRUE(prepared);
        EXPECT_EQ(prepared->sleeveRRect.rect, c.expected);
        EXPECT_EQ(prepared->sleeveRRect.radius, 4);
        EXPECT_EQ(prepared->bounds, c.expected);
        EXPECT_EQ(prepared->fillColor, heatShrinkSleeveColor(HeatShrinkColor::red));
        EXPECT_EQ(prepared->outlineColor, 0xFF4B5358u);
        EXPECT_FALSE(prepared->isGreenYellow);
    }
}

TEST(CableHeatShrinks, UnusableInputsGiveNoSleeve) {
    // The defaults are a usable length and body, so each call below spoils one input and a missing
    // sleeve can be put down to that input.
    const auto none = [](const HeatShrink& heatShrink, double bodyLength = 1000, QRectF rect = sleevedBody) {
        return !prepareCableHeatShrink(rect, heatShrink, CableSide::a, bodyLength).has_value();
    };
    EXPECT_TRUE(none(sleeve(25), 0));
    // A negative length must be refused as well as zero; scaling by it would turn the sleeve
    // round.
    EXPECT_TRUE(none(sleeve(25), -5));
    EXPECT_TRUE(none(sleeve(25), nan));
    EXPECT_TRUE(none(sleeve(25), 1000, QRectF(250, 130, 0, 100)));
    // A sleeve for a group of wires does not belong to the cable body, so it is refused although
    // its measurements are usable.
    EXPECT_TRUE(none(sleeve(25, 0, HeatShrinkColor::red, {}, HeatShrinkTargetType::group)));
    // Finite inputs whose sleeve overflows to infinity.
    EXPECT_TRUE(none(sleeve(1e308, 0), 1e-300));
}

TEST(CableHeatShrinks, ListKeepsOrderAndSkipsOtherTargets) {
    // The group sleeve stands between the two cable sleeves, so the test shows both that it is
    // dropped and that the later one closes up behind the first.
    const std::vector<HeatShrink> list = {sleeve(10), sleeve(5, 0, HeatShrinkColor::red, {}, HeatShrinkTargetType::group),
                                          sleeve(20, 30)};
    const auto prepared = prepareCableHeatShrinks(sleevedBody, list, CableSide::a, 1000);
    ASSERT_EQ(prepared.size(), 2u);
    EXPECT_EQ(prepared[0].bounds.width(), 5);
    // This is the third list entry, now at index 1: 250 + 30 × 0.5 = 265.
    EXPECT_EQ(prepared[1].bounds.left(), 265);
    EXPECT_TRUE(prepareCableHeatShrinks(sleevedBody, list, CableSide::a, 0).empty());
}

TEST(CableHeatShrinks, TheLabelMovesAlongTheSleeveOffPartsDrawnAfterIt) {
    const auto prepared = prepareCableHeatShrink(sleevedBody, sleeve(40, 0, HeatShrinkColor::black, "HS1"), CableSide::a, 1000);
    ASSERT_TRUE(prepared && prepared->label);
    const PreparedHeatShrinkLabel centred = *prepared->label;
    // The label's local bounds are relative to its position, so they must be translated before
    // they can be compared with rectangles on the drawing.
    const QRectF text = centred.localBounds().translated(centred.position);
    // One step is the text's own height plus a gap of 2. A blocker that starts at the text's
    // centre is therefore cleared by half the height plus 2 after a single step.
    const double step = text.height() + 2;
    // A wire sleeve's bounds over the lower half of the text: one step up.
    const std::vector<QRectF> lower{QRectF(200, text.center().y(), 60, 80)};
    EXPECT_EQ(cableHeatShrinkLabelClearOf(*prepared, lower)->position, centred.position - QPointF(0, step));
    // Over the upper half: one step down.
    const std::vector<QRectF> upper{QRectF(200, 60, 60, text.center().y() - 60)};
    EXPECT_EQ(cableHeatShrinkLabelClearOf(*prepared, upper)->position, centred.position + QPointF(0, step));
    // Nothing near, or the whole sleeve taken: the centre.
    EXPECT_EQ(cableHeatShrinkLabelClearOf(*prepared, std::vector<QRectF>{QRectF(600, 0, 10, 10)}), centred);
    EXPECT_EQ(cableHeatShrinkLabelClearOf(*prepared, std::vector<QRectF>{QRectF(0, 0, 1000, 1000)}), centred);
}

// Where the sleeve's centre is taken, the label takes a free strip at
// either end of it (smaller where the strip is narrower), and where the
// whole sleeve is taken, a place on the paper beside it with a leader from
// the sleeve's edge, in dark text without the sleeve's plate; only when
// nothing is free does it stay at the centre.
TEST(CableHeatShrinks, ATakenLabelMovesToAFreeStripOfItsSleeveOrBesideIt) {
    const HeatShrink labelled = sleeve(80, 0, HeatShrinkColor::blue, "HS-12");
    const auto prepared = prepareCableHeatShrink(sleevedBody, labelled, CableSide::a, 1000);
    ASSERT_TRUE(prepared && prepared->label);
    const QRectF inside = prepared->sleeveRRect.rect;
    const PreparedHeatShrinkLabel centred = *prepared->label;
    // The callback answers whether a place is taken, not whether it is free: true rejects the
    // place and makes the search go on.
    const auto placeWith = [&](const std::vector<QRectF>& taken) {
        return cableHeatShrinkLabelPlaced(*prepared, labelled, [&](const PreparedHeatShrinkLabel&, const QRectF& text, CableSleeveLabelPlace) {
            return std::any_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(text); });
        });
    };

    // A later sleeve over the sleeve's left 60 %: the label on the right
    // strip, smaller, inside the sleeve.
    const QRectF leftPart(inside.left() - 5, 0, inside.width() * 0.6 + 5, 1000);
    // The sleeve runs from 250 to 290 and the blocker covers 245 to 274, which leaves a strip 16
    // units wide on the right.
    const auto onStrip = placeWith({leftPart});
    ASSERT_TRUE(onStrip);
    const QRectF stripText = onStrip->localBounds().translated(onStrip->position);
    EXPECT_FALSE(stripText.intersects(leftPart));
    EXPECT_TRUE(inside.contains(stripText));
    EXPECT_FALSE(onStrip->leader);
    EXPECT_LT(onStrip->localBounds().width(), centred.localBounds().width());

    // The whole sleeve taken: above or below it with a leader from its
    // edge, dark text, no plate.
    const QRectF wholeSleeve = inflatedRect(inside, 0.5);
    const auto beside = placeWith({wholeSleeve});
    ASSERT_TRUE(beside && beside->leader);
    const QRectF besideText = beside->localBounds().translated(beside->position);
    EXPECT_FALSE(besideText.intersects(wholeSleeve));
    // The leader's first point lies on the sleeve; either edge is accepted because the label may
    // stand above or below.
    EXPECT_TRUE(beside->leader->p1().y() == inside.top() || beside->leader->p1().y() == inside.bottom());
    EXPECT_EQ(beside->text, "HS-12");
    EXPECT_FALSE(beside->backgroundColor);
    EXPECT_EQ(beside->style.color, argbColor(heatShrinkDarkLabelText));

    // Nothing free anywhere: the centre.
    EXPECT_EQ(placeWith({QRectF(-1e5, -1e5, 2e5, 2e5)}), centred);

    // Wires all around the sleeve: beside it, whole, on a white plate that
    // hides them.
    const auto plated = cableHeatShrinkLabelPlaced(
        *prepared, labelled, [&](const PreparedHeatShrinkLabel&, const QRectF& text, CableSleeveLabelPlace place) {
            // Every other kind of place is reported as taken, which forces the search on to the
            // plated one. That place is refused too while its text still touches the sleeve.
            return place != CableSleeveLabelPlace::besideOnPlate || text.intersects(wholeSleeve);
        });
    ASSERT_TRUE(plated && plated->leader);
    EXPECT_EQ(plated->text, "HS-12");
    EXPECT_TRUE(plated->onOpaquePlate());
    EXPECT_EQ(plated->style.color, argbColor(heatShrinkDarkLabelText));
}

TEST(CableHeatShrinks, ALabelSeenThroughWithNoFreePlaceHidesWhatLiesUnderIt) {
    // A translucent plate and a halo alone.
    for (const HeatShrinkColor color : {HeatShrinkColor::transparent, HeatShrinkColor::greenYellow}) {
        const HeatShrink clear = sleeve(80, 0, color, "HS-12");
        const auto prepared = prepareCableHeatShrink(sleevedBody, clear, CableSide::a, 1000);
        ASSERT_TRUE(prepared && prepared->label);
        ASSERT_FALSE(prepared->label->onOpaquePlate());
        // Refusing every place leaves the centre as the fallback.
        const auto placed = cableHeatShrinkLabelPlaced(
            *prepared, clear, [](const PreparedHeatShrinkLabel&, const QRectF&, CableSleeveLabelPlace) { return true; });
        ASSERT_TRUE(placed);
        // The label keeps its centred position but gains an opaque plate, so position and plate
        // are checked separately instead of comparing whole labels.
        EXPECT_EQ(placed->position, prepared->label->position);
        EXPECT_TRUE(placed->onOpaquePlate());
    }
}

TEST(CableHeatShrinks, LabelFitsInsideTheSleeve) {
    const auto labelled = prepareCableHeatShrink(sleevedBody, sleeve(200, 0, HeatShrinkColor::black, "HS-1"), CableSide::a, 1000);
    ASSERT_TRUE(labelled && labelled->label);
    EXPECT_EQ(labelled->label->text, "HS-1");
    EXPECT_EQ(labelled->label->position, labelled->bounds.center());
    EXPECT_EQ(labelled->label->angleRadians, 0);
    // A label of spaces alone counts as no label, while the sleeve itself is still prepared.
    const auto blank = prepareCableHeatShrink(sleevedBody, sleeve(200, 0, HeatShrinkColor::black, "  "), CableSide::a, 1000);
    ASSERT_TRUE(blank);
    EXPECT_FALSE(blank->label);
}

std::vector<RecordedOperation> paintSleeves(const std::vector<HeatShrink>& list) {
    RecordingPaintDevice device;
    {
        // The inner scope ends the painter before the recorded operations are read.
        QPainter painter(&device);
        drawCableHeatShrinks(painter, sleevedBody, list, CableSide::a, 1000);
    }
    return device.operations();
}

TEST(CableHeatShrinks, PaintsOutlineThenTranslucentFillInside) {
    const auto ops = paintSleeves({sleeve(100, 0, HeatShrinkColor::transparent)});
    std::vector<RecordedOperation> fills;
    for (const auto& op : ops) {
        if (op.kind == Kind::path) fills.push_back(op);
    }
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(toArgb(fills[0].brush().color()), 0xFF4B5358u);
    EXPECT_EQ(fills[0].path().boundingRect(), QRectF(QPointF(250, 124), QPointF(300, 236)));
    EXPECT_EQ(toArgb(fills[1].brush().color()), 0x88E3E9ECu);
    // 100 mm is 50 units wide, and the fill is inset by 1.25 on each side: 250 + 1.25 = 251.25 and
    // 300 - 1.25 = 298.75.
    EXPECT_EQ(fills[1].path().boundingRect(), QRectF(QPointF(251.25, 125.25), QPointF(298.75, 234.75)));
    EXPECT_TRUE(fills[1].antialiased());
}

// Two insets of 1.25 use up the whole 2.5 units of width, so the outline is the one path left to
// paint.
TEST(CableHeatShrinks, ThinSleeveGetsOnlyItsOutline) {
    // 2.5 wide: the inner shape is empty.
    const auto ops = paintSleeves({sleeve(5, 0, HeatShrinkColor::white)});
    int pathFills = 0;
    for (const auto& op : ops) pathFills += op.kind == Kind::path ? 1 : 0;
    EXPECT_EQ(pathFills, 1);
}

TEST(CableHeatShrinks, GreenYellowSleeveIsStripedInsideItsOutline) {
    const auto ops = paintSleeves({sleeve(100, 0, HeatShrinkColor::greenYellow)});
    bool clipped = false;
    int stripes = 0;
    for (const auto& op : ops) {
        // The stripes are plain rectangles, so a clip is needed to keep them within the sleeve's
        // inner shape.
        if (op.kind == Kind::clip) clipped = true;
        if (op.kind == Kind::rect) ++stripes;
    }
    EXPECT_TRUE(clipped);
    // 47.5 / 8 is about 5.9, so the sixth band is a partial one and still has to be drawn.
    EXPECT_EQ(stripes, 6);  // 47.5 wide in bands of 8
}

}  // namespace
}  // namespace veltrion
