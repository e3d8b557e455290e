#include "painters/cable_annotation_placement.h"

#include "painters/cable_diagram_layout.h"
#include "painters/cable_heat_shrinks.h"
#include "painters/dimension_placement.h"
#include "painters/heat_shrink_dimensions.h"
#include "painters/prepared_electrical_splice.h"
#include "painters/prepared_shield_termination.h"
#include "painters/wire_group_labels.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>

namespace veltrion {

namespace {

void uniteAll(QRectF& bounds, std::span<const QRectF> rects) {
    for (const QRectF& rect : rects) bounds = rectUnion(bounds, rect);
}

}  // namespace

void uniteNonEmpty(QRectF& bounds, const QRectF& rect) {
    if (!isEmptyRect(rect)) bounds = rectUnion(bounds, rect);
}

// The cable sleeves' labels, placed once the wire and group sleeves (which
// follow the cable sleeves in the list) are known.
void drawLaterCableSleeveLabels(QPainter& canvas, const CablePainterValues& v, const QRectF& jacketRect,
                                const std::vector<QRectF>& cableSleeveRects,
                                const std::vector<QRectF>& heatShrinkRects) {
    const std::span<const QRectF> laterSleeves =
        std::span(heatShrinkRects).subspan(std::min(cableSleeveRects.size(), heatShrinkRects.size()));
    drawCableHeatShrinkLabels(canvas, jacketRect, v.sideA.heatShrinks, CableSide::a, v.jacketBodyLength,
                              laterSleeves);
    drawCableHeatShrinkLabels(canvas, jacketRect, v.sideB.heatShrinks, CableSide::b, v.jacketBodyLength,
                              laterSleeves);
}

// Where drawLaterCableSleeveLabels puts the labels.
std::vector<QRectF> laterCableSleeveLabelRects(const CablePainterValues& v, const QRectF& jacketRect,
                                               const std::vector<QRectF>& cableSleeveRects,
                                               const std::vector<QRectF>& heatShrinkRects) {
    const std::span<const QRectF> laterSleeves =
        std::span(heatShrinkRects).subspan(std::min(cableSleeveRects.size(), heatShrinkRects.size()));
    std::vector<QRectF> rects =
        cableHeatShrinkLabelRects(jacketRect, v.sideA.heatShrinks, CableSide::a, v.jacketBodyLength, laterSleeves);
    const std::vector<QRectF> b =
        cableHeatShrinkLabelRects(jacketRect, v.sideB.heatShrinks, CableSide::b, v.jacketBodyLength, laterSleeves);
    rects.insert(rects.end(), b.begin(), b.end());
    return rects;
}

// The drawing's frame without the lanes its size sets aside above and below
// the wires for what may be placed there: what is placed in them joins the
// bounds as it is drawn, and no room is left where nothing is.
namespace {

QRectF frameWithoutLanes(QSizeF size, std::size_t wireCount) {
    const double wires = CableDiagramLayout::baseHeight +
                         CableDiagramLayout::wirePitch * static_cast<double>(std::max<std::size_t>(wireCount, 1) - 1);
    const double height = std::min(size.height(), std::max(CableDiagramLayout::minimumHeight, wires));
    return QRectF(0, (size.height() - height) / 2, size.width(), height);
}

}  // namespace

// The first phase of the bounds takes every rectangle, empty or not.
QRectF boundsOfPartsBeforeTexts(const SceneBeforeWires& before, const WirePaint& wires,
                                const std::vector<QRectF>& wireDimensionBounds) {
    QRectF bounds = frameWithoutLanes(before.size, before.laneYs.size());
    for (const PreparedIndividualWireShield& shield : wires.preparedIndividualShields) {
        bounds = rectUnion(bounds, shield.bounds);
    }
    for (const QRectF& rect : wireDimensionBounds) bounds = rectUnion(bounds, rect);
    uniteAll(bounds, before.cableSleeveRects);
    for (const PreparedHarnessCovering& covering : before.body.coverings) bounds = rectUnion(bounds, covering.bounds);
    for (const PreparedShieldTermination& termination : wires.preparedShieldTerminations) {
        bounds = rectUnion(bounds, termination.bounds);
    }
    return bounds;
}

std::vector<QRectF> joinedRects(std::initializer_list<const std::vector<QRectF>*> lists) {
    std::vector<QRectF> result;
    for (const auto* list : lists) result.insert(result.end(), list->begin(), list->end());
    return result;
}

std::vector<LinearDimensionLayout> joinedDimensions(
    std::initializer_list<const std::vector<LinearDimensionLayout>*> lists) {
    std::vector<LinearDimensionLayout> result;
    for (const auto* list : lists) result.insert(result.end(), list->begin(), list->end());
    return result;
}

WireRunObstacles wireRunObstacles(const WirePaint& wires) {
    WireRunObstacles obstacles{wires.placedDimensions, wires.wireObstacleBounds,
                               wires.heatShrinkBounds, {}};
    for (const PreparedShieldTermination& termination : wires.preparedShieldTerminations) {
        obstacles.shieldTerminationObstacles.insert(obstacles.shieldTerminationObstacles.end(),
                                                    termination.obstacleRects.begin(), termination.obstacleRects.end());
    }
    return obstacles;
}

// The sleeves' dimension texts keep clear of the sleeves, labels and wires
// placed before them.
std::vector<LinearDimensionLayout> placeCableSleeveDimensions(const CablePainterValues& v,
                                                              const SceneBeforeWires& before,
                                                              const WirePaint& wires,
                                                              const WireRunObstacles& run) {
    if (!v.showDimensionLabels) return {};
    std::vector<QRectF> cableSleeveTextObstacles =
        !(v.sideA.heatShrinks.empty() && v.sideB.heatShrinks.empty())
            ? joinedRects({&run.heatShrinkRects, &run.wireObstacles, &before.groupLabelRects,
                      &run.shieldTerminationObstacles, &before.body.coveringObstacles})
            : std::vector<QRectF>{};
    // Of the wires' dimensions only the labels: their lines pass under the
    // sleeves' labels as under other plates.
    if (!cableSleeveTextObstacles.empty()) {
        for (const LinearDimensionLayout& dimension : run.wireDimensions) {
            cableSleeveTextObstacles.push_back(linearDimensionLabelBounds(dimension));
        }
    }
    return cableHeatShrinkDimensionLayouts(
        before.jacketRect(), v.lengthDisplaySystem, v.sideA.heatShrinks, v.sideB.heatShrinks, v.jacketBodyLength,
        CableHeatShrinkDimensionOptions{.drawingTexts = v.drawingTexts,
                                        .textObstacles = cableSleeveTextObstacles,
                                        .wireObstacles = wires.wirePieceObstacles});
}

// A group sleeve's dimension stands by its sleeve, and a sleeve may lie
// right beside a connector, which another layer may draw over the label.
// Such a label moves along its line away from the connector, by as much as
// it takes; where it would then meet one of `texts` (markers and
// identifications drawn after it, the splices' references), the dimension
// moves outwards a lane at a time, its extension lines with it, until it
// is clear of both, and of the `labels` of the dimensions placed before and
// the `lines` drawn before (drain references) where a lane near the
// sleeve is, else of the labels at least. Where no lane near the sleeve is
// clear, it keeps its place.
namespace {

std::vector<LinearDimensionLayout> labelsBesideConnectors(std::vector<LinearDimensionLayout> dimensions,
                                                          const std::vector<PreparedConnectorAssembly>& assemblies,
                                                          const std::vector<QRectF>& texts = {},
                                                          const std::vector<QRectF>& labels = {},
                                                          const std::vector<QRectF>& lines = {}) {
    constexpr double clearance = 2;
    constexpr double laneSpacing = 18;
    constexpr int lanes = 8;
    const auto meets = [&](const QRectF& label, const QRectF& rect) {
        return rectsOverlap(inflatedRect(label, clearance), rect);
    };
    // The label moved off every connector part, or none when it meets
    // one of the texts there.
    const auto clearOfConnectors = [&](const LinearDimensionLayout& dimension,
                                       std::span<const QRectF> clearOf) -> std::optional<LinearDimensionLayout> {
        const QRectF label = linearDimensionLabelBounds(dimension);
        double shift = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (const PreparedConnectorAssembly& assembly : assemblies) {
                for (const QRectF& part : assembly.obstacles) {
                    if (!meets(label.translated(shift, 0), part)) continue;
                    // Away from the connector's middle: towards the cable.
                    shift = part.center().x() > label.center().x() ? part.left() - clearance - label.right()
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
        // Its line with the label, and each extension line.
        std::vector<QRectF> reach{linearDimensionContentBounds(result)};
        for (const auto& [origin, end] : {std::pair{result.startExtensionOrigin, result.start},
                                          std::pair{result.endExtensionOrigin, result.end}}) {
            if (origin) reach.push_back(QRectF(*origin, end).normalized());
        }
        for (const QRectF& piece : reach) {
            if (std::any_of(clearOf.begin(), clearOf.end(), [&](const QRectF& text) { return meets(piece, text); })) {
                return std::nullopt;
            }
        }
        return result;
    };
    for (LinearDimensionLayout& dimension : dimensions) {
        const QRectF label = linearDimensionLabelBounds(dimension);
        if (!isFiniteRect(label)) continue;
        const bool onConnector = std::any_of(assemblies.begin(), assemblies.end(), [&](const auto& assembly) {
            return std::any_of(assembly.obstacles.begin(), assembly.obstacles.end(),
                               [&](const QRectF& part) { return meets(label, part); });
        });
        if (!onConnector) continue;
        const double outwards =
            dimension.startExtensionOrigin && dimension.startExtensionOrigin->y() > dimension.lineY() ? -1 : 1;
        const std::vector<QRectF> textsAndLabels = joinedRects({&texts, &labels});
        const std::vector<QRectF> all = joinedRects({&textsAndLabels, &lines});
        for (const std::vector<QRectF>* clearOf : {&all, &textsAndLabels, &texts}) {
            std::optional<LinearDimensionLayout> found;
            for (int lane = 0; lane < lanes && !found; ++lane) {
                LinearDimensionLayout candidate = dimension;
                const QPointF step(0, outwards * laneSpacing * lane);
                candidate.start += step;
                candidate.end += step;
                found = clearOfConnectors(candidate, *clearOf);
            }
            if (found) {
                dimension = *found;
                break;
            }
        }
    }
    return dimensions;
}

}  // namespace

// The sleeves no taller than `reach`.
namespace {

std::vector<QRectF> sleevesNoTallerThan(std::span<const QRectF> sleeves, double reach) {
    std::vector<QRectF> ending;
    for (const QRectF& sleeve : sleeves) {
        if (!(sleeve.height() > reach)) ending.push_back(sleeve);
    }
    return ending;
}

}  // namespace

// The group shields' dimensions, placed against every dimension placed
// before them, each away from the cable's centre; those by their shields
// keep clear of the sleeves too, and reach their shield from the side
// they end up on; one that placement moved far, past every lane of the
// wires, reaches its shield with extension lines. Their extension lines
// keep off the `texts` drawn before them (the splices' references, the
// sleeves' labels).
std::vector<LinearDimensionLayout> placeGroupShieldDimensions(
    const std::vector<LinearDimensionLayout>& groupDimensions, std::vector<LinearDimensionLayout> placedBefore,
    const std::vector<QRectF>& groupObstacles, const std::vector<QRectF>& sleeveRects, const QRectF& jacketRect,
    const WirePaint& wires, const std::vector<PreparedWireGroupShield>& groupShields,
    const std::vector<WireGroupVisualLayout>& groupLayouts, const std::vector<double>& laneYs,
    std::span<const QRectF> texts) {
    std::vector<LinearDimensionLayout> placedGroupDimensions;
    PlacedDimensions placed(placedBefore);
    const double jacketCentreY = jacketRect.center().y();
    // The wires of the dimension's own side, where they fan out to the
    // connector beside the group's shield.
    const std::array<SharedDimensionObstacles, 2> sideWires{
        SharedDimensionObstacles({}, wires.wirePieceObstacles[0]),
        SharedDimensionObstacles({}, wires.wirePieceObstacles[1])};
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
        const SharedDimensionObstacles& wires =
            byShield ? noWires : sideWires[dimension.start.x() < jacketRect.center().x() ? 0 : 1];
        const std::span<const QRectF> sleeves =
            byShield ? std::span<const QRectF>(sleeveRects) : std::span<const QRectF>();
        LinearDimensionLayout result =
            placeDimensionClearOfHeatShrinks(dimension, wires, groupObstacles, placed, sleeves, direction, texts);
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
                const LinearDimensionLayout overSleeves = placeDimensionClearOfHeatShrinks(
                    dimension, wires, groupObstacles, placed, shortSleeves, direction, texts);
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
                const LinearDimensionLayout there =
                    placeDimensionClearOfHeatShrinks(*other, wires, groupObstacles, placed, sleeves, -direction, texts);
                if (there.startExtensionOrigin) result = there;
            }
            if (!result.startExtensionOrigin && !farFromShield(result)) {
                result.startExtensionOrigin = dimension.startExtensionOrigin;
                result.endExtensionOrigin = dimension.endExtensionOrigin;
            }
        }
        result = groupShieldDimensionFromItsSide(result, groupShields);
        // Among the wires' lanes a tick stands by the rows it passes; past
        // every lane it stands by nothing.
        const bool pastTheLanes =
            !laneYs.empty() && (result.lineY() < laneYs.front() || result.lineY() > laneYs.back());
        if (pastTheLanes && index < shieldsInOrder.size() && shieldsInOrder[index]) {
            result = groupShieldDimensionReachingItsShield(result, dimension, *shieldsInOrder[index],
                                                           index < shieldsOfSideA);
        }
        ++index;
        placed.add(result);
        placedGroupDimensions.push_back(result);
    }
    return placedGroupDimensions;
}

