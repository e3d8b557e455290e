#pragma once

#include "painters/board_entries.h"
#include "painters/dimension_placement.h"
#include "painters/linear_dimension.h"
#include "painters/placement_board.h"
#include "painters/wire_paint_run.h"
#include "painters/wire_painter.h"
#include "rendering/rect_grid.h"
#include "rendering/rect_index.h"

#include <QHash>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// Where the wire paint places its texts: the group and wire sleeves'
// labels, the splices' references and the wires' dimensions, each asking
// the boards what it must keep clear of and entered on them once placed;
// and what the paint puts on the scene's board. The paint draws what these
// placed.

namespace veltrion::wire_paint {

// Where the texts placed inside the wire paint (the sleeves' labels, the
// splices' references) may stand: clear of what the scene placed before
// the wires (its board), of what the paint placed so far (a board of its
// own), of the sleeves and of the wires' final paths, each asked by place.
// A text on an opaque sleeve of its own hides what was drawn before that
// sleeve: the wires, what lies under them and the sleeves drawn earlier.
class WireTextRoom {
public:
    // What a text asks.
    struct Ask {
        // The text's own on the paint's board (0: none).
        BoardOwner owner = 0;
        // The sleeve it belongs to, by the order drawn (-1: none).
        int sleeve = -1;
        // Whether it lies on its sleeve's opaque plate.
        bool onPlate = false;
        // Whether the wires' paths are asked.
        bool wires = true;
    };

    WireTextRoom(const PaintedWireRun& run, const FinalWirePaths& finals, const QHash<QString, double>& strokeWidths)
        : run_(run), finals_(finals), strokeWidths_(strokeWidths) {}

    PlacementBoard& board() { return board_; }
    // The `order`-th sleeve drawn, as the rectangles it covers.
    void enterSleeve(int order, std::span<const QRectF> rects) {
        for (const QRectF& rect : rects) {
            if (!isFiniteRect(rect)) continue;
            sleeves_.add(rect);
            sleeveOrders_.push_back(order);
        }
    }

    bool isFree(const QRectF& rect, const Ask& ask) const {
        if (!isFiniteRect(rect)) return false;
        // Drawn over a sleeve's label, or texts themselves.
        static constexpr BoardKinds over{BoardKind::text,          BoardKind::plate,  BoardKind::dimensionLabel,
                                         BoardKind::marker,        BoardKind::connector, BoardKind::part,
                                         BoardKind::note,          BoardKind::leader, BoardKind::dimensionLine,
                                         BoardKind::extensionLine, BoardKind::sleeve};
        // Drawn before the wires' parts: under a sleeve's plate.
        static constexpr BoardKinds under{BoardKind::body,    BoardKind::covering,  BoardKind::shield,
                                          BoardKind::bracket, BoardKind::reference, BoardKind::wire};
        const BoardKinds kinds = ask.onPlate ? over : over | under;
        if (run_.in.board && run_.in.board->meets(rect, kinds, clearance)) return false;
        if (board_.meets(rect, kinds, clearance, ask.owner)) return false;
        const QRectF grown = inflatedRect(rect, clearance);
        bool met = false;
        sleeves_.forEachNear(grown, [&](std::size_t i, const QRectF& sleeve) {
            const int order = sleeveOrders_[i];
            if (met || order == ask.sleeve || (ask.onPlate && order < ask.sleeve)) return;
            met = rectsOverlap(sleeve, grown);
        });
        if (met) return false;
        return ask.onPlate || !ask.wires || !meetsWire(grown);
    }

    // Whether a text of the scene or of the paint meets `rect`: what a
    // leader keeps clear of.
    // Texts of `except` (not 0) take no part.
    bool meetsText(const QRectF& rect, BoardOwner except = 0) const {
        return (run_.in.board && run_.in.board->meets(rect, board_kinds::texts)) ||
               board_.meets(rect, board_kinds::texts, 0, except);
    }

