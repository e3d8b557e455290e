/*
 * Turns the cable's values into the places of the jacket and its neighbours, and enters them on a
 * placement board so that what is placed later can keep off them. The body is prepared first; its
 * parts then feed the body painter, the rectangles of the jacket print and, inside the scene
 * gathered before the wires, the inputs of the wire painter. Body, connectors and print are
 * entered by one function, and sleeves, wire groups, later layers and end markers by another.
 * Painting and board entries read the same prepared parts, so a place kept on the board matches
 * what is drawn there.
 */
#include "painters/cable_scene_parts.h"

#include "painters/board_entries.h"
#include "painters/cable_end_markers.h"
#include "painters/cable_heat_shrinks.h"
#include "painters/jacket_markings.h"
#include "painters/prepared_connector.h"
#include "painters/prepared_electrical_splice.h"
#include "painters/prepared_shield_termination.h"
#include "painters/prepared_splice_reference_label.h"
#include "painters/wire_group_labels.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace veltrion {

namespace {

// Wraps each preparation in an optional, the form the wire inputs take. Count and order stay as
// they were, so an index means the same before and after, and no element comes out empty.
std::vector<std::optional<PreparedConductorPreparation>> optionalPreparations(
    const std::vector<PreparedConductorPreparation>& preparations) {
    return {preparations.begin(), preparations.end()};
}

}  // namespace

// Works outward from the jacket: shield, inner jacket, markings, cutouts, windows and coverings
// are all placed relative to its rectangle. The inner jacket and the jacket exposure of both ends
// are dereferenced without a test, so the caller must have set them.
CableBodyParts prepareCableBodyParts(const CablePainterValues& v, QSizeF size) {
    const PreparedOuterJacket jacket = prepareOuterJacket(size);
    const QRectF& jacketRect = jacket.outerRect;
    const PreparedOverallShield overallShield = prepareOverallShield(v.shieldMode, jacket, v.overallShieldType);
    const PreparedInnerJacket innerJacket = prepareInnerJacket(*v.innerJacket, jacket);
    std::vector<PreparedCableInternalElement> internalElements =
        prepareCableInternalElements(v.internalElements, jacket);
    std::vector<PreparedCableJacketMarking> markings =
        prepareCableJacketMarkings(v.jacketColor, v.jacketMarkings, jacket, v.jacketBodyLength);
    // Cutouts are measured against the whole cable length, while markings, windows, coverings and
    // sleeves use the length of the jacket body. Swapping the two would shift parts along the
    // drawing.
    PreparedJacketCutouts cutouts =
        prepareJacketCutouts(jacket, *v.sideA.jacketExposure, *v.sideB.jacketExposure, v.cableLength);
    std::vector<PreparedJacketWindow> windows = prepareJacketWindows(jacketRect, v.jacketWindows, v.jacketBodyLength);
    std::vector<PreparedHarnessCovering> coverings =
        prepareHarnessCoverings(v.harnessCoverings, jacket, v.jacketBodyLength);
    // Three lists with different uses: the obstacles and the marker band places leave with the
    // parts, while the covering bands serve only here, to decide which jacket markings go.
    std::vector<QRectF> coveringObstacles;
    std::vector<QRectF> coveringBands;
    std::vector<QRectF> markerBandPlaces;
    for (const PreparedHarnessCovering& covering : coverings) {
        // A covering counts twice: its obstacle rectangles for whatever is placed later, its whole
        // bounds for the print beneath it.
        coveringObstacles.insert(coveringObstacles.end(), covering.obstacleRects.begin(), covering.obstacleRects.end());
        coveringBands.push_back(covering.bounds);
    }
    // The end markers' bands and the cable sleeves are laid over the jacket
    // too.
    for (const auto& [end, side] : {std::pair{&v.sideA, CableSide::a}, std::pair{&v.sideB, CableSide::b}}) {
        // Marker bands go into both lists, because they hide print and are also entered on the
        // board later. Sleeves below hide print only; their rectangles for the board are gathered
        // by cableSleeveRectsOf.
        const std::vector<QRectF> bands = cableEndMarkerBandPlaces(jacket.outerRect, end->markers, side);
        coveringBands.insert(coveringBands.end(), bands.begin(), bands.end());
        markerBandPlaces.insert(markerBandPlaces.end(), bands.begin(), bands.end());
        for (const PreparedCableHeatShrink& sleeve :
             prepareCableHeatShrinks(jacket.outerRect, end->heatShrinks, side, v.jacketBodyLength)) {
            coveringBands.push_back(sleeve.bounds);
        }
    }
    // Has to follow both loops, when the coverings, marker bands and sleeves of both ends are all
    // known, and to precede the move of the markings into the result. The body painter and
    // jacketPrintRects then see the same remaining markings.
    dropJacketMarkingsUnderBands(markings, coveringBands);
    // Obstacles of later layers are added to the obstacle list alone, so a note over the jacket
    // does not remove print.
    coveringObstacles.insert(coveringObstacles.end(), v.laterLayerObstacles.begin(), v.laterLayerObstacles.end());
    return CableBodyParts{
        .jacket = jacket,
        .overallShield = overallShield,
        .innerJacket = innerJacket,
        .internalElements = std::move(internalElements),
        .markings = std::move(markings),
        .cutouts = std::move(cutouts),
        .windows = std::move(windows),
        .coverings = std::move(coverings),
        .coveringObstacles = std::move(coveringObstacles),
        .markerBandPlaces = std::move(markerBandPlaces),
    };
}