// What a marker's leader keeps clear of: the texts placed before it, which
// it would strike out, and the dimensions' lines, ticks and extension
// lines, which it would be read as part of.
namespace {

std::vector<QRectF> markerLeaderObstaclesOf(const std::vector<QRectF>& groupLabelRects,
                                            std::initializer_list<const std::vector<LinearDimensionLayout>*> placed) {
    std::vector<QRectF> obstacles;
    for (const QRectF& label : groupLabelRects) obstacles.push_back(inflatedRect(label, 1));
    for (DimensionList list : placed) {
        for (const LinearDimensionLayout& dimension : *list) {
            obstacles.push_back(inflatedRect(linearDimensionLabelBounds(dimension), 1));
            for (const QRectF& rect : linearDimensionLineAndTickRects(dimension, 1)) obstacles.push_back(rect);
            for (const auto& [origin, end] : {std::pair{dimension.startExtensionOrigin, dimension.start},
                                              std::pair{dimension.endExtensionOrigin, dimension.end}}) {
                if (origin) obstacles.push_back(inflatedRect(spannedRect(*origin, end), 2));
            }
        }
    }
    return obstacles;
}

}  // namespace

namespace {

std::vector<QRectF> markerObstaclesOf(const CablePainterValues& v, const QRectF& jacketRect,
                                      const std::vector<QRectF>& cableSleeveRects, const WireRunObstacles& run,
                                      const std::vector<LinearDimensionLayout>& placedGroupDimensions,
                                      const std::vector<LinearDimensionLayout>& cableSleeveDimensions);

}  // namespace

