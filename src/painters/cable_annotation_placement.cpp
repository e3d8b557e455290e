#include "painters/cable_annotation_placement.h"

#include "painters/board_entries.h"
#include "painters/cable_diagram_layout.h"
#include "painters/cable_heat_shrinks.h"
#include "painters/dimension_placement.h"
#include "painters/drawn_wire_crossings.h"
#include "painters/heat_shrink_dimensions.h"
#include "painters/prepared_electrical_splice.h"
#include "painters/prepared_shield_termination.h"
#include "painters/wire_group_labels.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>

namespace veltrion {

namespace {

// What the placements after the wires keep clear of, besides what their
// candidates would hide or be hidden by (PlacementBoard::hidesOrIsHidden).
namespace keep_clear {
// A dimension's label over the drawing: the texts and parts placed before
// it, the sleeves and the wires (its plate may lie over these only as a
// last resort), what a later layer draws there.
inline constexpr BoardKinds sleeveDimensionTexts{
    BoardKind::text,   BoardKind::plate,    BoardKind::dimensionLabel, BoardKind::connector, BoardKind::part,
    BoardKind::sleeve, BoardKind::covering, BoardKind::note,           BoardKind::wire,      BoardKind::marker};
// The labels and parts beside the group sleeves' and shields' dimensions
// (which stand beside the connectors: a label moved off one is moved along
// its line).
inline constexpr BoardKinds groupDimensions{BoardKind::text,     BoardKind::plate, BoardKind::part,
                                            BoardKind::covering, BoardKind::note,  BoardKind::marker};
// The texts an extension line keeps from running through: those drawn
// without a plate (an extension line passes under the plates of labels,
// hidden there, as leaders do) and the markers.
inline constexpr BoardKinds extensionLineTexts{BoardKind::text, BoardKind::marker};
// A marker's body: what it would hide or cut.
inline constexpr BoardKinds markerBodies{BoardKind::sleeve,        BoardKind::text,         BoardKind::plate,
                                         BoardKind::connector,     BoardKind::part,         BoardKind::note,
                                         BoardKind::dimensionLine, BoardKind::dimensionLabel};
// A marker's leader: texts it would strike out, dimension lines it would be
// read as part of.
inline constexpr BoardKinds markerLeaders{BoardKind::text, BoardKind::plate, BoardKind::dimensionLabel,
                                          BoardKind::dimensionLine, BoardKind::extensionLine};
// The cable's identification above the jacket.
inline constexpr BoardKinds cableIdentification{BoardKind::text,     BoardKind::plate,  BoardKind::connector,
                                                BoardKind::part,     BoardKind::covering, BoardKind::note,
                                                BoardKind::marker,   BoardKind::leader};
// The body's dimensions: their lines, ticks and labels.
inline constexpr BoardKinds bodyDimensions{BoardKind::text,   BoardKind::plate,    BoardKind::part,
                                           BoardKind::covering, BoardKind::note, BoardKind::marker,
                                           BoardKind::leader};
}  // namespace keep_clear

void uniteAll(QRectF& bounds, std::span<const QRectF> rects) {
    for (const QRectF& rect : rects) bounds = rectUnion(bounds, rect);
}

void uniteNonEmpty(QRectF& bounds, const QRectF& rect) {
    if (!isEmptyRect(rect)) bounds = rectUnion(bounds, rect);
}

// The drawing's frame without the lanes its size sets aside above and below
// the wires for what may be placed there: what is placed in them joins the
// bounds as it is drawn, and no room is left where nothing is.
QRectF frameWithoutLanes(QSizeF size, std::size_t wireCount) {
    const double wires = CableDiagramLayout::baseHeight +
                         CableDiagramLayout::wirePitch * static_cast<double>(std::max<std::size_t>(wireCount, 1) - 1);
    const double height = std::min(size.height(), std::max(CableDiagramLayout::minimumHeight, wires));
    return QRectF(0, (size.height() - height) / 2, size.width(), height);
}

// The rectangles of the board's entries of `kinds` grown by `grow`.
std::vector<QRectF> grownRects(const PlacementBoard& board, BoardKinds kinds, double grow) {
    std::vector<QRectF> rects = board.rects(kinds);
    for (QRectF& rect : rects) rect = inflatedRect(rect, grow);
    return rects;
}

// The board's entries of `kinds` as obstacles a dimension is moved clear
// of, asked where it looks (as a placement holds its obstacles: grown by
// dimensionObstacleInflation).
class BoardObstacles : public DeferredDimensionObstacles {
public:
    BoardObstacles(const PlacementBoard& board, BoardKinds kinds) : board_(board), kinds_(kinds) {}
    void forEachNear(const QRectF& region, const Visitor& visit) const override {
        board_.forEachNear(region, kinds_, dimensionObstacleInflation,
                           [&](const QRectF& rect, BoardKind) { visit(inflatedRect(rect, dimensionObstacleInflation)); });
    }
    std::optional<QRectF> firstOverlapping(const QRectF& candidate) const override {
        return board_.firstMeeting(candidate, kinds_, dimensionObstacleInflation);
    }

private:
    const PlacementBoard& board_;
    BoardKinds kinds_;
};

// A group sleeve's dimension stands by its sleeve, and a sleeve may lie
// right beside a connector, which another layer may draw over the label.
// Such a label moves along its line away from the connector, by as much as
// it takes; where the drawing then refuses the dimension (`refused`, first
// at `strict`, then less so), it moves outwards a lane at a time, its
// extension lines with it, until it is not refused. Where no lane near the
// sleeve is, it keeps its place.
std::vector<LinearDimensionLayout> labelsBesideConnectors(
    std::vector<LinearDimensionLayout> dimensions, const std::vector<PreparedConnectorAssembly>& assemblies,
    const std::function<bool(const LinearDimensionLayout&, bool strict)>& refused) {
    constexpr double clearance = 2;
    constexpr double laneSpacing = 18;
    constexpr int lanes = 8;
    const auto meets = [&](const QRectF& label, const QRectF& rect) {
        return rectsOverlap(inflatedRect(label, clearance), rect);
    };
    // The dimension being moved.
    const LinearDimensionLayout* moving = nullptr;
    // The label moved off every connector part, or none when the drawing
    // refuses the dimension there. Each part it meets sends it past that
    // part's side away from the part's middle; or, `pastWholeConnector`,
    // past the side towards the cable of every part of a connector it
    // meets (a label over a boot's inner half is sent past the boot, not
    // onto the backshell).
    const auto clearOfConnectors = [&](const LinearDimensionLayout& dimension, bool strict,
                                       bool pastWholeConnector) -> std::optional<LinearDimensionLayout> {
        const QRectF label = linearDimensionLabelBounds(dimension);
        double shift = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (const PreparedConnectorAssembly& assembly : assemblies) {
                for (const QRectF& part : assembly.obstacles) {
                    if (!meets(label.translated(shift, 0), part)) continue;
                    const double middle = pastWholeConnector ? assembly.housing.bounds.center().x() : part.center().x();
                    // Away from the middle: towards the cable.
                    shift = middle > label.center().x() ? part.left() - clearance - label.right()
                                                        : part.right() + clearance - label.left();
                }
            }
        }
        const QRectF moved = label.translated(shift, 0);
        for (const PreparedConnectorAssembly& assembly : assemblies) {
            for (const QRectF& part : assembly.obstacles) {
                if (meets(moved, part)) return std::nullopt;
            }
        }
        LinearDimensionLayout result = dimension;
        if (shift != 0) result.labelCenterX = label.center().x() + shift;
        if (refused(result, strict)) return std::nullopt;
        // Nor onto the label of another of these dimensions, which are not
        // on the board yet.
        const QRectF placedLabel = linearDimensionLabelBounds(result);
        for (const LinearDimensionLayout& other : dimensions) {
            if (&other != moving && meets(placedLabel, linearDimensionLabelBounds(other))) return std::nullopt;
        }
        return result;
    };
    for (LinearDimensionLayout& dimension : dimensions) {
        moving = &dimension;
        const QRectF label = linearDimensionLabelBounds(dimension);
        if (!isFiniteRect(label)) continue;
        const bool onConnector = std::any_of(assemblies.begin(), assemblies.end(), [&](const auto& assembly) {
            return std::any_of(assembly.obstacles.begin(), assembly.obstacles.end(),
                               [&](const QRectF& part) { return meets(label, part); });
        });
        if (!onConnector) continue;
        const double outwards =
            dimension.startExtensionOrigin && dimension.startExtensionOrigin->y() > dimension.lineY() ? -1 : 1;
        // Where no lane takes it moved off each part by itself, it is moved
        // past the whole connector.
        std::optional<LinearDimensionLayout> found;
        for (const bool pastWholeConnector : {false, true}) {
            for (const bool strict : {true, false}) {
                for (int lane = 0; lane < lanes && !found; ++lane) {
                    LinearDimensionLayout candidate = dimension;
                    const QPointF step(0, outwards * laneSpacing * lane);
                    candidate.start += step;
                    candidate.end += step;
                    found = clearOfConnectors(candidate, strict, pastWholeConnector);
                }
                if (found) break;
            }
            if (found) break;
        }
        if (found) dimension = *found;
    }
    return dimensions;
}

// The sleeves no taller than `reach`.
std::vector<QRectF> sleevesNoTallerThan(std::span<const QRectF> sleeves, double reach) {
    std::vector<QRectF> ending;
    for (const QRectF& sleeve : sleeves) {
        if (!(sleeve.height() > reach)) ending.push_back(sleeve);
    }
    return ending;
}

// The texts drawn before `layer` that the lines from `leaders` pass under.
template <typename Items, typename Ends>
std::vector<QRectF> textsUnderLines(const PlacementBoard& board, SceneLayer layer, const Items& items, Ends&& ends) {
    std::vector<QRectF> texts;
    for (const auto& item : items) {
        const auto [from, to] = ends(item);
        const std::vector<QRectF> under = board.hiddenUnderTexts(inflatedRect(spannedRect(from, to), 1), layer);
        texts.insert(texts.end(), under.begin(), under.end());
    }
    return texts;
}

std::vector<QRectF> textsUnderMarkerLeaders(const PlacementBoard& board, SceneLayer layer,
                                            const std::vector<PreparedCableEndMarker>& markers) {
    return textsUnderLines(board, layer, markers, [](const PreparedCableEndMarker& marker) {
        return std::pair{marker.leaderStart, marker.anchor};
    });
}

// The labels lying on the cable's body (a sleeve's label over a shield's
// end): an extension line to the body keeps from crossing them even where
// one lies on the edge it measures.
std::vector<QRectF> textsOnTheBody(const PlacementBoard& board) {
    std::vector<QRectF> texts;
    for (const QRectF& text : board.rects(BoardKind::plate)) {
        if (board.meets(text, BoardKind::body)) texts.push_back(text);
    }
    return texts;
}

// The marker's leader and body on the board.
void enterMarker(PlacementBoard& board, const PreparedCableEndMarker& marker, BoardOwner owner) {
    if (marker.type != CableEndMarkerType::wrapAround) {
        enterSegment(board, marker.leaderStart, marker.anchor, 0.75, BoardKind::leader,
                     marker.leaderUnderLabels ? SceneLayer::leaders : SceneLayer::markers, owner);
    }
    board.enter(BoardKind::marker, inflatedRect(marker.rect, 0.6), SceneLayer::markers, owner);
}

}  // namespace

