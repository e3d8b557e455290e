// The layers stacked as an exported drawing stacks them: the cable, the
// single wires with their connectors, the notes and the units note,
// rendered to PNG.
#include "cable_painter_fixtures.h"
#include "models/drawing_note.h"
#include "models/single_wire.h"
#include "painters/drawing_note_painter.h"
#include "painters/drawing_units_painter.h"
#include "painters/project_drawing_painter.h"
#include "rendering/cable_drawing_renderer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

namespace veltrion {
namespace {

using namespace testing_support;

// Builds new objects on each call, so the two ends of a wire share none. The end has no terminal
// but still carries a termination length and a strip length.
std::shared_ptr<WireEnd> looseEnd() {
    return std::make_shared<WireEnd>(WireEndOptions{
        .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = TerminationType::none}),
        .terminationLengthMm = 15,
        .stripLengthMm = 8});
}

// The cable of four wires, its side B connector also holding side B of
// the single wire "sw1".
struct Stack {
    std::shared_ptr<const CablePainter> cable;
    std::vector<Connector> connectors;
    std::shared_ptr<const ProjectDrawingPainter> project;
};

Stack projectStack() {
    CablePainterValues values = fourWireCableWithConnectors();
    std::vector<ConnectorCavity> cavities = values.sideB.connector->cavities();
    cavities.emplace_back(QStringLiteral("5"),
                          ConnectorCavityOptions{.id = QStringLiteral("cav-b-sw1"),
                                                 .endpoint = ConductorEndpointReference::singleWire(
                                                     QStringLiteral("sw1"), CableSide::b)});
    // The connector is replaced rather than changed in place: the new one takes the copied
    // cavities plus the one that refers to side B of sw1.
    values.sideB.connector = Connector(QStringLiteral("XB"), ConnectorOptions{.id = QStringLiteral("XB"), .cavities = std::move(cavities)});
    // The cable painter is set to leave its connectors out; the project painter receives them as a
    // list of its own.
    values.drawConnectors = false;
    Stack stack;
    // Must come before the next statement, which moves the values into the cable painter; after
    // that the connectors may no longer be read from them.
    stack.connectors = {*values.sideA.connector, *values.sideB.connector};
    stack.cable = std::make_shared<CablePainter>(std::move(values));
    const SingleWire single(basicWireColor(u"Yellow"), QStringLiteral("SW1"), looseEnd(), looseEnd(), 0.75, 600,
                            SingleWireOptions{.id = QStringLiteral("sw1")});
    // Side B is marked as attached to match the cavity cav-b-sw1; side A keeps its loose end.
    const std::vector<PreparedSingleWire> wires{
        prepareSingleWire(single, DrawingTextCatalog::none(), LengthDisplaySystem::metric,
                          SingleWirePreparationOptions{.attachedB = true})};
    stack.project = std::make_shared<ProjectDrawingPainter>(stack.cable, stack.connectors, wires);
    return stack;
}

TEST(DrawingStackRenderingTest, SingleWireSitsUnderTheCableAndEndsInTheCableEndConnector) {
    const Stack stack = projectStack();
    const QRectF cableBounds = stack.cable->productionVisualBounds();
    ASSERT_EQ(stack.project->placedSingleWires().size(), 1u);
    const QRectF wireBounds = stack.project->placedSingleWires()[0]->visualBounds();
    // y grows downward, so the wire's top edge lies 36 units under the lowest point of the cable
    // drawing.
    EXPECT_NEAR(wireBounds.top(), cableBounds.bottom() + 36, 1e-9);
    EXPECT_NEAR(wireBounds.center().x(), cableBounds.center().x(), 1e-9);

    // Both cable-end connectors come from the cable drawing; none is new.
    ASSERT_EQ(stack.project->connectorVisuals().size(), 2u);
    // Index 1 is side B because the connectors were passed with side A first.
    EXPECT_EQ(stack.project->connectorVisuals()[1].assembly->housing.connectorId, QStringLiteral("XB"));
    // Only side B of the one single wire is held by a connector; a route for the loose side A
    // would make two.
    ASSERT_EQ(stack.project->sharedConnectorRoutes().size(), 1u);
    const QPainterPath& route = stack.project->sharedConnectorRoutes()[0].path;
    const QPointF end = stack.project->placedSingleWires()[0]->endpointAnchor(CableSide::b);
    // The route starts 36 units to the left of the wire's side B anchor, not at the anchor itself.
    // Element 0 is the path's opening move and so holds its start point.
    EXPECT_EQ(QPointF(route.elementAt(0)), end - QPointF(36, 0));
    // The last element holds the end point of the path, even where the path ends in a curve.
    EXPECT_EQ(QPointF(route.elementAt(route.elementCount() - 1)),
              *stack.project->connectorVisuals()[1].assembly->housing.cavityAnchorsById.find(
                  QStringLiteral("cav-b-sw1")));
}

TEST(DrawingStackRenderingTest, WholeStackRendersToAPngOfThePlannedSize) {
    const Stack stack = projectStack();
    const std::vector<DrawingNote> notes{
        DrawingNote(cableFixtureRunId, {.id = QStringLiteral("n1"),
                                        .text = QStringLiteral("Label sleeve 20 mm from the jacket end"),
                                        .anchorPositionMm = 300,
                                        .anchorTransverseOffsetMm = 0,
                                        .textBoxOffsetXMm = 60,
                                        .textBoxOffsetYMm = -120}),
    };
    // The notes are measured on the raw cable inside the stack, not on the bounds of the whole
    // drawing. The note and this call must use the same run id, or the note is left out.
    const auto prepared =
        prepareDrawingNotes(notes, cableFixtureRunId, stack.cable->rawCableProductionBounds(), 1000);
    ASSERT_EQ(prepared.size(), 1u);
    // Each layer wraps the one below it, so the units note is placed under bounds that already
    // include the notes.
    const auto withNotes = std::make_shared<DrawingNotePainter>(stack.project, prepared);
    const auto withUnits =
        std::make_shared<DrawingUnitsPainter>(withNotes, QStringLiteral("All dimensions in mm/mm²"));

    const CableDiagramRenderer renderer;
    // The plan and the rendering get the same layer and the same numbers, so their pixel sizes
    // must agree.
    const CableDiagramRasterPlan plan = renderer.planRaster(*withUnits, 24, 1.5);
    const CableDiagramPngResult png = renderer.renderToPng(withUnits, 24, 1.5, QColor(Qt::white)).result();
    EXPECT_EQ(png.pixelSize, plan.pixelSize);
    // The size is checked on the decoded bytes as well: bytes that do not decode give a null image
    // with an empty size, which stops the test.
    const QImage decoded = QImage::fromData(png.bytes, "PNG");
    ASSERT_EQ(decoded.size(), plan.pixelSize);
    // Something was drawn besides the background.
    EXPECT_LT(decoded.convertToFormat(QImage::Format_Grayscale8).scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0).lightness(), 250);

    // For a look at the picture: VELTRION_WRITE_STACK_PNG=/tmp/stack.png
    if (const QByteArray path = qgetenv("VELTRION_WRITE_STACK_PNG"); !path.isEmpty()) {
        // Opening for writing only replaces a file already at that path.
        QFile file(QString::fromLocal8Bit(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png.bytes);
    }
}

}  // namespace
}  // namespace veltrion