// The markers of both sides, clear of what was placed before them, their
// leaders clear of the texts and the dimensions' lines.
std::vector<PreparedCableEndMarker> placeCableEndMarkers(
    const CablePainterValues& v, const QRectF& jacketRect, const std::vector<QRectF>& cableSleeveRects,
    const WireRunObstacles& run, const std::vector<QRectF>& groupLabelRects,
    const std::vector<LinearDimensionLayout>& placedGroupDimensions,
    const std::vector<LinearDimensionLayout>& cableSleeveDimensions) {
    if (v.sideA.markers.empty() && v.sideB.markers.empty()) return {};
    const std::vector<QRectF> markerObstacles =
        markerObstaclesOf(v, jacketRect, cableSleeveRects, run, placedGroupDimensions, cableSleeveDimensions);
    const std::vector<QRectF> leaderObstacles =
        markerLeaderObstaclesOf(groupLabelRects, {&run.wireDimensions, &placedGroupDimensions, &cableSleeveDimensions});
    std::vector<PreparedCableEndMarker> markers =
        prepareCableEndMarkers(jacketRect, v.sideA.markers, markerObstacles, CableSide::a, leaderObstacles);
    for (PreparedCableEndMarker& marker :
         prepareCableEndMarkers(jacketRect, v.sideB.markers, markerObstacles, CableSide::b, leaderObstacles)) {
        markers.push_back(std::move(marker));
    }
    return markers;
}

