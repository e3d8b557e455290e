/*
 * Checks what the single wire painter draws, by recording its operations and reading their order,
 * pens, paths and texts. Most tests build a wire with prepared(), which fixes the terminations,
 * strip lengths and wire length, and pass it to paint(). Whether an end is attached is told twice,
 * once when preparing and once when painting, and some tests set only the second to see what
 * painting alone decides. The insulation's outline and colour are always operations 0 and 1, and
 * many checks rely on that.
 */
#include "painters/single_wire_painter.h"

#include "models/cable_end.h"
#include "models/single_wire.h"
#include "rendering/drawing_paint.h"
#include "painters/painter_recording.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>


namespace veltrion {
namespace {

using test::recordedDrawing;

using Kind = RecordedOperation::Kind;
using Type = TerminationType;

// The strip length is the only size that varies between ends, because it becomes a dimension text
// such as "Strip 6". Without a value the end has no strip length.
std::shared_ptr<WireEnd> end(Type type, std::optional<double> strip = std::nullopt) {
    return std::make_shared<WireEnd>(WireEndOptions{
        .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = type, .insulated = false}),
        .terminationLengthMm = 15,
        .stripLengthMm = strip,
        .tinningLengthMm = std::nullopt});
}

// Side A is a ring terminal stripped by 6 and side B a stripped end of 12, so the two strip texts
// differ and a missing one can be told by its side. The length of 1000 gives the text "1000".
PreparedSingleWire prepared(const WireColor& color, SingleWirePreparationOptions options = {},
                            const QString& label = QStringLiteral("W1")) {
    const SingleWire wire(color, label, end(Type::ringTerminal, 6), end(Type::stripped, 12), 1.5, 1000);
    return prepareSingleWire(wire, DrawingTextCatalog::none(), LengthDisplaySystem::metric, options);
}

// The flags here are independent of attachedA and attachedB in the preparation options; a test of
// a fully attached wire has to set both.
std::vector<RecordedOperation> paint(const PreparedSingleWire& wire, bool attachedA = false, bool attachedB = false) {
    return recordedDrawing([&](QPainter& p) { singleWirePainter.paint(p, wire, attachedA, attachedB); });
}

// count_if returns a signed count; the cast lets it be compared with unsigned literals and sizes.
std::size_t countOf(const std::vector<RecordedOperation>& operations, Kind kind) {
    return static_cast<std::size_t>(std::count_if(operations.begin(), operations.end(),
                                                  [&](const RecordedOperation& op) { return op.kind == kind; }));
}

TEST(SingleWirePainter, InsulationOutlineThenColourThenTerminationsLabelAndDimensions) {
    const PreparedSingleWire wire = prepared(basicWireColor(u"Red"));
    const auto operations = paint(wire);
    ASSERT_GE(operations.size(), 4u);
    EXPECT_EQ(operations[0].pen().color(), QColor::fromRgba(0xFF263238));
    // The outline is a wider stroke under the colour, not a path of its own: 2 more in width
    // leaves 1 showing on either side.
    EXPECT_EQ(operations[0].pen().widthF(), wire.strokeWidth + 2);
    EXPECT_EQ(operations[0].pen().capStyle(), Qt::RoundCap);
    EXPECT_EQ(operations[0].path().elementAt(0).x, wire.start.x());
    EXPECT_EQ(operations[0].path().elementAt(1).x, wire.end.x());
    EXPECT_EQ(operations[1].pen().color(), QColor::fromRgba(basicWireColor(u"Red").colors()[0]));
    EXPECT_EQ(operations[1].pen().widthF(), wire.strokeWidth);

    QStringList texts;
    for (const RecordedOperation& op : operations) {
        if (op.kind == Kind::text) texts << op.text;
    }
    // The order is part of the check: the wire's label, the length, then the strips of side A and
    // side B.
    EXPECT_EQ(texts, (QStringList{"W1", "1000", "Strip 6", "Strip 12"}));
    // Dimensions have no label background: nothing is filled after the label.
    const auto label = std::find_if(operations.begin(), operations.end(),
                                    [](const RecordedOperation& op) { return op.kind == Kind::text; });
    // The search starts at the label, so the filled shapes of the terminations, drawn earlier,
    // don't count.
    EXPECT_TRUE(std::none_of(label, operations.end(), [](const RecordedOperation& op) {
        return op.kind == Kind::rect || (op.kind == Kind::path && op.brush().style() != Qt::NoBrush);
    }));
}