    // Whether a line drawn with the sleeves shows over a text at `rect`:
    // one without a plate, or one drawn no later than the sleeves (a later
    // text's plate hides what lies under it).
    bool showsOverText(const QRectF& rect) const {
        static constexpr BoardKinds plated{BoardKind::plate, BoardKind::dimensionLabel, BoardKind::marker};
        const auto shows = [&](const PlacementBoard& board) {
            if (board.meets(rect, BoardKind::text)) return true;
            bool met = false;
            board.forEachOverlapping(rect, plated, SceneLayer::wireDimensions, [&](const QRectF&) { met = true; });
            return met;
        };
        return (run_.in.board && shows(*run_.in.board)) || shows(board_);
    }

private:
    static constexpr double clearance = 1;

    // Whether a wire's stroke meets `region`: the wires are filed by the
    // reach of their spans at the first ask, their pieces cut only near.
    bool meetsWire(const QRectF& region) const {
        if (!wiresFiled_) fileWires();
        for (std::size_t s = 0; s < 2; ++s) {
            bool met = false;
            wires_[s].forEachNear(region, [&](std::size_t i, const QRectF& reach) {
                if (met || !rectsOverlap(reach, region)) return;
                const auto& [id, half] = wireOf_[s][i];
                finals_.pieces[s].forEachPieceNear(id, inflatedRect(region, half), [&](const QRectF& piece) {
                    met = met || (isFiniteRect(piece) && rectsOverlap(inflatedRect(piece, half), region));
                });
            });
            if (met) return true;
        }
        return false;
    }
    void fileWires() const {
        wiresFiled_ = true;
        for (std::size_t s = 0; s < 2; ++s) {
            for (const WireView& wire : run_.wireAt) {
                if (finals_.of(bothSides[s]).find(wire.id) == nullptr) continue;
                const double half = std::max(strokeWidths_.value(wire.id, 1) / 2, 0.5);
                for (const WirePathPieces::Span& span : finals_.pieces[s].spansOf(wire.id)) {
                    const WirePathPieces::Chunk& run = span.run();
                    wires_[s].add(run.finiteReach ? inflatedRect(run.reach, half + 0.5)
                                                  : QRectF(QPointF(-qInf(), -qInf()), QPointF(qInf(), qInf())));
                    wireOf_[s].emplace_back(wire.id, half);
                }
            }
        }
    }

    const PaintedWireRun& run_;
    const FinalWirePaths& finals_;
    const QHash<QString, double>& strokeWidths_;
    PlacementBoard board_;
    RectGrid sleeves_;
    std::vector<int> sleeveOrders_;
    mutable bool wiresFiled_ = false;
    mutable std::array<RectGrid, 2> wires_;
    mutable std::array<std::vector<std::pair<QString, double>>, 2> wireOf_;
};

// Whether a sleeve has a label or a splice a reference: else the paint
// places no text of its own and needs no room.
bool hasTextsToPlace(const WirePainterInputs& in, const std::vector<PreparedGroupHeatShrink>& groupSleeves,
                     const WireSleevesBySide& wireSleeves);

void enterSpliceReferences(WireTextRoom& room, const std::vector<PreparedElectricalSplice>& splices);

void enterWireDimensions(WireTextRoom& room,
                         const std::vector<std::vector<std::optional<LinearDimensionLayout>>>& dimensionsByWire);

// The labels of the group sleeves, then of the wires' own sleeves, in the
// order drawn. With a room, each label keeps its first place where it is
// free there, else takes the nearest free place its sleeve allows (along
// the sleeve, then beside it); each placed one is entered for those after
// it, and its sleeve takes it.
std::vector<PreparedHeatShrinkLabel> sleeveLabelsOn(const PaintedWireRun& run,
                                                    std::vector<PreparedGroupHeatShrink>& groupSleeves,
                                                    WireSleevesBySide& wireSleeves, WireTextRoom* room);

// The splices' references, placed against the paint's own obstacles (the
// wires' labels, the sleeves, the connectors' assemblies and the scene's
// brackets and references) and, with a room, asking it too.
std::vector<PreparedElectricalSplice> placeSpliceReferenceLabels(
    const WirePainterInputs& in, const QRectF& bodySpan, const FinalWirePaths& finals, const SideRects& labelRects,
    const std::vector<QRectF>& heatShrinkBounds, const std::vector<PreparedElectricalSplice>& preparedSplices,
    const QHash<QString, double>& strokeWidthHash, const WireTextRoom* room);

// Beyond this many lanes off its wire a dimension is placed without asking
// what it would hide: every question is answered by the first lane clear of
// the rest, so a search that meets no end still ends.
inline constexpr double surroundingsReach = 200 * dimensionLaneHeight;
// How far a dimension's line keeps from where a drain's reference runs level.
inline constexpr double referenceClearance = 3;

// What the wire paint puts around its wires' dimensions, for each
// dimension to keep readable and stay readable by, as the drawing order
// decides who hides whom: the scene's texts placed before the wires; on a
// board of the paint's own the sleeves with their labels, the wires' own
// shields, the splices with their references, the shield terminations, the
// connectors' outlines and the dimensions as they are placed; and each free
// end's hardware and label, drawn wire by wire, each wire's dimensions
// right after its end.
class WireDimensionSurroundings {
public:
    WireDimensionSurroundings(const PaintedWireRun& run, const WirePaint& out, const SideRects& labelRects,
                              const SideWireIds& consumedIds, const WireSideObstacles& obstacles);

