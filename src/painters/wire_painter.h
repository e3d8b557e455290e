#pragma once

#include "l10n/drawing_text_catalog.h"
#include "models/conductor_endpoint_reference.h"
#include "models/electrical_splice.h"
#include "models/heat_shrink.h"
#include "models/individual_wire_shield.h"
#include "models/shield_termination.h"
#include "models/wire.h"
#include "models/wire_color.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"
#include "painters/group_heat_shrinks.h"
#include "painters/heat_shrink_label.h"
#include "painters/individual_wire_shield.h"
#include "painters/linear_dimension.h"
#include "painters/placement_board.h"
#include "painters/prepared_cable_body.h"
#include "painters/prepared_conductor_preparation.h"
#include "painters/prepared_connector.h"
#include "painters/prepared_connector_assembly.h"
#include "painters/prepared_electrical_splice.h"
#include "painters/prepared_shield_termination.h"
#include "painters/wire_end_dimensions.h"
#include "painters/wire_group_shields.h"
#include "painters/wire_path_map.h"
#include "painters/wire_path_pieces.h"
#include "utils/length_display_formatter.h"
#include "utils/ordered_map.h"
#include "utils/wire_label_display.h"

#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace veltrion {

class IndexedRecording;

// How far the wires reach out beyond the jacket on each side, where the
// terminations and connectors begin.
inline constexpr double wireEndOffset = 100;

// What the wire painter draws from: the wires of the one cable run, both
// cable ends and the parts the cable painter has prepared already. Per-wire
// lists are indexed by the wire's index in the cable; a missing entry takes
// a default (the fallback wire, a bare end, a length of 15, no preparation).
// The wire strokes of a drawing kept as paths beside a recording of the
// rest, in the order they are drawn; each is drawn with its pen and no
// brush.
struct WireStrokes {
    struct Stroke {
        QPainterPath path;
        QPen pen;
        // Holds everything the stroke paints.
        QRectF reach;
        // The wire stroked, whose colour the pen paints.
        QString wireId;
    };
    std::vector<Stroke> strokes;
};

struct WirePainterInputs {
    int wireCount = 0;
    std::vector<WireColor> wireColors;
    WireLabelMode labelMode = WireLabelMode::numbers;
    std::vector<std::shared_ptr<Wire>> wires;
    std::vector<std::optional<IndividualWireShield>> individualShieldSpecs;
    std::vector<std::shared_ptr<WireTermination>> terminationsA;
    std::vector<std::shared_ptr<WireTermination>> terminationsB;
    std::vector<double> terminationLengthsA;
    std::vector<double> terminationLengthsB;
    std::vector<std::optional<PreparedConductorPreparation>> preparationsA;
    std::vector<std::optional<PreparedConductorPreparation>> preparationsB;
    std::vector<HeatShrink> heatShrinksA;
    std::vector<HeatShrink> heatShrinksB;
    std::vector<std::shared_ptr<WireGroup>> wireGroups;
    // Shared with the scene's group geometry (never null).
    std::shared_ptr<const PreparedTwistedPathReplacements> twistedReplacements =
        std::make_shared<const PreparedTwistedPathReplacements>();
    std::vector<PreparedWireGroupShield> groupShields;
    // Placed by the scene only after this painter has run; the wire-end
    // dimensions keep clear of them.
    std::vector<LinearDimensionLayout> groupDimensions;
    // The housing of each assembly, in the same order.
    std::vector<PreparedConnector> connectors;
    // Shared with the scene's connector assemblies (never null).
    std::shared_ptr<const std::vector<PreparedConnectorAssembly>> connectorAssemblies =
        std::make_shared<const std::vector<PreparedConnectorAssembly>>();
    std::vector<ElectricalSplice> splices;
    std::vector<ShieldTermination> shieldTerminationsA;
    std::vector<ShieldTermination> shieldTerminationsB;
    PreparedOverallShield overallShield{OverallShieldType::none, QRectF(), {}};
    // Where the wires leave the cable body.
    double jacketLeft = 0;
    double jacketRight = 0;
    // Where the breakout dimensions begin.
    double jacketCutLeft = 0;
    double jacketCutRight = 0;
    bool showDimensionLabels = true;
    bool showStripTinningLengths = false;
    LengthDisplaySystem lengthSystem = LengthDisplaySystem::metric;
    DrawingTextCatalog drawingTexts;
    std::vector<QRectF> cableHeatShrinkBounds;
    // The scene's placement board with what was placed before the wires
    // (the groups' labels, brackets and drain references, the print, room
    // kept for the end markers placed after the wires): the texts the
    // painter places keep clear of them. None: nothing was placed before.
    const PlacementBoard* board = nullptr;
    // Asked once, with the canvas, just before the wire strokes are drawn:
    // where to keep them instead of drawing them (none: they are drawn).
    std::function<WireStrokes*(QPainter&)> keepWireStrokesApart;
};

