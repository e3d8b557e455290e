/*
 * Checks how drawing notes become laid-out boxes with leaders and arrow heads, and how a layer
 * paints them over another drawing. prepareDrawingNotes filters the notes of one cable run and
 * turns millimetres into drawing units; DrawingNotePainter then paints the prepared notes above
 * the layer it wraps. Geometry is checked on the prepared values, painting through a
 * RecordingPaintDevice that keeps operations with their pen, brush and transform. A preview
 * notifier can replace the painted notes without changing the bounds. Many expected positions
 * follow from the shared kRawCable frame, so changing it moves them.
 */
#include "painters/drawing_note_painter.h"

#include "box_layer.h"
#include "models/drawing_note.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <bit>
#include <cmath>
#include <limits>

namespace veltrion {
namespace {

// The frame is 500 units wide and 100 high with its centre line at y 250, so u = 500 / length in
// millimetres. Offsets across the cable use the same u.
const QRectF kRawCable(QPointF(100, 200), QPointF(600, 300));  // u = 0.5 for 1000 mm

// The box offsets are measured from the anchor, not from the cable; the defaults 40 and -20 put
// the box to the right of the anchor and above it.
DrawingNote note(const QString& id, const QString& text, double position, double transverse, double boxX = 40,
                 double boxY = -20, const QString& run = QStringLiteral("run1")) {
    return DrawingNote(run, {.id = id,
                             .text = text,
                             .anchorPositionMm = position,
                             .anchorTransverseOffsetMm = transverse,
                             .textBoxOffsetXMm = boxX,
                             .textBoxOffsetYMm = boxY});
}

std::vector<QString> ids(const PreparedDrawingNotes& notes) {
    std::vector<QString> result;
    for (const auto& n : notes) result.push_back(n->noteId);
    return result;
}

TEST(DrawingNotePainterTest, PlacesAnchorAndBoxInMillimetresOfTheRawCable) {
    const std::vector<DrawingNote> notes{note("n1", "Crimp here", 200, -40), note("n2", "Start", 0, 0)};
    const auto prepared = prepareDrawingNotes(notes, "run1", kRawCable, 1000);
    ASSERT_EQ(prepared.size(), 2u);

    const PreparedDrawingNote& first = *prepared[0];
    // x is 100 + 200 × 0.5 = 200 and y is 250 - 40 × 0.5 = 230, so a negative transverse offset
    // lies above the centre line.
    EXPECT_EQ(first.anchor, QPointF(200, 230));
    // 40 and -20 mm from the anchor become 20 and -10 units: (200 + 20, 230 - 10).
    EXPECT_EQ(first.textBoxOrigin, QPointF(220, 220));
    EXPECT_EQ(first.boxRect.topLeft(), QPointF(220, 220));
    // The box adds 8 on the left and right of the text and 6 above and below; the centre checks
    // further down show that the split is even.
    EXPECT_NEAR(first.boxRect.width(), first.textPainter.width() + 16, 1e-9);
    EXPECT_NEAR(first.boxRect.height(), first.textPainter.height() + 12, 1e-9);
    EXPECT_NEAR(first.textPainter.height(), 15, 1e-9);  // one line of 12 × 1.25
    EXPECT_NEAR(first.textRect.center().x(), first.boxRect.center().x(), 1e-9);
    EXPECT_NEAR(first.textRect.center().y(), first.boxRect.center().y(), 1e-9);
    EXPECT_EQ(first.leaderEnd, first.anchor);
    EXPECT_EQ(first.arrowTip, first.anchor);
    // The leader leaves the box on its outline, toward the anchor.
    EXPECT_NEAR(first.leaderStart.x() == first.boxRect.left() || first.leaderStart.y() == first.boxRect.bottom(), 1,
                0);
    // Arrow base 9 back along the leader, 8 wide.
    const QPointF base = (first.arrowLeft + first.arrowRight) / 2;
    EXPECT_NEAR(std::hypot(base.x() - 200, base.y() - 230), 9, 1e-9);
    EXPECT_NEAR(std::hypot(first.arrowLeft.x() - first.arrowRight.x(), first.arrowLeft.y() - first.arrowRight.y()),
                8, 1e-9);
    // The bounds reach past the bare outline because a stroke is drawn to both sides of its path.
    EXPECT_TRUE(first.visualBounds.contains(first.boxRect.adjusted(-1, -1, 1, 1)));
    EXPECT_TRUE(first.visualBounds.contains(QRectF(199, 229, 2, 2).adjusted(-1, -1, 1, 1)));

    // At position 0 on the centre line: the side A end; the box above right.
    const PreparedDrawingNote& second = *prepared[1];
    EXPECT_EQ(second.anchor, QPointF(100, 250));
    EXPECT_EQ(second.textBoxOrigin, QPointF(120, 240));
}

TEST(DrawingNotePainterTest, LeavesOutInvalidNotesAndUnusableFrames) {
    const double inf = std::numeric_limits<double>::infinity();
    // A repeated id drops both of its notes, not just the second. A blank id, a blank text,
    // another run or an infinite position drops a note as well. The id " ok2" stays with its
    // leading space, so ids are checked for being blank but not trimmed.
    const std::vector<DrawingNote> notes{
        note("dup", "A", 10, 0),          note("ok1", "Valid", 10, 0), note("dup", "B", 20, 0),
        note("  ", "Blank id", 10, 0),    note("blank", "   ", 10, 0), note("other", "Other run", 10, 0, 40, -20, "run2"),
        note("inf", "Far", inf, 0),       note(" ok2", "Spaced id", 10, 0),
    };
    EXPECT_EQ(ids(prepareDrawingNotes(notes, "run1", kRawCable, 1000)), (std::vector<QString>{"ok1", " ok2"}));

    // The run id is compared exactly.
    EXPECT_TRUE(prepareDrawingNotes(notes, "run1 ", kRawCable, 1000).empty());
    EXPECT_TRUE(prepareDrawingNotes(notes, "  ", kRawCable, 1000).empty());
    EXPECT_TRUE(prepareDrawingNotes(notes, "run1", kRawCable, 0).empty());
    // NaN compares false with everything, so a plain length <= 0 check would let it through.
    EXPECT_TRUE(prepareDrawingNotes(notes, "run1", kRawCable, std::nan("")).empty());
    EXPECT_TRUE(prepareDrawingNotes(notes, "run1", QRectF(100, 200, 0, 100), 1000).empty());
    EXPECT_TRUE(prepareDrawingNotes(notes, "run1", QRectF(100, 200, 100, 0), 1000).empty());

    // Geometry that overflows is left out too (u = 5 here).
    const std::vector<DrawingNote> far{note("far", "Far", 1e308, 0), note("near", "Near", 10, 0)};
    // 1e308 × 5 exceeds the largest double, about 1.8e308, and becomes infinite although the
    // stored position is finite. Only that note is dropped; its neighbour stays.
    EXPECT_EQ(ids(prepareDrawingNotes(far, "run1", kRawCable, 100)), (std::vector<QString>{"near"}));
}

TEST(DrawingNotePainterTest, BoxEdgeTowardHandlesZeroComponents) {
    const QRectF box(0, 0, 100, 40);  // centre (50, 20)
    // The target is the centre itself, so there is no direction to follow; the middle of the
    // bottom edge is the fixed answer.
    EXPECT_EQ(boxEdgeToward(box, QPointF(50, 20)), QPointF(50, 40));
    EXPECT_EQ(boxEdgeToward(box, QPointF(50, 200)), QPointF(50, 40));
    EXPECT_EQ(boxEdgeToward(box, QPointF(-300, 20)), QPointF(0, 20));
    // The step from the centre is (100, 50). The half width allows a factor of 50 / 100 = 0.5, the
    // half height 20 / 50 = 0.4; the smaller one wins and gives (50 + 40, 20 + 20).
    EXPECT_EQ(boxEdgeToward(box, QPointF(150, 70)), QPointF(90, 40));
}

TEST(DrawingNotePainterTest, AnchorInTheBoxKeepsALeaderFromTheBottomEdge) {
    // Boxes placed relative to their own size, with the size of a one-line
    // box laid out first (u = 0.5, so millimetres are twice the units).
    const auto probe = prepareDrawingNotes(std::vector{note("p", "Mid", 0, 0, 0, 0)}, "run1", kRawCable, 1000);
    ASSERT_EQ(probe.size(), 1u);
    const QSizeF box = probe[0]->boxRect.size();
    // Takes the offset from the anchor to the box's top left corner in drawing units. The check
    // inside is an EXPECT because ASSERT needs a function that returns void.
    const auto placed = [&](double boxX, double boxY) {
        const auto notes =
            prepareDrawingNotes(std::vector{note("c", "Mid", 0, 0, boxX / 0.5, boxY / 0.5)}, "run1", kRawCable, 1000);
        EXPECT_EQ(notes.size(), 1u);
        return notes.front();
    };

    // Anchor at the box centre: the leader starts at the middle of the
    // bottom edge and runs up to the anchor, the arrow head pointing up.
    const auto centred = placed(-box.width() / 2, -box.height() / 2);
    EXPECT_NEAR(centred->leaderStart.x(), centred->anchor.x(), 1e-9);
    EXPECT_NEAR(centred->leaderStart.y(), centred->boxRect.bottom(), 1e-9);
    EXPECT_NEAR(centred->arrowLeft.y(), centred->anchor.y() + 9, 1e-9);
    EXPECT_NEAR(centred->arrowRight.y(), centred->anchor.y() + 9, 1e-9);

    // Anchor on the middle of the bottom edge: a leader of zero length,
    // the arrow head pointing straight down.
    const auto onEdge = placed(-box.width() / 2, -box.height());
    EXPECT_NEAR(onEdge->leaderStart.x(), onEdge->anchor.x(), 1e-9);
    EXPECT_NEAR(onEdge->leaderStart.y(), onEdge->anchor.y(), 1e-9);
    // The base lies 9 above the tip, the reverse of the centred case, although a leader of zero
    // length has no direction of its own.
    EXPECT_NEAR(onEdge->arrowLeft.y(), onEdge->anchor.y() - 9, 1e-6);
    EXPECT_NEAR(onEdge->arrowRight.y(), onEdge->anchor.y() - 9, 1e-6);
    EXPECT_NEAR(std::abs(onEdge->arrowLeft.x() - onEdge->arrowRight.x()), 8, 1e-6);
}

TEST(DrawingNotePainterTest, LongTextWrapsAtTheWidthLimit) {
    const QString text = QStringLiteral("Apply heat shrink sleeve after crimping and check the pull-out force "
                                        "of every contact before assembly");
    const auto prepared = prepareDrawingNotes(std::vector{note("long", text, 100, 0)}, "run1", kRawCable, 1000);
    ASSERT_EQ(prepared.size(), 1u);
    const PreparedDrawingNote& n = *prepared[0];
    EXPECT_GT(n.textPainter.lines().size(), 1u);
    // The limit of 240 applies to the text; the padding of 16 comes on top, so the box may reach
    // 256.
    EXPECT_LE(n.boxRect.width(), 240 + 16);
    EXPECT_NEAR(n.boxRect.height(), 15.0 * double(n.textPainter.lines().size()) + 12, 1e-9);
    // Lines are centred: each sits in the middle of the text width.
    RecordingPaintDevice device;
    {
        // The inner block destroys the painter, which ends the painting, before the recording is
        // read.
        QPainter painter(&device);
        n.textPainter.paint(painter, QPointF(0, 0));
    }
    const auto runs = device.operations(RecordedOperation::Kind::text);
    ASSERT_EQ(runs.size(), n.textPainter.lines().size());
    // In a text 200 wide, for example, a line of 150 starts at (200 - 150) / 2 = 25.
    for (std::size_t i = 0; i < runs.size(); ++i)
        EXPECT_NEAR(runs[i].position.x(), (n.textPainter.width() - n.textPainter.lines()[i].width()) / 2, 1e-6);
}

TEST(DrawingNotePainterTest, LayerPaintsBelowThenNotesInOrderWithTheirStyles) {
    const auto inner = std::make_shared<BoxLayer>(QRectF(100, 200, 500, 100));
    const auto prepared = prepareDrawingNotes(std::vector{note("n1", "Crimp here", 200, -40)}, "run1", kRawCable, 1000);
    const DrawingNotePainter layer(inner, prepared);
    EXPECT_EQ(layer.productionVisualBounds(), QRectF(100, 200, 500, 100).united(prepared[0]->visualBounds));
    EXPECT_EQ(layer.productionLogicalSize(), layer.productionVisualBounds().size());

    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        layer.paintProductionLogical(painter);
    }
    const auto& ops = device.operations();
    // Guards the fixed indices 0 to 4 below. The text is looked up by its kind instead.
    ASSERT_GE(ops.size(), 5u);
    EXPECT_EQ(ops[0].kind, RecordedOperation::Kind::rect);  // the layer below
    EXPECT_EQ(ops[1].brush().color(), argbColor(0xFFFDFEFE));  // box fill
    EXPECT_EQ(ops[2].pen().color(), argbColor(0xFF7B8790));    // box outline
    EXPECT_DOUBLE_EQ(ops[2].pen().widthF(), 1);
    EXPECT_EQ(ops[3].kind, RecordedOperation::Kind::line);   // leader
    EXPECT_EQ(ops[3].pen().color(), argbColor(0xFF455A64));
    EXPECT_DOUBLE_EQ(ops[3].pen().widthF(), 1.25);
    EXPECT_EQ(ops[4].brush().color(), argbColor(0xFF455A64));  // arrow head
    EXPECT_EQ(device.texts(), QStringList{"Crimp here"});
    const auto text = device.operations(RecordedOperation::Kind::text).front();
    EXPECT_NEAR(text.fontPixelSize, 12, 1e-9);

