/*
 * Checks how texts printed on a cable jacket are coloured, shortened, placed, dropped and painted.
 * Small factories build preset, exact or repeated markings, and prepareMarkings lays them out on
 * one shared jacket. The prepared markings then go through the visibility test, the removal under
 * sleeves or the drawing, which is recorded and read back. Expected text widths are measured with
 * the marking's own text style, so the tests do not depend on the widths of one particular font.
 * Other expected numbers follow from the jacket: it starts at x 250 and is drawn 500 wide, so with
 * a body length of 1000 one millimetre is half a unit.
 */
#include "painters/jacket_markings.h"

#include "models/cable_end.h"
#include "painters/painter_test_values.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <limits>

namespace veltrion {
namespace {

using PlacementMode = CableJacketMarkingPlacementMode;
using Position = CableJacketMarkingPosition;
using Orientation = CableJacketMarkingOrientation;

const QRectF R = jacket.outerRect;
const WireColor darkBlue(QStringLiteral("Dark blue"), {0xFF0D47A1});

// Overwrites any text in `options`, which is a copy. The three factories below set only what their
// placement needs and leave the rest at its defaults.
std::shared_ptr<CableJacketMarking> marking(const QString& text, CableJacketMarkingOptions options = {}) {
    options.text = text;
    return std::make_shared<CableJacketMarking>(options);
}

// Sets no placement mode and so relies on preset being the default, which the first preset test
// confirms.
std::shared_ptr<CableJacketMarking> preset(const QString& text, Position position,
                                           Orientation orientation = Orientation::horizontal) {
    return marking(text, {.position = position, .orientation = orientation});
}

std::shared_ptr<CableJacketMarking> exact(const QString& text, double positionMm,
                                          Orientation orientation = Orientation::horizontal) {
    return marking(text, {.placementMode = PlacementMode::exact, .positionMm = positionMm, .orientation = orientation});
}

// Positions are start, start + distance and so on up to the body length. Start 100 and distance
// 400 on a body of 1000 give 100, 500 and 900.
std::shared_ptr<CableJacketMarking> repeated(const QString& text, double start, double distance) {
    return marking(text, {.placementMode = PlacementMode::repeated, .repeatStartMm = start, .repeatDistanceMm = distance});
}

// Uses the shared jacket throughout. The dark blue default leads to white text with a dark
// outline, which the drawing test relies on.
std::vector<PreparedCableJacketMarking> prepareMarkings(const std::vector<std::shared_ptr<CableJacketMarking>>& markings,
                                                double bodyLength = 1000, const WireColor& color = darkBlue) {
    return prepareCableJacketMarkings(color, markings, jacket, bodyLength);
}

// The colour passed here is arbitrary, as only the width is used.
double width(const QString& text, double size) {
    return measureTextWidth(text, jacketMarkingTextStyle(0xFF000000, size));
}

// True if no surrogate stands alone: a high one must be followed directly by a low one, and the
// pair is then skipped together. A low one met by itself, or a high one at the very end, makes it
// false.
bool isWholeUtf16(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate()) return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

TEST(JacketMarkingColours, TextByAverageLuminanceWithTheMatchingOutline) {
    struct Case {
        WireColor color;
        ArgbColor text;
    };
    // Above an average luminance of 0.45 the text is black, otherwise white. A colour without any
    // values counts as dark.
    const Case cases[] = {
        {darkBlue, 0xFFFFFFFF},
        {basicWireColor(u"White"), 0xFF000000},
        {WireColor(QStringLiteral("Yellow"), {0xFFFFEB3B}), 0xFF000000},
        // Average of white (1) and black (0): 0.5, above 0.45.
        {WireColor(QStringLiteral("White / black"), {0xFFFFFFFF, 0xFF000000}), 0xFF000000},
        // Average of black and a mid grey stays dark.
        {WireColor(QStringLiteral("Black / grey"), {0xFF000000, 0xFF9E9E9E}), 0xFFFFFFFF},
        {WireColor(QStringLiteral("None"), {}), 0xFFFFFFFF},
    };
    for (const Case& c : cases) EXPECT_EQ(jacketMarkingTextColor(c.color), c.text) << c.color.name().toStdString();
    // The outline is the opposite of the text colour and partly transparent: white with alpha B3
    // around black, black with alpha DD around white.
    EXPECT_EQ(jacketMarkingOutlineColor(0xFF000000), 0xB3FFFFFFu);
    EXPECT_EQ(jacketMarkingOutlineColor(0xFFFFFFFF), 0xDD000000u);

    // The same colours have to arrive in a prepared marking.
    const auto prepared = prepareMarkings({preset(QStringLiteral("X"), Position::center)}, 1000, basicWireColor(u"White"));
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0].textColor, 0xFF000000u);
    EXPECT_EQ(prepared[0].outlineColor, 0xB3FFFFFFu);
}