// The labels of the wires' dimensions that stand among the lanes, between
// the topmost and the lowest (`among`), or the others.
std::vector<QRectF> wireDimensionLabelsAmongLanes(const std::vector<LinearDimensionLayout>& dimensions,
                                                  const std::vector<double>& laneYs, bool among) {
    std::vector<QRectF> labels;
    if (laneYs.empty() && among) return labels;
    for (const LinearDimensionLayout& dimension : dimensions) {
        const QRectF label = linearDimensionLabelBounds(dimension);
        const double y = label.center().y();
        const bool within = !laneYs.empty() && laneYs.front() < y && y < laneYs.back();
        if (within == among) labels.push_back(label);
    }
    return labels;
}

// The identifications keep clear of everything placed before them; their
// leaders pass beside the group and drain labels and the dimension texts.
std::vector<PreparedCableEndIdentification> placeCableEndIdentifications(
    const CablePainterValues& v, const SceneBeforeWires& before, const WirePaint& wires, const WireRunObstacles& run,
    const std::vector<QRectF>& wireDimensionBounds, const std::vector<LinearDimensionLayout>& placedGroupDimensions,
    const std::vector<LinearDimensionLayout>& cableSleeveDimensions, const std::vector<PreparedCableEndMarker>& markers) {
    const QRectF& jacketRect = before.jacketRect();
    std::vector<QRectF> markerBounds;
    for (const PreparedCableEndMarker& marker : markers) markerBounds.push_back(marker.bounds);
    std::vector<QRectF> identificationObstacles =
        joinedRects({&run.wireObstacles, &run.heatShrinkRects, &v.laterLayerObstacles});
    identificationObstacles.insert(identificationObstacles.end(), wireDimensionBounds.begin(),
                                   wireDimensionBounds.end());
    for (DimensionList list : std::initializer_list<DimensionList>{&placedGroupDimensions, &cableSleeveDimensions}) {
        for (const LinearDimensionLayout& dimension : *list) {
            identificationObstacles.push_back(linearDimensionBounds(dimension));
        }
    }
    identificationObstacles.insert(identificationObstacles.end(), run.shieldTerminationObstacles.begin(),
                                   run.shieldTerminationObstacles.end());
    identificationObstacles.insert(identificationObstacles.end(), markerBounds.begin(), markerBounds.end());
    // The groups' names and drain labels are drawn before the boxes, which
    // would hide them.
    identificationObstacles.insert(identificationObstacles.end(), before.groupLabelRects.begin(),
                                   before.groupLabelRects.end());
    std::vector<QRectF> identificationLeaderTexts;
    if (!(v.sideA.identifications.empty() && v.sideB.identifications.empty())) {
        for (const WireGroupVisualLayout& group : before.groups->groupLayouts) {
            // A name beside its group stands among the wires the leader
            // crosses anyway, not on the stack the leader is led around.
            if (group.nameBesideGroup) continue;
            identificationLeaderTexts.push_back(group.nameLabelRectA);
            identificationLeaderTexts.push_back(group.nameLabelRectB);
            if (group.drainLabelRectA) identificationLeaderTexts.push_back(*group.drainLabelRectA);
            if (group.drainLabelRectB) identificationLeaderTexts.push_back(*group.drainLabelRectB);
        }
        // So does a wire's dimension beside its wire, among the lanes.
        for (const QRectF& label : wireDimensionLabelsAmongLanes(run.wireDimensions, before.laneYs, false)) {
            identificationLeaderTexts.push_back(label);
        }
        for (DimensionList list : std::initializer_list<DimensionList>{&placedGroupDimensions, &cableSleeveDimensions}) {
            for (const LinearDimensionLayout& dimension : *list) {
                identificationLeaderTexts.push_back(linearDimensionLabelBounds(dimension));
            }
        }
    }
    // Nor do the leaders meet the lines and ticks of those dimensions.
    std::vector<QRectF> dimensionLines;
    std::vector<QRectF> extensionLines;
    if (!(v.sideA.identifications.empty() && v.sideB.identifications.empty())) {
        for (DimensionList list : std::initializer_list<DimensionList>{&run.wireDimensions, &placedGroupDimensions,
                                                                       &cableSleeveDimensions}) {
            for (const LinearDimensionLayout& dimension : *list) {
                for (const QRectF& rect : linearDimensionLineAndTickRects(dimension, 1)) dimensionLines.push_back(rect);
                // Nor does a leader run along one of their extension lines.
                for (const auto& [origin, end] : {std::pair{dimension.startExtensionOrigin, dimension.start},
                                                  std::pair{dimension.endExtensionOrigin, dimension.end}}) {
                    if (origin) extensionLines.push_back(inflatedRect(spannedRect(*origin, end), 2));
                }
            }
        }
    }
    // The body's shield dimensions are placed after the boxes, but where
    // their extension lines rise is fixed by the shield: from its exposed
    // ends up to the shield's dimension lane. A leader keeps from running
    // along them as along those placed before; as the dimension may yet
    // stand elsewhere, only a leader on the line itself (within its width)
    // counts.
    std::vector<QRectF> laterExtensionLines;
    if (v.showDimensionLabels && !(v.sideA.identifications.empty() && v.sideB.identifications.empty())) {
        const PreparedOverallShield& shield = before.body.overallShield;
        const double laneY = before.groups->shieldLaneY.value_or(jacketRect.top() - 22);
        for (const auto& [side, lengthMm] :
             {std::pair{CableSide::a, v.shieldLeftLength}, std::pair{CableSide::b, v.shieldRightLength}}) {
            const std::optional<PreparedOverallShieldRegion> region = shield.regionFor(side);
            if (!region || !(lengthMm > 0)) continue;
            for (const double x : {region->rect.left(), region->rect.right()}) {
                laterExtensionLines.push_back(
                    inflatedRect(spannedRect(QPointF(x, laneY), QPointF(x, region->rect.top())), 1));
            }
        }
    }
    // A box moved clear of those lines keeps off the parts and texts drawn
    // before it, and its leader with it; nor does the box hide a wire. The
    // labels drawn after the leaders, and those among the lanes that hide
    // them, cover a leader passing under them with their plates.
    std::vector<QRectF> solids;
    std::vector<QRectF> plates;
    std::vector<QRectF> boxObstacles;
    if (!(v.sideA.identifications.empty() && v.sideB.identifications.empty())) {
        // The markers are drawn over the leaders: a leader may pass under
        // a marker's body as under a label's plate, where the markers take
        // both corners of the jacket's end.
        boxObstacles = joinedRects({&run.wireObstacles, &v.laterLayerObstacles, &markerBounds});
        solids = joinedRects({&before.cableSleeveRects, &run.shieldTerminationObstacles, &run.heatShrinkRects});
        for (const PreparedConnectorAssembly& assembly : *before.assemblies) solids.push_back(assembly.bounds);
        for (const PreparedElectricalSplice& splice : wires.preparedSplices) solids.push_back(splice.bounds());
        for (const QRectF& label : wireDimensionLabelsAmongLanes(run.wireDimensions, before.laneYs, false)) {
            solids.push_back(label);
        }
        plates = before.groupLabelRects;
        for (const PreparedCableEndMarker& marker : markers) plates.push_back(marker.rect);
        for (const WireGroupVisualLayout& group : before.groups->groupLayouts) {
            plates.push_back(group.bracketRectA);
            plates.push_back(group.bracketRectB);
        }
        for (const QRectF& label : wireDimensionLabelsAmongLanes(run.wireDimensions, before.laneYs, true)) {
            plates.push_back(label);
        }
        for (DimensionList list : std::initializer_list<DimensionList>{&placedGroupDimensions, &cableSleeveDimensions}) {
            for (const LinearDimensionLayout& dimension : *list) plates.push_back(linearDimensionLabelBounds(dimension));
        }
    }
    const IdentificationSurroundings around{
        .texts = identificationLeaderTexts,
        .dimensionLines = dimensionLines,
        .extensionLines = extensionLines,
        .laterExtensionLines = laterExtensionLines,
        .solids = solids,
        .plates = plates,
        .boxObstacles = boxObstacles,
        .wiresUnder = [&wires](const QRectF& rect) {
            return std::any_of(wires.wirePieceObstacles.begin(), wires.wirePieceObstacles.end(),
                               [&](const auto& pieces) { return pieces && pieces->anyOverlapping(rect); });
        }};
    std::vector<PreparedCableEndIdentification> identifications =
        prepareCableEndIdentifications(jacketRect, v.sideA.identifications, identificationObstacles, CableSide::a,
                                       around);
    for (PreparedCableEndIdentification& identification :
         prepareCableEndIdentifications(jacketRect, v.sideB.identifications, identificationObstacles, CableSide::b,
                                        around)) {
        identifications.push_back(std::move(identification));
    }
    return identifications;
}