// What a paint of the wire painter made that a later painter's paint may
// share (see WirePainter::shareShapesOf); read only once made.
struct WireShapes;

// Everything one paint of the wire painter made, for the rest of the scene
// and for a later painter. Made whole by WirePainter::paint and handed out
// as a shared, const value; it never moves, because the wire pieces point
// into its own wire paths. Every field is read only once made, but for the
// pieces behind `wirePieceObstacles`, which are worked out as texts look:
// those may be asked by one reader at a time (the scene guards a kept run
// with its own lock).
struct WirePaint {
    WirePaint() = default;
    WirePaint(const WirePaint&) = delete;
    WirePaint& operator=(const WirePaint&) = delete;

    // The group sleeves of side A, then of side B.
    std::vector<PreparedGroupHeatShrink> groupSleeves;
    // The labels of the group sleeves, then of the wires' own sleeves.
    std::vector<PreparedHeatShrinkLabel> sleeveLabels;
    std::vector<LinearDimensionLayout> placedDimensions;
    std::vector<QRectF> wireObstacleBounds;
    std::vector<QRectF> heatShrinkBounds;
    std::vector<PreparedElectricalSplice> preparedSplices;
    std::vector<QRectF> spliceRouteObstacles;
    SpliceAnchorMap spliceConnectionAnchors;
    InsertionOrderedMap<CableSide, WirePathMap> wirePathsBySide;
    InsertionOrderedMap<CableSide, QSet<QString>> freeWireIdsBySide;
    std::vector<PreparedShieldTermination> preparedShieldTerminations;
    std::vector<PreparedIndividualWireShield> preparedIndividualShields;
    // The pieces of each side's wires (A, then B), for texts placed after
    // the wires; worked out only where a text looks.
    std::array<std::shared_ptr<const DeferredDimensionObstacles>, 2> wirePieceObstacles;
    // The final paths' pieces of sides A and B: wirePieceObstacles point
    // into them, and they into wirePathsBySide.
    std::unique_ptr<const std::array<WirePathPieces, 2>> finalPieces;
    // What a later painter's paint may share; read only.
    std::shared_ptr<const WireShapes> shapes;
    // What the paint drew, for the placements after it, in the order and
    // layers it is drawn in: the wires' sleeves with their labels, each
    // wire's end hardware, label and dimensions, the splices with their
    // references, the wires' own shields and the shield terminations (the
    // wires themselves are their pieces, wirePieceObstacles).
    std::vector<BoardEntry> boardEntries;
};

// Everything of the individual conductors of the cable drawing: breakouts,
// lead-ins into cavities and splices, wire shields, wire and group sleeves,
// terminations, labels and the wire-end and wire-shield dimensions. Every
// wire part is prepared before anything is drawn; what the rest of the
// scene needs is returned by the paint as one value. The painter holds its
// inputs, which never change, and what it was handed to share with its
// next paint (let go by that paint); nothing of a paint stays in it.
class WirePainter {
public:
    explicit WirePainter(WirePainterInputs inputs);