    // Fitted at most at 1.5 with padding 12; nothing without a viewport.
    device.clear();
    {
        QPainter painter(&device);
        layer.paint(painter, QSizeF(5000, 5000));
    }
    // (5000 - 24) / 500 would allow a factor of nearly 10, so the cap of 1.5 decides. m11 is the
    // horizontal scale.
    EXPECT_DOUBLE_EQ(device.operations().front().transform().m11(), 1.5);
    device.clear();
    {
        QPainter painter(&device);
        // Padding of 12 on both sides takes 24 from a width of 20, so no room is left although the
        // height would do.
        layer.paint(painter, QSizeF(20, 500));
    }
    EXPECT_TRUE(device.operations().empty());
}

TEST(DrawingNotePainterTest, PreviewIsPaintedButBoundsStayThoseOfThePreparedNotes) {
    const auto inner = std::make_shared<BoxLayer>(QRectF(100, 200, 500, 100));
    const auto prepared = prepareDrawingNotes(std::vector{note("n1", "Crimp here", 200, -40)}, "run1", kRawCable, 1000);
    // The dragged box starts at (200 + 400 × 0.5, 230 + 300 × 0.5) = (400, 380), below the inner
    // layer's bottom edge at 300. Bounds that followed the preview would grow, and the comparison
    // after setValue would fail.
    const auto dragged =
        prepareDrawingNotes(std::vector{note("n1", "Crimp here", 200, -40, 400, 300)}, "run1", kRawCable, 1000);
    auto preview = std::make_shared<DrawingNotePreviewNotifier>();
    int changes = 0;
    QObject::connect(preview.get(), &DrawingNotePreviewNotifier::changed, [&] { ++changes; });
    const DrawingNotePainter layer(inner, prepared, preview);
    EXPECT_EQ(layer.repaintNotifier(), preview.get());
    EXPECT_EQ(DrawingNotePainter(inner, prepared).repaintNotifier(), nullptr);
    const QRectF bounds = layer.productionVisualBounds();

    preview->setValue(dragged);
    EXPECT_EQ(changes, 1);
    // Addresses are compared: the painter must hand out the notifier's own notes, not an equal
    // copy.
    EXPECT_EQ(&layer.effectivePreparedNotes(), &*preview->value());
    EXPECT_EQ(layer.productionVisualBounds(), bounds);
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        layer.paintProductionLogical(painter);
    }
    const auto text = device.operations(RecordedOperation::Kind::text).front();
    // The recorded position is in the painter's local coordinates, so the recorded transform is
    // applied first. A single line fills the text width and therefore starts at the left of
    // textRect.
    EXPECT_NEAR(text.transform().map(text.position).x(), dragged[0]->textRect.left(), 1e-6);