IdentificationRects identificationRectsOf(const std::vector<PreparedCableEndIdentification>& identifications) {
    IdentificationRects rects;
    for (const PreparedCableEndIdentification& identification : identifications) {
        rects.bounds.push_back(identification.bounds);
    }
    for (const PreparedCableEndIdentification& identification : identifications) {
        for (const QRectF& rect : cableEndIdentificationCover(identification)) rects.cover.push_back(rect);
        rects.boxes.push_back(inflatedRect(identification.boxRect, 0.5));
    }
    return rects;
}

// Extension lines are drawn whole, from the measured feature to the
// dimension line; the labels follow all the lines, so that one lying over
// another dimension's extension line stays readable.
// The wire dimensions' labels among the lanes were drawn before all of them:
// an extension line that runs down through the fan passes under those
// labels, hidden beneath them as their plates hide the wires there.
void drawDimensionsLinesFirst(QPainter& canvas, std::initializer_list<DimensionList> dimensionLists,
                              std::span<const QRectF> labelsOver) {
    const auto textsOver = [&](const QRectF& region, const std::function<void(const QRectF&)>& visit) {
        for (const QRectF& label : labelsOver) {
            if (rectsOverlap(region, label)) visit(label);
        }
    };
    for (DimensionList list : dimensionLists) {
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
    for (DimensionList list : dimensionLists) {
        for (const LinearDimensionLayout& dimension : *list) drawLinearDimensionLabel(canvas, dimension);
    }
}

// The wires' labels and obstacles, every sleeve and the group shields.
void uniteWireAndSleeveBounds(QRectF& bounds, const WireRunObstacles& run,
                              const std::vector<PreparedGroupHeatShrink>& groupSleeves,
                              const std::vector<PreparedWireGroupShield>& groupShields) {
    for (const QRectF& rect : run.wireObstacles) uniteNonEmpty(bounds, rect);
    for (const QRectF& rect : run.heatShrinkRects) uniteNonEmpty(bounds, rect);
    for (const PreparedGroupHeatShrink& sleeve : groupSleeves) uniteNonEmpty(bounds, sleeve.visualBounds);
    for (const PreparedWireGroupShield& shield : groupShields) {
        for (const QRectF& rect : shield.runRectsA) uniteNonEmpty(bounds, inflatedRect(rect, 0.725));
        for (const QRectF& rect : shield.runRectsB) uniteNonEmpty(bounds, inflatedRect(rect, 0.725));
    }
}

// The groups' brackets, labels and drain references.
void uniteGroupBounds(QRectF& bounds, const std::vector<WireGroupVisualLayout>& groupLayouts,
                      const std::vector<PreparedWireGroupShield>& groupShields) {
    for (const WireGroupVisualLayout& group : groupLayouts) {
        uniteNonEmpty(bounds, inflatedRect(group.bracketRectA, 0.75));
        uniteNonEmpty(bounds, inflatedRect(group.bracketRectB, 0.75));
        uniteNonEmpty(bounds, group.nameLabelRectA);
        uniteNonEmpty(bounds, group.nameLabelRectB);
        if (group.drainLabelRectA) uniteNonEmpty(bounds, *group.drainLabelRectA);
        if (group.drainLabelRectB) uniteNonEmpty(bounds, *group.drainLabelRectB);
        const PreparedWireGroupShield* shield = nullptr;
        for (const PreparedWireGroupShield& candidate : groupShields) {
            if (candidate.groupId == group.groupId) {
                shield = &candidate;
                break;
            }
        }
        if (const std::optional<WireGroupDrainReferenceGeometry> drain = wireGroupDrainReferenceGeometry(group, shield)) {
            for (const WireGroupDrainReferenceSide* side : {&drain->left, &drain->right}) {
                for (const QPointF& point : side->polyline) {
                    uniteNonEmpty(bounds, QRectF(point.x() - 3.75, point.y() - 3.75, 7.5, 7.5));
                }
            }
        }
    }
}

// The ys at which the wires of `paths` cross the vertical line at `x`.
// Only the pieces of a path whose control points reach `x` are flattened
// (as the whole path would flatten them), not whole paths.
namespace {

std::vector<double> wiresCrossing(const WirePathMap& paths, double x) {
    std::vector<double> ys;
    const auto crossings = [&](const QPolygonF& polygon) {
        for (qsizetype i = 1; i < polygon.size(); ++i) {
            const QPointF& p = polygon[i - 1];
            const QPointF& q = polygon[i];
            if (!(std::min(p.x(), q.x()) <= x && x <= std::max(p.x(), q.x()))) continue;
            if (p.x() == q.x()) {
                ys.push_back(p.y());
                ys.push_back(q.y());
            } else {
                ys.push_back(p.y() + (q.y() - p.y()) * (x - p.x()) / (q.x() - p.x()));
            }
        }
    };
    for (const auto& [id, path] : paths) {
        const QRectF reach = path.controlPointRect();
        if (!(reach.left() <= x && x <= reach.right())) continue;
        QPointF at;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element element = path.elementAt(i);
            if (element.isMoveTo()) {
                at = element;
                continue;
            }
            QPainterPath piece(at);
            if (element.isLineTo()) {
                piece.lineTo(element);
            } else if (element.isCurveTo() && i + 2 < path.elementCount()) {
                piece.cubicTo(element, path.elementAt(i + 1), path.elementAt(i + 2));
                i += 2;
            } else {
                continue;
            }
            at = piece.currentPosition();
            const QRectF pieceReach = piece.controlPointRect();
            if (pieceReach.left() <= x && x <= pieceReach.right()) crossings(piece.toSubpathPolygons().front());
        }
    }
    return ys;
}

}  // namespace

