/*
 * Checks the cable cross-section painter: its page geometry, legend texts and rows, colours,
 * drawing order, repaint decision and the cutting of a tall page into slices. Small layouts come
 * from coreLayout and layoutWithCores and go through crossSectionPainterOf, after which geometry
 * and legend can be read without painting. Drawing tests pass the painter to paintRecorded and
 * then look up operations in the recorded list with filledWith, strokedWith and firstIndex, so
 * they depend on exact colours and pen widths. On Linux, slicing with extremely small heights is
 * tried first in a child process with a memory bound, and only then repeated in the test process.
 */
#include "painters/cable_cross_section_painter.h"

#include "cross_section/cable_cross_section_layout_engine.h"
#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"
#include "painters/cross_section_painter_fixtures.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/recording_paint_device.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace veltrion {
namespace {

using LegendKind = CableCrossSectionLegendEntryKind;
using Material = CableCrossSectionShieldMaterial;
using Op = RecordedOperation;
using testing_support::raisesArgumentError;

// Both catalogues are shared by the tests. The repaint test needs this: it passes the same German
// catalogue to two painters and expects no repaint, then swaps in the English one and expects one.
const DrawingTextCatalog german = DrawingTextCatalog::fromLocalizations(std::make_shared<AppLocalizationsDe>());
const DrawingTextCatalog english = DrawingTextCatalog::fromLocalizations(std::make_shared<AppLocalizationsEn>());

// Builds one core centred on `at`, with positions and radii in units where 1 is half the section
// square. Wire id, label and colour are set both on the inner core and on its layout, and the two
// must agree because either copy may be read. With a shield, its circle is 1.18 times the core
// radius: a core of 0.3 gets a shield circle of 0.354. Several colours make a multi-colour core.
CableCrossSectionCoreLayout coreLayout(const QString& label, std::vector<ArgbColor> colors = {0xFF000000},
                                       std::optional<Material> shield = std::nullopt, double radius = 0.1,
                                       CableCrossSectionPoint at = {}) {
    CableCrossSectionCoreLayout core;
    core.core.wireId = label;
    core.core.label = label;
    core.core.color = {QStringLiteral("c"), colors};
    if (shield) {
        core.core.shield = CableCrossSectionShield{*shield};
        core.shieldCircle = CableCrossSectionCircle{at, radius * 1.18};
    }
    core.wireId = label;
    core.label = label;
    core.circle = CableCrossSectionCircle{at, radius};
    core.color = core.core.color;
    return core;
}

// A layout of `count` cores labelled "Core 1", "Core 2", ...
std::shared_ptr<const CableCrossSectionLayout> layoutWithCores(int count, const QString& lastLabel = {}) {
    // A non-empty `lastLabel` replaces only the label of the final core, so a test can make one
    // text long while the others stay short. A count of 0 gives a layout without cores.
    auto layout = std::make_shared<CableCrossSectionLayout>();
    for (int i = 1; i <= count; ++i)
        layout->coreLayouts.push_back(
            coreLayout(i == count && !lastLabel.isEmpty() ? lastLabel : QStringLiteral("Core %1").arg(i)));
    layout->bounds = {-0.5, 0.5};
    return layout;
}

// The pointer is handed on, not the layout's content, so two painters made from the same pointer
// share one layout object. The repaint test relies on that. With the default catalogue the texts
// come out in English.
CableCrossSectionPainter crossSectionPainterOf(std::shared_ptr<const CableCrossSectionLayout> layout,
                                   CableCrossSectionPresentationLayout arrangement =
                                       CableCrossSectionPresentationLayout::horizontal,
                                   const DrawingTextCatalog& texts = DrawingTextCatalog::none()) {
    return CableCrossSectionPainter(std::move(layout), texts, {.presentationLayout = arrangement});
}

// Reduces the legend to its texts in legend order, so that a whole legend can be compared with one
// expected list; kinds and colours are checked separately.
std::vector<QString> entryTexts(const CableCrossSectionPainter& painter) {
    std::vector<QString> texts;
    for (const auto& entry : painter.legendEntries()) texts.push_back(entry.text);
    return texts;
}

TEST(CableCrossSectionPainterTest, PageGeometryOfBothArrangements) {
    const auto empty = std::make_shared<CableCrossSectionLayout>();
    const auto horizontal = crossSectionPainterOf(empty);
    EXPECT_TRUE(horizontal.legendEntries().empty());
    // An empty legend still takes 36, the space above its first row. In the horizontal arrangement
    // the body is then 496 high, and with 64 above and 60 below it the page comes to 620. The
    // section square takes the full body height.
    EXPECT_DOUBLE_EQ(horizontal.legendContentHeight(), 36);
    EXPECT_EQ(horizontal.productionLogicalSize(), QSizeF(1120, 620));
    EXPECT_EQ(horizontal.productionVisualBounds(), QRectF(0, 0, 1120, 620));
    EXPECT_EQ(horizontal.crossSectionBounds(), QRectF(26, 64, 496, 496));
    EXPECT_EQ(horizontal.legendBounds(), QRectF(586, 64, 510, 496));

    const auto vertical = crossSectionPainterOf(empty, CableCrossSectionPresentationLayout::vertical);
    // The vertical page stacks the parts: the section square of 450 from 64 to 514, a gap of 28,
    // the legend of 36 from 542 to 578, and 60 below, which gives 638. The square is centred in
    // the width of 720, hence its left edge at 135.
    EXPECT_EQ(vertical.productionLogicalSize(), QSizeF(720, 638));
    EXPECT_EQ(vertical.crossSectionBounds(), QRectF(QPointF(135, 64), QPointF(585, 514)));
    EXPECT_EQ(vertical.legendBounds(), QRectF(QPointF(24, 542), QPointF(696, 578)));

    // A legend taller than 430: the horizontal page grows, its section
    // square keeps 500 and is centred in the height.
    const auto tall = crossSectionPainterOf(layoutWithCores(40));
    EXPECT_EQ(tall.legendColumnCount(), 2);
    // 40 entries in two columns make 20 rows of 26, so the legend needs 36 + 520 = 556 and the
    // page 64 + 556 + 60 = 680. The section then starts at 64 + 28 = 92.
    EXPECT_DOUBLE_EQ(tall.legendContentHeight(), 36 + 20 * 26);
    EXPECT_DOUBLE_EQ(tall.pageHeight(), 124 + 556);
    EXPECT_EQ(tall.crossSectionBounds(), QRectF(24, 64 + (556 - 500) / 2.0, 500, 500));
}

TEST(CableCrossSectionPainterTest, LegendUsesTwoColumnsOnlyForManyShortTexts) {
    // One text of 33 characters is enough to bring a legend of 12 entries back to a single column,
    // since in half the width it could wrap. The case sits next to the same 12 entries with short
    // texts, so only the length can explain the difference.
    const QString longLabel = QStringLiteral("Core ") + QString(28, u'x');  // 33 characters
    struct Case {
        int cores;
        QString lastLabel;
        int columns;
    };
    // The first two cases pin the count at which the second column appears: 11 entries stay in one
    // column, 12 take two.
    for (const auto& c : std::vector<Case>{{11, {}, 1}, {12, {}, 2}, {12, longLabel, 1}}) {
        const auto painter = crossSectionPainterOf(layoutWithCores(c.cores, c.lastLabel));
        EXPECT_EQ(painter.legendColumnCount(), c.columns) << c.cores;
    }

    // Two columns of (510 − 28 − 12) / 2 = 235, rows of 26 from the legend top + 36.
    const auto painter = crossSectionPainterOf(layoutWithCores(13));
    // Entries fill row by row, not column by column: entry 1 stands to the right of entry 0 at 600
    // + 235 + 12 = 847. Entry 12 is alone in the seventh row, at 100 + 156 = 256, so an odd count
    // leaves the right cell empty and still takes a whole row.
    const auto& bounds = painter.legendEntryBounds();
    ASSERT_EQ(bounds.size(), 13u);
    EXPECT_EQ(bounds[0], QRectF(600, 100, 235, 26));
    EXPECT_EQ(bounds[1], QRectF(847, 100, 235, 26));
    EXPECT_EQ(bounds[12], QRectF(600, 100 + 6 * 26, 235, 26));
    EXPECT_EQ(painter.legendRowHeights().size(), 7u);
}

TEST(CableCrossSectionPainterTest, RowHeightsComeFromTheWrappedTextAtSize13) {
    auto layout = std::make_shared<CableCrossSectionLayout>();
    layout->coreLayouts.push_back(coreLayout(QStringLiteral("Core 1")));
    // The issue text is made long enough to need two lines in the single column, while the core's
    // text beside it needs one. One layout therefore shows both the minimum row height and a row
    // that grows.
    layout->issues.push_back({CableCrossSectionLayoutIssueCode::unknownGroupMember,
                              QStringLiteral("Group pair-with-a-very-long-identifier references unknown Wire "
                                             "wire-with-an-even-longer-identifier-than-the-group."),
                              QStringLiteral("w"), QStringLiteral("g")});
    const auto painter = crossSectionPainterOf(layout);
    DrawingTextStyle style;
    style.size = 13;
    // The line height is measured rather than written as a number because it depends on the font
    // of the machine. The style must match the legend's text size of 13, or the sum below would
    // not fit.
    const double line = DrawingTextLayout(QStringLiteral("x"), style).height();
    ASSERT_EQ(painter.legendRowHeights().size(), 2u);
    EXPECT_DOUBLE_EQ(painter.legendRowHeights()[0], 26);
    EXPECT_GT(painter.legendRowHeights()[1], 26);
    // A row is as high as its wrapped text plus 6, but at least 26. The next row starts where the
    // one above ends, so a wrong height here would shift the entries below it and the page height
    // as well.
    EXPECT_NEAR(painter.legendRowHeights()[1], 2 * line + 6, 1e-9);
    EXPECT_DOUBLE_EQ(painter.legendContentHeight(), 36 + 26 + 2 * line + 6);
    EXPECT_DOUBLE_EQ(painter.legendEntryBounds()[1].top(), 64 + 36 + 26);
}

TEST(CableCrossSectionPainterTest, WrappedTextBreaksAtSpacesAndInsideLongWords) {
    DrawingTextStyle style;
    style.size = 13;
    const QString words = QStringLiteral("Group g1 references unknown Wire w99 in a sentence long enough to wrap.");
    // Width 150 forces at least three lines, so there is a line with a break on both sides, not
    // just a first and a last one.
    const WrappedDrawingText wrapped(words, style, 150);
    ASSERT_GT(wrapped.lines().size(), 2u);
    QStringList lines;
    for (const auto& line : wrapped.lines()) {
        EXPECT_LE(line.width(), 150);
        EXPECT_FALSE(line.wasCut());
        lines.append(line.text());
    }
    // Joining with single spaces must give back the original sentence: a break replaces exactly
    // one space, and no word is lost, repeated or split when it fits on a line by itself.
    EXPECT_EQ(lines.join(u' '), words);
    EXPECT_DOUBLE_EQ(wrapped.height(), wrapped.lines().size() * wrapped.lines().front().height());

    // A word without spaces that is wider than the limit has to be broken between characters. Here
    // the pieces are joined with nothing between them, because such a break neither drops a
    // character nor adds a hyphen.
    const QString word(60, u'W');
    const WrappedDrawingText broken(word, style, 100);
    ASSERT_GT(broken.lines().size(), 1u);
    QString joined;
    for (const auto& line : broken.lines()) {
        EXPECT_LE(line.width(), 100);
        joined += line.text();
    }
    EXPECT_EQ(joined, word);

    // Empty text still yields one line with a height, so code that takes the first line or adds up
    // heights needs no special case for it.
    const WrappedDrawingText empty(QString(), style, 100);
    ASSERT_EQ(empty.lines().size(), 1u);
    EXPECT_GT(empty.height(), 0);
}

TEST(CableCrossSectionPainterTest, LegendListsEveryPartOfARealisticRun) {
    const auto layout = testing_support::realisticSectionLayout();
    const auto painter = crossSectionPainterOf(layout);
    // The order is part of the expectation: cores, overall shield, groups, drain wires, internal
    // elements, then layout issues. The index checks further down depend on it, for example 12 for
    // the overall shield and 16 for the first drain wire, so a new entry in the middle shifts
    // them.
    const std::vector<QString> expected{
        QStringLiteral("Core 1"), QStringLiteral("Core 2"), QStringLiteral("Core 3"), QStringLiteral("Core 4"),
        QStringLiteral("Core 5"), QStringLiteral("Core 6"), QStringLiteral("Core 7"), QStringLiteral("Core 8"),
        QStringLiteral("Core 9 \u2013 individual braid shield"), QStringLiteral("Core 10"),
        QStringLiteral("Core 11"), QStringLiteral("Core 12"),
        QStringLiteral("Overall shield \u2013 foil + braid shield"), QStringLiteral("Pair 1 \u2013 foil shield"),
        QStringLiteral("Pair 2 \u2013 braid shield"), QStringLiteral("Pair 3 \u2013 unshielded"),
        QStringLiteral("Pair 1: drain Core 11 \u2013 position not specified"),
        QStringLiteral("Pair 2: drain Core 12 \u2013 position not specified"),
        QStringLiteral("Filler 1 \u2013 schematic placement"),
        QStringLiteral("Strength member 2 \u2013 position not specified"),
        QStringLiteral("Filler 3 \u2013 schematic placement"),
        QStringLiteral("Layout issue: Group q1 references unknown Wire w99."),
        QStringLiteral("Layout issue: Group q1 references unknown Drain Wire w77.")};
    EXPECT_EQ(entryTexts(painter), expected);
    const auto& entries = painter.legendEntries();
    EXPECT_EQ(entries[0].kind, LegendKind::wire);
    ASSERT_TRUE(entries[0].color);
    EXPECT_EQ(entries[12].kind, LegendKind::shield);
    // A shield entry has no wire colour to show, whereas an internal element keeps its colour even
    // when its position is not specified, as entry 19 shows.
    EXPECT_FALSE(entries[12].color);
    EXPECT_EQ(entries[13].kind, LegendKind::group);
    EXPECT_EQ(entries[16].kind, LegendKind::drainWire);
    EXPECT_EQ(entries[19].kind, LegendKind::internalElement);
    EXPECT_TRUE(entries[19].color);
    EXPECT_EQ(entries[22].kind, LegendKind::issue);
    // There are 23 entries, well above the count for two columns, but the long texts keep the
    // legend in one.
    EXPECT_EQ(painter.legendColumnCount(), 1);

    // The same page in German: the labels are translated, the fixed words
    // of drain wires and issues are not.
    const auto germanTexts = entryTexts(crossSectionPainterOf(layout, CableCrossSectionPresentationLayout::horizontal, german));
    // Only the parts that the catalogue knows change: the core label and the shield word are
    // German, the word "individual" between them stays. Group labels such as "Pair 3" are kept as
    // given.
    EXPECT_EQ(germanTexts[8], QStringLiteral("Ader 9 \u2013 individual Geflechtschirm"));
    EXPECT_EQ(germanTexts[12], QStringLiteral("Gesamtschirm \u2013 Folien- und Geflechtschirm"));
    EXPECT_EQ(germanTexts[15], QStringLiteral("Pair 3 \u2013 ungeschirmt"));
    EXPECT_EQ(germanTexts[19], QStringLiteral("Zugelement 2 \u2013 Position nicht angegeben"));
    EXPECT_EQ(germanTexts[20], QStringLiteral("Füllelement 3 \u2013 schematische Anordnung"));
    EXPECT_EQ(germanTexts[16], QStringLiteral("Pair 1: drain Core 11 \u2013 position not specified"));
}

TEST(CableCrossSectionPainterTest, TranslatesLabelsAndShieldWords) {
    struct Case {
        QString label;
        QString english;
        QString german;
    };
    // A label is translated only when it is a known word alone or a known word followed by a
    // number. "Core " without a number, "Fillers 2" and "Strength members" merely begin alike and
    // must come back unchanged, so that a user's own label is not half translated.
    const std::vector<Case> cases{
        {QStringLiteral("Core 7"), QStringLiteral("Core 7"), QStringLiteral("Ader 7")},
        {QStringLiteral("Core "), QStringLiteral("Core "), QStringLiteral("Core ")},
        {QStringLiteral("Filler 2"), QStringLiteral("Filler 2"), QStringLiteral("Füllelement 2")},
        {QStringLiteral("Filler"), QStringLiteral("Filler"), QStringLiteral("Füllelement")},
        {QStringLiteral("Fillers 2"), QStringLiteral("Fillers 2"), QStringLiteral("Fillers 2")},
        {QStringLiteral("Strength member 3"), QStringLiteral("Strength member 3"), QStringLiteral("Zugelement 3")},
        {QStringLiteral("Strength members"), QStringLiteral("Strength members"), QStringLiteral("Strength members")},
        {QStringLiteral("Drain"), QStringLiteral("Drain"), QStringLiteral("Drain")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CableCrossSectionPainter::drawingLabel(c.label, english), c.english);
        EXPECT_EQ(CableCrossSectionPainter::drawingLabel(c.label, german), c.german);
    }
    EXPECT_EQ(CableCrossSectionPainter::shieldLabel(Material::braid, english), QStringLiteral("braid shield"));
    // Without a catalogue the shield words fall back to the same English text that the English
    // catalogue gives.
    EXPECT_EQ(CableCrossSectionPainter::shieldLabel(Material::braid, DrawingTextCatalog::none()),
              QStringLiteral("braid shield"));
    EXPECT_EQ(CableCrossSectionPainter::shieldLabel(Material::braid, german), QStringLiteral("Geflechtschirm"));
    EXPECT_EQ(CableCrossSectionPainter::shieldLabel(Material::foil, english), QStringLiteral("foil shield"));
    EXPECT_EQ(CableCrossSectionPainter::shieldLabel(Material::foilAndBraid, english),
              QStringLiteral("foil + braid shield"));
}

TEST(CableCrossSectionPainterTest, DrainWireWithoutACoreIsListedByItsId) {
    auto layout = std::make_shared<CableCrossSectionLayout>();
    CableCrossSectionGroupLayout group;
    group.id = QStringLiteral("g");
    group.label = QStringLiteral("Pair 1");
    // No core in this layout carries the id "dw-9", so there is no label to look up and the id
    // itself has to appear in the legend. Without this fallback the drain wire could not be told
    // apart.
    group.drainWireId = QStringLiteral("dw-9");
    layout->groupLayouts.push_back(group);
    EXPECT_EQ(entryTexts(crossSectionPainterOf(layout)),
              (std::vector<QString>{QStringLiteral("Pair 1 \u2013 unshielded"),
                                    QStringLiteral("Pair 1: drain dw-9 \u2013 position not specified")}));
}

TEST(CableCrossSectionPainterTest, ContrastingTextColourFollowsRelativeLuminance) {
    struct Case {
        std::vector<ArgbColor> values;
        QColor expected;
    };
    // Black text goes on light colours and white on dark ones, judged by linear luminance and not
    // by the raw channel values: mid grey has half the channel value but a luminance of only
    // 0.216, so it gets white. Several colours are averaged: blue at 0.072 and yellow at 0.928
    // give 0.5 and thus black. No colour at all gives black.
    const std::vector<Case> cases{
        {{}, Qt::black},
        {{0xFF000000}, Qt::white},
        {{0xFFFFFFFF}, Qt::black},
        {{0xFFFFFF00}, Qt::black},
        {{0xFF0000FF}, Qt::white},
        {{0xFF808080}, Qt::white},  // luminance 0.216
        {{0xFF000000, 0xFFFFFFFF}, Qt::black},  // mean 0.5
        {{0xFF0000FF, 0xFFFFFF00}, Qt::black},  // mean 0.5
        {{0xFF008000, 0xFFFF0000}, Qt::white},  // mean 0.18
    };
    for (const auto& c : cases)
        EXPECT_EQ(CableCrossSectionPainter::contrastingColor({QStringLiteral("x"), c.values}), c.expected)
            << c.values.size();
}

// Paints the page in its own coordinates, without fitting it to a viewport, so recorded positions
// can be compared directly with the painter's bounds. The painter is ended before the list is
// read. The device belongs to the caller, who can also ask it for the drawn texts.
std::vector<Op> paintRecorded(const CableCrossSectionPainter& painter, RecordingPaintDevice& device) {
    QPainter canvas(&device);
    painter.paintProductionLogical(canvas);
    canvas.end();
    return device.operations();
}

// The brush style is tested as well as the colour, because an operation without a fill still
// reports a brush colour, black by default, and would otherwise match a search for black.
bool filledWith(const Op& op, std::uint32_t argb) {
    return op.brush().style() == Qt::SolidPattern && toArgb(op.brush().color()) == argb;
}
// An absent pen also has a colour and a width, so its style is checked first. The width is
// compared with a small tolerance since values such as 0.825 are results of floating-point
// arithmetic.
bool strokedWith(const Op& op, std::uint32_t argb, double width) {
    return op.pen().style() != Qt::NoPen && toArgb(op.pen().color()) == argb && std::abs(op.pen().widthF() - width) < 1e-9;
}

// Returns the size of the list when nothing matches, so the result has to be compared with
// `ops.size()` before it is used as an index. `from` lets a search skip earlier operations of the
// same colour.
std::size_t firstIndex(const std::vector<Op>& ops, const std::function<bool(const Op&)>& test, std::size_t from = 0) {
    for (std::size_t i = from; i < ops.size(); ++i)
        if (test(ops[i])) return i;
    return ops.size();
}

TEST(CableCrossSectionPainterTest, PaintsTitleSectionLegendAndNoticeInOrderWithTheirColours) {
    auto layout = std::make_shared<CableCrossSectionLayout>();
    layout->label = QStringLiteral("W-12");
    layout->outerJacket.color = {QStringLiteral("Grey"), {0xFF808080}};
    // The circles are nested, 0.9 for the overall shield and 0.8 for the inner jacket, with the
    // bundle inside, so the drawing has to go from the outside in; a later circle would cover an
    // earlier smaller one.
    layout->overallShieldCircle = CableCrossSectionCircle{{0, 0}, 0.9};
    layout->overallShield = CableCrossSectionShield{Material::foil};
    layout->innerJacketCircle = CableCrossSectionCircle{{0, 0}, 0.8};
    layout->innerJacket = CableCrossSectionJacket{{QStringLiteral("White"), {0xFFFFFFFF}}};
    layout->bounds = {-0.7, 0.7};
    // Radius 0.3 makes the core 0.3 × 496 = 148.8 wide, enough for its label to be drawn inside
    // it.
    layout->coreLayouts.push_back(coreLayout(QStringLiteral("Core 1"), {0xFF000000}, Material::braid, 0.3));
    CableCrossSectionInternalElementLayout filler;
    filler.label = QStringLiteral("Filler 1");
    filler.color = {QStringLiteral("Grey"), {0xFF808080}};
    filler.placement = CableCrossSectionInternalElementPlacement::schematic;
    filler.circle = CableCrossSectionCircle{{0.5, 0}, 0.05};
    layout->internalElementLayouts.push_back(filler);
    const auto painter = crossSectionPainterOf(layout);

    RecordingPaintDevice device(QSize(1200, 700));
    const auto ops = paintRecorded(painter, device);
    const QStringList texts = device.texts();
    ASSERT_GE(texts.size(), 4);
    EXPECT_EQ(texts.first(), QStringLiteral("W-12"));
    EXPECT_EQ(texts.last(), QStringLiteral("Schematic \u2013 not to scale"));
    EXPECT_TRUE(texts.contains(QStringLiteral("1")));  // the label inside the large core
    EXPECT_TRUE(texts.contains(QStringLiteral("Legend")));

    const auto title = firstIndex(ops, [](const Op& op) { return op.kind == Op::Kind::text; });
    const auto title2 = ops[title];
    EXPECT_EQ(toArgb(title2.pen().color()), 0xFF182433u);
    EXPECT_TRUE(title2.font.bold());
    // The filler has the same grey as the jacket. The search still finds the jacket because it
    // takes the first match and the jacket is painted before the filler.
    const auto jacketFill = firstIndex(ops, [](const Op& op) { return filledWith(op, 0xFF808080); });
    const auto jacketLine = firstIndex(ops, [](const Op& op) { return strokedWith(op, 0xFF263238, 3); });
    const auto foil = firstIndex(ops, [](const Op& op) { return filledWith(op, 0x407B8791); });
    const auto shieldLine = firstIndex(ops, [](const Op& op) { return strokedWith(op, 0xFF58636D, 3); });
    const auto innerLine = firstIndex(ops, [](const Op& op) { return strokedWith(op, 0xFF263238, 2); });
    const auto bundle = firstIndex(ops, [](const Op& op) { return filledWith(op, 0xFFF8F9FA); });
    const auto fillerLine = firstIndex(ops, [](const Op& op) { return strokedWith(op, 0xFF455A64, 2); });
    const auto coreShield = firstIndex(ops, [](const Op& op) { return strokedWith(op, 0xFF58636D, 1.5); });
    const auto hatch = firstIndex(ops, [](const Op& op) { return strokedWith(op, 0xA04B565F, 0.825); });
    const auto coreLine = firstIndex(ops, [](const Op& op) { return strokedWith(op, 0xFF263238, 1.4); });
    const auto conductor = firstIndex(ops, [](const Op& op) { return filledWith(op, 0xFFB88A35); });
    const auto legendBox = firstIndex(ops, [](const Op& op) { return filledWith(op, 0xFFF4F6F8); });
    // Later parts are painted over earlier ones, so this sequence decides what stays visible:
    // jacket, foil and shield line, inner jacket, bundle, filler, then the core with its shield
    // and hatch below its own outline and conductor. The legend box comes after the whole section.
    const std::vector<std::size_t> order{title,     jacketFill, jacketLine, foil,      shieldLine,
                                         innerLine, bundle,     fillerLine, coreShield, hatch,
                                         coreLine,  conductor,  legendBox};
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        ASSERT_LT(order[i], ops.size()) << i;
        EXPECT_LT(order[i], order[i + 1]) << i;
    }
    // The hatch is clipped to the shield circle, and the clip is gone for the core.
    EXPECT_TRUE(ops[hatch].clipEnabled());
    // The clip is as wide as the shield circle: 0.3 × 1.18 × 496 is about 175.6. The tolerance
    // leaves room for the path's curve approximation. A clip left in place would also cut what is
    // drawn after the hatch.
    EXPECT_NEAR(ops[hatch].clipPath().boundingRect().width(), 0.3 * 1.18 * 496, 0.5);
    EXPECT_FALSE(ops[coreLine].clipEnabled());
    EXPECT_TRUE(strokedWith(ops[legendBox], 0xFFCCD3D9, 1.0));

