/*
 * Checks the dimensions drawn at a wire's end (breakout, core, strip and tin), those of the raw
 * cable, jacket removals and jacket windows, and the rectangles around a connector that dimension
 * labels have to avoid. Most wire-end tests describe a case as an End, pass it through layoutOf
 * and compare the returned rows, end points and texts with coordinates worked out by hand. The
 * label and core tests also call the placing functions directly, on a finished layout or on bare
 * points. Texts carry millimetres while lines follow drawn lengths, so the two are checked
 * separately. The obstacle tests build painter paths and check the pieces they are cut into, first
 * by exact numbers and then with many random regions.
 */
#include "painters/wire_end_dimensions.h"

#include "l10n/app_localizations_de.h"
#include "models/wire_termination.h"
#include "painters/part_geometry.h"
#include "painters/wire_termination_geometry.h"
#include "rendering/drawing_rect.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace veltrion {
namespace {


// One wire end to lay out; a test names just the fields it cares about. The fields are set with
// designated initializers, which must follow the order of declaration, so reordering them breaks
// the calls below. The defaults give a ring terminal on side B with a 15 mm core.
struct End {
    TerminationType type = TerminationType::ringTerminal;
    CableSide side = CableSide::b;
    bool showStrip = true;
    std::optional<PreparedConductorPreparation> preparation{};
    double coreLengthMm = 15;
    QRectF wireLabel = QRectF(900, 80, 44, 44);
    std::vector<QRectF> sideLabels{};
};

// Puts the End on a fixed wire at y 100. On side B the jacket ends at x 750 and the wire at 850;
// side A mirrors this about x 500, with 250 and 150. The termination length of 6 and the breakout
// of 120 are the same for every case, which is where texts such as "Strip 6" and "Breakout 120"
// come from.
WireEndDimensionLayout layoutOf(const End& end) {
    const WireTermination termination({.type = end.type});
    const bool b = end.side == CableSide::b;
    return wireEndDimensionLayout({.preparation = end.preparation,
                                   .showStripTinningLengths = end.showStrip,
                                   .side = end.side,
                                   .termination = &termination,
                                   .jacketEdgeX = b ? 750.0 : 250.0,
                                   .coreLengthMm = end.coreLengthMm,
                                   .terminationLengthMm = 6,
                                   .wireEndX = b ? 850.0 : 150.0,
                                   .breakoutLengthMm = 120,
                                   .wireY = 100,
                                   .wireLabelRect = end.wireLabel,
                                   .sideLabelRects = end.sideLabels});
}

// The first two values are the lengths in millimetres that the texts name, and an empty one means
// there is no valid length. The last two are the lengths as drawn, which set where the lines start
// and end.
PreparedConductorPreparation dimensionedPreparation(std::optional<double> stripMm, std::optional<double> tinMm,
                                         double drawnStrip, double drawnTin) {
    return PreparedConductorPreparation{.validStripLengthMm = stripMm,
                                        .validTinningLengthMm = tinMm,
                                        .drawnStripLength = drawnStrip,
                                        .drawnTinningLength = drawnTin};
}

TEST(WireEndDimensions, RowsBelowTheWireAndSidesMirrored) {
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        const double d = side == CableSide::b ? 1 : -1;
        const WireTermination ring({.type = TerminationType::ringTerminal});
        // The first row lies at least 22 below the wire, and at least 8 below the lowest point of
        // the termination if that is further down. The row therefore has to be worked out from the
        // ring's own bounds here.
        const double firstRow = 100 + std::max(22.0, terminationVisualBounds(ring, 15, d).bottom() + 8);
        const auto layout = layoutOf({.side = side, .wireLabel = QRectF(0, 0, 1, 1)});
        EXPECT_EQ(layout.breakout.lineY(), firstRow);
        // The breakout starts at the jacket's edge on both sides, so on side A it runs from right
        // to left, from 250 to 150.
        EXPECT_EQ(layout.breakout.start.x(), side == CableSide::b ? 750 : 250);
        EXPECT_EQ(layout.breakout.end.x(), side == CableSide::b ? 850 : 150);
        EXPECT_EQ(layout.breakout.text, "Breakout 120");
        ASSERT_TRUE(layout.core);
        // The core takes the next row, 18 further down, and carries on outwards from where the
        // breakout ended: from 850 to 865 on side B, from 150 to 135 on side A.
        EXPECT_EQ(layout.core->start, QPointF(layout.breakout.end.x(), firstRow + 18));
        EXPECT_EQ(layout.core->end.x(), layout.breakout.end.x() + d * 15);
        // A ring terminal gets no strip or tin row even though showStrip is on by default.
        EXPECT_FALSE(layout.strip);
        EXPECT_FALSE(layout.tin);
    }
}

