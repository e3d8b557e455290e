#pragma once

#include "models/cable_end.h"
#include "models/wire_termination.h"
#include "painters/dimension_placement.h"
#include "painters/wire_end_dimensions.h"
#include "painters/wire_heat_shrinks.h"
#include "painters/wire_painter.h"
#include "painters/wire_path_map.h"
#include "painters/wire_path_pieces.h"
#include "rendering/rect_index.h"
#include "utils/same_bits.h"

#include <QRectF>
#include <QSet>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

// The wire run of one paint of the wire painter as its painting and the
// placement of its texts both read it: the wires with their per-wire
// inputs, their final paths, and what a later paint takes over of the
// placement. For the wire painter's own sources only.

namespace veltrion {

class AppLocalizations;

// Rectangles filed once, with the list they were filed from: a later paint
// filing the same list, bit for bit, shares the filing.
template <typename Filed>
struct KeptFiling {
    std::shared_ptr<const std::vector<QRectF>> rects;
    std::shared_ptr<const Filed> filed;
};

// The long lists the wire-end dimensions are placed against, filed.
struct KeptDimensionFilings {
    // At each side: the connector's obstacles and the labels; beside a
    // wire entering the connector, and the rooms of the sleeves'
    // dimensions there; where such a wire's label may meet the assembly.
    std::array<KeptFiling<FiledDimensionObstacles>, 2> shared;
    std::array<KeptFiling<FiledDimensionObstacles>, 2> beside;
    std::array<KeptFiling<FiledDimensionObstacles>, 2> sleeveRooms;
    std::array<KeptFiling<RectIndex>, 2> reach;
};

// What one wire end's dimensions were laid out from besides the paint's
// texts, length system and choice of rows: every real bit for bit, the
// termination by value (a termination is edited in place).
struct WireEndLayoutKey {
    // The jacket edge, core, termination and breakout lengths, the wire
    // end x and y, the wire label's rectangle and the preparation's
    // strip, tinning and drawn lengths.
    std::array<std::uint64_t, 14> reals{};
    TerminationType terminationType = TerminationType::none;
    bool insulated = false;
    bool prepared = false;
    bool stripValid = false;
    bool tinningValid = false;
    bool stripLengthUnknown = false;

    friend bool operator==(const WireEndLayoutKey&, const WireEndLayoutKey&) = default;
};

// The wire ends' dimension layouts of a paint, each with its key, by side
// and wire index, and what every layout of the paint read.
struct LaidOutWireEnds {
    struct End {
        WireEndLayoutKey key;
        WireEndDimensionLayout layout;
    };
    std::array<std::vector<std::optional<End>>, 2> ends;
    std::shared_ptr<const AppLocalizations> texts;
    LengthDisplaySystem lengthSystem = LengthDisplaySystem::metric;
    bool showStripTinningLengths = false;
    // Each side's wire label rectangles, which the strip rows keep clear
    // of: read only with those rows shown.
    std::array<std::vector<QRectF>, 2> sideLabelRects;
};

namespace wire_paint {

struct KeptWireDimensions;

inline constexpr double missingTerminationLength = 15;

inline bool sameRectBits(std::span<const QRectF> a, std::span<const QRectF> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const QRectF& x, const QRectF& y) { return sameBits(x, y); });
}

inline const WireTermination& bareTermination() {
    static const WireTermination termination;
    return termination;
}

inline bool isNonEmpty(const QRectF& rect) { return rect.left() < rect.right() && rect.top() < rect.bottom(); }

template <typename T>
inline void append(std::vector<T>& target, const std::vector<T>& source) {
    target.insert(target.end(), source.begin(), source.end());
}

inline bool isStrippedOrTinned(TerminationType type) {
    return type == TerminationType::stripped || type == TerminationType::tinned;
}

inline std::size_t sideIndex(CableSide side) { return side == CableSide::a ? 0 : 1; }

// What the painter reads of one wire.
struct WireView {
    QString id;
    double left = 0;
    double right = 0;
    double coreLeft = 0;
    double coreRight = 0;
    double strokeWidth = 0;
    QString label;
};

inline double wireEndXOf(const WirePainterInputs& in, CableSide side) {
    return side == CableSide::a ? in.jacketLeft - wireEndOffset : in.jacketRight + wireEndOffset;
}

// The filing of `rects`: `earlier`'s where it filed the same, else a new
// one; `made` gets it.
template <typename Filed>
std::shared_ptr<const Filed> filingOf(std::vector<QRectF> rects, const KeptFiling<Filed>* earlier,
                                      KeptFiling<Filed>& made) {
    if (earlier != nullptr && earlier->filed && sameRectBits(*earlier->rects, rects)) {
        made = *earlier;
    } else {
        auto kept = std::make_shared<const std::vector<QRectF>>(std::move(rects));
        made = {kept, std::make_shared<const Filed>(std::span<const QRectF>(*kept))};
    }
    return made.filed;
}