TEST(JacketMarkingEllipsis, LongestPrefixThatFitsWithoutTrailingBlanks) {
    const QString text = QStringLiteral("CABLE 123 LONG TEXT");
    // A text exactly as wide as the limit still fits and comes back unchanged.
    EXPECT_EQ(ellipsizeJacketMarking(text, width(text, 14), 14), text);
    // Room for about seven characters, the ellipsis included. The result must stay within that
    // width and, without its last character, be a prefix of the text.
    const QString cut = ellipsizeJacketMarking(text, width(QStringLiteral("CABLE 1"), 14) + 1, 14);
    EXPECT_TRUE(cut.endsWith(ellipsis));
    EXPECT_LE(width(cut, 14), width(QStringLiteral("CABLE 1"), 14) + 1);
    EXPECT_TRUE(text.startsWith(cut.chopped(1)));
    // The blank before "123" is never kept in front of the ellipsis.
    const QString atBlank = ellipsizeJacketMarking(text, width(QStringLiteral("CABLE…"), 14), 14);
    EXPECT_EQ(atBlank, QStringLiteral("CABLE…"));
    // Not even the ellipsis fits into a width of 1, yet it is returned. Callers therefore cannot
    // rely on the result fitting a very small width.
    EXPECT_EQ(ellipsizeJacketMarking(text, 1, 14), ellipsis);
}

TEST(JacketMarkingEllipsis, NeverCutsInsideASurrogatePair) {
    // Mathematical bold capitals: every character is a surrogate pair.
    QString text;
    // Twelve characters starting at U+1D400, so 24 UTF-16 units. A cut counted in units could end
    // between the two halves of one.
    for (char32_t c = U'\U0001D400'; c < U'\U0001D400' + 12; ++c) text += QString::fromUcs4(&c, 1);
    const double full = width(text, 14);
    // Steps of a 37th of the full width put several limits inside each of the twelve characters,
    // not just at their edges.
    for (double maxWidth = 1; maxWidth < full; maxWidth += full / 37) {
        const QString cut = ellipsizeJacketMarking(text, maxWidth, 14);
        EXPECT_TRUE(cut.endsWith(ellipsis));
        EXPECT_TRUE(isWholeUtf16(cut)) << maxWidth;
        // The width limit holds except for the lone ellipsis, which is returned even where it is
        // too wide.
        EXPECT_TRUE(cut == ellipsis || width(cut, 14) <= maxWidth) << maxWidth;
    }
}