    // The core's label: bold, white on black, over a white glow.
    const auto label = firstIndex(ops, [](const Op& op) { return op.kind == Op::Kind::text && op.text == "1"; });
    EXPECT_TRUE(ops[label].font.bold());
    EXPECT_EQ(ops[label].pen().color(), QColor(Qt::white));
    // The glow is recorded as an image directly before its text. That order matters, since painted
    // afterwards it would lie over the digits.
    EXPECT_EQ(ops[label - 1].kind, Op::Kind::image);
    const auto notice = ops[firstIndex(ops, [](const Op& op) {
        return op.kind == Op::Kind::text && op.text.startsWith(QStringLiteral("Schematic"));
    })];
    EXPECT_TRUE(notice.font.italic());
    EXPECT_FALSE(notice.font.bold());
    EXPECT_EQ(toArgb(notice.pen().color()), 0xFF45515Bu);
}

TEST(CableCrossSectionPainterTest, MultiColourCoresStartAtTheTopAndRunClockwise) {
    auto layout = std::make_shared<CableCrossSectionLayout>();
    layout->bounds = {-0.5, 0.5};
    layout->coreLayouts.push_back(coreLayout(QStringLiteral("Core 1"), {0xFF008000, 0xFFFFFF00}, std::nullopt, 0.4));
    const auto painter = crossSectionPainterOf(layout);
    RecordingPaintDevice device(QSize(1200, 700));
    const auto ops = paintRecorded(painter, device);
    // The section's centre is the reference for both halves, as the core lies at the origin of the
    // layout.
    const QRectF section = painter.crossSectionBounds();
    // The first colour fills the right half (top, clockwise on the page), the second the left.
    const auto green = firstIndex(ops, [](const Op& op) { return filledWith(op, 0xFF008000); });
    const auto yellow = firstIndex(ops, [](const Op& op) { return filledWith(op, 0xFFFFFF00); });
    ASSERT_LT(green, yellow);
    ASSERT_LT(yellow, ops.size());
    const QRectF first = ops[green].path().boundingRect();
    const QRectF second = ops[yellow].path().boundingRect();
    EXPECT_NEAR(first.left(), section.center().x(), 0.01);
    // A half circle is as wide as its radius: 0.4 × 248 = 99.2, where 248 is half the section's
    // side of 496.
    EXPECT_NEAR(first.width(), 0.4 * 248, 0.01);
    EXPECT_NEAR(second.right(), section.center().x(), 0.01);
    // The legend swatch: two colours in the square, then its outline.
    const auto swatchGreen = firstIndex(ops, [](const Op& op) { return filledWith(op, 0xFF008000); }, yellow + 1);
    ASSERT_LT(swatchGreen, ops.size());
    EXPECT_TRUE(ops[swatchGreen].clipEnabled());
    EXPECT_EQ(ops[swatchGreen].clipPath().boundingRect(), QRectF(600, 103, 16, 16));
    const auto swatchLine = firstIndex(ops, [](const Op& op) { return strokedWith(op, 0xFF45515B, 1.0); }, swatchGreen);
    EXPECT_LT(swatchLine, ops.size());
}

