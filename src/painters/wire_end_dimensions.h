#pragma once

#include "l10n/drawing_text_catalog.h"
#include "models/conductor_endpoint_reference.h"
#include "painters/dimension_placement.h"
#include "painters/linear_dimension.h"
#include "painters/outer_jacket.h"
#include "painters/prepared_conductor_preparation.h"
#include "painters/prepared_connector.h"
#include "painters/wire_path_map.h"
#include "painters/wire_path_pieces.h"
#include "rendering/rect_index.h"
#include "utils/length_display_preferences.h"
#include "utils/enum_info.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace veltrion {

class WireTermination;

// The dimensions at one end of one wire, in rows below the wire: the
// breakout, then core and strip (or tinned) length, then the tinning.
struct WireEndDimensionLayout {
    LinearDimensionLayout breakout;
    std::optional<LinearDimensionLayout> core;
    // Carries either the strip or the tinned caption.
    std::optional<LinearDimensionLayout> strip;
    std::optional<LinearDimensionLayout> tin;

    friend bool operator==(const WireEndDimensionLayout&, const WireEndDimensionLayout&) = default;
};

enum class WireDimensionKind { breakout, core, strip, tinned, tin };

template <>
struct EnumInfo<WireDimensionKind> {
    static constexpr std::string_view typeName = "WireDimensionKind";
    static constexpr std::array<std::string_view, 5> names{"breakout", "core", "strip", "tinned", "tin"};
};

// One dimension standing for several equal wires, shown at one of them.
struct HomogeneousWireDimensionGroup {
    int representativeWireIndex = 0;
    int count = 0;

    friend bool operator==(const HomogeneousWireDimensionGroup&, const HomogeneousWireDimensionGroup&) = default;
};

// Rows below the wire: the first at least this far, and the strip and tin
// labels this far below their lines.
inline constexpr double wireEndFirstRowMinimumDistance = 22;
inline constexpr double wireEndRowClearance = 8;
inline constexpr double wireEndRowSpacing = 18;
inline constexpr double wireEndLabelBelowLine = 10;

// What one end of one wire is dimensioned from.
struct WireEndDimensionRequest {
    const DrawingTextCatalog& drawingTexts = DrawingTextCatalog::none();
    LengthDisplaySystem lengthSystem = LengthDisplaySystem::metric;
    std::optional<PreparedConductorPreparation> preparation{};
    bool showStripTinningLengths = false;
    CableSide side = CableSide::a;
    const WireTermination* termination = nullptr;
    // The jacket edge on that side.
    double jacketEdgeX = 0;
    double coreLengthMm = 0;
    double terminationLengthMm = 0;
    // Where the conductor end begins.
    double wireEndX = 0;
    double breakoutLengthMm = 0;
    double wireY = 0;
    QRectF wireLabelRect{};
    // The label rectangles of all wires on that side.
    std::span<const QRectF> sideLabelRects{};
};

// The breakout, core, strip or tinned, and tin dimensions of one wire end.
// Side A runs towards -x from the wire end, side B towards +x. Without a
// termination object the end counts as one without a termination.
WireEndDimensionLayout wireEndDimensionLayout(const WireEndDimensionRequest& request);

// The core dimension; its label goes 12 below the line when the line is
// too short for it.
LinearDimensionLayout coreDimensionLayout(const DrawingTextCatalog& drawingTexts, QPointF end,
                                          LengthDisplaySystem lengthSystem, QPointF start, double coreLengthMm);

// The layout with its label moved along the line, when needed, so that 4
// stay between it and the wire's label and the labels of the side level
// with it; the line never moves.
LinearDimensionLayout placeDimensionLabelClearOfWireLabel(const LinearDimensionLayout& layout,
                                                          const QRectF& wireLabelRect,
                                                          std::span<const QRectF> sideLabelRects, double direction);

// The text of a dimension that stands for `count` equal wires: the caption
// of the kind, a blank, the count, "× " and the number ("Strip 4× 8").
LinearDimensionLayout withWireDimensionMultiplicity(int count, const LinearDimensionLayout& layout,
                                                    const DrawingTextCatalog& drawingTexts, WireDimensionKind kind,
                                                    LengthDisplaySystem lengthSystem);