TEST(JacketMarkingPresets, SlotsRowsAndFontSizes) {
    const auto one = prepareMarkings({preset(QStringLiteral("MID"), Position::center)});
    ASSERT_EQ(one.size(), 1u);
    const PreparedCableJacketMarking& m = one[0];
    // The inner area runs from 266 to 734. Two gaps of 8 leave (468 - 16) / 3 = 150.667 for each
    // of three slots, so the middle one starts at 266 + 150.667 + 8 = 424.667.
    EXPECT_NEAR(m.slotRect.left(), 424.667, 1e-3);
    EXPECT_NEAR(m.slotRect.right(), 575.333, 1e-3);
    EXPECT_EQ(m.slotRect.top(), 146);
    EXPECT_EQ(m.slotRect.bottom(), 214);
    EXPECT_EQ(m.fontSize, 14);
    EXPECT_NEAR(m.textRect.center().x(), 500, 1e-9);
    EXPECT_NEAR(m.textRect.center().y(), 180, 1e-9);
    EXPECT_NEAR(m.textRect.width(), width(QStringLiteral("MID"), 14), 1e-9);
    EXPECT_DOUBLE_EQ(m.textRect.height(),
                     DrawingTextLayout(QStringLiteral("MID"), jacketMarkingTextStyle(m.textColor, 14)).height());
    EXPECT_EQ(m.placementMode, PlacementMode::preset);
    // Presets are placed by slot, so they have no position in millimetres.
    EXPECT_FALSE(m.physicalPositionMm.has_value());
    // The 1.4 wide outline adds 0.7 on either side of the text.
    EXPECT_NEAR(m.visualBounds().width(), m.textRect.width() + 1.4, 1e-9);

    // Three rows of 22.67: still size 14; ten rows of 6.8: size 7.
    std::vector<std::shared_ptr<CableJacketMarking>> three;
    // The slot's height of 68 is shared by its markings: 68 / 3 = 22.67 for three and 68 / 10 =
    // 6.8 for ten.
    for (int i = 0; i < 3; ++i) three.push_back(preset(QString::number(i), Position::nearSideB));
    const auto rows = prepareMarkings(three);
    EXPECT_EQ(rows.front().fontSize, 14);
    std::vector<std::shared_ptr<CableJacketMarking>> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(preset(QString::number(i), Position::nearSideA));
    const auto prepared = prepareMarkings(ten);
    // Checked first because front() needs an element. The number of markings that remain is left
    // open here.
    ASSERT_FALSE(prepared.empty());
    EXPECT_EQ(prepared.front().fontSize, 7);
}

TEST(JacketMarkingPresets, OrderIsNearSideACentreNearSideBThenPositioned) {
    // The input is deliberately out of order. Presets are sorted by slot, positioned ones keep
    // their input order behind them, and a text of blanks only is dropped. R stands at 100, 500
    // and 900, hence three times.
    const auto prepared = prepareMarkings({exact(QStringLiteral("E"), 500), preset(QStringLiteral("B"), Position::nearSideB),
                                   preset(QStringLiteral("A"), Position::nearSideA),
                                   repeated(QStringLiteral("R"), 100, 400), preset(QStringLiteral("C"), Position::center),
                                   preset(QStringLiteral("   "), Position::center)});
    QStringList texts;
    for (const auto& m : prepared) texts << m.text;
    EXPECT_EQ(texts, (QStringList{"A", "C", "B", "E", "R", "R", "R"}));
}

TEST(JacketMarkingPresets, ACentreMarkingTooCloseToSideAsIsDroppedWhenNoOffsetFitsItsSlot) {
    // Narrow letters fill the slot's width closely: the two boxes come
    // within 10 of each other.
    const QString longText(80, u'l');
    const auto prepared =
        prepareMarkings({preset(longText, Position::nearSideA), preset(longText, Position::center)});
    ASSERT_EQ(prepared.size(), 1u);
    ASSERT_GT(prepared[0].textRect.width(), 476.0 / 3 - 8 - 10 + 1.4);
    // Side A's slot is handled before the centre, so its marking stays and the later one gives
    // way.
    EXPECT_EQ(prepared[0].position, Position::nearSideA);
    EXPECT_TRUE(prepared[0].text.endsWith(ellipsis));
    // Level markings of one slot are kept apart by their rows, not tested
    // against each other.
    const auto sameSlot = prepareMarkings({preset(longText, Position::center), preset(longText, Position::center)});
    EXPECT_EQ(sameSlot.size(), 2u);
}