void enterWireRun(PlacementBoard& board, const std::shared_ptr<const WirePaint>& wires) {
    board.enterAll(wires->boardEntries);
    board.noteDimensions(wires->placedDimensions);
    for (const std::shared_ptr<const DeferredDimensionObstacles>& pieces : wires->wirePieceObstacles) {
        if (!pieces) continue;
        // The pieces point into the paint's paths: the source keeps it.
        board.enterSource(BoardKind::wire, SceneLayer::wires,
                          std::make_shared<GrownObstaclesSource>(
                              std::shared_ptr<const DeferredDimensionObstacles>(wires, pieces.get()),
                              dimensionObstacleInflation));
    }
}

CableAnnotations::CableAnnotations(const CablePainterValues& values, const SceneBeforeWires& before,
                                   std::shared_ptr<const WirePaint> wires, PlacementBoard& board)
    : v_(values), before_(before), wires_(std::move(wires)), board_(board) {}

void CableAnnotations::placeAndDrawCableSleeveLabels(QPainter& canvas) {
    const QRectF& jacket = before_.jacketRect();
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        const CablePainterEnd& end = side == CableSide::a ? v_.sideA : v_.sideB;
        std::vector<std::optional<PreparedHeatShrinkLabel>>& labels =
            cableSleeveLabels_[side == CableSide::a ? 0 : 1];
        // Each keeps off what would hide it or what it would hide, and off
        // the sleeves drawn over its own, on which it would read as theirs;
        // its own sleeve lies under it. A label whose background lets
        // through what lies under it keeps off every other sleeve and every
        // shape drawn before it too (the jacket apart, which it is meant to
        // be read on).
        labels = laterCableHeatShrinkLabels(
            jacket, end.heatShrinks, side, v_.jacketBodyLength,
            [&](std::size_t index, const PreparedHeatShrinkLabel& label, const QRectF& text, CableSleeveLabelPlace place) {
                const BoardOwner owner = cableSleeveBoardOwner(side, index);
                if (place != CableSleeveLabelPlace::onSleeve) {
                    // On the paper: on nothing drawn (first nor on the room
                    // kept for the markers; on its own plate, on nothing
                    // but wires), its leader across no text.
                    const QRectF leader =
                        label.leader ? inflatedRect(spannedRect(label.leader->p1(), label.leader->p2()), 0.5) : QRectF();
                    const BoardKinds kept =
                        place == CableSleeveLabelPlace::besideInKeptRoom ? BoardKinds() : BoardKinds(BoardKind::reserved);
                    const BoardKinds under =
                        place == CableSleeveLabelPlace::besideOnPlate ? BoardKinds(BoardKind::wire) : BoardKinds();
                    return board_.meets(text, (board_kinds::drawn - under) | kept, 0, owner) ||
                           (label.leader && board_.meets(leader, board_kinds::texts | BoardKind::note, 0, owner)) ||
                           board_.hidesOrIsHidden({{text, label.onOpaquePlate() ? BoardKind::plate : BoardKind::text,
                                                    SceneLayer::cableSleeveLabels}},
                                                  owner);
                }
                // An end marker's band, placed later, lies over the sleeve at
                // one of its two places whatever is there.
                if (board_.meets(text, BoardKind::markerBand)) return true;
                if (label.onOpaquePlate()) {
                    if (board_.meetsLaterInOwnLayer(text, BoardKind::sleeve, owner)) return true;
                } else if (board_.meets(text, board_kinds::drawn - board_kinds::texts - BoardKind::body, 0, owner)) {
                    return true;
                }
                return board_.hidesOrIsHidden({{text, BoardKind::plate, SceneLayer::cableSleeveLabels}}, owner);
            },
            [&](std::size_t index, const PreparedHeatShrinkLabel& label) {
                const BoardOwner owner = cableSleeveBoardOwner(side, index);
                const bool plated = label.backgroundColor || label.haloColor;
                // Without a plate, with the reach of its glyphs past its
                // text, which what passes under it keeps clear of.
                board_.enter(plated ? BoardKind::plate : BoardKind::text,
                             inflatedRect(heatShrinkLabelRect(label), label.backgroundColor ? 0 : 1),
                             SceneLayer::cableSleeveLabels, owner);
                if (label.leader) {
                    enterSegment(board_, label.leader->p1(), label.leader->p2(), 0.5, BoardKind::leader,
                                 SceneLayer::cableSleeveLabels, owner);
                }
            });
        drawLaterCableHeatShrinkLabels(canvas, side, labels);
    }
}

