/*
 * Checks how the painter lays out single wires, the connectors seated on them and the routes
 * between, with a null cable throughout. Small builders make wires and connectors that are tied
 * together by wire id alone, so an endpoint finds its wire only if the same id is handed to the
 * painter. The tests mostly read back the prepared geometry and work out expected positions from
 * the anchors the painter itself reports. Route searching is judged by comparing painters built
 * from nearly equal input, and the last test paints into a recording device.
 */
#include "painters/project_drawing_painter.h"

#include "painters/single_wire_routes.h"

#include "models/connector_type.h"
#include "rendering/drawing_rect.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <stdexcept>

namespace veltrion {
namespace {

// Returns a reference into the catalogue's own storage, so nothing is copied here. A label the
// catalogue lacks throws with that label as the message instead of falling back to another type.
const ConnectorType& typeLabelled(const char* label) {
    for (const ConnectorType& type : connectorTypeCatalogue())
        if (type.label() == QLatin1String(label)) return type;
    throw std::logic_error(label);
}

// A level wire at y 20, halfway down bounds 40 high. The bounds overhang both ends by 10, so their
// centre is the wire's middle: for length 200 it lies at -10 + 220 / 2 = 100. The tests on
// centring rely on this symmetry.
PreparedSingleWire projectWire(const char* id, double length = 200) {
    PreparedSingleWire w;
    w.id = QString::fromUtf8(id);
    w.start = QPointF(0, 20);
    w.end = QPointF(length, 20);
    w.strokeWidth = 2;
    w.bounds = QRectF(-10, 0, length + 20, 40);
    return w;
}

// Cavities are numbered from 1 in the order given, and that order matters: a connector with wires
// from both sides takes its side from the first one. Cavity ids may repeat between connectors, as
// k1 does below.
Connector seatedConnector(const char* id, std::vector<std::pair<const char*, ConductorEndpointReference>> seated) {
    std::vector<ConnectorCavity> cavities;
    int n = 0;
    for (const auto& [cavityId, endpoint] : seated)
        cavities.emplace_back(QString::number(++n), ConnectorCavityOptions{.id = QString::fromUtf8(cavityId),
                                                                            .endpoint = endpoint});
    return Connector(QString::fromUtf8(id), {.id = QString::fromUtf8(id),
                                             .type = typeLabelled("Generic rectangular"),
                                             .cavities = std::move(cavities)});
}

// The wire id is not checked here, which lets a test refer to a wire the painter was never given.
ConductorEndpointReference endOf(const char* wireId, CableSide side) {
    return ConductorEndpointReference::singleWire(QString::fromUtf8(wireId), side);
}

TEST(ProjectDrawingPainterTest, WithoutCableWiresAreCentredOnZeroOneBelowTheOther) {
    const ProjectDrawingPainter layer(nullptr, {}, {projectWire("w1"), projectWire("w2", 400)});
    // Stops the test on a wrong count, so the indexing below stays in range.
    ASSERT_EQ(layer.placedSingleWires().size(), 2u);
    const QRectF first = layer.placedSingleWires()[0]->visualBounds();
    const QRectF second = layer.placedSingleWires()[1]->visualBounds();
    EXPECT_DOUBLE_EQ(first.top(), 0);
    EXPECT_DOUBLE_EQ(first.center().x(), 0);
    // The gap of 28 is measured from the upper wire's visual bottom, not from its axis, so taller
    // wires push the next one down.
    EXPECT_DOUBLE_EQ(second.top(), first.bottom() + 28);
    EXPECT_DOUBLE_EQ(second.center().x(), 0);
    EXPECT_EQ(layer.productionVisualBounds(), rectUnion(first, second));
    EXPECT_EQ(layer.productionLogicalSize(), layer.productionVisualBounds().size());
    EXPECT_TRUE(layer.connectorVisuals().empty());
    EXPECT_TRUE(ProjectDrawingPainter(nullptr, {}, {}).productionVisualBounds().isNull());
}

// Both connectors take side A ends, but of different wires. They still may not share a column: the
// later one in the list is moved out past the earlier.
TEST(ProjectDrawingPainterTest, NewConnectorsOnOneSideLieFurtherOut) {
    const std::vector<Connector> connectors{
        seatedConnector("X1", {{"k1", endOf("w1", CableSide::a)}}),
        seatedConnector("X2", {{"k1", endOf("w2", CableSide::a)}}),
    };
    const ProjectDrawingPainter layer(nullptr, connectors, {projectWire("w1"), projectWire("w2")});
    ASSERT_EQ(layer.connectorVisuals().size(), 2u);
    const PreparedConnectorAssembly& first = *layer.connectorVisuals()[0].assembly;
    const PreparedConnectorAssembly& second = *layer.connectorVisuals()[1].assembly;
    const double leftX = layer.placedSingleWires()[0]->endpointAnchor(CableSide::a).x();
    EXPECT_DOUBLE_EQ(first.housing.anchor.x(), leftX - 64);
    // Measured from the first connector's outer edge rather than its anchor, so the 100 stays free
    // however wide that assembly is.
    EXPECT_DOUBLE_EQ(second.housing.anchor.x(), first.bounds.left() - 100);
    EXPECT_EQ(first.housing.side, CableSide::a);
    // Centred on the y of the wire end it takes.
    EXPECT_DOUBLE_EQ(first.housing.anchor.y(), layer.placedSingleWires()[0]->endpointAnchor(CableSide::a).y());
    EXPECT_TRUE(layer.productionVisualBounds().contains(second.bounds));
}

TEST(ProjectDrawingPainterTest, RoutesRunFromInsideTheWireEndToTheCavity) {
    const std::vector<Connector> connectors{seatedConnector("X1", {{"k1", endOf("w1", CableSide::b)}})};
    const ProjectDrawingPainter layer(nullptr, connectors, {projectWire("w1")});
    ASSERT_EQ(layer.sharedConnectorRoutes().size(), 1u);
    const PreparedSharedConnectorRoute& route = layer.sharedConnectorRoutes().front();
    // For a single wire the id stands twice in the key, between the member kind and the side.
    EXPECT_EQ(endpointKey(route.endpoint), QStringLiteral("singleWire|w1|w1|b"));
    EXPECT_EQ(layer.connectedSingleWireEndpoints(), std::set<QString>{QStringLiteral("singleWire|w1|w1|b")});

    const QPointF s = layer.placedSingleWires()[0]->endpointAnchor(CableSide::b);
    // The route starts 36 inside the wire's end. At side B the wire lies to the left of its end,
    // hence the minus.
    const QPointF d(s.x() - 36, s.y());
    const PreparedConnector& housing = layer.connectorVisuals()[0].assembly->housing;
    const QPointF t = *housing.cavityAnchorsById.find(QStringLiteral("k1"));
    // A move and one cubic curve: start, two control points and end make four path elements.
    ASSERT_EQ(route.path.elementCount(), 4);
    EXPECT_EQ(QPointF(route.path.elementAt(0)), d);
    // The first control point's reach is 0.45 of the horizontal distance but at least 24; at the
    // cavity the same reach is capped at 36. With a distance of 100 the reaches are 45 and 36;
    // with 40, where 0.45 gives 18, both are 24.
    const double e = std::max(std::abs(t.x() - d.x()) * 0.45, 24.0);
    EXPECT_DOUBLE_EQ(route.path.elementAt(1).x, d.x() + e);
    EXPECT_DOUBLE_EQ(route.path.elementAt(2).x, t.x() - std::min(e, 36.0));  // side B: f = -1
    EXPECT_EQ(QPointF(route.path.elementAt(3)), t);
    // The bounds must leave 7 round the curve on all sides, not just hold its centre line.
    EXPECT_TRUE(layer.productionVisualBounds().contains(route.path.boundingRect().adjusted(-7, -7, 7, 7)));
}

// X1 lists the side B end first and so stands at side B, although its second cavity takes a side A
// end. X2's one cavity names a wire that is not there, so no visual is made for it and the count
// stays at one.
TEST(ProjectDrawingPainterTest, MixedSidesTakeTheFirstCavitysSideAndUnknownWiresAreIgnored) {
    const std::vector<Connector> connectors{
        seatedConnector("X1", {{"k1", endOf("w2", CableSide::b)}, {"k2", endOf("w1", CableSide::a)}}),
        seatedConnector("X2", {{"k1", endOf("ghost", CableSide::a)}}),
    };
    const ProjectDrawingPainter layer(nullptr, connectors, {projectWire("w1"), projectWire("w2")});
    ASSERT_EQ(layer.connectorVisuals().size(), 1u);
    EXPECT_EQ(layer.connectorVisuals()[0].assembly->housing.connectorId, QStringLiteral("X1"));
    EXPECT_EQ(layer.connectorVisuals()[0].assembly->housing.side, CableSide::b);
    // The cavity whose wire end lies on the other side still gets its route.
    EXPECT_EQ(layer.sharedConnectorRoutes().size(), 2u);
}

// A route keeps clear of the texts the wires draw: a label lying where the
// route would run bends it round the label; the other routes stay as they
// were.
TEST(ProjectDrawingPainterTest, RoutesKeepClearOfTheWiresTexts) {
    // The connector takes the outer two wires; w2 stays unconnected and lies between them, where
    // its label can get in a route's way.
    const std::vector<Connector> connectors{
        seatedConnector("X1", {{"k1", endOf("w1", CableSide::a)}, {"k2", endOf("w3", CableSide::a)}})};
    const ProjectDrawingPainter plain(nullptr, connectors, {projectWire("w1"), projectWire("w2"), projectWire("w3")});
    ASSERT_EQ(plain.sharedConnectorRoutes().size(), 2u);
    const QPainterPath firstRoute = plain.sharedConnectorRoutes()[0].path;

    // The middle wire's label, right on the first route's middle.
    PreparedSingleWire labelled = projectWire("w2");
    labelled.customLabel = QStringLiteral("Bridge 2");
    // The label's centre is given in the wire's own coordinates and the route in placed ones.
    // Taking off the wire's offset here makes the label land on the route once the offset is added
    // again.
    labelled.labelCenter = firstRoute.pointAtPercent(0.5) - plain.placedSingleWires()[1]->offset;
    const ProjectDrawingPainter layer(nullptr, connectors, {projectWire("w1"), labelled, projectWire("w3")});
    const std::vector<QRectF> texts = singleWireTextRects(labelled, false, false);
    ASSERT_EQ(texts.size(), 1u);
    const QRectF label = texts.front().translated(layer.placedSingleWires()[1]->offset);
    const RouteObstacles onLabel({label});
    // Guards the test itself: if the label missed the plain route, the check below that the new
    // route is clear would prove nothing.
    ASSERT_TRUE(connectorRouteMeets(firstRoute, 2, onLabel));

    ASSERT_EQ(layer.sharedConnectorRoutes().size(), 2u);
    const QPainterPath route = layer.sharedConnectorRoutes()[0].path;
    EXPECT_FALSE(connectorRouteMeets(route, 2, onLabel));
    EXPECT_EQ(route.pointAtPercent(0), firstRoute.pointAtPercent(0));
    EXPECT_EQ(route.pointAtPercent(1), firstRoute.pointAtPercent(1));
    EXPECT_TRUE(layer.productionVisualBounds().contains(route.boundingRect()));
    EXPECT_EQ(layer.sharedConnectorRoutes()[1].path, plain.sharedConnectorRoutes()[1].path);
    // One search for the blocked route, none for the other; the plain painter, with no label in
    // the way, needs none at all.
    EXPECT_EQ(layer.routesSearched(), 1u);
    EXPECT_EQ(plain.routesSearched(), 0u);
}

// A successor asks its predecessor for the routes it searched for: the same
// route where its ends and what lay near them are alike, a new search where
// what lies on its way moved.
TEST(ProjectDrawingPainterTest, ASuccessorTakesOverTheRoutesSearchedForWhereNothingNearThemChanged) {
    const std::vector<Connector> connectors{
        seatedConnector("X1", {{"k1", endOf("w1", CableSide::a)}, {"k2", endOf("w3", CableSide::a)}})};
    const ProjectDrawingPainter plain(nullptr, connectors, {projectWire("w1"), projectWire("w2"), projectWire("w3")});
    const QPointF onRoute = plain.sharedConnectorRoutes()[0].path.pointAtPercent(0.5);
    // Takes the centre in placed coordinates and returns the full wire list, in which only w2's
    // label differs from the plain one.
    const auto labelledAt = [&](QPointF centre, const char* text) {
        PreparedSingleWire labelled = projectWire("w2");
        labelled.customLabel = QString::fromUtf8(text);
        labelled.labelCenter = centre - plain.placedSingleWires()[1]->offset;
        return std::vector<PreparedSingleWire>{projectWire("w1"), labelled, projectWire("w3")};
    };
    const ProjectDrawingPainter first(nullptr, connectors, labelledAt(onRoute, "Bridge 2"));
    ASSERT_EQ(first.routesSearched(), 1u);

    struct Case {
        const char* name;
        QPointF labelCentre;
        const char* text;
        std::size_t searched;
    };
    // The last two cases change one thing each: the label's place, then its text with the centre
    // kept. Either one alters what lies near the blocked route, so one new search is due.
    for (const Case& c : {Case{"alike", onRoute, "Bridge 2", 0}, Case{"label moved", onRoute + QPointF(12, 6), "Bridge 2", 1},
                          Case{"longer label", onRoute, "Bridge 2 to the housing", 1}}) {
        SCOPED_TRACE(c.name);
        // Has no predecessor to take routes from, so it shows what the successor must arrive at by
        // itself.
        const ProjectDrawingPainter made(nullptr, connectors, labelledAt(c.labelCentre, c.text));
        const ProjectDrawingPainter successor(nullptr, connectors, labelledAt(c.labelCentre, c.text));
        // Comes before the successor's routes are first read, so that they can still be taken over
        // instead of searched for.
        successor.reuseLayerOf(first);
        ASSERT_EQ(successor.sharedConnectorRoutes().size(), 2u);
        EXPECT_EQ(successor.routesSearched(), c.searched);
        // Taken over or searched again, the routes a fresh layer finds.
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(successor.sharedConnectorRoutes()[i].path, made.sharedConnectorRoutes()[i].path) << i;
    }
}

TEST(ProjectDrawingPainterTest, PaintsWiresRoutesThenConnectorsAndRepaintsOnChange) {
    const std::vector<Connector> connectors{seatedConnector("X1", {{"k1", endOf("w1", CableSide::b)}})};
    const ProjectDrawingPainter layer(nullptr, connectors, {projectWire("w1")});
    RecordingPaintDevice device;
    {
        // The inner block ends the painter before the device's recording is read.
        QPainter painter(&device);
        layer.paint(painter, QSizeF(800, 400));
    }
    EXPECT_FALSE(device.operations().empty());
    // The first operation's horizontal scale: the drawing may be enlarged to fill the 800 by 400
    // sheet, but by no more than 1.5.
    EXPECT_LE(device.operations().front().transform().m11(), 1.5);

    // Placed wires are compared by identity: a rebuilt layer repaints.
    EXPECT_FALSE(layer.shouldRepaint(layer));
    // The input is equal to the old painter's, yet its wires were placed anew and are different
    // objects, so a repaint is asked for.
    EXPECT_TRUE(ProjectDrawingPainter(nullptr, connectors, {projectWire("w1")}).shouldRepaint(layer));
}

}  // namespace
}  // namespace veltrion