TEST(SingleWirePainter, AttachedEndsStop36ShortAndDrawNoTermination) {
    const PreparedSingleWire free = prepared(basicWireColor(u"Red"));
    // Both steps are told that the ends are attached, as in real use of a wire whose two ends are
    // routed.
    const PreparedSingleWire attached = prepared(basicWireColor(u"Red"), {.attachedA = true, .attachedB = true});
    const auto operations = paint(attached, true, true);
    // The first 36 at each end are left to the connector route, which joins the insulation there.
    EXPECT_EQ(operations[0].path().elementAt(0).x, 36);
    EXPECT_DOUBLE_EQ(operations[0].path().elementAt(1).x, attached.end.x() - 36);
    // Insulation twice, the label, the length dimension: no termination.
    const auto freeOps = paint(free);
    EXPECT_LT(operations.size(), freeOps.size());
    const double l = attached.end.x();
    for (const RecordedOperation& op : operations) {
        // Texts are skipped and only the drawn shapes are held to the wire's span. The 1 of slack
        // allows for the width of strokes; a termination sticking out past an end would exceed it.
        if (op.kind == Kind::text) continue;
        EXPECT_GE(op.deviceBounds().left(), -1) << op.path().boundingRect().left();
        EXPECT_LE(op.deviceBounds().right(), l + 1);
    }
}

// The length dimension's extension lines end on the wire as drawn: at a
// free end on its conductor's end, at an attached end where the insulation
// stops for the route.
TEST(SingleWirePainter, LengthExtensionLinesEndWhereTheWireIsDrawn) {
    struct Case {
        bool attachedA;
        bool attachedB;
    };
    // All four combinations are tried, since each side must pick its own x without regard to the
    // other.
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.attachedA << c.attachedB);
        const PreparedSingleWire wire = prepared(basicWireColor(u"Red"), {.attachedA = c.attachedA, .attachedB = c.attachedB});
        const auto operations = paint(wire, c.attachedA, c.attachedB);
        const QPainterPath insulation = operations[0].path();
        // An attached side is read from the insulation actually recorded, not from a constant, so
        // the dimension and the wire can't drift apart. A free side A is measured from x 0, and a
        // free side B from the end of the length dimension.
        const double left = c.attachedA ? insulation.elementAt(0).x : 0;
        const double right = c.attachedB ? insulation.elementAt(1).x : wire.lengthDimension.end.x();
        // The length dimension's two extension lines come first among the
        // dimension's lines, each from the wire down to the line.
        std::vector<QRectF> verticals;
        for (const RecordedOperation& op : operations) {
            // Operations carry the drawing part they belong to, which keeps the lines of
            // terminations out. Stopping at two leaves out the dimension line, the ticks and the
            // strip dimensions that follow.
            if (op.kind != Kind::line || !op.part || op.part->kind != DrawingPartKind::dimension) continue;
            verticals.push_back(op.path().boundingRect());
            if (verticals.size() == 2) break;
        }
        ASSERT_EQ(verticals.size(), 2u);
        // A width of 0 proves that the line is vertical, so its left edge is its exact x. It has
        // to run from the wire's own y down to lineY with no gap.
        for (const auto& [extension, x] : {std::pair{verticals[0], left}, std::pair{verticals[1], right}}) {
            EXPECT_DOUBLE_EQ(extension.left(), x);
            EXPECT_DOUBLE_EQ(extension.width(), 0);
            EXPECT_DOUBLE_EQ(extension.top(), wire.start.y());
            EXPECT_DOUBLE_EQ(extension.bottom(), wire.lengthDimension.lineY);
        }
    }
}

TEST(SingleWirePainter, SeveralColoursRepeatAlongTheWire) {
    const WireColor greenYellow(QStringLiteral("Green / Yellow"), {0xFF2E7D32, 0xFFFFEB3B});
    const PreparedSingleWire wire = prepared(greenYellow);
    const auto operations = paint(wire);
    const QGradient* gradient = operations[1].pen().brush().gradient();
    ASSERT_NE(gradient, nullptr);
    // The spread only shows outside the start and end points, such as under the round caps, where
    // the pattern carries on in place of one flat colour.
    EXPECT_EQ(gradient->spread(), QGradient::RepeatSpread);
    const auto* linear = static_cast<const QLinearGradient*>(gradient);
    EXPECT_EQ(linear->start(), wire.start);
    EXPECT_EQ(linear->finalStop(), wire.end);
    const QGradientStops stops = gradient->stops();
    // The stops alternate between the two colours at even distances of 1/23. Stop 0 is green at 0
    // and stop 23 is yellow at 1, so a repeat goes on with green after yellow.
    ASSERT_EQ(stops.size(), 24);
    for (int k = 0; k < 24; ++k) {
        EXPECT_DOUBLE_EQ(stops[k].first, k / 23.0);
        EXPECT_EQ(toArgb(stops[k].second), greenYellow.colors()[k % 2]);
    }
}

TEST(SingleWirePainter, DimensionsFollowTheSettingAndAttachedSides) {
    const auto noDimensions = paint(prepared(basicWireColor(u"Red"), {.showDimensionLabels = false}));
    // The one text left is the wire's label, which doesn't depend on the dimension setting.
    EXPECT_EQ(countOf(noDimensions, Kind::text), 1u);
    // Prepared with both ends free but painted with side A attached: side A's
    // strip dimension is left out.
    QStringList texts;
    // The wire still holds side A's strip dimension here, so leaving it out is the work of
    // paint().
    for (const RecordedOperation& op : paint(prepared(basicWireColor(u"Red")), true, false)) {
        if (op.kind == Kind::text) texts << op.text;
    }
    EXPECT_EQ(texts, (QStringList{"W1", "1000", "Strip 12"}));
    // A blank label paints nothing.
    EXPECT_EQ(countOf(paint(prepared(basicWireColor(u"Red"), {.showDimensionLabels = false}, QStringLiteral("  "))),
                      Kind::text),
              0u);
}