// Hands over the parts as prepared, without placing anything anew. Coverings, covering obstacles
// and marker band places are not passed on: this painter does not get them.
CableBodyPainter cableBodyPainter(const CablePainterValues& v, const CableBodyParts& parts) {
    return CableBodyPainter(CableBodyPainterValues{
        .jacketColor = v.jacketColor,
        .outerJacket = parts.jacket,
        .overallShield = parts.overallShield,
        .innerJacket = parts.innerJacket,
        .internalElements = parts.internalElements,
        .jacketMarkings = parts.markings,
        .jacketCutouts = parts.cutouts,
        .jacketWindows = parts.windows,
        .cableLengthMm = v.cableLength,
        .cableId = v.cableId,
        .showCableIdOnDrawing = v.showCableIdOnDrawing,
        .shieldLeftLengthMm = v.shieldLeftLength,
        .shieldRightLengthMm = v.shieldRightLength,
        .showDimensionLabels = v.showDimensionLabels,
        .lengthDisplaySystem = v.lengthDisplaySystem,
        .drawingTexts = v.drawingTexts,
    });
}

// The group shields' dimensions, those of side A first.
// A group shield is drawn a few units long beside the jacket's end: each
// dimension's text stands beside its line, towards the cable's middle, so
// that the line shows and what reaches the jacket's end past it runs clear
// of the text.
std::vector<LinearDimensionLayout> groupShieldDimensions(const std::vector<WireGroupVisualLayout>& groupLayouts) {
    std::vector<LinearDimensionLayout> groupDimensions;
    // Two passes keep the sides apart: groups 1 and 2 with shields at both ends give 1A, 2A, 1B,
    // 2B. A group without a dimension on a side adds nothing, so a position in the list does not
    // tell the group.
    for (const WireGroupVisualLayout& group : groupLayouts) {
        if (group.shieldDimensionA) groupDimensions.push_back(withLabelBesideShortLine(*group.shieldDimensionA, 1));
    }
    // The sign is the direction of the cable's middle as seen from the end: 1 from side A, -1 from
    // side B.
    for (const WireGroupVisualLayout& group : groupLayouts) {
        if (group.shieldDimensionB) groupDimensions.push_back(withLabelBesideShortLine(*group.shieldDimensionB, -1));
    }
    return groupDimensions;
}

// The group and drain labels are placed with the groups; every text placed
// later keeps clear of them.
std::vector<QRectF> groupLabelRectsOf(const std::vector<WireGroupVisualLayout>& groupLayouts) {
    // Each group adds its two name labels and up to two drain labels, so two to four rectangles;
    // the list cannot be indexed by group.
    std::vector<QRectF> groupLabelRects;
    for (const WireGroupVisualLayout& group : groupLayouts) {
        groupLabelRects.push_back(group.nameLabelRectA);
        groupLabelRects.push_back(group.nameLabelRectB);
        if (group.drainLabelRectA) groupLabelRects.push_back(*group.drainLabelRectA);
        if (group.drainLabelRectB) groupLabelRects.push_back(*group.drainLabelRectB);
    }
    return groupLabelRects;
}

