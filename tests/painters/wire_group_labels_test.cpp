/*
 * Checks what the group label code computes and paints for one hand-built layout: the drain
 * reference's polylines, the dash pattern, the brackets and the label boxes. The geometry tests
 * call wireGroupDrainReferenceGeometry directly, while the drawing tests paint on a
 * RecordingPaintDevice and read its operations back, often by index, so the expected values depend
 * on the paint order as well as on the positions. Two builders supply the shared input, a layout
 * and a twisted shield that fit together; changing a number in either one shifts the expected
 * points of several tests.
 */
#include "painters/wire_group_labels.h"

#include "painters/linear_dimension.h"
#include "rendering/drawing_paint.h"
#include "rendering/recording_paint_device.h"
#include "support/drawn_dimensions.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace veltrion {
namespace {

using Kind = RecordedOperation::Kind;

// A layout with a drain label above the drain lane (y 300) on both sides.
WireGroupVisualLayout drainedLayout(int groupIndex = 0) {
    WireGroupVisualLayout layout;
    layout.groupId = QStringLiteral("g");
    layout.groupIndex = groupIndex;
    layout.shieldType = GroupShieldType::foil;
    layout.bracketRectA = QRectF(QPointF(142, 200), QPointF(154, 268));
    layout.bracketRectB = QRectF(QPointF(746, 200), QPointF(758, 268));
    // The same heights as the bracket's top and bottom, so the two member ticks meet the ends of
    // the bracket's vertical line.
    layout.memberYs = {200, 268};
    layout.nameText = QStringLiteral("Pair 1");
    layout.nameLabelRectA = QRectF(120, 100, 44, 19);
    layout.nameLabelRectB = QRectF(736, 100, 44, 19);
    layout.drainText = QStringLiteral("Drain: 3");
    // Both drain boxes span y 125 to 143, so the references start at the centre height 134. Their
    // outer edges are x 125 at side A and x 165 + 615 = 780 at side B.
    layout.drainLabelRectA = QRectF(125, 125, 40, 18);
    layout.drainLabelRectB = QRectF(740, 125, 40, 18);
    layout.drainWireY = 300;
    return layout;
}

// The twist points sit at height 234, the middle of run rectangles from 210 to 258, and the shield
// ends lie on the rectangles' outer edges, x 160 and x 750. A test that wants a straight shield
// copies this one and clears followsTwist.
PreparedWireGroupShield twistedShield() {
    PreparedWireGroupShield shield;
    shield.groupId = QStringLiteral("g");
    shield.shieldType = GroupShieldType::foil;
    shield.runRectsA = {QRectF(QPointF(160, 210), QPointF(182, 258))};
    shield.runRectsB = {QRectF(QPointF(718, 210), QPointF(750, 258))};
    shield.followsTwist = true;
    shield.twistStartA = QPointF(180, 234);
    shield.shieldEndA = QPointF(160, 234);
    shield.twistStartB = QPointF(720, 234);
    shield.shieldEndB = QPointF(750, 234);
    return shield;
}

// Keeps the recorded order, which the callers rely on when they index the result or take its last
// entries. A line's path has two elements, its start and its end; pen and clip are dropped here.
std::vector<QLineF> linesOf(const std::vector<RecordedOperation>& operations) {
    std::vector<QLineF> lines;
    for (const RecordedOperation& op : operations) {
        if (op.kind == Kind::line) lines.emplace_back(op.path().elementAt(0), op.path().elementAt(1));
    }
    return lines;
}

// The first step away from the label is 8 + 6 * (index % 4): index 5 gives 8 + 6 * 1 = 14, and
// indices 0, 4 and 8 share 8. The left side subtracts the other way round because outwards there
// means towards smaller x.
TEST(DrainReference, StaggerByGroupIndex) {
    const std::pair<int, double> cases[] = {{0, 8}, {4, 8}, {8, 8}, {5, 14}, {2, 20}, {3, 26}};
    for (const auto& [index, stagger] : cases) {
        const auto geometry = wireGroupDrainReferenceGeometry(drainedLayout(index), nullptr);
        ASSERT_TRUE(geometry.has_value()) << index;
        EXPECT_EQ(geometry->right.polyline[1].x() - geometry->right.polyline[0].x(), stagger) << index;
        EXPECT_EQ(geometry->left.polyline[0].x() - geometry->left.polyline[1].x(), stagger) << index;
    }
}

// Group index 1 has a stagger of 14, so side A goes from x 125 to 111 and side B from 780 to 794.
// The marker then lies at 111 - 12 = 99 and 794 + 12 = 806, at height 300 - 8 = 292.
TEST(DrainReference, FromTheLabelsOuterEdgeDownToTheMarker) {
    const auto straight = wireGroupDrainReferenceGeometry(drainedLayout(1), nullptr);
    ASSERT_TRUE(straight.has_value());
    // Side A leaves the label's left edge at its centre height, side B its
    // right edge; the marker sits 8 above the drain lane, 12 further out.
    EXPECT_EQ(straight->left.polyline, (std::vector<QPointF>{{125, 134}, {111, 134}, {111, 292}, {99, 292}}));
    EXPECT_EQ(straight->left.markerCenter, QPointF(99, 292));
    EXPECT_FALSE(straight->left.shieldAnchor.has_value());
    EXPECT_EQ(straight->right.polyline, (std::vector<QPointF>{{780, 134}, {794, 134}, {794, 292}, {806, 292}}));

    // The twist points are still filled in here; followsTwist alone decides that they are ignored,
    // so the result equals the one without a shield.
    PreparedWireGroupShield straightShield = twistedShield();
    straightShield.followsTwist = false;
    EXPECT_EQ(wireGroupDrainReferenceGeometry(drainedLayout(1), &straightShield), straight);

    const PreparedWireGroupShield shield = twistedShield();
    const auto anchored = wireGroupDrainReferenceGeometry(drainedLayout(1), &shield);
    ASSERT_TRUE(anchored.has_value());
    // The four points of the plain reference plus the shield's end as a fifth. The size is
    // asserted before the last point is read.
    ASSERT_EQ(anchored->left.polyline.size(), 5u);
    EXPECT_EQ(anchored->left.shieldAnchor, QPointF(160, 234));
    EXPECT_EQ(anchored->left.polyline.back(), QPointF(160, 234));
    EXPECT_EQ(anchored->right.shieldAnchor, QPointF(750, 234));
    EXPECT_EQ(anchored->right.polyline.back(), QPointF(750, 234));

    // One missing input cancels the geometry of both sides: without side B's label there is none
    // for side A either, although its label is still set.
    WireGroupVisualLayout withoutDrain = drainedLayout();
    withoutDrain.drainLabelRectB.reset();
    EXPECT_FALSE(wireGroupDrainReferenceGeometry(withoutDrain, &shield).has_value());
    withoutDrain = drainedLayout();
    withoutDrain.drainWireY.reset();
    EXPECT_FALSE(wireGroupDrainReferenceGeometry(withoutDrain, nullptr).has_value());
}

TEST(DashedLine, DashesOfFourWithGapsOfThree) {
    struct Case {
        QPointF to;
        std::vector<QLineF> dashes;
    };
    const QPointF from(10, 20);
    // A dash and its gap take 7 units. Over 10 units the second dash starts at 7 and is cut to 3;
    // over exactly 7 it would start at the end, so it is left out. Equal end points give no dash,
    // and a line to the left runs its dashes leftwards.
    const Case cases[] = {
        {QPointF(20, 20), {QLineF(10, 20, 14, 20), QLineF(17, 20, 20, 20)}},
        {QPointF(10, 27), {QLineF(10, 20, 10, 24)}},
        {QPointF(10, 20), {}},
        {QPointF(4, 20), {QLineF(10, 20, 6, 20)}},
    };
    const QPen pen = strokePen(QColor(Qt::black), 1.2);
    for (const Case& c : cases) {
        RecordingPaintDevice device;
        QPainter painter(&device);
        drawDashedLine(painter, from, c.to, pen);
        painter.end();
        const std::vector<QLineF> lines = linesOf(device.operations());
        // A fatal check, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(lines.size(), c.dashes.size()) << c.to.x() << "," << c.to.y();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].p1().x(), c.dashes[i].p1().x(), 1e-9);
            EXPECT_NEAR(lines[i].p1().y(), c.dashes[i].p1().y(), 1e-9);
            EXPECT_NEAR(lines[i].p2().x(), c.dashes[i].p2().x(), 1e-9);
            EXPECT_NEAR(lines[i].p2().y(), c.dashes[i].p2().y(), 1e-9);
        }
    }
}