    // An empty optional ends the preview, and the painter falls back to the notes it was built
    // with.
    preview->setValue(std::nullopt);
    EXPECT_EQ(&layer.effectivePreparedNotes(), &layer.preparedNotes());
}

TEST(DrawingNotePainterTest, RepaintsUnlessBelowNotesAndNotifierAreTheSameObjects) {
    const auto inner = std::make_shared<BoxLayer>(QRectF(0, 0, 100, 100));
    const auto notes = prepareDrawingNotes(std::vector{note("n1", "A", 10, 0)}, "run1", kRawCable, 1000);
    const auto again = prepareDrawingNotes(std::vector{note("n1", "A", 10, 0)}, "run1", kRawCable, 1000);
    const auto preview = std::make_shared<DrawingNotePreviewNotifier>();
    const DrawingNotePainter layer(inner, notes, preview);
    EXPECT_FALSE(DrawingNotePainter(inner, notes, preview).shouldRepaint(layer));
    EXPECT_TRUE(DrawingNotePainter(inner, again, preview).shouldRepaint(layer));  // equal, not the same
    EXPECT_TRUE(DrawingNotePainter(std::make_shared<BoxLayer>(QRectF(0, 0, 100, 100)), notes, preview)
                    .shouldRepaint(layer));
    EXPECT_TRUE(DrawingNotePainter(inner, notes).shouldRepaint(layer));
    EXPECT_TRUE(layer.shouldRepaint(*inner));
}