TEST(WireEndDimensions, FreeCoreWithoutPreparationIsDimensionedByItsDrawnCore) {
    const auto stripped = layoutOf({.type = TerminationType::stripped});
    // Here the minimum distance decides the row: 100 + 22.
    EXPECT_EQ(stripped.breakout.lineY(), 122);
    EXPECT_FALSE(stripped.core);
    ASSERT_TRUE(stripped.strip);
    // Without a preparation the line is as long as the core is drawn for this termination, while
    // the text names the termination length of 6.
    EXPECT_EQ(stripped.strip->end.x() - stripped.strip->start.x(),
              terminationCoreVisualLength(TerminationType::stripped, 6));
    EXPECT_EQ(stripped.strip->text, "Strip 6");
    EXPECT_EQ(stripped.strip->labelOffset, 10);
    // With no core dimension the strip moves up into the second row, 122 + 18.
    EXPECT_EQ(stripped.strip->lineY(), 140);
    // A tinned end without a preparation also fills the strip member; just the word in its text
    // differs.
    EXPECT_EQ(layoutOf({.type = TerminationType::tinned}).strip->text, "Tinned 6");
    // Without strip and tinning lengths shown: breakout only.
    const auto hidden = layoutOf({.type = TerminationType::tinned, .showStrip = false});
    EXPECT_FALSE(hidden.core || hidden.strip || hidden.tin);
    EXPECT_FALSE(layoutOf({.type = TerminationType::none}).core);
}

TEST(WireEndDimensions, PreparationGivesStripAndTinAtTheOuterEnd) {
    // The strip is drawn 20 long from the wire's end, 850 to 870. The tin covers the last 7.5 of
    // it, so it starts at 870 - 7.5 = 862.5 and ends at the same point as the strip. The texts
    // still name 8 and 3 mm.
    const auto prepared = layoutOf({.type = TerminationType::stripped, .preparation = dimensionedPreparation(8, 3, 20, 7.5)});
    ASSERT_TRUE(prepared.strip && prepared.tin);
    EXPECT_EQ(prepared.strip->start, QPointF(850, prepared.breakout.lineY() + 18));
    EXPECT_EQ(prepared.strip->end.x(), 870);
    // Tin stands one row below the strip, 2 × 18 under the breakout.
    EXPECT_EQ(prepared.tin->start, QPointF(862.5, prepared.breakout.lineY() + 36));
    EXPECT_EQ(prepared.tin->end.x(), 870);
    EXPECT_EQ(prepared.tin->text, "Tin 3");
    EXPECT_EQ(prepared.tin->labelOffset, 10);

    // Zero is a valid strip length and keeps its dimension, with both ends on one point. A tinning
    // length of zero gives no dimension at all.
    const auto zero = layoutOf({.type = TerminationType::stripped, .preparation = dimensionedPreparation(0, 0, 0, 0)});
    ASSERT_TRUE(zero.strip);
    EXPECT_EQ(zero.strip->start, zero.strip->end);
    EXPECT_EQ(zero.strip->text, "Strip 0");
    EXPECT_FALSE(zero.tin);
    // A preparation without a valid strip length shows none.
    EXPECT_FALSE(layoutOf({.type = TerminationType::stripped, .preparation = dimensionedPreparation({}, {}, 0, 0)}).strip);
}

