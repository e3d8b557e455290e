#include "painters/wire_painter.h"

#include "painters/board_entries.h"
#include "painters/painter_recording.h"
#include "painters/placement_board.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <memory>
#include <optional>
#include <vector>

namespace veltrion {
namespace {

constexpr double levelReferenceHeight = 600;
constexpr QSizeF levelReferenceSheet(1000, levelReferenceHeight);
constexpr int levelReferenceWires = 3;

std::vector<double> levelReferenceLanes() { return {200, 240, 280}; }

std::shared_ptr<const WirePaint> paintLevelReferenceWires(const PlacementBoard* scene) {
    WirePainterInputs in;
    in.wireCount = levelReferenceWires;
    in.wireColors = {basicWireColor(u"Blue")};
    for (int i = 0; i < levelReferenceWires; ++i) {
        in.wires.push_back(std::make_shared<Wire>(basicWireColor(u"Blue"), 8 + i, 8 + i, 40 + 5 * i, 40 + 5 * i,
                                                  WireOptions{.id = QStringLiteral("w%1").arg(i)}));
        in.terminationsA.push_back(std::make_shared<WireTermination>(WireTerminationOptions{TerminationType::ferrule}));
        in.terminationsB.push_back(std::make_shared<WireTermination>(WireTerminationOptions{TerminationType::ferrule}));
        in.terminationLengthsA.push_back(7 + i);
        in.terminationLengthsB.push_back(7 + i);
    }
    in.jacketLeft = 300;
    in.jacketRight = 700;
    in.jacketCutLeft = 300;
    in.jacketCutRight = 700;
    in.board = scene;
    WirePainter painter(std::move(in));
    std::shared_ptr<const WirePaint> painted;
    test::recordedDrawing([&](QPainter& canvas) { painted = painter.paint(canvas, levelReferenceSheet, levelReferenceLanes()); });
    return painted;
}

// A drain's reference leaves its label level before it runs down the fan
// to its wire. A wire's dimension whose line would lie along that level
// stretch, or just beside it, reads as part of the reference: it takes
// another lane. (Where the reference runs down across the rows, the rows
// cross it by design.)
TEST(WireDimensionLevelReferencesTest, ADimensionsLineKeepsOffAndBesideALevelStretchOfAReference) {
    std::optional<LinearDimensionLayout> firstPlace;
    const std::shared_ptr<const WirePaint> unhindered = paintLevelReferenceWires(nullptr);
    for (const LinearDimensionLayout& layout : unhindered->placedDimensions) {
        // Side A's, from the jacket's edge at 300 to the wire's end.
        if (layout.text == QStringLiteral("Breakout 40") && layout.start.x() < 500) firstPlace = layout;
    }
    ASSERT_TRUE(firstPlace.has_value());
    const double left = std::min(firstPlace->start.x(), firstPlace->end.x());
    const double right = std::max(firstPlace->start.x(), firstPlace->end.x());
    const double y = firstPlace->lineY();
    // On the line, then level with it a little above and below.
    for (const double offset : {0.0, -2.0, 2.0}) {
        SCOPED_TRACE(offset);
        const QRectF stretch(QPointF(left + 10, y + offset - 0.6), QPointF(right - 10, y + offset + 0.6));
        PlacementBoard scene;
        scene.enter(BoardKind::reference, stretch, SceneLayer::underWires);
        // Where it turns, it runs down across every row.
        scene.enter(BoardKind::reference, QRectF(QPointF(left + 9.4, 0), QPointF(left + 10.6, levelReferenceHeight)),
                    SceneLayer::underWires);
        const std::shared_ptr<const WirePaint> painted = paintLevelReferenceWires(&scene);
        for (const LinearDimensionLayout& layout : painted->placedDimensions) {
            for (const PlacementBoard::Piece& piece :
                 dimensionPieces(layout, SceneLayer::wireDimensions, SceneLayer::wireDimensions)) {
                if (piece.kind != BoardKind::dimensionLine) continue;
                EXPECT_FALSE(piece.rect.intersects(stretch.adjusted(-1, -1, 1, 1))) << layout.text.toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace veltrion