// Where the wires cross the outer end of each side's jacket cut-out, where
// the body measures them: only where a cut-out shows nothing but them.
WireSpansAtCuts wireSpansAtCuts(const CablePainterValues& v, const CableBodyPainter& body, const WirePaint& wires) {
    WireSpansAtCuts spans;
    if (!v.showDimensionLabels || body.exposedConstructionLayer() != ExposedConstructionLayer::none) return spans;
    const PreparedJacketCutouts& cutouts = body.values().jacketCutouts;
    const auto at = [&](CableSide side, double x) {
        const WirePathMap* paths = wires.wirePathsBySide.find(side);
        return paths ? wiresCrossing(*paths, x) : std::vector<double>{};
    };
    if (const std::optional<PreparedJacketCutout> a = cutouts.cutoutFor(CableSide::a)) {
        spans.a = at(CableSide::a, a->rect.left());
    }
    if (const std::optional<PreparedJacketCutout> b = cutouts.cutoutFor(CableSide::b)) {
        spans.b = at(CableSide::b, b->rect.right());
    }
    return spans;
}

// The body's dimensions placed against everything placed before them: a
// predecessor's placement when it was made from the same inputs. A

// What the cable's end markers keep clear of: the sleeves, the wires, the
// shield terminations and what a later layer draws; the group shields'
// dimensions placed before them (a marker drawn later would cut their
// texts); and the wires' dimensions that stand by their feature rather than
// in a place kept free of markers (a wire's own shield beside it), or over
// the jacket, where the markers stand, where placement could not keep them
// by their feature.
namespace {

std::vector<QRectF> markerObstaclesOf(const CablePainterValues& v, const QRectF& jacketRect,
                                      const std::vector<QRectF>& cableSleeveRects, const WireRunObstacles& run,
                                      const std::vector<LinearDimensionLayout>& placedGroupDimensions,
                                      const std::vector<LinearDimensionLayout>& cableSleeveDimensions) {
    std::vector<QRectF> obstacles = joinedRects(
        {&cableSleeveRects, &run.wireObstacles, &run.shieldTerminationObstacles, &v.laterLayerObstacles});
    for (DimensionList list : std::initializer_list<DimensionList>{&placedGroupDimensions, &cableSleeveDimensions}) {
        for (const LinearDimensionLayout& dimension : *list) {
            obstacles.push_back(linearDimensionContentBounds(dimension));
        }
    }
    for (const LinearDimensionLayout& dimension : run.wireDimensions) {
        const QRectF content = linearDimensionContentBounds(dimension);
        if (dimension.startExtensionOrigin || dimension.endExtensionOrigin ||
            (content.right() > jacketRect.left() && content.left() < jacketRect.right())) {
            obstacles.push_back(content);
        }
    }
    return obstacles;
}

}  // namespace