TEST(JacketMarkingPresets, ATurnedMarkingKeepsClearOfItsOwnSlotsRows) {
    // A turned text stands across the slot's rows: where it would cross a
    // level one of its slot it finds no other height and is left out, in
    // either order; alone in its slot, or beside a level one of another
    // slot, it stays.
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<CableJacketMarking>> markings;
        QStringList texts;
    };
    const std::vector<Case> cases{
        {"level first", {preset(QStringLiteral("LEVEL PRINT"), Position::center),
                         preset(QStringLiteral("TURNED"), Position::center, Orientation::clockwise90)},
         {"LEVEL PRINT"}},
        {"turned first", {preset(QStringLiteral("TURNED"), Position::center, Orientation::counterClockwise90),
                          preset(QStringLiteral("LEVEL PRINT"), Position::center)},
         {"TURNED"}},
        {"two slots", {preset(QStringLiteral("LEVEL PRINT"), Position::nearSideA),
                       preset(QStringLiteral("TURNED"), Position::center, Orientation::clockwise90)},
         {"LEVEL PRINT", "TURNED"}},
    };
    // In the first two cases the marking listed first stays, whichever way it is turned.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prepared = prepareMarkings(c.markings);
        QStringList texts;
        for (const auto& m : prepared) texts << m.text;
        EXPECT_EQ(texts, c.texts);
        for (std::size_t i = 0; i < prepared.size(); ++i) {
            for (std::size_t j = i + 1; j < prepared.size(); ++j) {
                EXPECT_FALSE(prepared[i].visualBounds().intersects(prepared[j].visualBounds()));
            }
        }
    }
}

TEST(JacketMarkingPositioned, ExactMarkingsAreEllipsizedByOrientation) {
    const QString longText = QStringLiteral("POSITIONED MARKING TEXT THAT IS LONG");
    // A level text is limited to the width of one preset slot, 150.667. A turned one runs across
    // the jacket and is limited by its height of 100 less the 1.4 outline, so 98.6.
    const auto prepared = prepareMarkings({exact(longText, 500), exact(longText, 200, Orientation::clockwise90)});
    ASSERT_EQ(prepared.size(), 2u);
    EXPECT_TRUE(prepared[0].text.endsWith(ellipsis));
    EXPECT_LE(prepared[0].textRect.width(), (476.0 / 3) - 8);
    // The lower limits, here and for the turned text, make sure that no more is cut off than
    // needed.
    EXPECT_GT(prepared[0].textRect.width(), 130);
    EXPECT_LE(prepared[1].textRect.width(), 98.6);
    EXPECT_GT(prepared[1].textRect.width(), 80);
    EXPECT_EQ(prepared[0].physicalPositionMm, 500);
    EXPECT_NEAR(prepared[0].textRect.center().x(), 500, 1e-9);
    // 200 of 1000 lies two fifths along the jacket: 250 + 0.4 × 500 / 2 × 1 would miss it, as the
    // share is 0.2 and the place 250 + 0.2 × 500 = 350.
    EXPECT_NEAR(prepared[1].textRect.center().x(), 350, 1e-9);
    // A positioned marking has the whole inner area as its slot, not a third of it.
    EXPECT_EQ(prepared[0].slotRect, QRectF(QPointF(266, 146), QPointF(734, 214)));
    // The turned marking's bounds stand upright.
    EXPECT_GT(prepared[1].visualBounds().height(), prepared[1].visualBounds().width());

    // Positions outside the body, beyond 1000 or below 0, are dropped rather than moved to the
    // nearest end.
    EXPECT_TRUE(prepareMarkings({exact(QStringLiteral("X"), 1000.5)}).empty());
    EXPECT_TRUE(prepareMarkings({exact(QStringLiteral("X"), -1)}).empty());
    // Without a jacket body only presets are drawn.
    EXPECT_EQ(prepareMarkings({exact(QStringLiteral("X"), 0), preset(QStringLiteral("P"), Position::center)}, 0).size(), 1u);
}