TEST(WireGroupGeometry, BracketsThenDrainReferences) {
    // All four drain fields are cleared, so no drain reference can mix its lines with the
    // bracket's.
    WireGroupVisualLayout plain = drainedLayout(0);
    plain.drainText.reset();
    plain.drainLabelRectA.reset();
    plain.drainLabelRectB.reset();
    plain.drainWireY.reset();
    RecordingPaintDevice device;
    QPainter painter(&device);
    drawWireGroupGeometry(painter, {plain}, {});
    painter.end();
    const auto ops = device.operations();
    // Only the bracket: two verticals and a tick per member on each side.
    EXPECT_EQ(linesOf(ops), (std::vector<QLineF>{QLineF(142, 200, 142, 268), QLineF(758, 200, 758, 268),
                                                 QLineF(142, 200, 154, 200), QLineF(746, 200, 758, 200),
                                                 QLineF(142, 268, 154, 268), QLineF(746, 268, 758, 268)}));
    // Runs over every operation, not just the lines, so anything else painted with another pen
    // would fail too.
    for (const RecordedOperation& op : ops) {
        EXPECT_EQ(op.pen().color(), QColor(0x60, 0x7D, 0x8B));
        EXPECT_EQ(op.pen().widthF(), 1.5);
    }

    RecordingPaintDevice withDrain;
    QPainter drainPainter(&withDrain);
    drawWireGroupGeometry(drainPainter, {drainedLayout(0)}, {twistedShield()});
    drainPainter.end();
    const auto drainOps = withDrain.operations();
    ASSERT_GT(drainOps.size(), 6u);
    // After the bracket: side A's solid stub from the label's edge.
    const RecordedOperation& stub = drainOps[6];
    EXPECT_EQ(stub.kind, Kind::line);
    EXPECT_EQ(QLineF(stub.path().elementAt(0), stub.path().elementAt(1)), QLineF(125, 134, 117, 134));
    EXPECT_EQ(stub.pen().widthF(), 1.2);
    // Each side ends with its marker: a circle of radius 2.8 and a
    // vertical tick through it.
    std::vector<QRectF> circles;
    for (const RecordedOperation& op : drainOps) {
        // A stroked path is taken for a marker circle; filled shapes without a pen are passed
        // over.
        if (op.kind == Kind::path && op.pen().style() != Qt::NoPen) circles.push_back(op.path().boundingRect());
    }
    ASSERT_EQ(circles.size(), 2u);
    // Side A's marker is at 117 - 12 = 105 and side B's at 780 + 8 + 12 = 800. Side A is painted
    // first.
    EXPECT_NEAR(circles[0].center().x(), 105, 1e-9);
    EXPECT_NEAR(circles[0].center().y(), 292, 1e-9);
    EXPECT_NEAR(circles[0].width(), 5.6, 1e-9);
    EXPECT_NEAR(circles[1].center().x(), 800, 1e-9);
    const std::vector<QLineF> lines = linesOf(drainOps);
    // The tick reaches 3.8 above and below the marker's centre at 292, and being last it shows
    // that side B's marker closes the drawing.
    EXPECT_EQ(lines.back(), QLineF(800, 288.2, 800, 295.8));
    // The dashed part runs on from the marker towards the shield's outer
    // end: its last dash starts 70 along that way.
    const QLineF lastDash = lines[lines.size() - 2];
    // This way is 50 across and 58 up, about 76.6 long. Dashes start at multiples of 7 from the
    // marker, so the last full one covers 70 to 74 and the next, at 77, would begin past the
    // anchor.
    const QLineF towardsAnchor(QPointF(800, 292), QPointF(750, 234));
    EXPECT_NEAR(QLineF(lastDash.p1(), towardsAnchor.pointAt(70 / towardsAnchor.length())).length(), 0, 1e-9);
    EXPECT_NEAR(QLineF(lastDash.p2(), towardsAnchor.pointAt(74 / towardsAnchor.length())).length(), 0, 1e-9);
}