// Gives the sleeves of both ends in one list, side A first, with the count at A as the border. The
// jacket rectangle must be the one the body was prepared with, or these places differ from the
// bands that removed print.
CableSleeveRects cableSleeveRectsOf(const CablePainterValues& v, const QRectF& jacketRect) {
    CableSleeveRects sleeves;
    for (const PreparedCableHeatShrink& sleeve :
         prepareCableHeatShrinks(jacketRect, v.sideA.heatShrinks, CableSide::a, v.jacketBodyLength)) {
        sleeves.rects.push_back(sleeve.bounds);
    }
    // Read between the two loops: with two sleeves at A and one at B it is 2, and the sleeve at
    // index 2 is the first of side B.
    sleeves.atA = sleeves.rects.size();
    for (const PreparedCableHeatShrink& sleeve :
         prepareCableHeatShrinks(jacketRect, v.sideB.heatShrinks, CableSide::b, v.jacketBodyLength)) {
        sleeves.rects.push_back(sleeve.bounds);
    }
    return sleeves;
}

// The index counts within its side, not in the joint list of both ends; enterPartsBeforeWires
// converts it.
BoardOwner cableSleeveBoardOwner(CableSide side, std::size_t index) {
    return boardOwnerOf(u"heat shrink", cableSleeveOwner(side, index));
}


// Where the print on the jacket shows. It is read like any other text:
// the wires' dimensions keep off it as off the labels placed before them.
std::vector<QRectF> jacketPrintRects(const CableBodyParts& body) {
    std::vector<QRectF> rects;
    for (const PreparedCableJacketMarking& marking : body.markings) {
        // A marking that a cutout or window touches is left out whole; no rectangle is given for
        // the part still showing.
        if (isCableJacketMarkingFullyVisible(body.cutouts, marking, body.jacket, body.windows)) {
            rects.push_back(marking.visualBounds());
        }
    }
    return rects;
}

// Joins the cable's values with what was placed before the wires. The assemblies and the groups
// are dereferenced here and must be set, even when there are no connectors.
WirePainterInputs wirePainterInputs(const CablePainterValues& v, const SceneBeforeWires& before,
                                    const PlacementBoard* board, std::function<WireStrokes*(QPainter&)> keepApart) {
    std::vector<PreparedConnector> connectors;
    connectors.reserve(before.assemblies->size());
    // The housings are copied in the order of the assemblies, which are passed on as well, so one
    // index names the same connector in both lists.
    for (const PreparedConnectorAssembly& assembly : *before.assemblies) connectors.push_back(assembly.housing);
    const QRectF& jacketRect = before.jacketRect();
    // The wires get two pairs of jacket edges: those of the full outer rectangle and those of the
    // rectangle the cutouts were prepared with.
    const PreparedJacketCutouts& cutouts = before.body.cutouts;
    return WirePainterInputs{
        .wireCount = v.wireCount,
        .wireColors = v.wireColors,
        .labelMode = v.wireLabelMode,
        .wires = v.wires,
        .individualShieldSpecs = v.individualWireShields,
        .terminationsA = v.sideA.terminations,
        .terminationsB = v.sideB.terminations,
        .terminationLengthsA = v.sideA.terminationLengths,
        .terminationLengthsB = v.sideB.terminationLengths,
        .preparationsA = optionalPreparations(v.sideA.conductorPreparations),
        .preparationsB = optionalPreparations(v.sideB.conductorPreparations),
        .heatShrinksA = v.sideA.heatShrinks,
        .heatShrinksB = v.sideB.heatShrinks,
        .wireGroups = v.wireGroups,
        .twistedReplacements = before.groups->replacements,
        .groupShields = before.groups->groupShields,
        .groupDimensions = before.groupDimensions,
        .connectors = std::move(connectors),
        .connectorAssemblies = before.assemblies,
        .splices = v.electricalSplices,
        .shieldTerminationsA = v.sideA.shieldTerminations,
        .shieldTerminationsB = v.sideB.shieldTerminations,
        .overallShield = before.body.overallShield,
        .jacketLeft = jacketRect.left(),
        .jacketRight = jacketRect.right(),
        .jacketCutLeft = cutouts.jacketRect.left(),
        .jacketCutRight = cutouts.jacketRect.right(),
        .showDimensionLabels = v.showDimensionLabels,
        .showStripTinningLengths = v.showStripTinningLengths,
        .lengthSystem = v.lengthDisplaySystem,
        .drawingTexts = v.drawingTexts,
        .cableHeatShrinkBounds = before.cableSleeveRects,
        .board = board,
        .keepWireStrokesApart = std::move(keepApart),
    };
}