TEST(JacketMarkingPositioned, RepetitionsReachTheEndAndPushLaterOnesEvenWhenNotVisible) {
    const QString text = QStringLiteral("CABLE-XYZ");
    // Prints 100 mm apart are drawn 50 apart, so a text wider than 50 makes neighbours overlap.
    // Without that the lanes checked below would not be needed.
    ASSERT_GT(width(text, 14), 50);
    const auto prepared = prepareMarkings({repeated(text, 0, 100)});
    // Both ends count: 0, 100, ..., 1000.
    ASSERT_EQ(prepared.size(), 11u);
    const PreparedJacketCutouts cutouts{.cutouts = {}, .jacketRect = R};
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(prepared[i].instanceIndex, i);
        EXPECT_DOUBLE_EQ(*prepared[i].physicalPositionMm, 100.0 * i);
    }
    // The prints at both ends are centred on the jacket ends: not painted.
    EXPECT_FALSE(isCableJacketMarkingFullyVisible(cutouts, prepared[0], jacket, {}));
    EXPECT_FALSE(isCableJacketMarkingFullyVisible(cutouts, prepared[10], jacket, {}));
    EXPECT_TRUE(isCableJacketMarkingFullyVisible(cutouts, prepared[2], jacket, {}));
    // Yet the first still pushes the second up, and the third back to the axis.
    EXPECT_EQ(prepared[0].laneIndex, 0);
    EXPECT_EQ(prepared[1].laneIndex, 1);
    // Lane 1 lies above the jacket's axis at y 180.
    EXPECT_LT(prepared[1].textRect.center().y(), 180);
    EXPECT_EQ(prepared[2].laneIndex, 0);

    // 1001 repetitions: more than 500, none drawn.
    EXPECT_TRUE(prepareMarkings({repeated(text, 0, 1)}).empty());
}

TEST(JacketMarkingPositioned, ARepetitionWithinRoundingOfTheEndLandsOnIt) {
    // 0.1 × 3 falls short of 0.3 by rounding.
    const auto prepared = prepareMarkings({repeated(QStringLiteral("X"), 0, 0.1)}, 0.3);
    ASSERT_EQ(prepared.size(), 4u);
    // Compared exactly: the last print has to take the body length itself. The product 3 × 0.1 is
    // 0.30000000000000004 in doubles and would fail.
    EXPECT_EQ(*prepared[3].physicalPositionMm, 0.3);
}

TEST(JacketMarkingVisibility, AMarkingOverAWindowOrARoundedCornerIsNotPainted) {
    const auto prepared = prepareMarkings({exact(QStringLiteral("ABC"), 500)});
    ASSERT_EQ(prepared.size(), 1u);
    const PreparedJacketCutouts cutouts{.cutouts = {}, .jacketRect = R};
    // The window spans x 490 to 540 and the jacket's full height, so it cuts through the text
    // centred at 500.
    const PreparedJacketWindow window{.number = 1, .startOffsetMm = 480, .lengthMm = 100,
                                      .rect = QRectF(QPointF(490, 130), QPointF(540, 230))};
    EXPECT_TRUE(isCableJacketMarkingFullyVisible(cutouts, prepared[0], jacket, {}));
    EXPECT_FALSE(isCableJacketMarkingFullyVisible(cutouts, prepared[0], jacket, {window}));

    // The box starts 0.7 inside the jacket's corner, so with its outline it just touches both
    // edges. It lies within the outer rectangle but not within the rounded shape. Moved right to
    // 262, it is clear of the rounding.
    PreparedCableJacketMarking corner = prepared[0];
    corner.textRect = QRectF(250.7, 130.7, 20, 10);
    EXPECT_FALSE(isCableJacketMarkingFullyVisible(cutouts, corner, jacket, {}));
    corner.textRect = QRectF(262, 130.7, 20, 10);
    EXPECT_TRUE(isCableJacketMarkingFullyVisible(cutouts, corner, jacket, {}));

    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        drawCableJacketMarkings(painter, jacket, cutouts, prepared, {window});
    }
    // Drawing applies the same visibility test, so a hidden marking leaves no text behind.
    EXPECT_TRUE(device.texts().isEmpty());
}

