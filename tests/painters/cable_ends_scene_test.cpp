// Both ends of a small four-wire cable painted together: at side A a
// circular connector with backshell and boot whose cavities cross the wire
// order, the wires led into their cavities; at side B a ferrule, a ring, a
// pin and a stripped end with its preparation, with numbered and custom
// labels and a green-yellow sleeve. Recorded for assertions; also a picture
// to look at.

#include "models/cable_end.h"
#include "models/wire.h"
#include "painters/connector_entry_paths.h"
#include "painters/outer_jacket.h"
#include "painters/prepared_conductor_preparation.h"
#include "painters/prepared_connector_assembly.h"
#include "painters/wire_paths.h"
#include "painters/wire_termination_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/path_metrics.h"
#include "rendering/recording_paint_device.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace veltrion {
namespace {

using Kind = RecordedOperation::Kind;

const QSizeF drawingSize(1000, 360);
const QString runId = QStringLiteral("run_1");

struct SceneWire {
    QString id;
    double y;
    std::uint32_t color;
    double mm2;
    TerminationType terminationB;
    QString label;
    WireLabelMode labelMode;
};

// Everything the scene paints, prepared before painting.
struct CableEndsScene {
    PreparedOuterJacket jacket = prepareOuterJacket(drawingSize);
    std::vector<SceneWire> wires;
    std::vector<double> strokeWidths;
    Connector connector;
    PreparedConnectorAssembly assembly;
    WirePathMap pathsA;
    WirePathMap entryPathsA;
    WirePathMap pathsB;
    std::vector<std::shared_ptr<WireEnd>> endsB;
    std::vector<std::optional<PreparedConductorPreparation>> preparationsB;
    QPainterPath sleevePath;

    static Connector makeConnector() {
        // Cavity order w3, w1, w4, w2 from the top: not the wire order.
        std::vector<ConnectorCavity> cavities;
        int designation = 1;
        for (const char* wire : {"w3", "w1", "w4", "w2"}) {
            cavities.emplace_back(QString::number(designation),
                                  ConnectorCavityOptions{.id = QStringLiteral("k%1").arg(designation),
                                                         .endpoint = ConductorEndpointReference::cableCore(
                                                             runId, QString::fromUtf8(wire), CableSide::a)});
            ++designation;
        }
        return Connector(QStringLiteral("X1"), {.id = QStringLiteral("c1"),
                                                 .type = connectorTypeCatalogue()[0],  // Generic circular
                                                 .cavities = cavities,
                                                 .backshell = ConnectorBackshell(20),
                                                 .boot = ConnectorBoot(15)});
    }

    CableEndsScene() : connector(makeConnector()) {
        wires = {
            {"w1", 105, 0xFF8D6E63, 1.5, TerminationType::ferrule, "1", WireLabelMode::numbers},
            {"w2", 155, 0xFF212121, 16, TerminationType::ringTerminal, "2", WireLabelMode::numbers},
            {"w3", 205, 0xFF9E9E9E, 0.5, TerminationType::pinTerminal, "Signal", WireLabelMode::custom},
            {"w4", 255, 0xFF2F8A45, 2.5, TerminationType::stripped, "PE", WireLabelMode::custom},
        };
        const QRectF body = jacket.outerRect;
        const double centreY = drawingSize.height() / 2;
        std::vector<double> ys;
        for (const SceneWire& w : wires) {
            const Wire wire(WireColor(w.id, {w.color}), 15, 15, 100, 100, {.id = w.id, .crossSectionMm2 = w.mm2});
            strokeWidths.push_back(wireInsulationStrokeWidth(wire));
            ys.push_back(w.y);
            pathsA.insert(w.id, wirePathForSide(CableSide::a, centreY, body.left(), body.left() - 100, w.y));
            pathsB.insert(w.id, wirePathForSide(CableSide::b, centreY, body.right(), body.right() + 100, w.y));
            endsB.push_back(std::make_shared<WireEnd>(WireEndOptions{
                .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = w.terminationB}),
                .terminationLengthMm = 15,
                .stripLengthMm = w.terminationB == TerminationType::stripped ? std::optional(12.0) : std::nullopt,
                .tinningLengthMm = w.terminationB == TerminationType::stripped ? std::optional(5.0) : std::nullopt}));
            preparationsB.push_back(prepareConductorPreparation(*endsB.back()));
        }
        const PreparedConnector housing = prepareConnector(connector, CableSide::a, strokeWidths, ys, centreY,
                                                           body.left() - 100, {.cableRunId = runId});
        assembly = prepareConnectorAssembly(connector, housing);
        entryPathsA = connectorEntryPaths(housing, pathsA);
        const PathContour pe = *firstPathContour(*pathsB.find(QStringLiteral("w4")));
        sleevePath = pe.extract(30, 75);
    }

    void paint(QPainter& painter) const {
        prepareDrawingPainter(painter);
        drawOuterJacket(painter, jacket, WireColor(QStringLiteral("Grey"), {0xFF8A949A}));
        drawPreparedConnectorAssembly(painter, assembly);
        for (std::size_t i = 0; i < wires.size(); ++i) {
            const QPen pen = strokePen(argbColor(wires[i].color), strokeWidths[i], Qt::RoundCap, Qt::RoundJoin);
            painter.strokePath(*entryPathsA.find(wires[i].id), pen);
            painter.strokePath(*pathsB.find(wires[i].id), pen);
        }
        drawGreenYellowWirePattern(painter, sleevePath);
        const double wireEndB = jacket.outerRect.right() + 100;
        const WireTermination none;
        for (std::size_t i = 0; i < wires.size(); ++i) {
            const WireTermination& termination = *endsB[i]->termination;
            drawWireTerminationSide(painter, QPointF(wireEndB, wires[i].y), termination, preparationsB[i], 1, 15);
            drawWireLabel(painter, wires[i].label, wires[i].labelMode, none, termination, false, wires[i].y, 0,
                          wireEndB, drawingSize.width(), 15, 15, true);
        }
    }
};