void CableAnnotations::placeDimensionsMarkersAndIdentifications() {
    if (v_.showDimensionLabels) {
        constexpr double clearance = 2;
        cableSleeveDimensions_ = cableHeatShrinkDimensionLayouts(
            before_.jacketRect(), v_.lengthDisplaySystem, v_.sideA.heatShrinks, v_.sideB.heatShrinks,
            v_.jacketBodyLength,
            CableHeatShrinkDimensionOptions{.drawingTexts = v_.drawingTexts,
                                            .refused = [&](const LinearDimensionLayout& layout) {
                                                return dimensionRefused(board_, layout,
                                                                        keep_clear::sleeveDimensionTexts, clearance);
                                            }});
        enterDimensions(board_, cableSleeveDimensions_, SceneLayer::dimensionLines, SceneLayer::dimensionLabels);
    }
    // The group sleeves' dimensions are placed after the body's; where
    // they will stand is kept free of the group shields' dimensions.
    if (!before_.groupDimensions.empty()) {
        groupShieldDimensions_ = placeGroupShieldDimensions(groupSleeveDimensions());
        enterDimensions(board_, groupShieldDimensions_, SceneLayer::dimensionLines, SceneLayer::dimensionLabels);
    }
    placeMarkers();
    placeIdentifications();
}

