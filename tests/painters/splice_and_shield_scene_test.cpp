// The splices, splice routes and labels, shield terminations and individual
// wire shields of one cable drawing, prepared in the wire painter's order
// and painted together; also a picture to look at.
#include "painters/individual_wire_shield.h"
#include "painters/outer_jacket.h"
#include "painters/painter_test_values.h"
#include "painters/prepared_electrical_splice.h"
#include "painters/prepared_electrical_splice_routes.h"
#include "painters/prepared_shield_termination.h"
#include "painters/prepared_splice_reference_label.h"
#include "painters/splice_fixture.h"
#include "painters/wire_paths.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "rendering/path_metrics.h"
#include "rendering/recording_paint_device.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace veltrion {
namespace {

using test::connection;
using Kind = RecordedOperation::Kind;

// A wire of a twisted pair on side A: out from the seam at its lane,
// swinging 5 around the pair's centre line at y 160, in phase or against.
QPainterPath twistedMemberPath(double phase) {
    QPainterPath path;
    path.moveTo(250, 160 + 5 * phase);
    for (int i = 0; i < 5; ++i) {
        const double x = 250 - 20 * i;
        path.cubicTo(x - 7, 160 - 5 * phase, x - 13, 160 - 5 * phase, x - 20, 160 + 5 * phase);
        phase = -phase;
    }
    return path;
}

struct SpliceScene {
    PreparedOuterJacket jacket = prepareOuterJacket(QSizeF(1000, 360));
    QRectF bodySpan{QPointF(250, 0), QPointF(750, 360)};
    std::vector<std::shared_ptr<Wire>> wires = test::wiresWithIds({"w1", "w2", "w3", "w4", "w5"});
    std::vector<double> lanes{155, 165, 190, 210, 230};
    QHash<QString, double> strokeWidths{{"w1", 2}, {"w2", 2}, {"w3", 3}, {"w4", 2}, {"w5", 2}};
    WirePathsBySide paths;
    QRectF wireLabel;
    std::vector<PreparedElectricalSplice> splices;
    PreparedElectricalSpliceRoutes routesA;
    PreparedConnectorAssembly assemblyB;
    std::vector<PreparedShieldTermination> terminations;
    std::optional<PreparedIndividualWireShield> wireShield;

    SpliceScene() {
        WirePathMap a;
        WirePathMap b;
        QHash<QString, QPointF> seamsA;
        for (std::size_t i = 0; i < wires.size(); ++i) {
            const QString id = wires[i]->id();
            seamsA.insert(id, QPointF(250, lanes[i]));
            a.insert(id, wirePathForSide(A, lanes[i], 250, 150, lanes[i]));
            b.insert(id, wirePathForSide(B, lanes[i], 750, 850, lanes[i]));
        }
        // w1 and w2 form a twisted pair with a group shield.
        a.insert("w1", twistedMemberPath(-1));
        a.insert("w2", twistedMemberPath(1));
        paths.insert(A, a);
        paths.insert(B, b);

        // S1 joins the pair's w2 with w3; S2 joins w4 and w5.
        const std::vector<ElectricalSplice> model{
            test::splice("S1", {connection(A, "w2"), connection(A, "w3")}, "SP1"),
            test::splice("S2", {connection(A, "w4"), connection(A, "w5")}, "SP2")};
        for (const auto& result : prepareElectricalSplices(bodySpan, paths, {}, {}, model, wires)) {
            if (result.prepared()) splices.push_back(*result.prepared());
        }
        routesA = applyPreparedElectricalSpliceRoutes({"w1", "w2"}, seamsA, A, *paths.find(A), splices);
        paths.insert(A, routesA.pathsByWireId);

        // A wire label sits where S1's label would go first.
        wireLabel = spliceReferenceCandidates(splices.at(0), electricalSpliceReferenceTextPainter("SP1").size())[0]
                        .translated(4, 3);
        const Connector connector(QStringLiteral("X1"), {.id = QStringLiteral("X1"),
                                                         .backshell = ConnectorBackshell(20, {.id = "BS1"})});
        const double widths[] = {2, 2, 3, 2, 2};
        const PreparedConnector housing = prepareConnector(connector, B, widths, lanes, 192, 850);
        assemblyB = prepareConnectorAssembly(connector, housing);
        std::vector<QRectF> further{wireLabel};
        further.insert(further.end(), assemblyB.obstacles.begin(), assemblyB.obstacles.end());
        splices = prepareElectricalSpliceReferenceLabels(bodySpan, paths, further, splices, strokeWidths);

        // The pair's shield is led to its drain wire w1; the overall shield
        // is bonded to the backshell on side B.
        const PreparedOverallShield overall = prepareOverallShield(ShieldMode::normal, jacket, OverallShieldType::braid);
        const PreparedWireGroupShield pairShield = test::plainGroupShield("G1", {QRectF(225, 148, 25, 24)});
        terminations = prepareShieldTerminations(
            {assemblyB}, *paths.find(A), {pairShield}, overall, A,
            {ShieldTermination(ShieldTarget::group("G1"), ShieldContactMethod::conductor,
                               ShieldTerminationDestination::wire("w1"))});
        const auto onB = prepareShieldTerminations(
            {assemblyB}, *paths.find(B), {pairShield}, overall, B,
            {ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::circumferential,
                               ShieldTerminationDestination::backshell("BS1"))});
        terminations.insert(terminations.end(), onB.begin(), onB.end());