// The boxes handed out for the wire's texts hold the glyphs paint() draws,
// one box per text, at either end attached or free.
TEST(SingleWirePainter, TextRectsHoldEveryTextPainted) {
    // The cases change how many texts there are: four with both ends free, three with side A
    // attached, one with the dimensions switched off.
    struct Case {
        bool showDimensions;
        bool attachedA;
        bool attachedB;
    };
    for (const Case& c : {Case{true, false, false}, Case{true, true, false}, Case{true, false, true},
                          Case{true, true, true}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.showDimensions << c.attachedA << c.attachedB);
        // The attached sides are left out of the preparation on purpose: singleWireTextRects has
        // to follow the same flags as paint() by itself.
        const PreparedSingleWire wire = prepared(basicWireColor(u"Red"), {.showDimensionLabels = c.showDimensions});
        const std::vector<QRectF> rects = singleWireTextRects(wire, c.attachedA, c.attachedB);
        std::vector<QRectF> glyphs;
        // The ink rectangle is in the text's own coordinates, so it is mapped through the
        // painter's transform before it can be compared with the boxes.
        for (const RecordedOperation& op : paint(wire, c.attachedA, c.attachedB))
            if (op.kind == Kind::text) glyphs.push_back(op.transform().mapRect(op.inkRect));
        ASSERT_EQ(rects.size(), glyphs.size());
        // Boxes and texts are matched by index, so both must come in the same order. Half a unit
        // of slack is allowed on every side.
        for (std::size_t i = 0; i < rects.size(); ++i)
            EXPECT_TRUE(rects[i].adjusted(-0.5, -0.5, 0.5, 0.5).contains(glyphs[i])) << i;
    }
}

TEST(SingleWirePainter, ADimensionIsExtensionsLineTicksAndText) {
    // The dimension is built by hand with round numbers, so that the expected shapes don't depend
    // on the preparation.
    const PreparedSingleWireDimension dimension{.start = QPointF(0, 0),
                                                .end = QPointF(100, 0),
                                                .text = QStringLiteral("100"),
                                                .lineY = 30,
                                                .labelRect = QRectF(40, 36, 20, 12),
                                                .bounds = QRectF(),
                                                .side = std::nullopt};
    const auto operations = recordedDrawing([&](QPainter& p) { singleWirePainter.paintDimension(p, dimension); });
    ASSERT_EQ(countOf(operations, Kind::line), 5u);
    // Operations 0 and 1 are the extension lines, 2 is the dimension line at y 30, 3 and 4 are the
    // ticks, and 5 is the text. The extension runs from the measured point at y 0 down to the
    // line.
    EXPECT_EQ(operations[0].path().boundingRect(), QRectF(0, 0, 0, 30));
    EXPECT_EQ(operations[2].path().boundingRect(), QRectF(0, 30, 100, 0));
    // A tick is 7 high and centred on the line: 30 - 3.5 = 26.5 to 33.5.
    EXPECT_EQ(operations[3].path().boundingRect(), QRectF(0, 26.5, 0, 7));
    EXPECT_EQ(operations[0].pen().color(), QColor::fromRgba(0xFF56616A));
    EXPECT_EQ(operations[0].pen().widthF(), 1);
    EXPECT_EQ(operations[5].kind, Kind::text);
    EXPECT_EQ(operations[5].text, QStringLiteral("100"));
}

TEST(SingleWirePainter, ARouteShowsTheFirstColourOverTheOutline) {
    const WireColor greenYellow(QStringLiteral("Green / Yellow"), {0xFF2E7D32, 0xFFFFEB3B});
    // A wire of two colours is needed here, since it would get a gradient along its body; the
    // route must use a plain first colour.
    const PreparedSingleWire wire = prepared(greenYellow);
    QPainterPath route(QPointF(0, 0));
    route.lineTo(-50, 40);
    const auto operations = recordedDrawing([&](QPainter& p) { singleWirePainter.paintConnectorRoute(p, wire, route); });
    // Exactly two operations: a route adds no termination, label or dimension.
    ASSERT_EQ(operations.size(), 2u);
    EXPECT_EQ(operations[0].pen().color(), QColor::fromRgba(0xFF263238));
    EXPECT_EQ(operations[0].pen().widthF(), wire.strokeWidth + 2);
    EXPECT_EQ(operations[1].pen().color(), QColor::fromRgba(0xFF2E7D32));
    EXPECT_EQ(operations[1].pen().capStyle(), Qt::RoundCap);
    // The route is stroked as handed in, without being shortened or resampled.
    EXPECT_EQ(operations[1].path(), route);
}

}  // namespace
}  // namespace veltrion