std::vector<LinearDimensionLayout> CableAnnotations::groupSleeveDimensions() const {
    const std::vector<PreparedGroupHeatShrink>& sleeves = wires_->groupSleeves;
    if (!v_.showDimensionLabels || sleeves.empty()) return {};
    const auto refused = [&](const LinearDimensionLayout& layout) {
        // The identifications' leaders are placed already: one across the
        // line or a tick would read as an extension line of it.
        for (const PlacementBoard::Piece& piece : dimensionPieces(layout)) {
            if (piece.kind == BoardKind::dimensionLine && board_.meets(piece.rect, BoardKind::leader)) return true;
        }
        return dimensionRefused(board_, layout, {}, 0);
    };
    std::vector<LinearDimensionLayout> placed = groupHeatShrinkDimensionLayouts(
        before_.jacketRect(), v_.drawingTexts, v_.lengthDisplaySystem,
        board_.rects(keep_clear::groupDimensions), board_.dimensions().layouts(), sleeves,
        board_.rects(keep_clear::extensionLineTexts), refused);
    return labelsBesideConnectors(std::move(placed), *before_.assemblies,
                                  [&](const LinearDimensionLayout& layout, bool strict) {
                                      // Its line and label, and each extension line, keep clear of the
                                      // texts; strictly, of the drain references too.
                                      const BoardKinds kinds = strict ? keep_clear::extensionLineTexts |
                                                                            BoardKinds(BoardKind::reference)
                                                                      : keep_clear::extensionLineTexts;
                                      for (const PlacementBoard::Piece& piece : dimensionPieces(layout)) {
                                          if (board_.meets(piece.rect, kinds, 2)) return true;
                                      }
                                      return refused(layout);
                                  });
}

void CableAnnotations::placeGroupSleeveDimensions() {
    groupSleeveDimensions_ = groupSleeveDimensions();
    enterDimensions(board_, groupSleeveDimensions_, SceneLayer::dimensionLines, SceneLayer::dimensionLabels);
}