// The memoised note texts: keys that differ in one field each (the text,
// each style field a layout reads or keeps, the width) never share an
// entry, and each gives what a fresh layout gives, bit for bit.
TEST(DrawingNotePainterTest, MemoisedNoteTextsAreThoseOfFreshLayouts) {
    struct Key {
        const char* name;
        QString text;
        DrawingTextStyle style;
        double maxWidth;
    };
    DrawingTextStyle base;
    base.color = QColor(0xFF24313B);
    base.size = 12;
    base.weight = 500;
    base.heightFactor = 1.25;
    const QString text = QStringLiteral("Mark pairs with heat-shrink labels at 90 mm before crimping");
    // The changes are plain function pointers: with `with` a template over
    // each lambda's own type, GCC 12 stops with an internal compiler error
    // when inlining this table at -O1 and above.
    using Change = void (*)(DrawingTextStyle&);
    // Copies the base style and applies one change, so a key made this way differs from the base
    // in a single field.
    const auto with = [&base](Change change) {
        DrawingTextStyle changed = base;
        change(changed);
        return changed;
    };
    const std::vector<Key> keys{
        {"base", text, base, 240},
        {"text", text + QStringLiteral(" now"), base, 240},
        {"colour", text, with([](DrawingTextStyle& s) { s.color = QColor(0xFF24313C); }), 240},
        {"size", text, with([](DrawingTextStyle& s) { s.size = 12.5; }), 240},
        {"weight", text, with([](DrawingTextStyle& s) { s.weight = 700; }), 240},
        {"italic", text, with([](DrawingTextStyle& s) { s.italic = true; }), 240},
        {"letter spacing", text, with([](DrawingTextStyle& s) { s.letterSpacing = 0.3; }), 240},
        {"height factor", text, with([](DrawingTextStyle& s) { s.heightFactor = 1.5; }), 240},
        {"own line height", text, with([](DrawingTextStyle& s) { s.heightFactor.reset(); }), 240},
        {"unshaped", text, with([](DrawingTextStyle& s) { s.shaped = false; }), 240},
        {"width", text, base, 150},
    };
    // Compares bit patterns, since == treats 0.0 and -0.0 as equal and a NaN as unequal to itself.
    const auto bits = [](double value) { return std::bit_cast<quint64>(value); };
    // Holding the entries keeps them alive, so a new entry cannot reuse the address of a dropped
    // one and look shared.
    std::vector<std::shared_ptr<const CentredNoteText>> memoised;
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        const auto got = centredNoteText(key.text, key.style, key.maxWidth);
        ASSERT_TRUE(got);
        // Asking again with the same key must return the same object, not an equal one.
        EXPECT_EQ(centredNoteText(key.text, key.style, key.maxWidth), got);
        for (const auto& other : memoised) EXPECT_NE(other, got);
        memoised.push_back(got);
        const CentredNoteText fresh(key.text, key.style, key.maxWidth);
        EXPECT_EQ(bits(got->width()), bits(fresh.width()));
        EXPECT_EQ(bits(got->height()), bits(fresh.height()));
        ASSERT_EQ(got->lines().size(), fresh.lines().size());
        for (std::size_t i = 0; i < fresh.lines().size(); ++i) {
            EXPECT_EQ(got->lines()[i].text(), fresh.lines()[i].text());
            EXPECT_TRUE(got->lines()[i].style() == fresh.lines()[i].style());
            EXPECT_EQ(bits(got->lines()[i].width()), bits(fresh.lines()[i].width()));
            EXPECT_EQ(bits(got->lines()[i].height()), bits(fresh.lines()[i].height()));
            EXPECT_EQ(bits(got->lines()[i].baseline()), bits(fresh.lines()[i].baseline()));
        }
    }
}

}  // namespace
}  // namespace veltrion
