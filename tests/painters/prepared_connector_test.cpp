/*
 * Checks the geometry that prepareConnector computes for a connector: body, outline, dividers,
 * cavities, route ids and label. Small builders make a connector from a catalogue label, and a
 * shorter prepareConnector overload puts it at the fixed anchor (100, 200), so the expected
 * numbers can be written out by hand. On side B the body runs right from x = 100, and on side A it
 * runs left. With no wires the body is 52 high, from y 174 to 226, and most expected coordinates
 * start from that box. The later tests add cavities, endpoints and references to the same setup.
 */
#include "painters/prepared_connector.h"

#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"

#include "painters/path_test_helpers.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <cmath>
#include <vector>

namespace veltrion {
namespace {

using testing_support::pathVertices;
using testing_support::sameShape;

// Looks the type up by its exact, case-sensitive label and returns a reference to the catalogue's
// entry, not a copy.
const ConnectorType& connectorTypeLabelled(const char* label) {
    for (const ConnectorType& type : connectorTypeCatalogue()) {
        if (type.label() == QLatin1String(label)) return type;
    }
    // A label missing from the catalogue throws with that label as the message, so a misspelled
    // test case fails instead of quietly testing another type.
    throw std::logic_error(label);
}

// Takes the id first and the designation second, the reverse of the ConnectorCavity constructor,
// because most tests need the id and can leave the designation blank.
ConnectorCavity cavity(const char* id, const char* designation = "",
                       std::optional<ConductorEndpointReference> endpoint = std::nullopt) {
    return ConnectorCavity(QString::fromUtf8(designation), {.id = QString::fromUtf8(id), .endpoint = endpoint});
}

// Every connector built here has the id "c1". The reference is what becomes the label, so its
// empty default gives a connector without label text or label rectangle.
Connector typedConnector(const char* type, std::vector<ConnectorCavity> cavities = {}, const char* reference = "") {
    return Connector(QString::fromUtf8(reference),
                     {.id = QStringLiteral("c1"), .type = connectorTypeLabelled(type), .cavities = std::move(cavities)});
}

// Ids count from zero and designations from one: cavities(2) gives k0 with "1" and k1 with "2".
// The ids must stay distinct, since a test expects as many keys in cavityAnchorsById as there are
// cavities. A count of zero gives an empty list.
std::vector<ConnectorCavity> cavities(int count) {
    std::vector<ConnectorCavity> result;
    for (int i = 0; i < count; ++i) {
        result.emplace_back(QString::number(i + 1), ConnectorCavityOptions{.id = QStringLiteral("k%1").arg(i)});
    }
    return result;
}

// Overload with at most five arguments that fills in the anchor. The y comes before the x in the
// full call, so 200, 100 means the point (100, 200). Tests that pass both numbers themselves get
// the full function, because this one has no place for them.
PreparedConnector prepareConnector(const Connector& c, CableSide side = CableSide::b, std::vector<double> widths = {},
                          std::vector<double> ys = {}, const PrepareConnectorOptions& options = {}) {
    return prepareConnector(c, side, widths, ys, 200, 100, options);
}

// The path mirrored about the vertical line x = axis.
QPainterPath mirrored(const QPainterPath& path, double axis) {
    // Maps x to 2 × axis − x and leaves y alone. About axis 100, the right edge of a side B body
    // at 204 lands on −4, the left edge of the side A body.
    return QTransform(-1, 0, 0, 1, 2 * axis, 0).map(path);
}

// Without wires the height is the minimum, 52. Two wires at 100 and 168 span 68, which with the
// margins gives 104.
TEST(PreparedConnector, HeightFollowsTheWiresSpanAndStrokes) {
    const Connector c = typedConnector("Generic rectangular");
    EXPECT_EQ(prepareConnector(c).body.rect.height(), 52);
    // 68 + 2 × (2 + 16)
    EXPECT_EQ(prepareConnector(c, CableSide::b, {2, 4}, {100, 168}).body.rect.height(), 104);
    // A single wire has no span, so its margins alone stay under the minimum and the height
    // remains 52.
    EXPECT_EQ(prepareConnector(c, CableSide::b, {2}, {100}).body.rect.height(), 52);
}

// The dividers are fractions of the body width measured from the anchor side. For the M connector,
// 0.62 × 112 puts the first line at x = 169.44 on side B, and 0.76 × 112 puts the second at
// 185.12.
TEST(PreparedConnector, EveryCatalogueTypeHasItsWidthOutlineAndDividers) {
    struct Case {
        const char* label;
        double width;
        std::vector<double> dividers;
    };
    const std::vector<Case> cases = {
        {"Generic rectangular", 104, {}},   {"Generic square", 64, {}},
        {"Generic hexagonal", 92, {}},      {"Generic octagonal", 92, {}},
        {"Generic circular", 92, {}},       {"M connector", 112, {0.62, 0.76}},
        {"Low voltage plug", 104, {}},      {"D-Sub", 98, {}},
        {"USB", 76, {}},                    {"FireWire", 92, {}},
        {"HDMI", 92, {}},                   {"DisplayPort", 92, {}},
        {"DVI", 122, {0.14, 0.86}},         {"Ethernet", 92, {}},
        {"Low voltage socket", 104, {0.82}}, {"Mains plug", 108, {0.72}},
        {"IEC appliance connector", 112, {0.78}},
    };
    // The table must grow with the catalogue: adding a type without a row here stops the test
    // before any case runs.
    ASSERT_EQ(cases.size(), connectorTypeCatalogue().size());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        const PreparedConnector b = prepareConnector(typedConnector(test.label));
        const PreparedConnector a = prepareConnector(typedConnector(test.label), CableSide::a);
        // The body is centred on the anchor's y: 200 − 26 = 174. It touches x = 100 with its right
        // edge on side A and its left edge on side B.
        EXPECT_EQ(b.body, (RoundedRect{QRectF(100, 174, test.width, 52), 8}));
        EXPECT_EQ(a.body, (RoundedRect{QRectF(100 - test.width, 174, test.width, 52), 8}));
        // Every outline fills its body rectangle.
        EXPECT_EQ(pathBounds(b.outline), b.body.rect);
        // These connectors have no reference, so no label can widen the bounds, and they are just
        // the body grown by 1.
        EXPECT_EQ(b.bounds, inflatedRect(b.body.rect, 1));
        // Stops the test on a wrong count, because the loop below indexes b.details by the table's
        // positions.
        ASSERT_EQ(b.details.size(), test.dividers.size());
        for (std::size_t i = 0; i < test.dividers.size(); ++i) {
            const double x = 100 + test.dividers[i] * test.width;
            // Divider lines stop 4 short of the body's top and bottom, so they run from 174 + 4 to
            // 226 − 4.
            EXPECT_EQ(pathVertices(b.details[i]), (std::vector<QPointF>{{x, 178}, {x, 222}}));
        }
        // Side A is side B mirrored about the anchor.
        EXPECT_TRUE(sameShape(a.outline, mirrored(b.outline, 100)));
        for (std::size_t i = 0; i < a.details.size(); ++i) EXPECT_TRUE(sameShape(a.details[i], mirrored(b.details[i], 100)));
        EXPECT_EQ(a.direction, QPointF(-1, 0));
        EXPECT_EQ(b.direction, QPointF(1, 0));
        EXPECT_EQ(b.anchor, QPointF(100, 200));
    }
}

// Compares outlines vertex by vertex, so the starting corner, the direction and the closing point
// count as well as the shape. A change that draws the same shape from another corner fails here.
TEST(PreparedConnector, OutlineShapesFollowTheirParameters) {
    // Side B, anchor (100, 200), h = 52: top 174, bottom 226.
    struct Case {
        const char* label;
        std::vector<QPointF> points;
    };
    // 0.42 × 52 = 21.84, so the height decides the bevel here. On a taller body the limit of 0.3 ×
    // the width would take over.
    const double usbBevel = 0.42 * 52;  // below 0.3 × 76 = 22.8
    // 0.18 × 52 = 9.36 lies inside the 8 to 18 clamp, so the table sees the unclamped value.
    const double dSubInset = 0.18 * 52;
    const std::vector<Case> cases = {
        {"USB",
         {{100, 174}, {176 - usbBevel, 174}, {176, 174 + usbBevel}, {176, 226 - usbBevel}, {176 - usbBevel, 226},
          {100, 226}, {100, 174}}},
        {"Ethernet",
         {{100, 174}, {187, 174}, {192, 179}, {192, 195}, {183, 200}, {192, 205}, {192, 221}, {187, 226},
          {100, 226}, {100, 174}}},
        {"Generic octagonal",
         {{100 + 0.16 * 52, 174}, {192, 174 + 0.16 * 52}, {192, 226 - 0.16 * 52}, {100 + 0.16 * 52, 226},
          {100, 226 - 0.16 * 52}, {100, 174 + 0.16 * 52}, {100 + 0.16 * 52, 174}}},
        {"D-Sub",
         // Without a rear inset the repeated corners add no points.
         {{100, 174}, {198, 174 + dSubInset}, {198, 226 - dSubInset}, {100, 226}, {100, 174}}},
        {"Generic circular",
         // r = min(0.35 × 52, 24) = 18.2; the quadratic curves are stored as cubics.
         {{100, 174}, {192 - 18.2, 174}, {192 - 18.2 + 2.0 / 3 * 18.2, 174}, {192, 174 + 26.0 / 3}, {192, 200},
          {192, 200 + 2.0 / 3 * 26}, {192 - 18.2 / 3, 226}, {192 - 18.2, 226}, {100, 226}, {100, 174}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        const std::vector<QPointF> actual = pathVertices(prepareConnector(typedConnector(test.label)).outline);
        ASSERT_EQ(actual.size(), test.points.size());
        for (std::size_t i = 0; i < actual.size(); ++i) {
            // The expected values come from fractions such as 26.0 / 3, so the points are compared
            // within a tolerance rather than exactly.
            EXPECT_NEAR(actual[i].x(), test.points[i].x(), 1e-9) << i;
            EXPECT_NEAR(actual[i].y(), test.points[i].y(), 1e-9) << i;
        }
    }
    // The D-Sub inset is clamped to 8..18.
    const PreparedConnector tall = prepareConnector(typedConnector("D-Sub"), CableSide::b, {}, {0, 400});
    // Vertex 1 is the top right corner, whose drop below the body's top is the inset. Wires 400
    // apart make 0.18 × the height at least 72, far beyond the limit of 18.
    EXPECT_EQ(pathVertices(tall.outline)[1].y(), tall.body.rect.top() + 18);
}

// Centres run from 186 to 214, which is 12 inside the body at each end, so n cavities have a pitch
// of 28 / (n − 1). A single cavity has no pitch and sits in the middle, at 200.
TEST(PreparedConnector, CavitiesSpreadBetweenTheBodyEdges) {
    EXPECT_TRUE(prepareConnector(typedConnector("Generic rectangular")).cavities.empty());
    const PreparedConnector none = prepareConnector(typedConnector("Generic rectangular"));
    EXPECT_TRUE(none.cavityAnchorsById.empty());
    EXPECT_TRUE(none.cavityAnchorsByRouteId.empty());

    struct Case {
        int count;
        double pitch;
        double diameter;
        bool designations;
    };
    // The diameter is 8 unless 0.7 × pitch is smaller. Three cavities have pitch 14, and 9.8
    // leaves them at 8; four have pitch 9.33, which shrinks them to about 6.53 and also drops
    // their designations.
    for (const Case& test : {Case{1, 0, 8, true}, Case{3, 14, 8, true}, Case{4, 28.0 / 3, 0.7 * 28 / 3, false},
                             Case{2, 28, 8, true}}) {
        SCOPED_TRACE(test.count);
        const PreparedConnector prepared = prepareConnector(typedConnector("Generic rectangular", cavities(test.count)));
        ASSERT_EQ(prepared.cavities.size(), static_cast<std::size_t>(test.count));
        for (int i = 0; i < test.count; ++i) {
            const PreparedConnectorCavity& k = prepared.cavities[static_cast<std::size_t>(i)];
            const double y = test.count == 1 ? 200 : 186 + i * test.pitch;
            EXPECT_DOUBLE_EQ(k.center.y(), y);
            EXPECT_EQ(k.center.x(), 116);
            EXPECT_NEAR(k.rect.width(), test.diameter, 1e-12);
            EXPECT_EQ(k.rect.center(), k.center);
            EXPECT_EQ(k.designationRect.has_value(), test.designations);
            // When there is no room for designations the text is empty as well as the rectangle
            // missing, so the two agree.
            EXPECT_EQ(k.designationText, test.designations ? QString::number(i + 1) : QString());
        }
        EXPECT_EQ(prepared.cavityAnchorsById.keys().size(), static_cast<std::size_t>(test.count));
    }
}

// The anchor lies on the cavity's rim on the side facing x = 100. With radius 4, side A has its
// centre at 84 and anchor at 88, and side B has 116 and 112.
TEST(PreparedConnector, CavityAnchorsFaceTheCable) {
    const PreparedConnector a = prepareConnector(typedConnector("Generic rectangular", cavities(2)), CableSide::a, {}, {},
                                                 200, 100);
    EXPECT_EQ(a.body.rect.left(), -4);
    EXPECT_EQ(a.body.rect.right(), 100);
    for (const PreparedConnectorCavity& k : a.cavities) {
        EXPECT_EQ(k.center.x(), 84);
        EXPECT_EQ(k.anchor, QPointF(88, k.center.y()));
        EXPECT_EQ(*a.cavityAnchorsById.find(k.cavityId), k.anchor);
    }
    const PreparedConnector b = prepareConnector(typedConnector("Generic rectangular", cavities(2)));
    EXPECT_EQ(b.body.rect.left(), 100);
    EXPECT_EQ(b.body.rect.right(), 204);
    for (const PreparedConnectorCavity& k : b.cavities) {
        EXPECT_EQ(k.center.x(), 116);
        EXPECT_EQ(k.anchor, QPointF(112, k.center.y()));
    }
}

// A cable core endpoint gives a route id when both its run and its side match the ones being
// prepared. A legacy endpoint names no run, so it counts only when no run is given, and then a
// cable core endpoint is refused.
TEST(PreparedConnector, RouteIdsComeFromEndpointsOfThisRunAndSide) {
    using R = ConductorEndpointReference;
    struct Case {
        const char* name;
        std::optional<R> endpoint;
        std::optional<QString> cableRunId;
        std::optional<QString> expected;
    };
    const QString run = QStringLiteral("run_1");
    const QString w = QStringLiteral("w1");
    const std::vector<Case> cases = {
        {"this run and side", R::cableCore(run, w, CableSide::b), run, w},
        {"other run", R::cableCore(QStringLiteral("run_2"), w, CableSide::b), run, std::nullopt},
        {"other side", R::cableCore(run, w, CableSide::a), run, std::nullopt},
        {"single wire", R::singleWire(QStringLiteral("sw_1"), CableSide::b), run, std::nullopt},
        {"legacy with a run", R::legacy(w), run, std::nullopt},
        {"legacy without a run", R::legacy(w), std::nullopt, w},
        {"qualified without a run", R::cableCore(run, w, CableSide::b), std::nullopt, std::nullopt},
        {"no endpoint", std::nullopt, run, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const PreparedConnector prepared = prepareConnector(typedConnector("Generic rectangular", {cavity("k1", "1", test.endpoint)}),
                                                   CableSide::b, {}, {}, {.cableRunId = test.cableRunId});
        EXPECT_EQ(prepared.cavities[0].routeId, test.expected);
        // A cavity without a route id adds no entry to the route map, though it still appears in
        // the list of cavities.
        EXPECT_EQ(prepared.cavityAnchorsByRouteId.size(), test.expected ? 1u : 0u);
    }
}

TEST(PreparedConnector, AssignedRouteIdsComeFirstAndALaterCavityWinsAtTheFirstPosition) {
    const Connector c = typedConnector("Generic rectangular",
                                  {cavity("k1", "1", ConductorEndpointReference::legacy(QStringLiteral("w1"))),
                                   cavity("k2"), cavity("k3"), cavity("k4")});
    const PreparedConnector prepared =
        prepareConnector(c, CableSide::b, {}, {},
                {.assignedRouteIdForCavity = [](const ConnectorCavity& k) -> std::optional<QString> {
                    // Two cavities get the same route id on purpose, to show what the map does
                    // with a duplicate. Returning nullopt for the others lets their endpoints
                    // decide.
                    if (k.id() == QLatin1String("k2") || k.id() == QLatin1String("k4")) return QStringLiteral("shared");
                    return std::nullopt;
                }});
    // k1 falls back to its endpoint; k3 has none.
    EXPECT_EQ(prepared.cavities[0].routeId, QStringLiteral("w1"));
    EXPECT_EQ(prepared.cavities[2].routeId, std::nullopt);
    // The key keeps the place it got from k2, after w1, while the anchor stored under it is
    // replaced by that of k4.
    EXPECT_EQ(prepared.cavityAnchorsByRouteId.keys(), (std::vector<QString>{"w1", "shared"}));
    EXPECT_EQ(*prepared.cavityAnchorsByRouteId.find(QStringLiteral("shared")), prepared.cavities[3].anchor);
}

// The reference is trimmed before use, so one made only of white space counts as no label. The
// label may be as wide as the body less 16: 88 for the 104 wide rectangle and 48 for the square.
TEST(PreparedConnector, LabelIsCentredOnTheBodyAndCutToItsWidth) {
    const PreparedConnector blank = prepareConnector(typedConnector("Generic rectangular", {}, " \t "));
    EXPECT_TRUE(blank.labelText.isEmpty());
    EXPECT_FALSE(blank.labelRect.has_value());
    EXPECT_EQ(blank.bounds, inflatedRect(pathBounds(blank.outline), 1));

    const PreparedConnector labelled = prepareConnector(typedConnector("Generic rectangular", {}, "  X1 "));
    EXPECT_EQ(labelled.labelText, QStringLiteral("X1"));
    ASSERT_TRUE(labelled.labelRect.has_value());
    EXPECT_NEAR(labelled.labelRect->center().x(), 152, 1e-9);
    EXPECT_NEAR(labelled.labelRect->center().y(), 200, 1e-9);
    EXPECT_DOUBLE_EQ(labelled.labelRect->width(), connectorLabelPainter(QStringLiteral("X1"), 88).width());

    const PreparedConnector square = prepareConnector(typedConnector("Generic square", {}, "A very long connector reference"));
    EXPECT_LE(square.labelRect->width(), 64 - 16);
    // Laying out labelText at 48 again must still cut it, so the stored text is longer than what
    // fits.
    EXPECT_TRUE(connectorLabelPainter(square.labelText, 48).wasCut());
    // The bounds hold a label wider than the outline.
    const PreparedConnector wide = prepareConnector(typedConnector("Generic square", {}, "WWWWWWWWWWWW"), CableSide::b, {},
                                                    {}, 200, 100);
    EXPECT_TRUE(wide.bounds.contains(*wide.labelRect));
}

// Outward means away from the cable. On side B a cavity ends at x = 120, so its designation starts
// at 123 and must end 3 before the label; side A is the mirror image, with the designation's right
// edge at 77.
TEST(PreparedConnector, DesignationsSitOutwardOfTheirCavityUpToTheLabelOrTheBodyEdge) {
    // The reference must not be blank, because the loop reads labelRect without checking that it
    // is set.
    const Connector twoCavities("X1", {.id = QStringLiteral("c1"),
                                       .type = connectorTypeLabelled("Generic rectangular"),
                                       .cavities = {cavity("k1", " 1 "), cavity("k2", "PE")}});
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        SCOPED_TRACE(static_cast<int>(side));
        const PreparedConnector prepared = prepareConnector(twoCavities, side, {}, {}, 200, 100);
        const QRectF label = *prepared.labelRect;
        for (const PreparedConnectorCavity& k : prepared.cavities) {
            ASSERT_TRUE(k.designationRect.has_value());
            EXPECT_NEAR(k.designationRect->center().y(), k.center.y(), 1e-9);
            if (side == CableSide::b) {
                EXPECT_DOUBLE_EQ(k.designationRect->left(), k.rect.right() + 3);
                EXPECT_LE(k.designationRect->right(), label.left() - 3 + 1e-9);
            } else {
                EXPECT_DOUBLE_EQ(k.designationRect->right(), k.rect.left() - 3);
                EXPECT_GE(k.designationRect->left(), label.right() + 3 - 1e-9);
            }
        }
        // The designation keeps its spaces as given, and only the text to be drawn is trimmed.
        EXPECT_EQ(prepared.cavities[0].designation, QStringLiteral(" 1 "));
        EXPECT_EQ(prepared.cavities[0].designationText, QStringLiteral("1"));
    }

    // A label that reaches past the cavity leaves no room for a designation
    // (the room is measured outward; it is not the label's own width).
    const Connector crowded("WWWWWW", {.id = QStringLiteral("c1"),
                                       .type = connectorTypeLabelled("Generic square"),
                                       .cavities = {cavity("k1", "1")}});
    // The square body is centred on x = 132, so a label using the full 48 would begin at 108, left
    // of the 123 where the designation would start. A lone cavity otherwise shows its designation,
    // so the label is what removes it here.
    const PreparedConnector prepared = prepareConnector(crowded);
    EXPECT_FALSE(prepared.cavities[0].designationRect.has_value());
    EXPECT_TRUE(prepared.cavities[0].designationText.isEmpty());
}

}  // namespace
}  // namespace veltrion