// The group shields' dimensions, placed against every dimension placed
// before them and the group sleeves' dimensions to come, each away from the
// cable's centre; those by their shields keep clear of the sleeves too, and
// reach their shield from the side they end up on; one that placement
// moved far, past every lane of the wires, reaches its shield with
// extension lines. Their extension lines keep off the texts drawn before
// them where they can.
std::vector<LinearDimensionLayout> CableAnnotations::placeGroupShieldDimensions(
    const std::vector<LinearDimensionLayout>& provisionalSleeveDimensions) const {
    const std::vector<LinearDimensionLayout>& groupDimensions = before_.groupDimensions;
    const std::vector<PreparedWireGroupShield>& groupShields = before_.groups->groupShields;
    const std::vector<WireGroupVisualLayout>& groupLayouts = before_.groups->groupLayouts;
    const QRectF& jacketRect = before_.jacketRect();
    std::vector<LinearDimensionLayout> placedGroupDimensions;
    PlacedDimensions placed = board_.dimensions();
    placed.add(provisionalSleeveDimensions);
    const std::vector<QRectF> groupObstacles = board_.rects(keep_clear::groupDimensions);
    const std::vector<QRectF> sleeveRects = board_.rects(BoardKind::sleeve);
    const std::vector<QRectF> texts = board_.rects(keep_clear::extensionLineTexts);
    const DimensionRefusal refused = [&](const LinearDimensionLayout& layout) {
        return dimensionRefused(board_, layout, {}, 0);
    };
    const double jacketCentreY = jacketRect.center().y();
    // The wires, where they fan out to the connector beside the group's
    // shield.
    const SharedDimensionObstacles wiresBeside({}, std::make_shared<BoardObstacles>(board_, BoardKind::wire));
    // The shield of each dimension, in the order groupShieldDimensions
    // gives them: those of side A, then those of side B.
    std::vector<const PreparedWireGroupShield*> shieldsInOrder;
    const auto shieldOf = [&](const WireGroupVisualLayout& layout) -> const PreparedWireGroupShield* {
        const auto found = std::find_if(groupShields.begin(), groupShields.end(),
                                        [&](const PreparedWireGroupShield& s) { return s.groupId == layout.groupId; });
        return found == groupShields.end() ? nullptr : &*found;
    };
    for (const WireGroupVisualLayout& layout : groupLayouts) {
        if (layout.shieldDimensionA) shieldsInOrder.push_back(shieldOf(layout));
    }
    const std::size_t shieldsOfSideA = shieldsInOrder.size();
    for (const WireGroupVisualLayout& layout : groupLayouts) {
        if (layout.shieldDimensionB) shieldsInOrder.push_back(shieldOf(layout));
    }
    if (shieldsInOrder.size() != groupDimensions.size()) shieldsInOrder.clear();
    std::size_t index = 0;
    for (const LinearDimensionLayout& dimension : groupDimensions) {
        const double startY = dimension.start.y();
        const double direction =
            (startY > jacketCentreY || std::isnan(startY) || std::isnan(jacketCentreY)) ? 1 : -1;
        // A dimension by its shield crosses its own group's wires, which
        // run through the shield; its label stands past the jacket's edge,
        // clear of the wires fanning out from it.
        static const SharedDimensionObstacles noWires;
        const bool byShield = dimension.startExtensionOrigin.has_value();
        const SharedDimensionObstacles& wires = byShield ? noWires : wiresBeside;
        const std::span<const QRectF> sleeves =
            byShield ? std::span<const QRectF>(sleeveRects) : std::span<const QRectF>();
        const auto placeFrom = [&](const LinearDimensionLayout& natural, std::span<const QRectF> clearOfSleeves,
                                   double towards) {
            return placeDimensionClearOfHeatShrinks(natural, wires, groupObstacles, placed, clearOfSleeves, towards,
                                                    texts, refused);
        };
        LinearDimensionLayout result = placeFrom(dimension, sleeves, direction);
        constexpr double keptReach = 16 * dimensionLaneHeight;
        const auto farFromShield = [&](const LinearDimensionLayout& placedLayout) {
            return !(std::abs(placedLayout.lineY() - dimension.lineY()) <= keptReach);
        };
        // Sleeves along wires that run by the shield for longer than the
        // lanes within reach of it can leave no lane there to stand on: the
        // label's plate may lie over them, as over the wires they cover.
        if (byShield && farFromShield(result)) {
            const std::vector<QRectF> shortSleeves = sleevesNoTallerThan(sleeves, keptReach);
            if (shortSleeves.size() < sleeves.size()) {
                const LinearDimensionLayout overSleeves = placeFrom(dimension, shortSleeves, direction);
                if (!farFromShield(overSleeves)) result = overSleeves;
            }
        }
        // Where no lane on its side lets its extension lines run whole to
        // the shield, the dimension is measured from the shield's other
        // side when it finds such a lane there; else, within a connector's
        // height of its shield, it keeps them, passing under the labels in
        // their way as leaders do: moved off its shield without them, it
        // would measure nothing a reader can find.
        if (byShield && !result.startExtensionOrigin) {
            if (const std::optional<LinearDimensionLayout> other =
                    groupShieldDimensionOnOtherSide(dimension, groupShields)) {
                const LinearDimensionLayout there = placeFrom(*other, sleeves, -direction);
                if (there.startExtensionOrigin) result = there;
            }
            if (!result.startExtensionOrigin && !farFromShield(result)) {
                result.startExtensionOrigin = dimension.startExtensionOrigin;
                result.endExtensionOrigin = dimension.endExtensionOrigin;
            }
        }
        const LinearDimensionLayout asPlaced = result;
        result = groupShieldDimensionFromItsSide(result, groupShields);
        // Moved more than two lanes off its shield, a dimension without
        // extension lines would measure nothing a reader can find: it
        // reaches its shield with them.
        if (index < shieldsInOrder.size() && shieldsInOrder[index]) {
            result = groupShieldDimensionReachingItsShield(result, *shieldsInOrder[index],
                                                           index < shieldsOfSideA);
        }
        // Measured from another side of its shield, it stands where the
        // placement put it when the drawing would refuse it there.
        if (refused(result)) result = asPlaced;
        ++index;
        placed.add(result);
        placedGroupDimensions.push_back(result);
    }
    return placedGroupDimensions;
}