TEST(CableCrossSectionPainterTest, CoreLabelsOnlyInWideCoresAndForShortTexts) {
    struct Case {
        QString label;
        double radius;  // the drawn width is radius × 496
        bool drawn;
    };
    // Two limits are tested from both sides. The text without "Core " may have five characters but
    // not six, and the drawn core must be at least 30 wide: 29.9 stays empty, 30.0 gets its label.
    // The first two cores are 99.2 wide, so there only the length decides.
    const std::vector<Case> cases{
        {QStringLiteral("Core 12345"), 0.2, true},
        {QStringLiteral("Core 123456"), 0.2, false},
        {QStringLiteral("Core 7"), 29.9 / 496, false},
        {QStringLiteral("Core 7"), 30.0 / 496, true},
    };
    for (const auto& c : cases) {
        auto layout = std::make_shared<CableCrossSectionLayout>();
        layout->coreLayouts.push_back(coreLayout(c.label, {0xFFFFFFFF}, std::nullopt, c.radius));
        RecordingPaintDevice device(QSize(1200, 700));
        paintRecorded(crossSectionPainterOf(layout), device);
        // Drops the five characters of "Core ". The recorded texts are compared whole, so the full
        // label in the legend does not count as a label inside the core.
        const QString inside = c.label.mid(5);
        EXPECT_EQ(device.texts().contains(inside), c.drawn) << c.label.toStdString() << " " << c.radius;
    }
}