// Unites the bounds of the connectors (where the cable draws them), the
// splices, their routes and the `placed` rectangles (markers,
// identifications) with `bounds`, skipping empty rectangles.
void uniteBoundsOfPartsAfterWires(QRectF& bounds, const CablePainterValues& v, const SceneBeforeWires& before,
                                  const WirePaint& wires,
                                  std::initializer_list<const std::vector<QRectF>*> placed) {
    if (v.drawConnectors) {
        for (const PreparedConnectorAssembly& assembly : *before.assemblies) uniteNonEmpty(bounds, assembly.bounds);
    }
    for (const PreparedElectricalSplice& splice : wires.preparedSplices) uniteNonEmpty(bounds, splice.bounds());
    for (const QRectF& rect : wires.spliceRouteObstacles) uniteNonEmpty(bounds, rect);
    for (const std::vector<QRectF>* rects : placed) {
        for (const QRectF& rect : *rects) uniteNonEmpty(bounds, rect);
    }
}

// The print on the jacket is read like any other text: a body dimension
// laid across the jacket keeps its label and line off it, as off the
// `obstacles`.
std::vector<QRectF> withJacketPrint(std::vector<QRectF> obstacles, const CableBodyParts& body) {
    const std::vector<QRectF> print = jacketPrintRects(body);
    obstacles.insert(obstacles.end(), print.begin(), print.end());
    return obstacles;
}