TEST(CableEndsScene, ConnectorSideLeadsCrossingWiresIntoTheirCavities) {
    const CableEndsScene scene;
    const PreparedConnector& housing = scene.assembly.housing;
    ASSERT_EQ(housing.cavityAnchorsByRouteId.size(), 4u);
    // The cavities cross the wire order, so the crossover routing ran: the
    // wires with anchors come first, all of them here, in wire order.
    EXPECT_EQ(scene.entryPathsA.keys(), (std::vector<QString>{"w1", "w2", "w3", "w4"}));
    for (const SceneWire& wire : scene.wires) {
        SCOPED_TRACE(wire.id.toStdString());
        const QPainterPath& path = *scene.entryPathsA.find(wire.id);
        EXPECT_EQ(path.currentPosition(), *housing.cavityAnchorsByRouteId.find(wire.id));
        // Each still leaves the cable body at its centre.
        EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(250, 180));
    }
    // The housing is as high as the wires need: 150 + 2 × (4.51 / 2 + 16).
    EXPECT_NEAR(housing.body.rect.height(), 150 + 2 * (scene.strokeWidths[1] / 2 + 16), 1e-9);
    EXPECT_GT(scene.assembly.boot->bounds.right(), scene.assembly.backshell->bounds.right());
}

TEST(CableEndsScene, PaintsBothEndsInOrder) {
    const CableEndsScene scene;
    RecordingPaintDevice device(drawingSize.toSize());
    {
        QPainter painter(&device);
        scene.paint(painter);
    }
    const std::vector<RecordedOperation>& ops = device.operations();
    const auto firstFill = [&](std::uint32_t argb) {
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (ops[i].brush().style() == Qt::SolidPattern && toArgb(ops[i].brush().color()) == argb) return i;
        }
        return ops.size();
    };
    // Boot, backshell, housing, then the occupied cavities.
    EXPECT_LT(firstFill(0xFFCFD8DC), firstFill(0xFFE1E6E8));
    EXPECT_LT(firstFill(0xFFE1E6E8), firstFill(0xFFECEFF1));
    EXPECT_LT(firstFill(0xFFECEFF1), firstFill(0xFF546E7A));
    // Copper cores and bare metal at side B, after the connector.
    EXPECT_LT(firstFill(0xFF546E7A), firstFill(0xFFBCC5CA));
    // Designations, the connector label, then the wire labels at side B.
    EXPECT_EQ(device.texts(), (QStringList{"1", "2", "3", "4", "X1", "1", "2", "Signal", "PE"}));
    // The stripped end shows its preparation: copper to 12 mm scaled to 12,
    // tin over its outer 5.
    bool tinned = false;
    for (const RecordedOperation& op : ops) {
        if (op.kind == Kind::line && toArgb(op.pen().color()) == 0xFFBCC5CAu &&
            op.transform().map(op.path()).boundingRect() == QRectF(QPointF(857, 255), QPointF(862, 255))) {
            tinned = true;
        }
    }
    EXPECT_TRUE(tinned);
}

VELTRION_PICTURE(cable_ends_scene) {
    const CableEndsScene scene;
    QImage image((drawingSize * 4).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(4, 4);
        scene.paint(painter);
    }
    ASSERT_TRUE(image.save(folder.file(QStringLiteral("cable_ends_scene.png"))));
}

}  // namespace
}  // namespace veltrion
