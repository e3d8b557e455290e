#include "painters/wire_painter.h"

#include "painters/board_entries.h"
#include "painters/painter_recording.h"
#include "painters/placement_board.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

namespace veltrion {
namespace {

constexpr QSizeF drawingSize(1000, 600);
// Three lanes: as far as a reader follows a dimension to its wire without
// extension lines.
constexpr double followedReach = 3 * dimensionLaneHeight;

struct Crowd {
    int wires = 8;
    double laneSpacing = 24;
    TerminationType termination = TerminationType::ferrule;
    bool stripRows = false;
};

// Wires on close lanes, each with a breakout and core of its own (no
// dimension stands for several), so that every wire's stack has to find
// room among its neighbours' ends.
WirePainterInputs crowdedInputs(const Crowd& crowd) {
    WirePainterInputs in;
    in.wireCount = crowd.wires;
    in.wireColors = {basicWireColor(u"Blue")};
    for (int i = 0; i < crowd.wires; ++i) {
        in.wires.push_back(std::make_shared<Wire>(basicWireColor(u"Blue"), 8 + i, 8 + i, 40 + 5 * i, 40 + 5 * i,
                                                  WireOptions{.id = QStringLiteral("cw%1").arg(i)}));
        in.terminationsA.push_back(std::make_shared<WireTermination>(WireTerminationOptions{crowd.termination}));
        in.terminationsB.push_back(std::make_shared<WireTermination>(WireTerminationOptions{crowd.termination}));
        in.terminationLengthsA.push_back(7 + i);
        in.terminationLengthsB.push_back(7 + i);
    }
    in.jacketLeft = 300;
    in.jacketRight = 700;
    in.jacketCutLeft = 300;
    in.jacketCutRight = 700;
    in.showStripTinningLengths = crowd.stripRows;
    return in;
}

std::vector<double> lanesOf(const Crowd& crowd) {
    std::vector<double> ys;
    for (int i = 0; i < crowd.wires; ++i) ys.push_back(200 + crowd.laneSpacing * i);
    return ys;
}

std::shared_ptr<const WirePaint> paintCrowd(const Crowd& crowd, const PlacementBoard* scene = nullptr) {
    WirePainterInputs in = crowdedInputs(crowd);
    in.board = scene;
    WirePainter painter(std::move(in));
    std::shared_ptr<const WirePaint> painted;
    test::recordedDrawing([&](QPainter& canvas) { painted = painter.paint(canvas, drawingSize, lanesOf(crowd)); });
    return painted;
}

const std::vector<Crowd>& crowds() {
    static const std::vector<Crowd> cases{
        {.wires = 8, .laneSpacing = 24},
        {.wires = 12, .laneSpacing = 18, .stripRows = true},
        {.wires = 6, .laneSpacing = 30, .termination = TerminationType::stripped, .stripRows = true},
        {.wires = 10, .laneSpacing = 20, .termination = TerminationType::ringTerminal},
    };
    return cases;
}

// The paint's own board holds what it drew in drawing order, wire by wire:
// a conflict there involving a dimension is a text on the sheet that a
// wire-end dimension hides, or a dimension's label hidden by what a later
// wire's end draws.
TEST(WireEndDimensionPlacementTest, TheWiresDimensionsHideNoTextAndStayReadable) {
    for (std::size_t c = 0; c < crowds().size(); ++c) {
        const std::shared_ptr<const WirePaint> painted = paintCrowd(crowds()[c]);
        ASSERT_FALSE(painted->placedDimensions.empty()) << c;
        PlacementBoard board;
        board.enterAll(painted->boardEntries);
        for (const PlacementBoard::Conflict& conflict : board.conflicts()) {
            const auto isDimension = [](BoardKind kind) {
                return kind == BoardKind::dimensionLabel || kind == BoardKind::dimensionLine;
            };
            EXPECT_FALSE(isDimension(conflict.text.kind) || isDimension(conflict.other.kind))
                << "crowd " << c << ": text at " << conflict.text.rect.x() << ',' << conflict.text.rect.y()
                << " with " << static_cast<int>(conflict.other.kind) << " at " << conflict.other.rect.x() << ','
                << conflict.other.rect.y();
        }
    }
}

// A breakout names its length, which each wire has its own of here: every
// one stands within three lanes of its wire or reaches it with extension
// lines, the one at the wire's end on the wire's lane.
TEST(WireEndDimensionPlacementTest, ABreakoutFarFromItsWireReachesItWithExtensionLines) {
    for (std::size_t c = 0; c < crowds().size(); ++c) {
        const Crowd& crowd = crowds()[c];
        const std::shared_ptr<const WirePaint> painted = paintCrowd(crowd);
        const std::vector<double> lanes = lanesOf(crowd);
        int breakouts = 0;
        for (const LinearDimensionLayout& layout : painted->placedDimensions) {
            if (!layout.text.startsWith(QStringLiteral("Breakout "))) continue;
            ++breakouts;
            const int wire = static_cast<int>(std::lround((layout.value - 40) / 5));
            ASSERT_GE(wire, 0) << layout.text.toStdString();
            ASSERT_LT(wire, crowd.wires) << layout.text.toStdString();
            const double lane = lanes[static_cast<std::size_t>(wire)];
            if (std::abs(layout.lineY() - lane) <= followedReach) continue;
            ASSERT_TRUE(layout.endExtensionOrigin.has_value()) << c << ' ' << layout.text.toStdString();
            EXPECT_DOUBLE_EQ(layout.endExtensionOrigin->y(), lane) << c << ' ' << layout.text.toStdString();
            EXPECT_TRUE(layout.startExtensionOrigin.has_value()) << c << ' ' << layout.text.toStdString();
        }
        EXPECT_EQ(breakouts, 2 * crowd.wires) << c;
    }
}

// What the scene placed before the wires where a wire's breakout would
// first stand: a text keeps the dimension's label and line off it, and a
// short stretch of a drain's reference line, which would read as one of the
// dimension's extension lines, keeps its line off it where a lane near by
// is free of it.
TEST(WireEndDimensionPlacementTest, TheScenesTextsAndReferencesKeepTheWiresDimensionsOff) {
    const Crowd crowd{.wires = 3, .laneSpacing = 40};
    std::optional<LinearDimensionLayout> firstPlace;
    const std::shared_ptr<const WirePaint> unhindered = paintCrowd(crowd);
    for (const LinearDimensionLayout& layout : unhindered->placedDimensions) {
        // Side A's, running from the jacket's edge at 300 to the wire's end.
        if (layout.text == QStringLiteral("Breakout 40") && layout.start.x() < 500) firstPlace = layout;
    }
    ASSERT_TRUE(firstPlace.has_value());
    const QRectF label = linearDimensionLabelBounds(*firstPlace);
    // Across the line between the label and the jacket's edge.
    const double across = firstPlace->start.x() - 3;
    ASSERT_GT(across, label.right());
    struct Case {
        BoardKind kind;
        QRectF rect;
        SceneLayer layer;
    };
    for (const Case& c : {Case{BoardKind::text, label.adjusted(4, 1, -4, -1), SceneLayer::body},
                          Case{BoardKind::reference,
                               QRectF(QPointF(across - 0.5, firstPlace->lineY() - 8),
                                      QPointF(across + 0.5, firstPlace->lineY() + 8)),
                               SceneLayer::underWires}}) {
        PlacementBoard scene;
        scene.enter(c.kind, c.rect, c.layer);
        const std::shared_ptr<const WirePaint> painted = paintCrowd(crowd, &scene);
        for (const LinearDimensionLayout& layout : painted->placedDimensions) {
            for (const PlacementBoard::Piece& piece :
                 dimensionPieces(layout, SceneLayer::wireDimensions, SceneLayer::wireDimensions)) {
                if (piece.kind == BoardKind::extensionLine) continue;
                EXPECT_FALSE(piece.rect.intersects(c.rect))
                    << static_cast<int>(c.kind) << ' ' << layout.text.toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace veltrion
