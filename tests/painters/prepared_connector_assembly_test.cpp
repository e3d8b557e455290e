/*
 * Follows a connector from its model to its drawn picture. The housing is prepared first, and the
 * assembly then adds a backshell and a boot towards the cable, each starting where the part before
 * it ends. The tests trace outlines, tips, bounds and obstacles by number, compare the two cable
 * sides as mirror images, and rebuild the outline bands with a slower reference method. Recorded
 * paint operations then fix the order, colours and pens of the drawing, and a picture of the
 * catalogue is saved for the eye.
 */
#include "painters/prepared_connector_assembly.h"

#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/recording_paint_device.h"
#include "support/error_matchers.h"

#include "painters/path_test_helpers.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <limits>
#include <vector>

namespace veltrion {
namespace {

using testing_support::pathVertices;
using testing_support::sameShape;

using Kind = RecordedOperation::Kind;
using testing_support::raisesArgumentError;

Connector assemblyConnector(std::optional<double> backshell, std::optional<double> boot, const char* id = "c1") {
    return Connector(QStringLiteral("X1"),
                     {.id = QString::fromUtf8(id),
                      .cavities = {ConnectorCavity(QStringLiteral("1"), {.id = QStringLiteral("k1")}),
                                   ConnectorCavity(QStringLiteral("2"),
                                                   {.id = QStringLiteral("k2"),
                                                    .endpoint = ConductorEndpointReference::legacy("w1")})},
                      .backshell = backshell ? std::optional(ConnectorBackshell(*backshell, {.id = "bs1"}))
                                             : std::nullopt,
                      .boot = boot ? std::optional(ConnectorBoot(*boot)) : std::nullopt});
}

// Housing height 52 with the anchor at (300, 200).
PreparedConnectorAssembly assemble(const Connector& c, CableSide side = CableSide::b) {
    // The same connector goes into both calls because the assembly refuses a housing prepared for
    // a connector with another id. Without wires the housing spans y from 174 to 226.
    return prepareConnectorAssembly(c, prepareConnector(c, side, {}, {}, 200, 300));
}

void expectAssemblyPointNear(QPointF actual, QPointF expected) {
    // Positions such as 200 - 0.38 * 26 are not exact in binary, hence a tolerance instead of
    // equality.
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

TEST(ConnectorAssembly, WithoutPartsItIsTheHousing) {
    const PreparedConnectorAssembly assembly = assemble(assemblyConnector(std::nullopt, std::nullopt));
    EXPECT_FALSE(assembly.backshell.has_value());
    EXPECT_FALSE(assembly.boot.has_value());
    EXPECT_EQ(assembly.bounds, assembly.housing.bounds);
    EXPECT_EQ(assembly.obstacles, std::vector<QRectF>{assembly.housing.bounds});
}

TEST(ConnectorAssembly, HousingMustBelongToTheConnector) {
    const Connector other = assemblyConnector(std::nullopt, std::nullopt, "c2");
    const PreparedConnector housing = prepareConnector(other, CableSide::b, {}, {}, 200, 300);
    EXPECT_TRUE(raisesArgumentError([&] { prepareConnectorAssembly(assemblyConnector(20, 10), housing); },
                                    QStringLiteral("housing"), QStringLiteral("Prepared housing must belong to the connector."),
                                    ErrorValue(QStringLiteral("c2")).text()));
}

TEST(ConnectorAssembly, BackshellNarrowsFromTheHousingTowardsTheCable) {
    const PreparedConnectorAssembly assembly = assemble(assemblyConnector(20, std::nullopt));
    ASSERT_TRUE(assembly.backshell.has_value());
    const PreparedConnectorBackshell& backshell = *assembly.backshell;
    EXPECT_EQ(backshell.backshellId, QStringLiteral("bs1"));
    // The direction points from the tip back to the housing: the tip at x = 272 lies left of the
    // anchor at 300.
    EXPECT_EQ(backshell.direction, QPointF(1, 0));
    // L = 28, collar 7, narrow end 0.38 × 52.
    EXPECT_EQ(backshell.tip, QPointF(272, 200));
    // The points follow the path's elements: start, collar line, a curve as two control points and
    // an end (2 to 4), the narrow end's line, the curve back (6 to 8), the line to the housing and
    // the closing line, 11 in all. The control points lie halfway along the curve, (293 - 272) / 2
    // = 10.5 from its ends.
    const std::vector<QPointF> points = pathVertices(backshell.outline);
    ASSERT_EQ(points.size(), 11u);
    expectAssemblyPointNear(points[0], {300, 174});
    expectAssemblyPointNear(points[1], {293, 174});
    expectAssemblyPointNear(points[2], {293 - 10.5, 174});  // c1 = collarEnd - 10.5
    expectAssemblyPointNear(points[3], {272 + 10.5, 200 - 9.88});
    expectAssemblyPointNear(points[4], {272, 200 - 9.88});
    expectAssemblyPointNear(points[5], {272, 200 + 9.88});
    expectAssemblyPointNear(points[9], {300, 226});
    EXPECT_EQ(backshell.bounds, QRectF(QPointF(272, 174), QPointF(300, 226)));

    // A 12 mm backshell: L = 20, collar 5.
    const PreparedConnectorAssembly shorter = assemble(assemblyConnector(12, std::nullopt));
    expectAssemblyPointNear(pathVertices(shorter.backshell->outline)[1], {295, 174});
    EXPECT_EQ(shorter.backshell->tip, QPointF(280, 200));
}

TEST(ConnectorAssembly, BootStartsAtTheBackshellTipOrAtTheHousing) {
    const PreparedConnectorAssembly behindBackshell = assemble(assemblyConnector(20, 10));
    ASSERT_TRUE(behindBackshell.boot.has_value());
    const PreparedConnectorBoot& boot = *behindBackshell.boot;
    // From the backshell tip (272) 18 further; 19.76 high narrowing to 10.868.
    EXPECT_EQ(boot.tip, QPointF(254, 200));
    // There is no collar here: start, curve (1 to 3), line across the tip, curve back (5 to 7) and
    // closing line make 9 points. The control points lie 5.4 and 12.96 along the length of 18, and
    // half the tip's height is 0.55 * 19.76 / 2 = 5.434.
    std::vector<QPointF> points = pathVertices(boot.outline);
    ASSERT_EQ(points.size(), 9u);
    expectAssemblyPointNear(points[0], {272, 200 - 9.88});
    expectAssemblyPointNear(points[1], {272 - 5.4, 200 - 9.88});
    expectAssemblyPointNear(points[2], {272 - 12.96, 200 - 5.434});
    expectAssemblyPointNear(points[3], {254, 200 - 5.434});
    expectAssemblyPointNear(points[4], {254, 200 + 5.434});
    expectAssemblyPointNear(points[7], {272, 200 + 9.88});

    const PreparedConnectorAssembly bootOnly = assemble(assemblyConnector(std::nullopt, 10));
    points = pathVertices(bootOnly.boot->outline);
    // Without a backshell the boot takes the housing's full height of 52 and narrows to 0.55 * 52
    // = 28.6, so 14.3 on either side of the axis.
    expectAssemblyPointNear(points[0], {300, 174});
    expectAssemblyPointNear(points[3], {282, 200 - 14.3});

    // Bounds and obstacles: housing, backshell, boot.
    EXPECT_EQ(behindBackshell.obstacles,
              (std::vector<QRectF>{behindBackshell.housing.bounds, behindBackshell.backshell->bounds, boot.bounds}));
    EXPECT_EQ(behindBackshell.bounds, rectUnion(behindBackshell.housing.bounds, QRectF(254, 174, 46, 52)));
}

TEST(ConnectorAssembly, SideAIsTheMirrorImageOfSideB) {
    const PreparedConnectorAssembly b = assemble(assemblyConnector(20, 10), CableSide::b);
    const PreparedConnectorAssembly a = assemble(assemblyConnector(20, 10), CableSide::a);
    // Maps x to 600 - x, which leaves the shared anchor at x = 300 in place. A mirrored path may
    // start at another corner, which is why the outlines are compared by sameShape and not point
    // by point.
    const QTransform mirror(-1, 0, 0, 1, 600, 0);  // about x = 300
    EXPECT_TRUE(sameShape(a.housing.outline, mirror.map(b.housing.outline)));
    EXPECT_TRUE(sameShape(a.backshell->outline, mirror.map(b.backshell->outline)));
    EXPECT_TRUE(sameShape(a.boot->outline, mirror.map(b.boot->outline)));
    EXPECT_EQ(a.boot->tip, mirror.map(b.boot->tip));
    EXPECT_EQ(a.backshell->bounds, mirror.mapRect(b.backshell->bounds));
}

// The bands of an outline as their definition reads, every edge tried
// against every band.
std::vector<QRectF> bandsOneByOne(const QPainterPath& outline) {
    constexpr double height = 8;
    // Flattens the curves into short straight edges, so the loop below needs to handle lines
    // alone.
    const QPolygonF polygon = outline.toFillPolygon();
    const QRectF bounds = polygon.boundingRect();
    std::vector<QRectF> bands;
    for (double top = bounds.top(); top < bounds.bottom(); top += height) {
        // The last band is cut at the outline's end: a height of 52 gives six bands of 8 and one
        // of 4.
        const double bottom = std::min(top + height, bounds.bottom());
        // Starting from opposite infinities lets the first point set both limits. A band that no
        // edge reaches keeps left above right and is dropped by the test after the loop.
        double left = std::numeric_limits<double>::infinity();
        double right = -std::numeric_limits<double>::infinity();
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF p = polygon[i];
            // The remainder joins the last point to the first. If the polygon already repeats its
            // first point, this adds an edge of no length, which changes nothing.
            const QPointF q = polygon[(i + 1) % polygon.size()];
            const double low = std::min(p.y(), q.y());
            const double high = std::max(p.y(), q.y());
            if (high < top || low > bottom) continue;
            // Along a straight edge x changes steadily, so its extremes within the band lie at the
            // two ends of the clipped piece.
            for (const double y : {std::max(top, low), std::min(bottom, high)}) {
                // A level edge would divide by zero, so it gives p's x; its other end is the start
                // of the next edge, which touches the same band. For a slanting edge from (0, 0)
                // to (40, 10), y = 8 gives 8 / 10 * 40 = 32. The clamp keeps rounding from leaving
                // the edge.
                const double x = p.y() == q.y() ? p.x()
                                                : p.x() + std::clamp((y - p.y()) / (q.y() - p.y()), 0.0, 1.0) *
                                                              (q.x() - p.x());
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (left < right) bands.emplace_back(QPointF(left, top), QPointF(right, bottom));
    }
    return bands;
}

TEST(ConnectorAssembly, OutlineRectsAreTheHousingThenBandsOfTheNarrowingParts) {
    // A housing of the usual height, and one of 400 wires 10 apart (its
    // parts hundreds of bands high).
    for (const int wires : {0, 400}) {
        SCOPED_TRACE(wires);
        const Connector c = assemblyConnector(20, 10);
        const double centreY = 4000;
        std::vector<double> ys;
        // With 400 wires the positions run from 4000 - 2000 = 2000 to 5990, and the centre of 4000
        // keeps them positive. With none the list stays empty, and the housing has its usual
        // height.
        for (int i = 0; i < wires; ++i) ys.push_back(centreY - 5 * wires + 10 * i);
        const std::vector<double> widths(ys.size(), 1.5);
        const PreparedConnectorAssembly assembly =
            prepareConnectorAssembly(c, prepareConnector(c, CableSide::b, widths, ys, centreY, 300));
        std::vector<QRectF> expected{assembly.housing.bounds};
        const std::vector<QRectF> backshell = bandsOneByOne(assembly.backshell->outline);
        const std::vector<QRectF> boot = bandsOneByOne(assembly.boot->outline);
        expected.insert(expected.end(), backshell.begin(), backshell.end());
        expected.insert(expected.end(), boot.begin(), boot.end());
        EXPECT_EQ(connectorAssemblyOutlineRects(assembly), expected);
        // The backshell narrows towards the cable: its middle band reaches
        // further out than the collar's first.
        ASSERT_GE(backshell.size(), 3u);
        EXPECT_LT(backshell[backshell.size() / 2].left(), backshell.front().left());
    }
}

TEST(ConnectorAssembly, PaintsBootBackshellHousingThenDetails) {
    const PreparedConnectorAssembly assembly = assemble(assemblyConnector(20, 10));
    RecordingPaintDevice device;
    {
        // The inner scope ends the painter before the recorded operations are read.
        QPainter painter(&device);
        drawPreparedConnectorAssembly(painter, assembly);
    }
    const std::vector<RecordedOperation> paths = device.operations(Kind::path);
    // Fill then stroke of boot, backshell and housing; each cavity filled and
    // stroked.
    ASSERT_EQ(paths.size(), 10u);
    // A 0 marks a stroke, which has no brush; the other values are fill colours. Three parts and
    // two cavities, filled and stroked, make 10. The cavities start at index 6, and the second
    // one, which has a conductor endpoint, is filled darker than the free one.
    const std::vector<std::uint32_t> fills = {0xFFCFD8DC, 0, 0xFFE1E6E8, 0, 0xFFECEFF1, 0, 0xFFECEFF1, 0, 0xFF546E7A, 0};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(paths[i].antialiased());
        if (fills[i] != 0) {
            EXPECT_EQ(toArgb(paths[i].brush().color()), fills[i]);
            EXPECT_EQ(paths[i].pen().style(), Qt::NoPen);
        } else {
            EXPECT_EQ(paths[i].brush().style(), Qt::NoBrush);
            const bool cavity = i >= 6;
            EXPECT_EQ(toArgb(paths[i].pen().color()), cavity ? 0xFF263238u : 0xFF455A64u);
            EXPECT_EQ(paths[i].pen().widthF(), cavity ? 1 : 2);
            EXPECT_EQ(paths[i].pen().capStyle(), Qt::FlatCap);
            EXPECT_EQ(paths[i].pen().joinStyle(), Qt::MiterJoin);
        }
    }
    EXPECT_EQ(paths[0].path(), assembly.boot->outline);
    EXPECT_EQ(paths[2].path(), assembly.backshell->outline);
    EXPECT_EQ(paths[4].path(), assembly.housing.outline);
    // Designations, then the label.
    EXPECT_EQ(device.texts(), (QStringList{"1", "2", "X1"}));
}

TEST(ConnectorAssembly, HousingStrokesItsDividers) {
    const Connector mConnector(QString(), {.id = QStringLiteral("c1"), .type = connectorTypeCatalogue()[14]});
    // The type is picked by its position in the catalogue, so this stops the test if the catalogue
    // is reordered.
    ASSERT_EQ(mConnector.type().label(), QStringLiteral("M connector"));
    const PreparedConnector housing = prepareConnector(mConnector, CableSide::a, {}, {}, 100, 200);
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        drawPreparedConnectorHousing(painter, housing);
    }
    const std::vector<RecordedOperation> paths = device.operations(Kind::path);
    // Fill and stroke of the outline come first, then one stroke for each of the two dividers, in
    // the order of the details.
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[2].path(), housing.details[0]);
    EXPECT_EQ(paths[3].path(), housing.details[1]);
    EXPECT_EQ(toArgb(paths[3].pen().color()), 0xFF455A64u);
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// Every catalogue type at both sides with a backshell and a boot, for
// looking at.
VELTRION_PICTURE(connector_types) {
    const auto& catalogue = connectorTypeCatalogue();
    // The catalogue types get a row of 90 each. The image is twice the size in both directions and
    // the painter is scaled by 2 to match, so the coordinates below stay in single units.
    QImage image(QSize(700, 90 * static_cast<int>(catalogue.size())) * 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be filled before painting.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        prepareDrawingPainter(painter);
        painter.scale(2, 2);
        // Half a row down, so that the connectors sit in the middle of their rows.
        double y = 45;
        for (const ConnectorType& type : catalogue) {
            std::vector<ConnectorCavity> cavities;
            for (int i = 1; i <= 3; ++i) {
                cavities.emplace_back(QString::number(i),
                                      ConnectorCavityOptions{.endpoint = i == 2 ? std::optional(ConductorEndpointReference::legacy("w"))
                                                                                : std::nullopt});
            }
            const Connector c(type.label().left(6),
                              {.type = type, .cavities = cavities, .backshell = ConnectorBackshell(12),
                               .boot = ConnectorBoot(10)});
            drawPreparedConnectorAssembly(painter, prepareConnectorAssembly(c, prepareConnector(c, CableSide::a, {}, {}, y, 200)));
            drawPreparedConnectorAssembly(painter, prepareConnectorAssembly(c, prepareConnector(c, CableSide::b, {}, {}, y, 500)));
            y += 90;
        }
    }
    // Saved after the inner scope has ended the painter, so the drawing is complete.
    ASSERT_TRUE(image.save(folder.file(QStringLiteral("connector_types.png"))));
}

}  // namespace
}  // namespace veltrion