// Connectors, shield terminations, splice references.
void drawWireEndHardware(QPainter& canvas, const CablePainterValues& v,
                         const std::vector<PreparedConnectorAssembly>& assemblies, const WirePaint& wires) {
    // The flag holds back the connectors alone. Shield terminations and splice references are
    // still drawn, and after the connectors, so they lie on top where they overlap.
    if (v.drawConnectors) {
        for (const PreparedConnectorAssembly& assembly : assemblies) drawPreparedConnectorAssembly(canvas, assembly);
    }
    for (const PreparedShieldTermination& termination : wires.preparedShieldTerminations) {
        drawPreparedShieldTermination(canvas, termination);
    }
    for (const PreparedElectricalSplice& splice : wires.preparedSplices) {
        drawPreparedElectricalSpliceReference(canvas, splice);
    }
}

namespace {

// Shared by the jacket, the overall shield regions, the windows and the print: by owner the board
// sees them as one thing, and only the kind sets the print apart.
const BoardOwner jacketOwner = boardOwnerOf(u"cable", u"jacket");

void enterBody(PlacementBoard& board, const CableBodyParts& body) {
    board.enter(BoardKind::body, body.jacket.outerRect, SceneLayer::body, jacketOwner);
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        // A side without a shield region enters nothing.
        if (const std::optional<PreparedOverallShieldRegion> region = body.overallShield.regionFor(side)) {
            board.enter(BoardKind::body, region->rect, SceneLayer::body, jacketOwner);
        }
    }
    for (const PreparedJacketWindow& window : body.windows) {
        board.enter(BoardKind::body, window.rect, SceneLayer::body, jacketOwner);
    }
    enterRects(board, jacketPrintRects(body), BoardKind::text, SceneLayer::body, jacketOwner);
    for (std::size_t i = 0; i < body.coverings.size(); ++i) {
        enterRects(board, body.coverings[i].obstacleRects, BoardKind::covering, SceneLayer::coverings,
                   boardOwnerOf(u"covering", QString::number(i)));
    }
}

// A group's shield, brackets, drain references and labels.
void enterGroup(PlacementBoard& board, const WireGroupVisualLayout& group, const PreparedWireGroupShield* shield) {
    // The shield may be null for a group that has none; brackets, labels and any drain reference
    // are entered all the same.
    const BoardOwner owner = boardOwnerOf(u"group", group.groupId);
    if (shield) {
        enterRects(board, shield->runRectsA, BoardKind::shield, SceneLayer::groupShields, owner);
        enterRects(board, shield->runRectsB, BoardKind::shield, SceneLayer::groupShields, owner);
    }
    board.enter(BoardKind::bracket, inflatedRect(group.bracketRectA, 0.75), SceneLayer::underWires, owner);
    board.enter(BoardKind::bracket, inflatedRect(group.bracketRectB, 0.75), SceneLayer::underWires, owner);
    // A drain reference leads from the drain label to the drain wire.
    if (const std::optional<WireGroupDrainReferenceGeometry> drain = wireGroupDrainReferenceGeometry(group, shield)) {
        for (const WireGroupDrainReferenceSide* side : {&drain->left, &drain->right}) {
            // Starts at the second point, since each segment joins a point to the one before it:
            // three points give two segments, and an empty line or a single point gives none.
            for (std::size_t i = 1; i < side->polyline.size(); ++i) {
                enterSegment(board, side->polyline[i - 1], side->polyline[i], 0.6, BoardKind::reference,
                             SceneLayer::underWires, owner);
            }
            const QPointF& marker = side->markerCenter;
            // A square of 8.8 units centred on the marker: a centre at (100, 50) covers 95.6 to
            // 104.4 across and 45.6 to 54.4 down.
            board.enter(BoardKind::reference, QRectF(marker.x() - 4.4, marker.y() - 4.4, 8.8, 8.8),
                        SceneLayer::underWires, owner);
        }
    }
    for (const QRectF& label : {group.nameLabelRectA, group.nameLabelRectB}) {
        board.enter(BoardKind::plate, label, SceneLayer::groupLabels, owner);
    }
    for (const std::optional<QRectF>& label : {group.drainLabelRectA, group.drainLabelRectB}) {
        if (label) board.enter(BoardKind::plate, *label, SceneLayer::groupLabels, owner);
    }
}

// Named by side only, so the outline rectangles and the outline shapes of one connector fall under
// the same owner.
BoardOwner connectorBoardOwner(const PreparedConnectorAssembly& assembly) {
    return boardOwnerOf(u"connector", assembly.housing.side == CableSide::a ? u"a" : u"b");
}