// A dimension drawn over a drain reference (as the wires' dimensions are)
// crosses it in a gap: the reference reads as passing behind the line and
// the ticks, and no leader of it touches them; the reference loses no more
// than the gaps.
TEST(WireGroupGeometry, DrainReferencePassesBehindDimensionsDrawnOverIt) {
    struct Case {
        const char* what;
        LinearDimensionLayout dimension;
    };
    // The extension origins stay unset, so the dimension consists of its line, ticks and text.
    const auto dimension = [](QPointF start, QPointF end) {
        LinearDimensionLayout layout;
        layout.start = start;
        layout.end = end;
        layout.text = QStringLiteral("Breakout 40");
        return layout;
    };
    // Side A's reference runs down at x 117 from y 134 to 292, then out to
    // its marker at x 105.
    const Case cases[] = {
        {"line across the run", dimension(QPointF(100, 200), QPointF(140, 200))},
        {"line across the run, tick across the marker's way", dimension(QPointF(111, 286), QPointF(140, 286))},
    };
    // Adds up the lines whose part is owned by a drain reference, so the dimension's own lines
    // don't count. An operation may carry no part, hence the test before its owner is read.
    const auto drawnLength = [](const std::vector<RecordedOperation>& operations) {
        double length = 0;
        for (const RecordedOperation& op : operations) {
            if (op.kind == Kind::line && op.part && op.part->owner.startsWith(QLatin1String("drain of "))) {
                length += QLineF(op.path().elementAt(0), op.path().elementAt(1)).length();
            }
        }
        return length;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both variants paint the dimension after the reference; they differ only in whether the
        // reference is told about it beforehand. Group index 1 puts side A's run at x 125 - 14 =
        // 111 and its marker at x 99.
        const auto drawn = [&](bool gaps) {
            RecordingPaintDevice device;
            QPainter painter(&device);
            drawWireGroupGeometry(painter, {drainedLayout(1)}, {},
                                  gaps ? std::span<const LinearDimensionLayout>(&c.dimension, 1)
                                       : std::span<const LinearDimensionLayout>());
            drawLinearDimension(painter, c.dimension);
            painter.end();
            return device.operations();
        };
        const std::vector<RecordedOperation> without = drawn(false);
        const std::vector<RecordedOperation> with = drawn(true);
        // The control: without the gaps a crossing must be found, otherwise the empty result below
        // would prove nothing.
        EXPECT_FALSE(
            testing_support::leadersAcrossDimensions(testing_support::drawnDimensions(without), without).empty());
        const QStringList across = testing_support::leadersAcrossDimensions(testing_support::drawnDimensions(with), with);
        EXPECT_TRUE(across.empty()) << across.join(u'\n').toStdString();
        EXPECT_LT(drawnLength(with), drawnLength(without));
        // Bounds the loss, so that a reference dropped altogether, which also crosses nothing,
        // can't pass.
        EXPECT_GT(drawnLength(with), drawnLength(without) - 9);
    }
}