// The labels of the wires', the groups' and the cable's sleeves.
std::vector<QRectF> sleeveLabelRects(const WirePaint& wires, const std::vector<QRectF>& cableSleeveLabels) {
    std::vector<QRectF> sleeveLabels;
    sleeveLabels.reserve(wires.sleeveLabels.size() + cableSleeveLabels.size());
    for (const PreparedHeatShrinkLabel& label : wires.sleeveLabels) sleeveLabels.push_back(heatShrinkLabelRect(label));
    sleeveLabels.insert(sleeveLabels.end(), cableSleeveLabels.begin(), cableSleeveLabels.end());
    return sleeveLabels;
}

// The group sleeves' dimensions, clear of the `obstacles`, the jacket's
// print (read like any other text), the `sleeveLabels` and `placedBefore`;
// their extension lines pass those labels and the splices' labels by
// where they can. Each label is then moved off the connectors beside its
// sleeve and clear of the `texts` drawn after it, and of the labels of
// `placedBefore` and the `drainReferences` where it can.
std::vector<LinearDimensionLayout> placeGroupSleeveDimensions(
    const CablePainterValues& v, const SceneBeforeWires& before, const std::vector<PreparedGroupHeatShrink>& sleeves,
    const std::vector<QRectF>& obstacles, const std::vector<LinearDimensionLayout>& placedBefore,
    const std::vector<QRectF>& spliceLabels, const std::vector<QRectF>& sleeveLabels,
    const std::vector<QRectF>& drainReferences, const std::vector<QRectF>& texts) {
    if (!v.showDimensionLabels || sleeves.empty()) return {};
    const std::vector<QRectF> clearOf = joinedRects({&obstacles, &sleeveLabels});
    const std::vector<QRectF> crossedByNone = joinedRects({&spliceLabels, &sleeveLabels});
    std::vector<QRectF> labelsBefore;
    for (const LinearDimensionLayout& dimension : placedBefore) {
        labelsBefore.push_back(linearDimensionLabelBounds(dimension));
    }
    return labelsBesideConnectors(
        groupHeatShrinkDimensionLayouts(before.jacketRect(), v.drawingTexts, v.lengthDisplaySystem,
                                        withJacketPrint(clearOf, before.body), placedBefore, sleeves, crossedByNone),
        *before.assemblies, texts, labelsBefore, drainReferences);
}

// Where the splices' reference labels stand.
std::vector<QRectF> spliceReferenceLabelRects(const WirePaint& wires) {
    std::vector<QRectF> rects;
    for (const PreparedElectricalSplice& splice : wires.preparedSplices) {
        if (splice.referenceLabel()) rects.push_back(splice.referenceLabel()->rect);
    }
    return rects;
}

}  // namespace veltrion