TEST(WireEndDimensions, ShortCoreCarriesItsLabelBelowTheLine) {
    // Both calls name 4 mm; what differs is the drawn span, 10 here and 200 below. The label's
    // offset thus depends on the room along the line and not on the length in the text.
    const auto shortCore = coreDimensionLayout({}, QPointF(110, 50), LengthDisplaySystem::metric, QPointF(100, 50), 4);
    EXPECT_EQ(shortCore.text, "Core 4");
    EXPECT_EQ(shortCore.labelOffset, 12);
    const auto longCore = coreDimensionLayout({}, QPointF(300, 50), LengthDisplaySystem::metric, QPointF(100, 50), 4);
    EXPECT_EQ(longCore.labelOffset, 0);
}

TEST(WireEndDimensions, StripLabelKeepsClearOfWireLabels) {
    // A wire label far out at x 5000 gives the undisturbed place, where labelCenterX stays empty.
    // It is set once a label has had to move.
    const auto natural = layoutOf({.type = TerminationType::stripped, .wireLabel = QRectF(5000, 0, 1, 1)});
    ASSERT_FALSE(natural.strip->labelCenterX);
    const QRectF label = linearDimensionLabelBounds(*natural.strip);
    // Side B: a wire label starting inside the strip label pushes it left.
    const QRectF wireLabel(label.center().x(), 60, 44, 44);
    const auto moved = layoutOf({.type = TerminationType::stripped, .wireLabel = wireLabel});
    ASSERT_TRUE(moved.strip->labelCenterX);
    // The label stops 4 short of the wire label, and the next check shows that the dimension line
    // itself stays where it was.
    EXPECT_DOUBLE_EQ(linearDimensionLabelBounds(*moved.strip).right(), wireLabel.left() - 4);
    EXPECT_EQ(moved.strip->start, natural.strip->start);
    // A label of another wire level with it counts too; one far above does not.
    const QRectF level(label.center().x(), label.top(), 20, 10);
    const QRectF above(label.left() - 50, label.top() - 40, 20, 10);
    // The wire's own label is put out of reach at x 2000, so the list of other labels alone
    // decides. The last argument is the outward direction, 1 for side B and -1 for side A.
    EXPECT_TRUE(placeDimensionLabelClearOfWireLabel(*natural.strip, QRectF(2000, 0, 1, 1),
                                                    std::vector{level}, 1).labelCenterX);
    EXPECT_FALSE(placeDimensionLabelClearOfWireLabel(*natural.strip, QRectF(2000, 0, 1, 1),
                                                     std::vector{above}, 1).labelCenterX);
    // Side A pushes the label right of the blockers.
    const auto sideA = placeDimensionLabelClearOfWireLabel(*natural.strip, QRectF(label.center().x() - 60, 0, 60, 1),
                                                           {}, -1);
    // The blocker is 60 wide and starts 60 left of the label's centre, so its right edge is at the
    // centre and the label begins 4 beyond it. It lies at y 0 to 1, far above the strip's row: the
    // wire's own label counts at any such height, unlike those of other wires.
    EXPECT_DOUBLE_EQ(linearDimensionLabelBounds(sideA).left(), label.center().x() + 4);
}

TEST(WireEndDimensions, SharedDimensionNamesItsCount) {
    const auto strip = layoutOf({.type = TerminationType::stripped, .preparation = dimensionedPreparation(8, {}, 20, 0)}).strip;
    // Sharing a dimension rewrites its text alone, putting the count before the length; the points
    // and the label offset stay. The length comes from the layout passed in, so the tinned call
    // below still says 8.
    const auto shared = withWireDimensionMultiplicity(4, *strip, {}, WireDimensionKind::strip,
                                                      LengthDisplaySystem::metric);
    EXPECT_EQ(shared.text, QStringLiteral("Strip 4× 8"));
    EXPECT_EQ(shared.start, strip->start);
    EXPECT_EQ(shared.labelOffset, strip->labelOffset);
    EXPECT_EQ(withWireDimensionMultiplicity(3, *strip, {}, WireDimensionKind::tinned, LengthDisplaySystem::metric).text,
              QStringLiteral("Tinned 3× 8"));
}