    const WirePainterInputs& inputs() const { return inputs_; }

    // What is drawn under the wires, handed the wires' dimensions that will
    // be drawn over it, once they are placed.
    using UnderWires = std::function<void(QPainter&, std::span<const LinearDimensionLayout> dimensionsOver)>;

    // Prepares and draws; `size` is the cable drawing's logical size and
    // `wireYPositions` the lane y of each wire by index. `underWires`, when
    // given, draws first. Errors of the dimension placement are not caught.
    std::shared_ptr<const WirePaint> paint(QPainter& canvas, QSizeF size, const std::vector<double>& wireYPositions,
                                           const UnderWires& underWires = {});

    // The wire end x of a side: 100 outside the jacket edge.
    double wireEndX(CableSide side) const;

    // Lets the next paint take over from `earlier` (the shapes of another
    // painter's paint) the crossing lead-ins of a connector whose entries
    // are the same, and the measures and stroked stretches of a final path
    // that came out the same: they share their elements instead of being
    // made again, so the drawings before and after an edit hold one copy
    // of what the edit did not reach. Only the next paint reads it and
    // lets it go, so a painter never holds its predecessors.
    // `earlierRecording`, where given, is the plain recording that paint
    // drew its dimensions into, ending where the paint ended: a dimension
    // laid out bit for bit as one drawn there, starting from the same
    // state, takes that one's operations over instead of being drawn again.
    void shareShapesOf(std::shared_ptr<const WireShapes> earlier,
                       std::shared_ptr<const IndexedRecording> earlierRecording = nullptr) {
        earlierShapes_ = std::move(earlier);
        earlierRecording_ = std::move(earlierRecording);
    }

    std::vector<GroupHeatShrinkBundleGeometry> groupHeatShrinkBundleGeometries(CableSide side) const;
    std::vector<GroupHeatShrinkShieldGeometry> groupHeatShrinkShieldGeometries(CableSide side) const;

private:
    WirePainterInputs inputs_;
    // Handed over for the next paint only.
    std::shared_ptr<const WireShapes> earlierShapes_;
    std::shared_ptr<const IndexedRecording> earlierRecording_;
};

// Strokes the path's first contour outside the intervals the routings
// replace (each routing's start to end distance, clamped to the contour).
// The stretches of the path outside the routed ones, in order; none for a
// path without a contour.
std::optional<std::vector<QPainterPath>> normalPathStretchesOutsideRoutings(
    const QPainterPath& path, const std::vector<const PreparedGroupWireRouting*>& routings);
// The same of the path's first contour, measured already (none: no contour).
// Where one stretch is the whole contour and `path` (the path the contour
// was measured from) holds exactly its elements, the stretch is `path`
// itself, shared rather than built again.
std::optional<std::vector<QPainterPath>> normalPathStretchesOutsideRoutings(
    const PathContour* contour, const std::vector<const PreparedGroupWireRouting*>& routings,
    const QPainterPath* path = nullptr);
void drawNormalPathOutsideRoutings(QPainter& canvas, const QPainterPath& path, const QPen& pen,
                                   const std::vector<const PreparedGroupWireRouting*>& routings);

// The stroke of a wire in its colour: one colour plain, several as a
// repeating gradient of 12 bands of all of them between the two wire ends.
QPen wireStrokePen(const WireColor& color, double width, double startX, double endX, double y);

// Strokes a wire's path with its pen. A wire of a colour that hardly stands
// out on white paper (white, yellow, a light band of several colours) is
// first stroked half a unit wider on either side in the outline colour of
// single wires, so that it shows an edge and reads as one with what its
// ends carry.
void strokeWirePath(QPainter& canvas, const QPainterPath& path, const QPen& pen);

}  // namespace veltrion
