// The covered-text checker: a drawn case of every kind of pair it reports,
// and the cases it must leave alone.
#include "support/text_overlaps.h"

#include "../models/project_fixtures.h"
#include "models/drawing_note.h"
#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "painters/cable_painter_fixtures.h"
#include "rendering/drawing_part.h"
#include "rendering/drawing_text.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <set>

namespace veltrion {
namespace {

using namespace testing_support;

// "Label" at (100, 100): its glyphs reach from about y 103 to 112.
void label(QPainter& canvas, const QString& owner = QStringLiteral("label"), QPointF topLeft = QPointF(100, 100)) {
    // The scope marks what is painted while it lives with this kind and owner; it ends with the
    // function, so whatever a case draws next is not part of the label.
    const DrawingPartScope part(canvas, DrawingPartKind::label, owner);
    DrawingTextLayout(QStringLiteral("Label"), DrawingTextStyle{.size = 12, .heightFactor = std::nullopt}).paint(canvas, topLeft);
}

// The pen is 1.5 wide, so the line covers 0.75 on either side of its path; the near-miss case
// above the glyphs depends on that width.
void stroke(QPainter& canvas, DrawingPartKind kind, const QString& owner, QLineF line) {
    const DrawingPartScope part(canvas, kind, owner);
    canvas.setPen(QPen(Qt::black, 1.5));
    canvas.drawLine(line);
}

void fill(QPainter& canvas, DrawingPartKind kind, const QString& owner, QRectF rect) {
    const DrawingPartScope part(canvas, kind, owner);
    // Without an outline the painted area is exactly the rectangle, so a case's coordinates say
    // what is covered.
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(Qt::yellow);
    canvas.drawRect(rect);
}

// Paints one case on a fresh recording and returns the overlaps that count against the drawing.
// Pairs that are reported as the user's own notes are filtered out here and would not show in a
// case's result.
std::vector<TextOverlap> overlapsOf(const std::function<void(QPainter&)>& paint) {
    RecordingPaintDevice device;
    {
        // The inner block destroys the painter, which ends painting, before the recording is read.
        QPainter canvas(&device);
        paint(canvas);
    }
    return drawingOverlaps(textOverlaps(device.operations()));
}

// A plate in the background colour under a text, as labels over wires get.
void plate(QPainter& canvas, const QString& owner, QRectF rect) {
    // The owner has to be that of the text on top for the plate to count as the text's own. Its
    // alpha of 240 out of 255 is not fully opaque, yet the cases expect it to hide a wire.
    const DrawingPartScope part(canvas, DrawingPartKind::label, owner);
    canvas.fillRect(rect, QColor(255, 255, 255, 240));
}

// At y 108 the line runs through the glyphs' span of 103 to 112, and it starts before the label
// and ends after it.
const QLineF throughLabel(90, 108, 160, 108);

// A band stroked along the label, of the label's own part (a sleeve over a
// wire, its label on it): opaque, or with a pattern that shows through.
void band(QPainter& canvas, double width, Qt::BrushStyle style) {
    const DrawingPartScope part(canvas, DrawingPartKind::label, QStringLiteral("label"));
    // The width decides what the band hides: 20 covers y 98 to 118 and so the glyphs' 103 to 112,
    // while 6 covers only 105 to 111.
    QPainterPath along(QPointF(95, 108));
    along.lineTo(145, 108);
    canvas.strokePath(along, QPen(QBrush(Qt::blue, style), width, Qt::SolidLine, Qt::RoundCap));
}

// One drawing and the single partner expected for its text. The name goes into the failure
// messages, since all cases run in one test.
struct Case {
    const char* name;
    std::function<void(QPainter&)> paint;
    const char* expectedOther;  // null: nothing is covered
};

// Runs each case through the same path of painting, recording and checking. Many cases come in
// pairs that differ in one thing, such as the owner, the order of painting or a width, so that a
// failure points at the rule concerned.
TEST(TextOverlapsTest, FindsEveryKindOfCoveredTextAndOnlyThose) {
    const std::vector<Case> cases = {
        {"a text on another text",
         [](QPainter& c) {
             // Both texts read \"Label\", so the expected result is the same whichever of them is
             // reported as covered; the pair must come out once, not once for each text.
             label(c);
             label(c, QStringLiteral("other"), QPointF(110, 104));
         },
         "text \"Label\""},
        {"a text on another part's wire",
         [](QPainter& c) {
             // The wire is painted before the text and belongs to w2, the text to w1: a different
             // owner is what makes this an overlap.
             stroke(c, DrawingPartKind::wire, QStringLiteral("w2"), throughLabel);
             label(c, QStringLiteral("w1"));
         },
         "wire w2"},
        {"a text on a dimension line", [](QPainter& c) {
             label(c);
             // Here the line comes after the text, the reverse of the wire case: both orders
             // count.
             stroke(c, DrawingPartKind::dimension, QStringLiteral("d1"), throughLabel);
         },
         "dimension d1"},
        {"a text under a connector drawn later",
         [](QPainter& c) {
             label(c);
             // The connector starts at x 120, so it covers only the end of the label; part of a
             // text is enough.
             fill(c, DrawingPartKind::connector, QStringLiteral("X1"), QRectF(120, 95, 40, 40));
         },
         "connector X1"},
        {"a text on a heat shrink",
         [](QPainter& c) {
             // The fill spans x 80 to 110 and y 104 to 108, so it meets just the first 10 units of
             // the label, within the height of its glyphs.
             fill(c, DrawingPartKind::heatShrink, QStringLiteral("hs"), QRectF(80, 104, 30, 4));
             label(c);
         },
         "heat shrink hs"},
        {"a text under a marker",
         [](QPainter& c) {
             label(c);
             fill(c, DrawingPartKind::marker, QStringLiteral("m1"), QRectF(95, 100, 10, 10));
         },
         "marker m1"},
        {"a text under another label's leader line",
         [](QPainter& c) {
             label(c);
             // The line is of the label kind, like the text, but has another owner: sharing a kind
             // does not exempt it.
             stroke(c, DrawingPartKind::label, QStringLiteral("drain"), QLineF(110, 80, 110, 130));
         },
         "label drain"},
        {"a wire's own label on the wire",
         [](QPainter& c) {
             // Same drawing as the case with wire w2 except for the owner: wire and text both
             // belong to w1, and that exempts them although their kinds differ.
             stroke(c, DrawingPartKind::wire, QStringLiteral("w1"), throughLabel);
             label(c, QStringLiteral("w1"));
         },
         nullptr},
        {"a text on an unmarked jacket fill",
         [](QPainter& c) {
             // No part scope is open here, so the fill is recorded without a part. It lies under
             // the whole label and still must not be reported.
             c.setBrush(Qt::gray);
             c.drawRect(QRectF(50, 50, 200, 100));
             label(c);
         },
         nullptr},
        {"a note the user placed on a wire",
         [](QPainter& c) {
             stroke(c, DrawingPartKind::wire, QStringLiteral("w1"), throughLabel);
             // The text, size and place are those of label(), but the kind is note. The wire's
             // scope closed when stroke() returned, so the two do not nest.
             const DrawingPartScope note(c, DrawingPartKind::note);
             DrawingTextLayout(QStringLiteral("Label"), DrawingTextStyle{.size = 12, .heightFactor = std::nullopt}).paint(c, QPointF(100, 100));
         },
         nullptr},
        {"a wire above the glyphs, inside the line box",
         [](QPainter& c) {
             // The stroke is 1.5 wide at y 101.2 and so covers 100.45 to 101.95, which is inside
             // the line box but clear of the glyphs.
             label(c);
             // The line box starts at 100, the glyphs below 103.
             stroke(c, DrawingPartKind::wire, QStringLiteral("w2"), QLineF(90, 101.2, 160, 101.2));
         },
         nullptr},
        {"a wire clipped away where the text is",
         [](QPainter& c) {
             // The clip leaves only x 90 to 95 of the wire visible, and the label starts at 100. A
             // check on the unclipped line would report it.
             c.setClipRect(QRectF(0, 0, 95, 400));
             stroke(c, DrawingPartKind::wire, QStringLiteral("w2"), throughLabel);
             // Clipping has to be off before the label is painted, or the text itself would be cut
             // and reported against the clip.
             c.setClipping(false);
             label(c);
         },
         nullptr},
        {"a text cut by a clip",
         [](QPainter& c) {
             // The label starts at x 100 and reaches past 115, so the clip cuts it. No other part
             // is involved, and the partner is named \"clip\".
             c.setClipRect(QRectF(0, 0, 115, 400));
             label(c);
         },
         "clip"},
        {"a text wholly inside its clip",
         [](QPainter& c) {
             // The counterpart of the case above: an active clip is no overlap as long as the text
             // lies inside it.
             c.setClipRect(QRectF(0, 0, 400, 400));
             label(c);
         },
         nullptr},
        {"a text on its own plate over a wire drawn before",
         [](QPainter& c) {
             // The order matters: wire, then plate, then text. The plate spans x 98 to 138 and y
             // 100 to 116, enough to hide the wire behind all the glyphs.
             stroke(c, DrawingPartKind::wire, QStringLiteral("w2"), throughLabel);
             plate(c, QStringLiteral("label"), QRectF(98, 100, 40, 16));
             label(c);
         },
         nullptr},
        {"a wire drawn over a text's plate",
         [](QPainter& c) {
             // The same three pieces with plate and wire swapped: a plate hides only what was
             // painted before it.
             plate(c, QStringLiteral("label"), QRectF(98, 100, 40, 16));
             stroke(c, DrawingPartKind::wire, QStringLiteral("w2"), throughLabel);
             label(c);
         },
         "wire w2"},
        {"a plate too small for the glyphs",
         [](QPainter& c) {
             stroke(c, DrawingPartKind::wire, QStringLiteral("w2"), throughLabel);
             // This plate ends at x 118, short of the label's end, so the wire still shows behind
             // the last glyphs.
             plate(c, QStringLiteral("label"), QRectF(98, 100, 20, 16));
             label(c);
         },
         "wire w2"},
        {"a text on its own opaque band over a wire drawn before",
         [](QPainter& c) {
             stroke(c, DrawingPartKind::wire, QStringLiteral("w2"), throughLabel);
             // Solid and 20 wide, the band acts as a plate although it is a stroked path and not a
             // filled rectangle.
             band(c, 20, Qt::SolidPattern);
             label(c);
         },
         nullptr},
        {"a band too narrow for the glyphs",
         [](QPainter& c) {
             stroke(c, DrawingPartKind::wire, QStringLiteral("w2"), throughLabel);
             // From y 105 to 111 the band hides the wire itself at 108 but not the full height of
             // the glyphs, and that does not count as a plate.
             band(c, 6, Qt::SolidPattern);
             label(c);
         },
         "wire w2"},
        {"a band that shows what lies under it",
         [](QPainter& c) {
             stroke(c, DrawingPartKind::wire, QStringLiteral("w2"), throughLabel);
             // The width is that of the band that hides the wire; only the brush differs. A dense
             // pattern leaves gaps, so the wire stays visible.
             band(c, 20, Qt::Dense4Pattern);
             label(c);
         },
         "wire w2"},
        {"texts side by side", [](QPainter& c) {
             label(c);
             label(c, QStringLiteral("other"), QPointF(160, 100));
         },
         nullptr},
    };
    for (const Case& test : cases) {
        const std::vector<TextOverlap> overlaps = overlapsOf(test.paint);
        if (test.expectedOther == nullptr) {
            EXPECT_TRUE(overlaps.empty()) << test.name << ":\n" << describeTextOverlaps(overlaps).toStdString();
            // Nothing is covered, so there is no first overlap to look at below.
            continue;
        }
        // A wrong count ends the whole test, leaving later cases unrun, because front() on an
        // empty vector is undefined.
        ASSERT_EQ(overlaps.size(), 1u) << test.name << ":\n" << describeTextOverlaps(overlaps).toStdString();
        EXPECT_EQ(overlaps.front().text, QStringLiteral("Label")) << test.name;
        EXPECT_EQ(overlaps.front().other, QString::fromUtf8(test.expectedOther)) << test.name;
    }
}

// The sheet's edge cuts a text that reaches beyond it; notes the user put
// on each other are reported apart from the drawing's own pairs.
TEST(TextOverlapsTest, ReportsTextsBeyondTheSheetAndNotesApart) {
    RecordingPaintDevice device;
    {
        QPainter canvas(&device);
        label(canvas);
        // The label starts at x 10, left of the sheet's edge at 20, while its height of 300 is
        // well inside; the first label lies wholly on the sheet.
        label(canvas, QStringLiteral("edge"), QPointF(10, 300));
        const auto note = [&](const QString& id, QPointF at) {
            const DrawingPartScope part(canvas, DrawingPartKind::note, id);
            DrawingTextLayout(QStringLiteral("Note"), DrawingTextStyle{.size = 12, .heightFactor = std::nullopt})
                .paint(canvas, at);
        };
        note(QStringLiteral("n1"), QPointF(300, 100));
        // Only 6 to the right and 2 below the first note, so their glyphs overlap.
        note(QStringLiteral("n2"), QPointF(306, 102));
    }
    // The sheet spans 20 to 520 both ways. One list of overlaps is then split by two filters, so
    // each pair must turn up on its proper side.
    const auto overlaps = textOverlaps(device.operations(), QRectF(20, 20, 500, 500));
    const auto drawing = drawingOverlaps(overlaps);
    ASSERT_EQ(drawing.size(), 1u) << describeTextOverlaps(drawing).toStdString();
    // Both labels read the same, so only the owner tells which one was cut.
    EXPECT_EQ(drawing.front().textOwner, QStringLiteral("edge"));
    EXPECT_EQ(drawing.front().other, QStringLiteral("sheet edge"));
    const auto notes = userNoteOverlaps(overlaps);
    ASSERT_EQ(notes.size(), 1u) << describeTextOverlaps(notes).toStdString();
    EXPECT_EQ(notes.front().other, QStringLiteral("text \"Note\""));
}

// The glyph box is the painted one: its top is the capitals' top, well
// below the line box's top.
TEST(TextOverlapsTest, MeasuresTheGlyphsNotTheLineBox) {
    RecordingPaintDevice device;
    {
        QPainter canvas(&device);
        label(canvas);
    }
    const auto texts = device.operations(RecordedOperation::Kind::text);
    ASSERT_EQ(texts.size(), 1u);
    // The ink rectangle is in the text's own coordinates; the transform brings it into the
    // device's, where it can be compared with the line box.
    const QRectF ink = texts.front().transform().mapRect(texts.front().inkRect);
    const QRectF line = texts.front().deviceBounds();
    EXPECT_GT(ink.top(), line.top() + 1);
    // \"Label\" has no descenders, so its ink ends above the bottom of the line box.
    EXPECT_LT(ink.bottom(), line.bottom());
    EXPECT_NEAR(ink.height(), 8.6, 1.0) << "the capital height of Noto Sans at 12";
}

// A real drawing comes out marked: every kind of part that checker tells
// apart is in the recording of a cable with sleeves, a splice and
// connectors.
TEST(TextOverlapsTest, TheCableDrawingMarksItsParts) {
    CablePainterValues values = shieldedTwistedPairWithHeatShrinksAndSplice();
    // The connector and the flag marker are added to the fixture so that their kinds occur in the
    // recording.
    values.sideA.connector = cableFixtureConnector(CableSide::a, 3, false);
    values.sideA.markers.push_back(CableEndMarker({.type = CableEndMarkerType::flag, .text = QStringLiteral("M1")}));
    const CablePainter painter(values);
    std::set<DrawingPartKind> kinds;
    for (const RecordedOperation& op : recordedCableParts(painter)) {
        // Operations painted outside any scope have no part and are skipped; reading the kind
        // without this check would be invalid.
        if (op.part) kinds.insert(op.part->kind);
    }
    for (const DrawingPartKind kind : {DrawingPartKind::wire, DrawingPartKind::dimension, DrawingPartKind::connector,
                                       DrawingPartKind::heatShrink, DrawingPartKind::marker, DrawingPartKind::splice,
                                       DrawingPartKind::label}) {
        EXPECT_TRUE(kinds.contains(kind)) << drawingPartKindName(kind).toStdString();
    }
}

// The sheet as composed comes out marked in every layer: the cable layer
// drawn afresh in place of its replay, the single wire, the notes (each a
// part of its own), the units note and the title block.
TEST(TextOverlapsTest, TheComposedSheetMarksEveryLayer) {
    auto project = fixtureProject({.singleWireCount = 1});
    // Both notes get the same anchor and text, so they land on one spot; the overlap check at the
    // end relies on it.
    for (const char* id : {"n1", "n2"}) {
        project->addDrawingNote(DrawingNote(QStringLiteral("R1"), {.id = QString::fromLatin1(id),
                                                                   .text = QStringLiteral("Crimp"),
                                                                   .anchorPositionMm = 100}));
    }
    // Wire parts are owned by the wire's id, so it is read from the project. front() needs the one
    // single wire asked for above.
    const QString singleWire = project->singleWires().front()->id();
    const auto ownersIn = [](const RecordedSheet& sheet) {
        // Kind and owner are kept as a pair, so a right owner under a wrong kind does not pass.
        std::set<std::pair<DrawingPartKind, QString>> owners;
        for (const RecordedOperation& op : sheet.operations) {
            if (op.part) owners.insert({op.part->kind, op.part->owner});
        }
        return owners;
    };
    const auto kindsIn = [](const RecordedSheet& sheet) {
        std::set<DrawingPartKind> kinds;
        for (const RecordedOperation& op : sheet.operations) {
            if (op.part) kinds.insert(op.part->kind);
        }
        return kinds;
    };

    const RecordedSheet printed =
        recordedSheet(createProjectDrawingPainter(*project, {.includeUnitsNote = true, .showDimensionLabels = true}));
    const auto printedOwners = ownersIn(printed);
    EXPECT_TRUE(printedOwners.contains({DrawingPartKind::wire, singleWire}));
    // The owner is the note's id with \"note \" in front, which keeps the two notes apart.
    EXPECT_TRUE(printedOwners.contains({DrawingPartKind::note, QStringLiteral("note n1")}));
    EXPECT_TRUE(printedOwners.contains({DrawingPartKind::note, QStringLiteral("note n2")}));
    EXPECT_TRUE(printedOwners.contains({DrawingPartKind::label, QStringLiteral("units note")}));
    EXPECT_TRUE(kindsIn(printed).contains(DrawingPartKind::dimension)) << "the cable layer's own parts";
    // Every text is recorded once: the cable layer's replay is left out.
    QStringList texts;
    for (const RecordedOperation& op : printed.operations) {
        if (op.kind == RecordedOperation::Kind::text && op.part && op.part->kind == DrawingPartKind::note) {
            texts << op.text;
        }
    }
    // One text for each of the two notes; a replay recorded as well would raise the count.
    EXPECT_EQ(texts.size(), 2);
    EXPECT_TRUE(printed.sheet.isValid());

    // Set before the next painters are created; the printed sheet above was recorded without it.
    project->showTitleBlock = true;
    const RecordedSheet shown =
        recordedSheet(createDrawingCompositionPainter(*project, {}, nullptr, QSizeF(1600, 1000)));
    EXPECT_TRUE(ownersIn(shown).contains({DrawingPartKind::label, QStringLiteral("title block")}));
    EXPECT_TRUE(ownersIn(shown).contains({DrawingPartKind::wire, singleWire}));
    // The two notes on one spot are the user's, reported apart.
    const auto overlaps = sheetTextOverlaps(createDrawingCompositionPainter(*project, {}, nullptr, QSizeF(1600, 1000)));
    EXPECT_FALSE(userNoteOverlaps(overlaps).empty());
    // Only pairs whose covered text is a note's \"Crimp\" fail here; the loop says nothing about
    // other pairs in the drawing.
    for (const TextOverlap& overlap : drawingOverlaps(overlaps)) {
        EXPECT_FALSE(overlap.text == QStringLiteral("Crimp")) << describeTextOverlap(overlap).toStdString();
    }
}

}  // namespace
}  // namespace veltrion