// The wires of one paint with their per-wire inputs and defaults. A wire
// beyond the list is drawn as a stand-in with default lengths; it is no
// model wire and takes no id from the wires' id allocator.
struct PaintedWireRun {
    const WirePainterInputs& in;
    const std::vector<double>& wireYPositions;
    int wireCount = 0;
    double centreY = 0;
    double drawingWidth = 0;
    std::array<const PreparedConnector*, 2> connectorOf{nullptr, nullptr};
    std::vector<WireView> wireAt{};
    // The model wires among them, in order.
    std::vector<std::shared_ptr<Wire>> wireList{};
    // Per side and wire: seated in a cavity there, looked up once.
    std::array<std::vector<bool>, 2> seated{};

    const WireColor& colorAt(int i) const {
        static const WireColor none(QString(), {});
        if (in.wireColors.empty()) return none;
        return in.wireColors[std::min<std::size_t>(static_cast<std::size_t>(i), in.wireColors.size() - 1)];
    }
    const WireTermination& terminationAt(CableSide side, int i) const {
        const auto& list = side == CableSide::a ? in.terminationsA : in.terminationsB;
        if (static_cast<std::size_t>(i) < list.size() && list[i]) return *list[i];
        return bareTermination();
    }
    double terminationLengthAt(CableSide side, int i) const {
        const auto& list = side == CableSide::a ? in.terminationLengthsA : in.terminationLengthsB;
        return static_cast<std::size_t>(i) < list.size() ? list[i] : missingTerminationLength;
    }
    std::optional<PreparedConductorPreparation> preparationAt(CableSide side, int i) const {
        const auto& list = side == CableSide::a ? in.preparationsA : in.preparationsB;
        return static_cast<std::size_t>(i) < list.size() ? list[i] : std::nullopt;
    }
    double yAt(int i) const {
        return static_cast<std::size_t>(i) < wireYPositions.size() ? wireYPositions[i] : centreY;
    }
    // Whether wire `i` is seated in a cavity of the connector at the side.
    bool holdsInCavity(CableSide side, int i) const { return seated[sideIndex(side)][static_cast<std::size_t>(i)]; }
    double wireEndX(CableSide side) const { return wireEndXOf(in, side); }
};

inline constexpr std::array<CableSide, 2> bothSides{CableSide::a, CableSide::b};

using SideRects = std::array<std::vector<QRectF>, 2>;

inline void appendNonEmpty(std::vector<QRectF>& target, const SideRects& labelRects) {
    for (const CableSide side : bothSides) {
        for (const QRectF& rect : labelRects[sideIndex(side)]) {
            if (isNonEmpty(rect)) target.push_back(rect);
        }
    }
}

// The final paths of both sides with their measured pieces.
struct FinalWirePaths {
    const WirePathMap& a;
    const WirePathMap& b;
    const std::array<WirePathPieces, 2>& pieces;

    const WirePathMap& of(CableSide side) const { return side == CableSide::a ? a : b; }
};

using SideWireIds = std::array<QSet<QString>, 2>;

// The wires' own sleeves of a paint, by side and wire id, each wire's in
// list order.
using WireSleevesBySide = std::array<std::unordered_map<QString, std::vector<PreparedWireHeatShrink>>, 2>;

// Calls `visit(sleeve)` with each wire's own sleeve in the order drawn:
// wire by wire, side A's, then side B's.
template <typename Sleeves, typename Visit>
void forEachWireSleeveDrawn(const PaintedWireRun& run, Sleeves& sleeves, Visit&& visit) {
    for (const WireView& wire : run.wireAt) {
        for (std::size_t s = 0; s < 2; ++s) {
            const auto found = sleeves[s].find(wire.id);
            if (found == sleeves[s].end()) continue;
            for (auto& sleeve : found->second) visit(sleeve);
        }
    }
}

// What the dimensions of each side keep clear of.
struct WireSideObstacles {
    // At each connector: the assembly's obstacles, and the pieces of the
    // wires entering it, worked out where a dimension looks.
    SideRects connectorObstacles;
    std::array<std::shared_ptr<const ConnectorWirePieceObstacles>, 2> connectorWirePieces;
    // The assembly as a text beside the wires entering it meets it.
    SideRects connectorTextObstacles;
    // The same of a side without a connector, only for the texts placed
    // after the wires.
    std::array<std::shared_ptr<const ConnectorWirePieceObstacles>, 2> looseWirePieces;
    SideRects spliceObstacles;
    SideRects shieldTerminationObstacles;
};

}  // namespace wire_paint

}  // namespace veltrion