TEST(CableCrossSectionPainterTest, PaintFitsThePageIntoTheViewportCentred) {
    const auto painter = crossSectionPainterOf(std::make_shared<CableCrossSectionLayout>());
    RecordingPaintDevice device(QSize(1000, 1000));
    QPainter canvas(&device);
    // The smaller of the two ratios wins: 560 / 1120 = 0.5 against 1000 / 620, about 1.6. The
    // device is wider than the size passed in, so a horizontal offset other than 0 would show that
    // the device's size had been used instead.
    painter.paint(canvas, QSizeF(560, 1000));  // scale 0.5: 560 × 310, 345 spare above
    canvas.end();
    const auto& ops = device.operations();
    ASSERT_FALSE(ops.empty());
    const QTransform& transform = ops.front().transform();
    EXPECT_DOUBLE_EQ(transform.m11(), 0.5);
    EXPECT_DOUBLE_EQ(transform.dx(), 0);
    EXPECT_DOUBLE_EQ(transform.dy(), (1000 - 310) / 2.0);
}

TEST(CableCrossSectionPainterTest, RepaintsUnlessLayoutArrangementAndCatalogueAreTheSame) {
    const auto layout = layoutWithCores(2);
    const auto painter = crossSectionPainterOf(layout, CableCrossSectionPresentationLayout::horizontal, german);
    EXPECT_FALSE(crossSectionPainterOf(layout, CableCrossSectionPresentationLayout::horizontal, german).shouldRepaint(painter));
    // An equal layout in another object counts as changed: the comparison goes by the object, not
    // by its content. Whoever passes a fresh but equal layout on each update therefore gets a
    // repaint each time.
    EXPECT_TRUE(crossSectionPainterOf(layoutWithCores(2), CableCrossSectionPresentationLayout::horizontal, german)
                    .shouldRepaint(painter));
    EXPECT_TRUE(crossSectionPainterOf(layout, CableCrossSectionPresentationLayout::vertical, german).shouldRepaint(painter));
    EXPECT_TRUE(crossSectionPainterOf(layout, CableCrossSectionPresentationLayout::horizontal, english).shouldRepaint(painter));
}