        // w3 has a foil-and-braid shield pulled back 30 at side B.
        const IndividualWireShield shield(IndividualWireShieldMaterial::foilAndBraid,
                                          {IndividualWireShieldMode::normal, std::nullopt},
                                          {IndividualWireShieldMode::pulledBack, 30});
        wireShield = prepareIndividualWireShield(shield, B, "w3", *paths.find(B)->find("w3"), 3);
    }

    void paint(QPainter& painter) const {
        prepareDrawingPainter(painter);
        drawOuterJacket(painter, jacket, basicWireColor(u"Grey"));
        for (const CableSide side : {A, B}) {
            for (const auto& [id, path] : *paths.find(side)) {
                painter.strokePath(path, strokePen(argbColor(0xFF8D6E63), strokeWidths.value(id), Qt::RoundCap));
            }
        }
        painter.fillRect(wireLabel, argbColor(0x3390A4AE));
        drawPreparedConnectorAssembly(painter, assemblyB);
        drawIndividualWireShield(painter, *wireShield);
        for (const auto& termination : terminations) drawPreparedShieldTermination(painter, termination);
        for (const auto& splice : splices) drawPreparedElectricalSpliceReference(painter, splice);
        for (const auto& splice : splices) drawPreparedElectricalSplice(painter, splice);
    }
};

double distanceToPath(QPointF point, const QPainterPath& path) {
    const PathContour contour = *firstPathContour(path);
    double best = INFINITY;
    for (int i = 0; i <= 20000; ++i) {
        const QPointF p = *contour.positionAt(i * contour.length() / 20000);
        best = std::min(best, std::hypot(p.x() - point.x(), p.y() - point.y()));
    }
    return best;
}