void CableAnnotations::placeMarkers() {
    if (v_.sideA.markers.empty() && v_.sideB.markers.empty()) return;
    constexpr double bodyClearance = 3;
    constexpr double leaderClearance = 1;
    const CableEndMarkerSurroundings around{
        .taken =
            [&](const QRectF& body) {
                return board_.meets(body, keep_clear::markerBodies, bodyClearance) ||
                       board_.hidesOrIsHidden({{inflatedRect(body, 0.6), BoardKind::marker, SceneLayer::markers}});
            },
        .leaderMeets = [&](const QRectF& leader) {
            return board_.meets(leader, keep_clear::markerLeaders, leaderClearance);
        }};
    // Side B's markers are placed among what was placed before the markers,
    // not among side A's.
    markers_ = prepareCableEndMarkers(before_.jacketRect(), v_.sideA.markers, CableSide::a, around);
    for (PreparedCableEndMarker& marker :
         prepareCableEndMarkers(before_.jacketRect(), v_.sideB.markers, CableSide::b, around)) {
        markers_.push_back(std::move(marker));
    }
    for (std::size_t i = 0; i < markers_.size(); ++i) {
        enterMarker(board_, markers_[i], boardOwnerOf(u"marker", QString::number(i)));
    }
}

void CableAnnotations::placeIdentifications() {
    if (v_.sideA.identifications.empty() && v_.sideB.identifications.empty()) return;
    const QRectF& jacketRect = before_.jacketRect();
    // What lifts the stack of boxes: everything drawn beside the jacket's
    // ends.
    const std::vector<QRectF> obstacles = board_.rects(
        {BoardKind::plate, BoardKind::dimensionLabel, BoardKind::text, BoardKind::part, BoardKind::sleeve,
         BoardKind::note, BoardKind::dimensionLine, BoardKind::extensionLine, BoardKind::marker});
    // (The connectors stand beside the jacket's ends, below the stack.)
    // The body's shield dimensions are placed after the boxes, but where
    // their extension lines rise is fixed by the shield: from its exposed
    // ends up to the shield's dimension lane. A leader keeps from running
    // along them as along those placed before; as the dimension may yet
    // stand elsewhere, only a leader on the line itself (within its width)
    // counts.
    std::vector<QRectF> laterExtensionLines;
    if (v_.showDimensionLabels) {
        const PreparedOverallShield& shield = before_.body.overallShield;
        const double laneY = before_.groups->shieldLaneY.value_or(jacketRect.top() - 22);
        for (const auto& [side, lengthMm] :
             {std::pair{CableSide::a, v_.shieldLeftLength}, std::pair{CableSide::b, v_.shieldRightLength}}) {
            const std::optional<PreparedOverallShieldRegion> region = shield.regionFor(side);
            if (!region || !(lengthMm > 0)) continue;
            for (const double x : {region->rect.left(), region->rect.right()}) {
                laterExtensionLines.push_back(
                    inflatedRect(spannedRect(QPointF(x, laneY), QPointF(x, region->rect.top())), 1));
            }
        }
    }
    const std::vector<QRectF> texts = board_.rects({BoardKind::plate, BoardKind::dimensionLabel, BoardKind::text});
    const std::vector<QRectF> dimensionLines = grownRects(board_, BoardKind::dimensionLine, 0.5);
    const std::vector<QRectF> extensionLines = grownRects(board_, BoardKind::extensionLine, 1.5);
    const std::vector<QRectF> solids = board_.rects({BoardKind::sleeve, BoardKind::connector, BoardKind::part});
    const std::vector<QRectF> plates =
        board_.rects({BoardKind::plate, BoardKind::dimensionLabel, BoardKind::marker, BoardKind::bracket});
    const std::vector<QRectF> boxObstacles =
        board_.rects({BoardKind::plate, BoardKind::text, BoardKind::part, BoardKind::note, BoardKind::marker});
    const IdentificationSurroundings around{
        .texts = texts,
        .dimensionLines = dimensionLines,
        .extensionLines = extensionLines,
        .laterExtensionLines = laterExtensionLines,
        .solids = solids,
        .plates = plates,
        .boxObstacles = boxObstacles,
        .wiresUnder = [&](const QRectF& rect) { return board_.meets(rect, BoardKind::wire); },
        .refused = [&](const QRectF& box) {
            return board_.hidesOrIsHidden(
                {{inflatedRect(box, 0.5), BoardKind::plate, SceneLayer::identifications}});
        }};
    identifications_ = prepareCableEndIdentifications(jacketRect, v_.sideA.identifications, obstacles, CableSide::a,
                                                      around);
    // Side B's boxes keep off side A's, which are not on the board yet.
    std::vector<QRectF> solidsBesideA = solids;
    for (const PreparedCableEndIdentification& identification : identifications_) {
        solidsBesideA.push_back(identification.boxRect);
    }
    IdentificationSurroundings aroundB = around;
    aroundB.solids = solidsBesideA;
    for (PreparedCableEndIdentification& identification :
         prepareCableEndIdentifications(jacketRect, v_.sideB.identifications, obstacles, CableSide::b, aroundB)) {
        identifications_.push_back(std::move(identification));
    }
    for (std::size_t i = 0; i < identifications_.size(); ++i) {
        const PreparedCableEndIdentification& identification = identifications_[i];
        const BoardOwner owner = boardOwnerOf(u"identification", QString::number(i));
        enterSegment(board_, identification.leaderStart, identification.anchor, 0.5, BoardKind::leader,
                     SceneLayer::leaders, owner);
        board_.enter(BoardKind::plate, inflatedRect(identification.boxRect, 0.5), SceneLayer::identifications, owner);
    }
}