#if defined(__linux__)
// In a child process: bounds the address space to what it holds now and 64
// MiB more (room for about a million slices), slices, and exits with 0 when
// slices came out.
[[noreturn]] void sliceInBoundedMemory(const CableCrossSectionPainter& painter, double maximumHeight) {
    long pages = 0;
    // The first number in statm is the total size of the address space in pages, the same quantity
    // that RLIMIT_AS bounds. If it cannot be read, `pages` stays 0 and the child gives up below
    // instead of setting a limit too low to work with.
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
    const rlimit bound{limit, limit};
    // Exit code 2 marks a failed setup and 1 an empty result, so neither can pass for success.
    // `_Exit` ends the child at once, without running destructors or exit handlers under the tight
    // limit.
    if (pages == 0 || setrlimit(RLIMIT_AS, &bound) != 0) std::_Exit(2);
    std::_Exit(painter.verticalPageSlices(maximumHeight).isEmpty() ? 1 : 0);
}
#endif

// Whether the painter's slices for this height can be made in bounded
// memory: on Linux in a child process (sliceInBoundedMemory), so that
// slicing without end runs out of memory there at once instead of eating
// the machine's.
bool slicesStayBounded(const CableCrossSectionPainter& painter, double maximumHeight) {
#if defined(__linux__)
    // The flag is global to the test program, so its old value is kept and put back after the
    // child has run; other death tests would otherwise change their style too.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The child starts afresh: this process runs worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    bool bounded = false;
    // ASSERT_EXIT leaves the enclosing function with a bare return, which a function returning
    // bool does not allow, hence the lambda. `bounded` becomes true only when the assertion has
    // passed; if the child runs out of memory or exits with another code, it stays false.
    [&] {
        ASSERT_EXIT(sliceInBoundedMemory(painter, maximumHeight), ::testing::ExitedWithCode(0), "");
        bounded = true;
    }();
    GTEST_FLAG_SET(death_test_style, style);
    return bounded;
#else
    return !painter.verticalPageSlices(maximumHeight).isEmpty();
#endif
}