TEST(WireGroupLabels, NameAndDrainOnWhiteBackgrounds) {
    RecordingPaintDevice device;
    QPainter painter(&device);
    drawWireGroupLabels(painter, {drainedLayout()});
    painter.end();
    const auto ops = device.operations();
    std::vector<QRectF> backgrounds;
    for (const RecordedOperation& op : ops) {
        if (op.kind == Kind::rect) {
            backgrounds.push_back(op.rect);
            EXPECT_EQ(op.brush().color(), withOpacity(Qt::white, 0.94));
        }
    }
    // The name boxes of both sides come before the drain boxes, and the texts follow the same
    // order, so texts[0] is side A's name and texts[3] side B's drain text.
    EXPECT_EQ(backgrounds, (std::vector<QRectF>{QRectF(120, 100, 44, 19), QRectF(736, 100, 44, 19),
                                                QRectF(125, 125, 40, 18), QRectF(740, 125, 40, 18)}));
    EXPECT_EQ(device.texts(), (QStringList{QStringLiteral("Pair 1"), QStringLiteral("Pair 1"),
                                           QStringLiteral("Drain: 3"), QStringLiteral("Drain: 3")}));
    const auto texts = device.operations(Kind::text);
    const DrawingTextLayout name = wireGroupNameLabelPainter(QStringLiteral("Pair 1"));
    // The text starts 3 right of its box's left edge, 120 + 3 = 123 and 740 + 3 = 743. Its
    // baseline is measured from 2 below the box's top, 100 + 2 = 102.
    EXPECT_NEAR(texts[0].position.x(), 123, 1.0 / 64);
    EXPECT_NEAR(texts[0].position.y(), 102 + name.baseline(), 1.0 / 64);
    EXPECT_NEAR(texts[0].fontPixelSize, 11, 1e-9);
    EXPECT_NEAR(texts[3].position.x(), 743, 1.0 / 64);
    EXPECT_NEAR(texts[3].fontPixelSize, 10, 1e-9);
}

}  // namespace
}  // namespace veltrion