TEST(SpliceAndShieldScene, PreparedInTheWirePaintersOrder) {
    const SpliceScene scene;
    ASSERT_EQ(scene.splices.size(), 2u);
    const PreparedElectricalSplice& s1 = scene.splices[0];
    const PreparedElectricalSplice& s2 = scene.splices[1];
    EXPECT_EQ(s1.spliceId(), "S1");
    EXPECT_EQ(s2.spliceId(), "S2");
    for (const auto& s : scene.splices) {
        EXPECT_LT(s.center().x(), 250);
        EXPECT_GT(s.center().x(), 150);
    }
    EXPECT_FALSE(rectsOverlap(s1.obstacleRects()[0], s2.obstacleRects()[0]));

    // The twisted member curves into S1; the plain wires run straight from
    // their seam points.
    const QPainterPath w2 = *scene.routesA.pathsByWireId.find("w2");
    EXPECT_EQ(w2.elementAt(w2.elementCount() - 3).type, QPainterPath::CurveToElement);
    EXPECT_EQ(QPointF(w2.elementAt(w2.elementCount() - 1)), s1.center());
    // Its cut lies 18 or more cableward (right, on side A) of the centre.
    EXPECT_GE(scene.routesA.anchorsByConnection.find(connection(A, "w2"))->x(), s1.center().x() + 18);
    EXPECT_EQ(*scene.routesA.pathsByWireId.find("w3"), test::polyline({{250, 190}, s1.center()}));
    EXPECT_EQ(*scene.routesA.pathsByWireId.find("w5"), test::polyline({{250, 230}, s2.center()}));
    EXPECT_EQ(*scene.routesA.pathsByWireId.find("w1"), twistedMemberPath(-1));

    // S1's label is pushed off its first position by the wire label and
    // keeps 2 clear of it.
    const auto firstChoice =
        spliceReferenceCandidates(s1, electricalSpliceReferenceTextPainter("SP1").size())[0];
    ASSERT_TRUE(s1.referenceLabel().has_value());
    EXPECT_NE(s1.referenceLabel()->rect, firstChoice);
    EXPECT_FALSE(rectsOverlap(inflatedRect(s1.referenceLabel()->rect, 2), scene.wireLabel));
    ASSERT_TRUE(s2.referenceLabel().has_value());
    EXPECT_FALSE(rectsOverlap(inflatedRect(s1.referenceLabel()->rect, 2), inflatedRect(s2.referenceLabel()->rect, 2)));

    // The drain termination ends on w1's path; the backshell bond is
    // centred on the backshell's tip.
    ASSERT_EQ(scene.terminations.size(), 2u);
    const auto& drain = scene.terminations[0];
    EXPECT_EQ(drain.method, ShieldContactMethod::conductor);
    EXPECT_EQ(QPointF(drain.routePath.elementAt(0)), QPointF(225, 160));
    EXPECT_LT(distanceToPath(QPointF(drain.routePath.elementAt(1)), twistedMemberPath(-1)), 5e-3);
    const auto& bond = scene.terminations[1];
    EXPECT_EQ(bond.method, ShieldContactMethod::circumferential);
    EXPECT_EQ(pathBounds(bond.bandPath).center(), scene.assemblyB.backshell->tip);

    ASSERT_TRUE(scene.wireShield.has_value());
    EXPECT_EQ(scene.wireShield->endPoint, QPointF(850, 190));
    EXPECT_NEAR(scene.wireShield->startPoint.x(), 820, 0.5);
}

TEST(SpliceAndShieldScene, PaintsEveryPartInItsPlace) {
    const SpliceScene scene;
    RecordingPaintDevice device(QSize(1000, 360));
    {
        QPainter painter(&device);
        scene.paint(painter);
    }
    const auto paths = device.operations(Kind::path);
    // The splices are painted last.
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[paths.size() - 2].path(), scene.splices[0].circlePath());
    EXPECT_EQ(paths.back().path(), scene.splices[1].circlePath());
    EXPECT_TRUE(device.texts().contains("SP1"));
    EXPECT_TRUE(device.texts().contains("SP2"));
    // The fold bar of the pulled-back shield, 15 long across its start.
    const auto fold = std::find_if(paths.begin(), paths.end(), [](const RecordedOperation& op) {
        return op.pen().widthF() == 4 && op.pen().capStyle() == Qt::RoundCap;
    });
    ASSERT_NE(fold, paths.end());
    EXPECT_NEAR(fold->path().boundingRect().height(), 15, 0.1);
    EXPECT_NEAR(fold->path().boundingRect().center().x(), scene.wireShield->startPoint.x(), 1e-9);
    // The band of the bond in its fill.
    const auto band = std::find_if(paths.begin(), paths.end(), [](const RecordedOperation& op) {
        return op.brush().style() == Qt::SolidPattern && op.brush().color() == QColor(0xB0, 0xBE, 0xC5);
    });
    ASSERT_NE(band, paths.end());
    EXPECT_EQ(band->path(), scene.terminations[1].bandPath);
}

VELTRION_PICTURE(splices_and_shields_scene) {
    const SpliceScene scene;
    QImage image(2000, 720, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(2, 2);
        scene.paint(painter);
    }
    ASSERT_TRUE(image.save(folder.file(QStringLiteral("splices_and_shields_scene.png"))));
}

}  // namespace
}  // namespace veltrion