TEST(CableCrossSectionPainterTest, VerticalPageSlicesCutAtLegendRows) {
    // 60 cores: two columns, 30 rows of 26 from 578; rows end at 604 .. 1358, the page at 1418.
    const auto tall = crossSectionPainterOf(layoutWithCores(60), CableCrossSectionPresentationLayout::vertical);
    ASSERT_DOUBLE_EQ(tall.pageHeight(), 1418);
    const auto empty = crossSectionPainterOf(std::make_shared<CableCrossSectionLayout>(), CableCrossSectionPresentationLayout::vertical);
    // `maximum` applies to the first slice, and to the later ones too unless `later` gives them a
    // height of their own. The painters are held by pointer and must outlive the table.
    struct Case {
        const char* name;
        const CableCrossSectionPainter* painter;
        double maximum;
        std::vector<std::pair<double, double>> slices;
        std::optional<double> later{};
    };
    const double tiny = std::numeric_limits<double>::denorm_min();
    const std::vector<Case> cases{
        {"fits", &tall, 1418, {{0, 1418}}},
        {"rest below the last row joins", &tall, 700, {{0, 682}, {682, 1418}}},
        // No cut passes through the section (64 to 514): the first moves
        // down to the first row below it.
        {"past the section, then at rows", &tall, 300, {{0, 604}, {604, 890}, {890, 1176}, {1176, 1418}}},
        {"later slices to their own height", &tall, 700, {{0, 682}, {682, 968}, {968, 1254}, {1254, 1418}}, 300},
        {"last row in reach", &tall, 1400, {{0, 1418}}},
        {"no legend rows", &empty, 100, {{0, 638}}},
    };
    for (const auto& c : cases) {
        const auto slices = c.painter->verticalPageSlices(c.maximum, c.later);
        ASSERT_EQ(static_cast<std::size_t>(slices.size()), c.slices.size()) << c.name;
        for (std::size_t i = 0; i < c.slices.size(); ++i) {
            EXPECT_DOUBLE_EQ(slices[static_cast<qsizetype>(i)].top(), c.slices[i].first) << c.name << i;
            EXPECT_DOUBLE_EQ(slices[static_cast<qsizetype>(i)].bottom(), c.slices[i].second) << c.name << i;
            EXPECT_DOUBLE_EQ(slices[static_cast<qsizetype>(i)].width(), 720) << c.name;
        }
    }
    // A height below the page's resolution cannot move a cut: the slices
    // end at the legend rows (30 of them, the last joined by the rest).
    for (const double below : {tiny, 1e-14}) {
        // Slices that do not advance never end; made first where their
        // number is bounded, such a fault fails here at once.
        ASSERT_TRUE(slicesStayBounded(tall, below)) << below;
        const auto slices = tall.verticalPageSlices(below);
        ASSERT_EQ(slices.size(), 30);
        EXPECT_DOUBLE_EQ(slices.front().bottom(), 604);
        EXPECT_DOUBLE_EQ(slices.back().bottom(), 1418);
    }
}