// A sleeve laid over the jacket takes away every print it would cover even
// in part, so no print shows cut off at the sleeve's edge; prints beside it
// stay, touching its edge included.
TEST(JacketMarkingVisibility, AMarkingUnderACoveringBandIsDroppedWhole) {
    // Prints at 100, 300, 500, 700 and 900.
    const auto prepared = prepareMarkings({repeated(QStringLiteral("W1"), 100, 200)});
    ASSERT_EQ(prepared.size(), 5u);
    const QRectF second = prepared[1].visualBounds();
    const struct {
        const char* name;
        QRectF band;
        std::size_t kept;
    } cases[] = {
        {"over the second print", second.adjusted(-10, -20, 10, 20), 4},
        {"over its last unit only", QRectF(second.right() - 1, R.top() - 6, 40, R.height() + 12), 4},
        {"ending where it begins", QRectF(second.left() - 40, R.top() - 6, 40, R.height() + 12), 5},
        {"between two prints", QRectF(second.right() + 2, R.top() - 6, 4, R.height() + 12), 5},
        {"over the whole jacket", R.adjusted(-1, -6, 1, 6), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, because the function removes markings from the vector it is
        // given.
        std::vector<PreparedCableJacketMarking> markings = prepared;
        dropJacketMarkingsUnderBands(markings, std::vector<QRectF>{c.band});
        EXPECT_EQ(markings.size(), c.kept);
        for (const PreparedCableJacketMarking& kept : markings) {
            // The band is shrunk by 0.01 so that a print merely touching its edge, or off by
            // rounding, does not count as covered.
            EXPECT_FALSE(kept.visualBounds().intersects(c.band.adjusted(0.01, 0.01, -0.01, -0.01)));
        }
    }
}

TEST(JacketMarkingDrawing, OutlineUnderTheTextAndTurnedTextsRotated) {
    const auto prepared = prepareMarkings({preset(QStringLiteral("MID"), Position::center),
                                   exact(QStringLiteral("UP"), 200, Orientation::counterClockwise90)});
    ASSERT_EQ(prepared.size(), 2u);
    const PreparedJacketCutouts cutouts{.cutouts = {}, .jacketRect = R};
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        drawCableJacketMarkings(painter, jacket, cutouts, prepared, {});
    }
    std::vector<RecordedOperation> drawn;
    // Keeps only paths and texts; other recorded operations would shift the indices used below.
    for (const RecordedOperation& op : device.operations()) {
        if (op.kind == RecordedOperation::Kind::path || op.kind == RecordedOperation::Kind::text) drawn.push_back(op);
    }
    // An outline path followed by its text for each of the two markings. The outline has to come
    // first, or it would cover the letters.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].kind, RecordedOperation::Kind::path);
    EXPECT_EQ(drawn[0].pen().color(), QColor::fromRgba(0xDD000000));
    EXPECT_EQ(drawn[0].pen().widthF(), 1.4);
    EXPECT_EQ(drawn[0].pen().joinStyle(), Qt::RoundJoin);
    EXPECT_EQ(drawn[1].kind, RecordedOperation::Kind::text);
    EXPECT_EQ(drawn[1].text, QStringLiteral("MID"));
    EXPECT_EQ(drawn[1].pen().color(), QColor(Qt::white));
    // The text is painted under a clip.
    EXPECT_TRUE(drawn[1].clipEnabled());
    // Turned by -90 degrees about the text box's centre.
    EXPECT_EQ(drawn[3].text, QStringLiteral("UP"));
    // For a turn by -90 degrees the sine is -1, which QTransform holds in m12, with the opposite
    // sign in m21. The translation is the box's centre, so the text is drawn around the origin.
    const QTransform& t = drawn[3].transform();
    EXPECT_NEAR(t.m12(), -1, 1e-9);
    EXPECT_NEAR(t.m21(), 1, 1e-9);
    EXPECT_NEAR(t.dx(), prepared[1].textRect.center().x(), 1e-9);
    EXPECT_NEAR(t.dy(), prepared[1].textRect.center().y(), 1e-9);
}

}  // namespace
}  // namespace veltrion
