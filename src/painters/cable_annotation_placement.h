#pragma once

#include "painters/cable_body_painter.h"
#include "painters/cable_end_markers.h"
#include "painters/cable_painter.h"
#include "painters/cable_scene_parts.h"
#include "painters/group_heat_shrinks.h"
#include "painters/linear_dimension.h"
#include "painters/wire_group_shields.h"
#include "painters/wire_group_visual_layout.h"
#include "painters/wire_painter.h"

#include <QRectF>

#include <initializer_list>
#include <span>
#include <vector>

class QPainter;

namespace veltrion {

// The placement of the cable drawing's annotations once the wires are
// drawn: the sleeves' and the groups' dimensions, the end markers and
// identifications, and the visual bounds of what the scene drew.

using DimensionList = const std::vector<LinearDimensionLayout>*;

// What the texts placed after the wires keep clear of.
struct WireRunObstacles {
    const std::vector<LinearDimensionLayout>& wireDimensions;
    const std::vector<QRectF>& wireObstacles;
    const std::vector<QRectF>& heatShrinkRects;
    std::vector<QRectF> shieldTerminationObstacles;
};

WireRunObstacles wireRunObstacles(const WirePaint& wires);

std::vector<QRectF> joinedRects(std::initializer_list<const std::vector<QRectF>*> lists);
std::vector<LinearDimensionLayout> joinedDimensions(
    std::initializer_list<const std::vector<LinearDimensionLayout>*> lists);

// The cable sleeves' labels, placed once the wire and group sleeves (which
// follow the cable sleeves in the list) are known.
void drawLaterCableSleeveLabels(QPainter& canvas, const CablePainterValues& v, const QRectF& jacketRect,
                                const std::vector<QRectF>& cableSleeveRects,
                                const std::vector<QRectF>& heatShrinkRects);
// Where drawLaterCableSleeveLabels puts the labels.
std::vector<QRectF> laterCableSleeveLabelRects(const CablePainterValues& v, const QRectF& jacketRect,
                                               const std::vector<QRectF>& cableSleeveRects,
                                               const std::vector<QRectF>& heatShrinkRects);

// The first phase of the bounds takes every rectangle, empty or not.
QRectF boundsOfPartsBeforeTexts(const SceneBeforeWires& before, const WirePaint& wires,
                                const std::vector<QRectF>& wireDimensionBounds);

// The sleeves' dimension texts keep clear of the sleeves, labels and wires
// placed before them.
std::vector<LinearDimensionLayout> placeCableSleeveDimensions(const CablePainterValues& v,
                                                              const SceneBeforeWires& before,
                                                              const WirePaint& wires,
                                                              const WireRunObstacles& run);

// The group shields' dimensions, placed against every dimension placed
// before them, each away from the cable's centre.
std::vector<LinearDimensionLayout> placeGroupShieldDimensions(
    const std::vector<LinearDimensionLayout>& groupDimensions, std::vector<LinearDimensionLayout> placedBefore,
    const std::vector<QRectF>& groupObstacles, const std::vector<QRectF>& sleeveRects, const QRectF& jacketRect,
    const WirePaint& wires, const std::vector<PreparedWireGroupShield>& groupShields,
    const std::vector<WireGroupVisualLayout>& groupLayouts, const std::vector<double>& laneYs,
    std::span<const QRectF> texts);

// The markers of both sides, clear of what was placed before them, their
// leaders clear of the texts and the dimensions' lines.
std::vector<PreparedCableEndMarker> placeCableEndMarkers(
    const CablePainterValues& v, const QRectF& jacketRect, const std::vector<QRectF>& cableSleeveRects,
    const WireRunObstacles& run, const std::vector<QRectF>& groupLabelRects,
    const std::vector<LinearDimensionLayout>& placedGroupDimensions,
    const std::vector<LinearDimensionLayout>& cableSleeveDimensions);

// The labels of the wires' dimensions that stand among the lanes, between
// the topmost and the lowest (`among`), or the others.
std::vector<QRectF> wireDimensionLabelsAmongLanes(const std::vector<LinearDimensionLayout>& dimensions,
                                                  const std::vector<double>& laneYs, bool among);

// The identifications keep clear of everything placed before them.
std::vector<PreparedCableEndIdentification> placeCableEndIdentifications(
    const CablePainterValues& v, const SceneBeforeWires& before, const WirePaint& wires, const WireRunObstacles& run,
    const std::vector<QRectF>& wireDimensionBounds, const std::vector<LinearDimensionLayout>& placedGroupDimensions,
    const std::vector<LinearDimensionLayout>& cableSleeveDimensions,
    const std::vector<PreparedCableEndMarker>& markers);

// Where the identifications lie, what they cover (their boxes and leader
// lines), and their boxes with a little room.
struct IdentificationRects {
    std::vector<QRectF> bounds;
    std::vector<QRectF> cover;
    std::vector<QRectF> boxes;
};
IdentificationRects identificationRectsOf(const std::vector<PreparedCableEndIdentification>& identifications);

// Extension lines are drawn whole, from the measured feature to the
// dimension line; the labels follow all the lines. Lines pass under the
// `labelsOver` drawn before them.
void drawDimensionsLinesFirst(QPainter& canvas, std::initializer_list<DimensionList> dimensionLists,
                              std::span<const QRectF> labelsOver = {});

// Unites `rect` with `bounds` unless it is empty.
void uniteNonEmpty(QRectF& bounds, const QRectF& rect);
// The wires' labels and obstacles, every sleeve and the group shields.
void uniteWireAndSleeveBounds(QRectF& bounds, const WireRunObstacles& run,
                              const std::vector<PreparedGroupHeatShrink>& groupSleeves,
                              const std::vector<PreparedWireGroupShield>& groupShields);
// The groups' brackets, labels and drain references.
void uniteGroupBounds(QRectF& bounds, const std::vector<WireGroupVisualLayout>& groupLayouts,
                      const std::vector<PreparedWireGroupShield>& groupShields);
// Unites the bounds of the connectors (where the cable draws them), the
// splices, their routes and the `placed` rectangles with `bounds`.
void uniteBoundsOfPartsAfterWires(QRectF& bounds, const CablePainterValues& v, const SceneBeforeWires& before,
                                  const WirePaint& wires,
                                  std::initializer_list<const std::vector<QRectF>*> placed);

// Where the wires cross the outer end of each side's jacket cut-out, where
// the body measures them.
WireSpansAtCuts wireSpansAtCuts(const CablePainterValues& v, const CableBodyPainter& body, const WirePaint& wires);

// The obstacles with the print on the jacket.
std::vector<QRectF> withJacketPrint(std::vector<QRectF> obstacles, const CableBodyParts& body);
// The labels of the wires', the groups' and the cable's sleeves.
std::vector<QRectF> sleeveLabelRects(const WirePaint& wires, const std::vector<QRectF>& cableSleeveLabels);
// The group sleeves' dimensions.
std::vector<LinearDimensionLayout> placeGroupSleeveDimensions(
    const CablePainterValues& v, const SceneBeforeWires& before, const std::vector<PreparedGroupHeatShrink>& sleeves,
    const std::vector<QRectF>& obstacles, const std::vector<LinearDimensionLayout>& placedBefore,
    const std::vector<QRectF>& spliceLabels, const std::vector<QRectF>& sleeveLabels,
    const std::vector<QRectF>& drainReferences, const std::vector<QRectF>& texts = {});
// Where the splices' reference labels stand.
std::vector<QRectF> spliceReferenceLabelRects(const WirePaint& wires);

}  // namespace veltrion
