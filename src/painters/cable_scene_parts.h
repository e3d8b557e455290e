#pragma once

#include "painters/cable_body_painter.h"
#include "painters/cable_painter.h"
#include "painters/jacket_markings.h"
#include "painters/shield_material.h"
#include "painters/linear_dimension.h"
#include "painters/outer_jacket.h"
#include "painters/placement_board.h"
#include "painters/prepared_cable_body.h"
#include "painters/prepared_connector_assembly.h"
#include "painters/prepared_harness_covering.h"
#include "painters/twisted_group_geometry.h"
#include "painters/wire_group_shields.h"
#include "painters/wire_group_visual_layout.h"
#include "painters/wire_painter.h"

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace veltrion {

// The parts of the cable drawing laid out before its annotations: the
// body, the groups' geometry and what the wire painter is made from.

// The cable body's parts prepared for a drawing's size.
struct CableBodyParts {
    PreparedOuterJacket jacket;
    PreparedOverallShield overallShield;
    PreparedInnerJacket innerJacket;
    std::vector<PreparedCableInternalElement> internalElements;
    std::vector<PreparedCableJacketMarking> markings;
    PreparedJacketCutouts cutouts;
    std::vector<PreparedJacketWindow> windows;
    std::vector<PreparedHarnessCovering> coverings;
    std::vector<QRectF> coveringObstacles;
    // The places the end markers' bands may take over the jacket, those of
    // side A first: the print is dropped there, and the board keeps them
    // for the bands.
    std::vector<QRectF> markerBandPlaces;
};

CableBodyParts prepareCableBodyParts(const CablePainterValues& v, QSizeF size);
CableBodyPainter cableBodyPainter(const CablePainterValues& v, const CableBodyParts& parts);

// The groups' geometry as the scene reads it: their layouts, the twisted
// groups' paths and the group shields, laid out before the wires.
struct CableGroupGeometry {
    std::optional<double> shieldLaneY;
    std::vector<WireGroupVisualLayout> groupLayouts;
    // Shared with the twisted preparations and their successors.
    std::shared_ptr<const PreparedTwistedPathReplacements> replacements;
    std::vector<PreparedWireGroupShield> groupShields;
};

// The group shields' dimensions, those of side A first, each text beside
// its short line towards the cable's middle.
std::vector<LinearDimensionLayout> groupShieldDimensions(const std::vector<WireGroupVisualLayout>& groupLayouts);
// The group and drain labels of every group.
std::vector<QRectF> groupLabelRectsOf(const std::vector<WireGroupVisualLayout>& groupLayouts);
// The cable sleeves' outer rectangles, those of side A first.
struct CableSleeveRects {
    std::vector<QRectF> rects;
    std::size_t atA = 0;
};
CableSleeveRects cableSleeveRectsOf(const CablePainterValues& v, const QRectF& jacketRect);
// Whose a cable sleeve is on the board: the sleeve and its label are one
// part, so the label may lie on it.
BoardOwner cableSleeveBoardOwner(CableSide side, std::size_t index);

// What the scene laid out before the wires: the wire painter and
// everything placed after it read it.
struct SceneBeforeWires {
    QSizeF size;
    std::vector<double> laneYs;
    CableBodyParts body;
    // Shared with the painter's kept assemblies.
    std::shared_ptr<const std::vector<PreparedConnectorAssembly>> assemblies;
    std::shared_ptr<const CableGroupGeometry> groups;
    std::vector<LinearDimensionLayout> groupDimensions;
    std::vector<QRectF> groupLabelRects;
    std::vector<QRectF> cableSleeveRects;
    // How many of them lie at side A.
    std::size_t cableSleevesAtA = 0;

    const QRectF& jacketRect() const { return body.jacket.outerRect; }
};

// Where the print on the jacket shows: it is read like any other text.
std::vector<QRectF> jacketPrintRects(const CableBodyParts& body);

// What the wire painter is made from, placing its texts on `board`;
// `keepApart` tells it where to keep its strokes (see
// WirePainterInputs::keepWireStrokesApart).
WirePainterInputs wirePainterInputs(const CablePainterValues& v, const SceneBeforeWires& before,
                                    const PlacementBoard* board, std::function<WireStrokes*(QPainter&)> keepApart);

// Connectors (where the cable draws them), shield terminations, splice
// references.
void drawWireEndHardware(QPainter& canvas, const CablePainterValues& v,
                         const std::vector<PreparedConnectorAssembly>& assemblies, const WirePaint& wires);

// What the scene lays out first, on the board: the body with the print on
// it and the coverings, and the connectors (drawn after the wires, or by a
// layer over the cable) with their outlines as drawn. The groups' names
// are laid out asking the board for them (groupNamesKeepClearOf). Gives
// the shapes of what was entered of those kinds (the outlines, then the
// print's places), by which a layout made against the same is taken over.
std::vector<QPainterPath> enterBodyAndConnectors(PlacementBoard& board, const CablePainterValues& v,
                                                 const CableBodyParts& body,
                                                 const std::vector<PreparedConnectorAssembly>& assemblies);
// What the groups' names keep clear of, once the body and the connectors
// are on the board: the connectors' outlines (a backshell narrows towards
// the cable, its bounds would not) and the print on the jacket, which
// their plates would cover.
inline constexpr BoardKinds groupNamesKeepClearOf{BoardKind::outline, BoardKind::text};

// The rest of what the scene lays out before its wires, on the board, in
// the layers they are drawn in: the cable sleeves, the group shields, the
// brackets with the drain references, the group and drain labels, what a
// layer over the cable draws in its area, the room kept for the end
// markers and the places their bands may take.
void enterPartsBeforeWires(PlacementBoard& board, const CablePainterValues& v, const SceneBeforeWires& before);

}  // namespace veltrion