void enterAssembly(PlacementBoard& board, const PreparedConnectorAssembly& assembly, SceneLayer layer) {
    // Its texts lie on its body, which is a part of its own.
    enterRects(board, connectorAssemblyOutlineRects(assembly), BoardKind::connector, layer,
               connectorBoardOwner(assembly));
}

}  // namespace

// Fills the board and returns the same places as paths: the outlines of each connector, then the
// print rectangles.
std::vector<QPainterPath> enterBodyAndConnectors(PlacementBoard& board, const CablePainterValues& v,
                                                 const CableBodyParts& body,
                                                 const std::vector<PreparedConnectorAssembly>& assemblies) {
    enterBody(board, body);
    std::vector<QPainterPath> shapes;
    for (const PreparedConnectorAssembly& assembly : assemblies) {
        // Connectors this cable does not draw still take up their place, but on the layer above
        // the cable's own drawing.
        const SceneLayer layer = v.drawConnectors ? SceneLayer::connectors : SceneLayer::over;
        enterAssembly(board, assembly, layer);
        // The housing, the backshell and the boot as drawn, whoever draws
        // them.
        std::vector<QPainterPath> outlines;
        QPainterPath housing;
        housing.addRect(assembly.housing.bounds);
        outlines.push_back(std::move(housing));
        if (assembly.backshell) outlines.push_back(assembly.backshell->outline);
        if (assembly.boot) outlines.push_back(assembly.boot->outline);
        // Copied into the result before the next statement moves the outlines into the board's
        // source; the other way round, nothing would be left to return.
        shapes.insert(shapes.end(), outlines.begin(), outlines.end());
        board.enterSource(BoardKind::outline, layer, std::make_shared<OutlinesSource>(std::move(outlines)),
                          connectorBoardOwner(assembly));
    }
    // Added to the returned shapes only, as enterBody has already put the print on the board.
    for (const QRectF& print : jacketPrintRects(body)) {
        QPainterPath place;
        place.addRect(print);
        shapes.push_back(std::move(place));
    }
    return shapes;
}

// Enters what is known before the wires are placed, apart from the body and connectors, which
// enterBodyAndConnectors enters.
void enterPartsBeforeWires(PlacementBoard& board, const CablePainterValues& v, const SceneBeforeWires& before) {
    for (std::size_t i = 0; i < before.cableSleeveRects.size(); ++i) {
        const bool atA = i < before.cableSleevesAtA;
        // Turns the joint index back into one per side: with two sleeves at A, index 2 becomes
        // sleeve 0 of side B.
        board.enter(BoardKind::sleeve, before.cableSleeveRects[i], SceneLayer::cableSleeves,
                    cableSleeveBoardOwner(atA ? CableSide::a : CableSide::b, atA ? i : i - before.cableSleevesAtA));
    }
    const std::vector<PreparedWireGroupShield>& shields = before.groups->groupShields;
    for (const WireGroupVisualLayout& group : before.groups->groupLayouts) {
        // Shields are matched by group id because a group may have none, which leaves the two
        // lists out of step. The pointer passed on leads into the scene's own list and is valid
        // only while that stands.
        const auto shield = std::find_if(shields.begin(), shields.end(),
                                         [&](const PreparedWireGroupShield& s) { return s.groupId == group.groupId; });
        enterGroup(board, group, shield == shields.end() ? nullptr : &*shield);
    }
    enterRects(board, v.laterLayerObstacles, BoardKind::note, SceneLayer::over, boardOwnerOf(u"layer", u"over"));
    // Where the end markers, placed after the wires, may stand: kept for
    // them.
    for (const auto& [end, side] : {std::pair{&v.sideA, CableSide::a}, std::pair{&v.sideB, CableSide::b}}) {
        // An end without markers reserves nothing; otherwise the reach depends on how many markers
        // there are.
        if (end->markers.empty()) continue;
        board.enter(BoardKind::reserved, cableEndMarkerReach(before.jacketRect(), side, end->markers.size()),
                    SceneLayer::markers, boardOwnerOf(u"marker reach", side == CableSide::a ? u"a" : u"b"));
    }
    // An end marker's band lies over the jacket at one of its places
    // whatever is there: what is placed before it keeps off both.
    enterRects(board, before.body.markerBandPlaces, BoardKind::markerBand, SceneLayer::markers,
               boardOwnerOf(u"marker band", u"places"));
}

}  // namespace veltrion