LinearDimensionLayout cableLengthDimensionLayout(const DrawingTextCatalog& drawingTexts,
                                                 LengthDisplaySystem lengthSystem, double y, double lengthMm,
                                                 double leftX, double rightX);

// One dimension per jacket removal, across its drawn zone, captioned in the
// sheet's language like every other dimension.
std::vector<LinearDimensionLayout> jacketExposureDimensionLayouts(const DrawingTextCatalog& drawingTexts,
                                                                  const PreparedJacketCutouts& cutouts,
                                                                  LengthDisplaySystem lengthSystem, double y);

// One dimension per window with extension lines up to the jacket top: its
// number, start and length.
std::vector<LinearDimensionLayout> jacketWindowDimensionLayouts(const DrawingTextCatalog& drawingTexts,
                                                                const QRectF& jacketRect,
                                                                LengthDisplaySystem lengthSystem,
                                                                const std::vector<PreparedJacketWindow>& windows,
                                                                double y);

// What a connector and the wires entering it present to the dimensions at
// that end: the assembly's obstacle rectangles (or the housing's bounds),
// and the wire paths cut into pieces 8 long, each piece's bounds grown by
// half the wire's stroke. Straight horizontal or vertical pieces add
// nothing.
std::vector<QRectF> connectorDimensionObstacleBounds(const std::optional<std::vector<QRectF>>& assemblyObstacles,
                                                     const PreparedConnector& connector, const WirePathMap& wirePaths,
                                                     const WireValueMap& strokeWidths);
// The same with the side's wires cut once for every user of the pieces.
std::vector<QRectF> connectorDimensionObstacleBounds(const std::optional<std::vector<QRectF>>& assemblyObstacles,
                                                     const PreparedConnector& connector, const WirePathPieces& wirePieces,
                                                     const WireValueMap& strokeWidths);

// The wire pieces of connectorDimensionObstacleBounds, grown for the
// placement of dimensions, for placements that look at a few places only:
// a run of pieces is cut and grown the first time a placement looks near
// it. Holds the pieces by reference: they must outlive it. Not for use from
// several threads at once.
class ConnectorWirePieceObstacles final : public DeferredDimensionObstacles {
public:
    ConnectorWirePieceObstacles(const WirePathPieces& wirePieces, const WireValueMap& strokeWidths);

    void forEachNear(const QRectF& region, const Visitor& visit) const override;
    std::optional<QRectF> firstOverlapping(const QRectF& candidate) const override;
    // The reach of each run of pieces near the region, without cutting it.
    void forEachReachNear(const QRectF& region, const Visitor& visit) const override;

private:
    // The pieces of one contour: halved where a placement looks.
    struct Run {
        const WirePathPieces::Span* span;
        // Half the wire's stroke.
        double half;
        // The span's reach grown as its pieces are (see reachOf).
        QRectF reach;
    };
    // The reach of a run or span grown as its pieces are.
    static QRectF reachOf(const WirePathPieces::Chunk& chunk, double half);
    const std::vector<QRectF>& obstaclesOf(const WirePathPieces::Chunk& chunk, double half) const;
    // Calls `use` once with each run of pieces whose reach touches the
    // region, and its half stroke; with `done`, stops once it says so.
    template <typename Use>
    void forEachRunNear(const QRectF& region, Use&& use) const;
    template <typename Use, typename Done>
    void forEachRunNear(const QRectF& region, Use&& use, Done&& done) const;
    // Calls `use` once with each span whose reach touches the region, until
    // `done` says so.
    template <typename Use, typename Done>
    void forEachSpanNear(const QRectF& region, Use&& use, Done&& done) const;

    const WirePathPieces* pieces_;
    std::vector<Run> runs_;
    // The runs' reaches, in the order of runs_.
    RectIndex reaches_;
    // The runs worked out so far: few of them.
    mutable std::unordered_map<const WirePathPieces::Chunk*, std::vector<QRectF>> obstacles_;
};

}  // namespace veltrion