    // Whether a dimension of wire `wire` whose line lies on a lane near
    // `wireY`, standing as `layout`, would hide a text or have its label
    // hidden. Its extension lines are drawn clipped under every text they
    // cross (see forEachTextAcross): they take no part.
    bool refuses(const LinearDimensionLayout& layout, int wire, double wireY) const {
        return refuses(layout, wire, wireY, BoardKind::leader);
    }
    // The same, with `across` the kinds of lines that must not cross its
    // line or ticks.
    bool refuses(const LinearDimensionLayout& layout, int wire, double wireY, BoardKinds across) const {
        if (!(std::abs(layout.lineY() - wireY) < surroundingsReach)) return false;
        std::vector<PlacementBoard::Piece> pieces =
            dimensionPieces(layout, SceneLayer::wireDimensions, SceneLayer::wireDimensions);
        std::erase_if(pieces,
                      [](const PlacementBoard::Piece& piece) { return piece.kind == BoardKind::extensionLine; });
        // The paint's board holds the sleeves: where it is asked is noted
        // for a later paint that takes the placement over.
        for (const PlacementBoard::Piece& piece : pieces) AskedDimensionRegions::note(piece.rect);
        const BoardOwner owner = dimensionOwner(layout);
        if (scene_ != nullptr) {
            for (const PlacementBoard::Piece& piece : pieces) {
                if (scene_->meets(piece.rect, BoardKind::note)) return true;
                // A leader across its line or a tick would read as one of its
                // extension lines.
                if (piece.kind == BoardKind::dimensionLine &&
                    (scene_->meets(piece.rect, across) || runsAlongReference(piece.rect))) {
                    return true;
                }
            }
            if (scene_->hidesOrIsHidden(pieces, owner)) return true;
        }
        if (board_.hidesOrIsHidden(pieces, owner)) return true;
        for (const PlacementBoard::Piece& piece : pieces) {
            const bool label = piece.kind == BoardKind::dimensionLabel;
            // A label meets no wire's end: the hardware drawn after it would
            // cover it, and a wire's label lies under its plate. A line hides
            // the wires' labels drawn before it; the hardware carries no text
            // for it to hide, and its ticks may touch the hardware's edge.
            const auto hit = [&](const RectIndex& index, const std::vector<int>& wires, bool always) {
                return index.findNear(piece.rect, 0, [&](std::size_t k, const QRectF& rect) {
                    return (always || wires[k] <= wire) && rectsOverlap(piece.rect, rect);
                });
            };
            if (hit(endLabels_, labelWire_, label) || (label && hit(endHardware_, hardwareWire_, true))) return true;
        }
        return false;
    }