void CableAnnotations::drawLeaders(QPainter& canvas) const {
    drawCableEndIdentificationLeaders(
        canvas, identifications_,
        textsUnderLines(board_, SceneLayer::leaders, identifications_, [](const PreparedCableEndIdentification& i) {
            return std::pair{i.leaderStart, i.anchor};
        }));
    drawCableEndMarkerLeadersUnderLabels(canvas, markers_,
                                         textsUnderMarkerLeaders(board_, SceneLayer::leaders, markers_));
}

void CableAnnotations::placeAndDrawCableIdentification(QPainter& canvas) {
    if (!v_.showCableIdOnDrawing) return;
    cableIdentification_ = cableIdentificationBounds(v_.cableId, before_.jacketRect(), [&](const QRectF& box) {
        return board_.meets(box, keep_clear::cableIdentification) ||
               board_.hidesOrIsHidden({{box, BoardKind::plate, SceneLayer::cableIdentification}});
    });
    if (!isEmptyRect(cableIdentification_)) {
        board_.enter(BoardKind::plate, cableIdentification_, SceneLayer::cableIdentification,
                     boardOwnerOf(u"cable", u"identification"));
    }
    drawCableIdentificationIn(canvas, v_.cableId, cableIdentification_);
}

BodyDimensionSurroundings CableAnnotations::bodyDimensionSurroundings() const {
    BodyDimensionSurroundings around{
        .obstacles = board_.rects(keep_clear::bodyDimensions),
        .dimensions = board_.dimensions().layouts(),
        .heatShrinks = board_.rects(BoardKind::sleeve),
        .marks = textsOnTheBody(board_),
        .leaders = board_.rects(BoardKind::reference),
        .drawnOver = {},
        .boardDigest = {},
    };
    for (const BoardEntry& entry : board_.entries()) {
        const bool over = entry.layer > SceneLayer::dimensionLines && entry.kind != BoardKind::dimensionLabel;
        if (over && carriesText(entry.kind)) around.drawnOver.push_back(entry.rect);
    }
    around.boardDigest = board_.digest();
    return around;
}

bool CableAnnotations::refusesBodyDimension(const LinearDimensionLayout& layout) const {
    return dimensionRefused(board_, layout, {}, 0);
}

std::optional<QRectF> CableAnnotations::cableIdentification() const {
    if (!v_.showCableIdOnDrawing) return std::nullopt;
    return cableIdentification_;
}

void CableAnnotations::enterBodyDimensions(std::vector<LinearDimensionLayout> placed) {
    bodyDimensions_ = std::move(placed);
    enterDimensions(board_, bodyDimensions_, SceneLayer::dimensionLines, SceneLayer::dimensionLabels);
}

void CableAnnotations::drawDimensions(QPainter& canvas) const {
    if (!v_.showDimensionLabels) return;
    const std::initializer_list<const std::vector<LinearDimensionLayout>*> lists{
        &bodyDimensions_, &groupShieldDimensions_, &cableSleeveDimensions_, &groupSleeveDimensions_};
    // Extension lines pass under the texts drawn before them, and stop short
    // of the texts drawn over them (identifications, markers, group labels
    // placed before these dimensions): a box that is not a plain fill must
    // not be all that keeps a line off the glyphs. Other dimensions' labels
    // keep off the lines by the placements' own rule.
    const auto textsOver = [&](const QRectF& region, const std::function<void(const QRectF&)>& visit) {
        for (const QRectF& text : board_.hiddenUnderTexts(region, SceneLayer::dimensionLines)) visit(text);
        board_.forEachOverlapping(region, board_kinds::texts - BoardKind::dimensionLabel, SceneLayer::over, visit);
    };
    for (const std::vector<LinearDimensionLayout>* list : lists) {
        for (const LinearDimensionLayout& dimension : *list) {
            const std::optional<QPainterPath> shown = linearDimensionShownUnderTexts(dimension, textsOver);
            if (!shown) {
                drawLinearDimensionLines(canvas, dimension);
                continue;
            }
            const PainterStateScope clipped(canvas);
            canvas.setClipPath(*shown, Qt::IntersectClip);
            drawLinearDimensionLines(canvas, dimension);
        }
    }
    for (const std::vector<LinearDimensionLayout>* list : lists) {
        for (const LinearDimensionLayout& dimension : *list) drawLinearDimensionLabel(canvas, dimension);
    }
}

void CableAnnotations::drawMarkersAndIdentifications(QPainter& canvas) const {
    drawCableEndMarkers(canvas, markers_, textsUnderMarkerLeaders(board_, SceneLayer::markers, markers_));
    drawCableEndIdentifications(canvas, identifications_, false);
}

QRectF CableAnnotations::boundsOfPartsBeforeTexts(const std::vector<QRectF>& wireDimensionBounds) const {
    const WirePaint& wires = *wires_;
    QRectF bounds = frameWithoutLanes(before_.size, before_.laneYs.size());
    for (const PreparedIndividualWireShield& shield : wires.preparedIndividualShields) {
        bounds = rectUnion(bounds, shield.bounds);
    }
    for (const QRectF& rect : wireDimensionBounds) bounds = rectUnion(bounds, rect);
    uniteAll(bounds, before_.cableSleeveRects);
    for (const PreparedHarnessCovering& covering : before_.body.coverings) bounds = rectUnion(bounds, covering.bounds);
    for (const PreparedShieldTermination& termination : wires.preparedShieldTerminations) {
        bounds = rectUnion(bounds, termination.bounds);
    }
    return bounds;
}