TEST(ConstructionDimensions, RawCableRemovalsAndWindows) {
    const auto raw = cableLengthDimensionLayout({}, LengthDisplaySystem::metric, 300, 1500, 250, 750);
    EXPECT_EQ(raw.text, "Raw cable 1500");
    EXPECT_EQ(raw.start, QPointF(250, 300));
    EXPECT_EQ(raw.end, QPointF(750, 300));

    PreparedJacketCutouts cutouts;
    // Each removal spans its cutout's width at the given y of 260. The second length is not a
    // number: it still gets its dimension, with words in place of the figure.
    cutouts.cutouts = {{.side = CableSide::a, .rect = QRectF(200, 130, 50, 100), .lengthMm = 40},
                       {.side = CableSide::b, .rect = QRectF(750, 130, 50, 100), .lengthMm = nan}};
    const auto removals = jacketExposureDimensionLayouts({}, cutouts, LengthDisplaySystem::metric, 260);
    ASSERT_EQ(removals.size(), 2u);
    EXPECT_EQ(removals[0].text, "Jacket removal 40");
    EXPECT_EQ(removals[0].start, QPointF(200, 260));
    EXPECT_EQ(removals[1].text, "Jacket removal Length unavailable");
    // A German sheet names it in German.
    const auto german = jacketExposureDimensionLayouts(
        DrawingTextCatalog::fromLocalizations(std::make_shared<AppLocalizationsDe>()), cutouts,
        LengthDisplaySystem::metric, 260);
    EXPECT_EQ(german[0].text, QString::fromUtf8("Mantelentfernung 40"));

    const std::vector<PreparedJacketWindow> windows = {
        {.number = 1, .startOffsetMm = 100, .lengthMm = 50, .rect = QRectF(300, 130, 25, 100)}};
    const auto window = jacketWindowDimensionLayouts({}, QRectF(250, 130, 500, 100), LengthDisplaySystem::metric,
                                                     windows, 100);
    ASSERT_EQ(window.size(), 1u);
    EXPECT_EQ(window[0].text, QStringLiteral("Window 1 · Start 100 mm · Length 50 mm"));
    // The extension lines start at the top corners of the window's rect, x 300 and 300 + 25.
    EXPECT_EQ(window[0].startExtensionOrigin, QPointF(300, 130));
    EXPECT_EQ(window[0].endExtensionOrigin, QPointF(325, 130));
    // The text names both start and length, but the value is the length.
    EXPECT_EQ(window[0].value, 50);
}

TEST(ConnectorDimensionObstacles, HousingAndCurvedWirePieces) {
    PreparedConnector connector;
    connector.bounds = QRectF(880, 100, 60, 80);
    // The connector's bounds stand in when no assembly rects are given. Once there are some, as
    // below, they replace the bounds and are not added to them.
    EXPECT_EQ(connectorDimensionObstacleBounds({}, connector, {}, {}), std::vector{connector.bounds});
    const std::vector<QRectF> assembly = {QRectF(870, 90, 80, 100), QRectF(860, 120, 10, 20)};
    EXPECT_EQ(connectorDimensionObstacleBounds(assembly, connector, {}, {}), assembly);

    WirePathMap paths;
    QPainterPath straight(QPointF(800, 120));
    straight.lineTo(880, 120);
    QPainterPath slanted(QPointF(800, 140));
    slanted.lineTo(820, 155);  // 25 long: pieces of 8, 8, 8 and 1
    paths.insert("straight", straight);
    paths.insert("slanted", slanted);
    WireValueMap widths;
    widths.insert("slanted", 4);
    const auto obstacles = connectorDimensionObstacleBounds({}, connector, paths, widths);
    // One housing rect and four pieces of the slanted path; the level path adds none.
    ASSERT_EQ(obstacles.size(), 5u);
    EXPECT_EQ(obstacles[0], connector.bounds);
    EXPECT_NEAR(obstacles[1].left(), 798, 1e-9);
    EXPECT_NEAR(obstacles[1].top(), 138, 1e-9);
    // The path falls 15 over 20, so a piece of 8 covers 8 × 20 / 25 = 6.4 across. Half the stroke
    // width of 4 is added on every side, which also gives the 798 and 138 above.
    EXPECT_NEAR(obstacles[1].right(), 800 + 6.4 + 2, 1e-9);
    EXPECT_NEAR(obstacles[4].right(), 822, 1e-9);
}