    void enter(const LinearDimensionLayout& layout) {
        enterDimension(board_, layout, SceneLayer::wireDimensions, SceneLayer::wireDimensions, dimensionOwner(layout));
    }

    // Two hashes of what the surroundings hold but the sleeves, bit for
    // bit, in order: surroundings that differ almost surely hash apart.
    // With the same, a placement asks them the same questions and gets the
    // same answers wherever the sleeves are the same.
    std::array<std::size_t, 2> inputDigest() const;

    // Calls `visit` with each text a line along `region` would cross: the
    // line passes under it.
    void forEachTextAcross(const QRectF& region, const std::function<void(const QRectF&)>& visit) const {
        const auto overlapping = [&](const QRectF& rect, BoardKind) {
            if (rectsOverlap(region, rect)) visit(rect);
        };
        if (scene_ != nullptr) scene_->forEachNear(region, board_kinds::texts, 0, overlapping);
        board_.forEachNear(region, {BoardKind::text, BoardKind::plate}, 0, overlapping);
        endLabels_.forEachNear(region, 0, [&](std::size_t, const QRectF& rect) {
            if (rectsOverlap(region, rect)) visit(rect);
        });
    }

private:
    // Whether a dimension's line or tick at `line` meets a drain's reference
    // where it runs level (from the drain's label to the fan): lying along
    // it, the line would read as the reference's own. Where the reference
    // runs down the fan, the rows cross it by design.
    bool runsAlongReference(const QRectF& line) const {
        // Nor does it run just beside it, the two read as one doubled line.
        const QRectF near = inflatedRect(line, referenceClearance);
        bool along = false;
        scene_->forEachNear(near, BoardKind::reference, 0, [&](const QRectF& rect, BoardKind) {
            along = along || (rect.width() > rect.height() && rectsOverlap(rect, near));
        });
        return along;
    }

    const PlacementBoard* scene_;
    PlacementBoard board_;
    // The free ends' labels and hardware, each with its wire's index.
    RectIndex endLabels_;
    std::vector<int> labelWire_;
    RectIndex endHardware_;
    std::vector<int> hardwareWire_;
    // What the two indexes were filed from.
    std::vector<QRectF> endLabelRects_;
    std::vector<QRectF> endHardwareRects_;
};

// How one wire ends on each side.
struct WireEnds {
    std::array<const WireTermination*, 2> terminations{};
    std::array<std::optional<PreparedConductorPreparation>, 2> preparations;
    std::array<double, 2> coreLengths{};
    std::array<bool, 2> connected{};
    std::array<bool, 2> consumed{};
    std::array<bool, 2> free{};
};

WireEnds wireEndsOf(const PaintedWireRun& run, int i, const SideWireIds& consumedIds);

// What lies on the paint's board before its texts are placed: the wires'
// labels and the hardware at their free ends, their own shields, the
// splices' circles and the shield terminations, and every sleeve in the
// order drawn (the group sleeves, then the wires' own).
void enterPartsBeforeTexts(WireTextRoom& room, const PaintedWireRun& run, const SideRects& labelRects,
                           const SideWireIds& consumedIds, const WirePaint& out,
                           const WireSleevesBySide& wireSleeves);

// What the paint drew, on a board of its own to be entered on the scene's:
// the wire and group sleeves with their labels and leaders first (drawn before every
// wire's end), then wire by wire its ends' hardware and label and its
// dimensions, the splices, their references, the wires' own shields and the
// shield terminations.
std::vector<BoardEntry> wireRunBoardEntries(
    const PaintedWireRun& run, const WirePaint& out, const SideRects& labelRects, const SideWireIds& consumedIds,
    const std::vector<std::vector<std::optional<LinearDimensionLayout>>>& dimensionsByWire);

// The labels of the dimensions drawn so far, which a later dimension's
// extension lines pass under. A label is measured (its text laid out) only
// where an extension line comes near it.
class DrawnDimensionLabels {
public:
    void add(const LinearDimensionLayout& layout) {
        layouts_.push_back(layout);
        measured_.emplace_back();
    }