TEST(CableCrossSectionPainterTest, VerticalPageSlicesRejectAnUnusableMaximumHeight) {
    const auto painter = crossSectionPainterOf(layoutWithCores(3));
    // Zero, negative, infinite and NaN heights are refused with an error that names the parameter.
    // NaN needs care because every ordered comparison with it is false, so a plain check for "at
    // most 0" would let it through.
    for (const double bad : {0.0, -5.0, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()})
        EXPECT_TRUE(raisesArgumentError([&] { painter.verticalPageSlices(bad); }, QStringLiteral("maximumHeight"),
                                        QStringLiteral("Must be finite and greater than 0.")))
            << bad;
    // The second height is checked on its own and reported under its own name, even though the
    // first one is valid here.
    const auto tall = crossSectionPainterOf(layoutWithCores(60));
    EXPECT_TRUE(raisesArgumentError([&] { tall.verticalPageSlices(600, 0.0); }, QStringLiteral("laterMaximumHeight"),
                                    QStringLiteral("Must be finite and greater than 0.")));
}

// The section prints whole: no slice cuts through its square (the outer
// jacket's circle fills it, its outline reaching 1.5 beyond), and a page
// cut for sheets carries it on its first sheet, the sheets after it
// holding legend rows alone.
TEST(CableCrossSectionPainterTest, SlicesKeepTheSectionWholeOnOneSlice) {
    using Arrangement = CableCrossSectionPresentationLayout;
    // 150 short labels: two columns of 75 rows, a page of 2110 (horizontal).
    const auto cores = layoutWithCores(150);
    // `firstSlice` goes to the painter and influences where the section is placed; `maximum` and
    // `later` go to the slicing. When a page is cut for sheets, the first two carry the same
    // value. `onFirstSlice` set to false means that the place is not checked, not that it must be
    // another slice.
    const struct {
        const char* name;
        Arrangement arrangement;
        std::optional<double> firstSlice;
        double maximum;
        std::optional<double> later;
        bool onFirstSlice;
    } cases[] = {
        {"horizontal, centred on the whole page", Arrangement::horizontal, std::nullopt, 663, std::nullopt, false},
        {"horizontal, cut for A3 sheets", Arrangement::horizontal, 663, 663, 645, true},
        {"horizontal, sheets lower than the section", Arrangement::horizontal, 500, 500, 480, true},
        {"horizontal, tiny sheets", Arrangement::horizontal, 40, 40, 40, false},
        {"vertical, sheets lower than the section", Arrangement::vertical, 300, 300, std::nullopt, true},
        {"vertical, tiny sheets", Arrangement::vertical, 40, 40, 30, false},
    };
    for (const auto& c : cases) {
        const CableCrossSectionPainter painter(
            cores, DrawingTextCatalog::none(), {.presentationLayout = c.arrangement, .firstSliceHeight = c.firstSlice});
        const QRectF circle = inflatedRect(painter.crossSectionBounds(), 1.5);
        const auto slices = painter.verticalPageSlices(c.maximum, c.later);
        ASSERT_GT(slices.size(), 1) << c.name;
        // `top` carries the end of the previous slice. The slices have to follow one another
        // without a gap or an overlap, from 0 to the page height, or a legend row would be lost or
        // printed twice.
        double top = 0;
        int holding = -1;
        for (qsizetype i = 0; i < slices.size(); ++i) {
            EXPECT_DOUBLE_EQ(slices[i].top(), top) << c.name << i;
            top = slices[i].bottom();
            // A slice either holds the whole circle or does not touch it at all. The comparisons
            // in the other branch are strict, so a cut exactly at the edge of the circle is
            // allowed.
            if (slices[i].top() <= circle.top() && circle.bottom() <= slices[i].bottom()) {
                holding = int(i);
            } else {
                EXPECT_FALSE(slices[i].bottom() > circle.top() && slices[i].top() < circle.bottom()) << c.name << i;
            }
        }
        EXPECT_DOUBLE_EQ(top, painter.pageHeight()) << c.name;
        ASSERT_GE(holding, 0) << c.name;
        if (c.onFirstSlice) {
            EXPECT_EQ(holding, 0) << c.name;
        }
    }

    // Cut for A3 sheets, the section is centred within the first sheet
    // (side 500 as on a page of that height), the legend keeps its place.
    const CableCrossSectionPainter whole(cores, DrawingTextCatalog::none());
    const CableCrossSectionPainter sheets(cores, DrawingTextCatalog::none(), {.firstSliceHeight = 663});
    ASSERT_DOUBLE_EQ(whole.pageHeight(), 2110);
    // On the whole page the section starts at 64 + 743 = 807, far below a first sheet of 663. With
    // the sheet height given it starts at 64 + 19.5 = 83.5 and ends at 583.5, within that sheet.
    EXPECT_EQ(whole.crossSectionBounds(), QRectF(24, 64 + (2110 - 124 - 500) / 2.0, 500, 500));
    EXPECT_EQ(sheets.crossSectionBounds(), QRectF(24, 64 + (663 - 124 - 500) / 2.0, 500, 500));
    EXPECT_EQ(sheets.legendBounds(), whole.legendBounds());
    EXPECT_EQ(sheets.pageHeight(), whole.pageHeight());
    // A page that fits the sheet is laid out as if seen whole.
    const auto few = layoutWithCores(3);
    // Three cores need only the minimum page of 620, which is below 663, so the sheet height must
    // have no effect on the section here.
    EXPECT_EQ(CableCrossSectionPainter(few, DrawingTextCatalog::none(), {.firstSliceHeight = 663}).crossSectionBounds(),
              crossSectionPainterOf(few).crossSectionBounds());
    // The sheet height moves the section, so it has to count in the repaint decision even when
    // layout, arrangement and catalogue are the same.
    EXPECT_TRUE(sheets.shouldRepaint(whole));
}

TEST(CableCrossSectionPainterTest, EnumerationsPrintTheirTypeAndValue) {
    // The printed form is the type name, a dot and the value's name. A renamed enumerator changes
    // this text too.
    EXPECT_EQ(enumText(CableCrossSectionLegendEntryKind::drainWire), QStringLiteral("CableCrossSectionLegendEntryKind.drainWire"));
    EXPECT_EQ(enumText(CableCrossSectionPresentationLayout::vertical),
              QStringLiteral("CableCrossSectionPresentationLayout.vertical"));
}

}  // namespace
}  // namespace veltrion