TEST(ConnectorDimensionObstacles, WorkedOutWherePlacementLooksTheyAreTheWholeList) {
    // Wires fanning over a connector: long curves that cross each other,
    // zigzags and straight runs, with and without a stroke width.
    WirePathMap paths;
    WireValueMap widths;
    // Wire i starts at y 100 + 30i and ends its curve at 430 - 30i, the height where wire 11 - i
    // starts, so the fan crosses itself. Every third wire goes on in a zigzag of 20 strokes, 5
    // above and below its level.
    for (int i = 0; i < 12; ++i) {
        QPainterPath path(QPointF(800, 100 + 30 * i));
        path.lineTo(810, 100 + 30 * i);
        path.cubicTo(QPointF(850, 100 + 30 * i), QPointF(830, 430 - 30 * i), QPointF(870, 430 - 30 * i));
        if (i % 3 == 0) {
            for (int k = 1; k <= 20; ++k) path.lineTo(870 + 2 * k, 430 - 30 * i + (k % 2 ? 5 : -5));
        }
        if (i % 4 == 1) path.lineTo(880, 430 - 30 * i);
        const QString id = QStringLiteral("w%1").arg(i);
        paths.insert(id, path);
        // Even wires get widths from 1.5 to 4; odd ones have no entry, which covers the case of a
        // missing width.
        if (i % 2 == 0) widths.insert(id, 1.5 + 0.25 * i);
    }
    PreparedConnector connector;
    connector.bounds = QRectF(880, 90, 60, 360);
    std::vector<QRectF> whole;
    for (const QRectF& rect : connectorDimensionObstacleBounds(std::vector<QRectF>{}, connector, paths, widths)) {
        const QRectF grown = inflatedRect(rect, dimensionObstacleInflation);
        if (isFiniteRect(grown)) whole.push_back(grown);
    }
    // Guards the test itself: with few rects most random regions would hit nothing and prove
    // little.
    ASSERT_GT(whole.size(), 200u);

    const WirePathPieces pieces(paths);
    pieces.measureAll();
    const ConnectorWirePieceObstacles deferred(pieces, widths);
    // A fixed seed repeats the same regions on each run, so a failing query number can be looked
    // up again.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(780, 900);
    std::uniform_real_distribution<double> y(80, 460);
    std::uniform_real_distribution<double> extent(0.5, 40);
    for (int query = 0; query < 400; ++query) {
        const QRectF region(x(random), y(random), extent(random), extent(random) / 3);
        std::vector<QRectF> visited;
        deferred.forEachNear(region, [&](const QRectF& rect) { visited.push_back(rect); });
        bool any = false;
        for (const QRectF& rect : whole) {
            if (!rectsOverlap(rect, region)) continue;
            any = true;
            // Visiting more rects than the region overlaps is accepted; leaving one out is a
            // failure. anyOverlapping has no such leeway and must give the exact answer.
            EXPECT_NE(std::find(visited.begin(), visited.end(), rect), visited.end()) << "query " << query;
        }
        EXPECT_EQ(deferred.anyOverlapping(region), any) << "query " << query;
    }
}

TEST(WireEndDimensions, NotANumberCoreLengthReachesTheCoreLine) {
    // The model does not check core lengths; the core line then ends at a
    // coordinate that is not a number and placement must cope with it.
    const auto layout = layoutOf({.coreLengthMm = nan});
    ASSERT_TRUE(layout.core);
    // NaN compares unequal even to itself, so an equality check could not show this.
    EXPECT_TRUE(std::isnan(layout.core->end.x()));
    EXPECT_EQ(layout.core->text, "Core Length unavailable");
}

}  // namespace
}  // namespace veltrion