    // Calls `visit` with each label overlapping `rect`.
    template <typename Visit>
    void forEachOverlapping(const QRectF& rect, Visit&& visit) {
        for (std::size_t i = 0; i < layouts_.size(); ++i) {
            const LinearDimensionLayout& layout = layouts_[i];
            // A label's size follows its one line of text in the dimension
            // style: no glyph is wider or taller than these.
            constexpr double reachY = 16;
            constexpr double widestGlyph = 12;
            const double centreY = layout.lineY() + layout.labelOffset;
            if (!(centreY + reachY > rect.top() && centreY - reachY < rect.bottom())) continue;
            const double centreX = layout.labelCenterX.value_or((layout.start.x() + layout.end.x()) / 2);
            const double halfWidth = static_cast<double>(layout.text.size()) * widestGlyph / 2 + 4;
            if (!(centreX + halfWidth > rect.left() && centreX - halfWidth < rect.right())) continue;
            if (!measured_[i]) measured_[i] = linearDimensionLabelBounds(layout);
            if (isFiniteRect(*measured_[i]) && rectsOverlap(rect, *measured_[i])) visit(*measured_[i]);
        }
    }

private:
    std::vector<LinearDimensionLayout> layouts_;
    std::vector<std::optional<QRectF>> measured_;
};

// Where a dimension whose extension lines pass under texts is drawn: as
// `shown` (its lines but where they pass under the texts), and nowhere
// under those texts beside its line either. `shown` keeps the dimension's
// own bounds whole, and a label placed beside a short line stretches them
// over the extension line of the other end: a text lying there would have
// that stretch drawn over it.
QPainterPath shownOffTexts(const QPainterPath& shown, const LinearDimensionLayout& layout,
                           const TextsOverlapping& textsOver);

// What an earlier paint of the wire painter placed of the wires'
// dimensions, wire by wire, with what it was placed from.
struct KeptWireDimensions;

// What a paint takes over of an earlier paint's placement of the wires'
// dimensions, and where this paint's goes.
struct WireDimensionsTakenOver {
    // The wire ends' layouts and the long lists they are placed against,
    // taken over where made from the same.
    const LaidOutWireEnds* earlierEnds = nullptr;
    LaidOutWireEnds& madeEnds;
    const KeptDimensionFilings* earlierFilings = nullptr;
    KeptDimensionFilings& madeFilings;
    // The placement itself, wire by wire; `sameWires`: the wires' lanes,
    // widths and final paths are bit for bit the earlier paint's.
    const KeptWireDimensions* earlierPlaced = nullptr;
    bool sameWires = false;
    std::shared_ptr<const KeptWireDimensions>& madePlaced;
};

// The wires' dimensions, each placed against those before it, wire by
// wire (by index: each wire's, in the order drawn); `surroundings` is what
// they keep readable and stay readable by, and takes each one placed.
// Every dimension placed goes to out.placedDimensions too.
//
// A wire's dimensions are taken over from the earlier paint where it
// placed them from the same: every input but the sleeves bit for bit, the
// wires before it placed alike, and no sleeve that differs reaching a
// region its placement looked at (see AskedDimensionRegions). The drawing
// is then the one a fresh placement makes.
std::vector<std::vector<std::optional<LinearDimensionLayout>>> placeWireDimensions(
    const PaintedWireRun& run, const FinalWirePaths& finals, const WireValueMap& strokeWidths, QSizeF size,
    const SideRects& labelRects, const SideWireIds& consumedIds, const WireSideObstacles& obstacles,
    const SideRects& freeHardware, WireDimensionSurroundings& surroundings, WirePaint& out,
    const WireDimensionsTakenOver& takenOver);

}  // namespace veltrion::wire_paint