void CableAnnotations::uniteBounds(QRectF& bounds, const std::vector<QRectF>& wireDimensionBounds) const {
    const WirePaint& wires = *wires_;
    for (const QRectF& rect : wireDimensionBounds) uniteNonEmpty(bounds, rect);
    for (const std::vector<LinearDimensionLayout>* list :
         {&bodyDimensions_, &groupShieldDimensions_, &cableSleeveDimensions_, &groupSleeveDimensions_}) {
        for (const LinearDimensionLayout& dimension : *list) uniteNonEmpty(bounds, linearDimensionBounds(dimension));
    }
    for (const QRectF& rect : wires.wireObstacleBounds) uniteNonEmpty(bounds, rect);
    for (const QRectF& rect : wires.heatShrinkBounds) uniteNonEmpty(bounds, rect);
    for (const PreparedGroupHeatShrink& sleeve : wires.groupSleeves) uniteNonEmpty(bounds, sleeve.visualBounds);
    const std::vector<PreparedWireGroupShield>& groupShields = before_.groups->groupShields;
    for (const PreparedWireGroupShield& shield : groupShields) {
        for (const QRectF& rect : shield.runRectsA) uniteNonEmpty(bounds, inflatedRect(rect, 0.725));
        for (const QRectF& rect : shield.runRectsB) uniteNonEmpty(bounds, inflatedRect(rect, 0.725));
    }
    if (v_.drawConnectors) {
        for (const PreparedConnectorAssembly& assembly : *before_.assemblies) uniteNonEmpty(bounds, assembly.bounds);
    }
    for (const PreparedElectricalSplice& splice : wires.preparedSplices) uniteNonEmpty(bounds, splice.bounds());
    for (const QRectF& rect : wires.spliceRouteObstacles) uniteNonEmpty(bounds, rect);
    for (const PreparedCableEndMarker& marker : markers_) uniteNonEmpty(bounds, marker.bounds);
    // A label beside its sleeve may stand past everything else.
    for (const auto& labels : cableSleeveLabels_) {
        for (const std::optional<PreparedHeatShrinkLabel>& label : labels) {
            if (!label) continue;
            uniteNonEmpty(bounds, inflatedRect(placedHeatShrinkLabelBounds(*label), 1));
            if (label->leader) uniteNonEmpty(bounds, spannedRect(label->leader->p1(), label->leader->p2()));
        }
    }
    for (const PreparedCableEndIdentification& identification : identifications_) {
        uniteNonEmpty(bounds, identification.bounds);
    }
    for (const WireGroupVisualLayout& group : before_.groups->groupLayouts) {
        uniteNonEmpty(bounds, inflatedRect(group.bracketRectA, 0.75));
        uniteNonEmpty(bounds, inflatedRect(group.bracketRectB, 0.75));
        uniteNonEmpty(bounds, group.nameLabelRectA);
        uniteNonEmpty(bounds, group.nameLabelRectB);
        if (group.drainLabelRectA) uniteNonEmpty(bounds, *group.drainLabelRectA);
        if (group.drainLabelRectB) uniteNonEmpty(bounds, *group.drainLabelRectB);
        const auto shield = std::find_if(groupShields.begin(), groupShields.end(),
                                         [&](const PreparedWireGroupShield& s) { return s.groupId == group.groupId; });
        if (const std::optional<WireGroupDrainReferenceGeometry> drain =
                wireGroupDrainReferenceGeometry(group, shield == groupShields.end() ? nullptr : &*shield)) {
            for (const WireGroupDrainReferenceSide* side : {&drain->left, &drain->right}) {
                for (const QPointF& point : side->polyline) {
                    uniteNonEmpty(bounds, QRectF(point.x() - 3.75, point.y() - 3.75, 7.5, 7.5));
                }
            }
        }
    }
    uniteNonEmpty(bounds, cableIdentification_);
}

WireSpansAtCuts wireSpansAtCuts(const CablePainterValues& v, const CableBodyPainter& body, const WirePaint& wires) {
    WireSpansAtCuts spans;
    if (!v.showDimensionLabels || body.exposedConstructionLayer() != ExposedConstructionLayer::none) return spans;
    const PreparedJacketCutouts& cutouts = body.values().jacketCutouts;
    const auto at = [&](CableSide side, double x) {
        const WirePathMap* paths = wires.wirePathsBySide.find(side);
        return paths ? drawnWiresCrossing(*paths, wires.groupSleeves, side, x) : std::vector<double>{};
    };
    if (const std::optional<PreparedJacketCutout> a = cutouts.cutoutFor(CableSide::a)) {
        spans.a = at(CableSide::a, a->rect.left());
    }
    if (const std::optional<PreparedJacketCutout> b = cutouts.cutoutFor(CableSide::b)) {
        spans.b = at(CableSide::b, b->rect.right());
    }
    return spans;
}

}  // namespace veltrion
