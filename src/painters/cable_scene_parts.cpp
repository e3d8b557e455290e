#include "painters/cable_scene_parts.h"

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

std::vector<std::optional<PreparedConductorPreparation>> optionalPreparations(
    const std::vector<PreparedConductorPreparation>& preparations) {
    return {preparations.begin(), preparations.end()};
}

// The texts the wire painter places keep clear of the labels placed before
// the wires and of what a later layer paints over them alike.
std::vector<QRectF> withLaterLayerObstacles(std::vector<QRectF> labels, const CablePainterValues& values) {
    labels.insert(labels.end(), values.laterLayerObstacles.begin(), values.laterLayerObstacles.end());
    return labels;
}

}  // namespace

CableBodyParts prepareCableBodyParts(const CablePainterValues& v, QSizeF size) {
    const PreparedOuterJacket jacket = prepareOuterJacket(size);
    const QRectF& jacketRect = jacket.outerRect;
    const PreparedOverallShield overallShield = prepareOverallShield(v.shieldMode, jacket, v.overallShieldType);
    const PreparedInnerJacket innerJacket = prepareInnerJacket(*v.innerJacket, jacket);
    std::vector<PreparedCableInternalElement> internalElements =
        prepareCableInternalElements(v.internalElements, jacket);
    std::vector<PreparedCableJacketMarking> markings =
        prepareCableJacketMarkings(v.jacketColor, v.jacketMarkings, jacket, v.jacketBodyLength);
    PreparedJacketCutouts cutouts =
        prepareJacketCutouts(jacket, *v.sideA.jacketExposure, *v.sideB.jacketExposure, v.cableLength);
    std::vector<PreparedJacketWindow> windows = prepareJacketWindows(jacketRect, v.jacketWindows, v.jacketBodyLength);
    std::vector<PreparedHarnessCovering> coverings =
        prepareHarnessCoverings(v.harnessCoverings, jacket, v.jacketBodyLength);
    std::vector<QRectF> coveringObstacles;
    std::vector<QRectF> coveringBands;
    for (const PreparedHarnessCovering& covering : coverings) {
        coveringObstacles.insert(coveringObstacles.end(), covering.obstacleRects.begin(), covering.obstacleRects.end());
        coveringBands.push_back(covering.bounds);
    }
    // The end markers' bands and the cable sleeves are laid over the jacket
    // too.
    for (const auto& [end, side] : {std::pair{&v.sideA, CableSide::a}, std::pair{&v.sideB, CableSide::b}}) {
        const std::vector<QRectF> bands = cableEndMarkerBandPlaces(jacket.outerRect, end->markers, side);
        coveringBands.insert(coveringBands.end(), bands.begin(), bands.end());
        for (const PreparedCableHeatShrink& sleeve :
             prepareCableHeatShrinks(jacket.outerRect, end->heatShrinks, side, v.jacketBodyLength)) {
            coveringBands.push_back(sleeve.bounds);
        }
    }
    dropJacketMarkingsUnderBands(markings, coveringBands);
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
    };
}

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
    for (const WireGroupVisualLayout& group : groupLayouts) {
        if (group.shieldDimensionA) groupDimensions.push_back(withLabelBesideShortLine(*group.shieldDimensionA, 1));
    }
    for (const WireGroupVisualLayout& group : groupLayouts) {
        if (group.shieldDimensionB) groupDimensions.push_back(withLabelBesideShortLine(*group.shieldDimensionB, -1));
    }
    return groupDimensions;
}

// The group and drain labels are placed with the groups; every text placed
// later keeps clear of them.
std::vector<QRectF> groupLabelRectsOf(const std::vector<WireGroupVisualLayout>& groupLayouts) {
    std::vector<QRectF> groupLabelRects;
    for (const WireGroupVisualLayout& group : groupLayouts) {
        groupLabelRects.push_back(group.nameLabelRectA);
        groupLabelRects.push_back(group.nameLabelRectB);
        if (group.drainLabelRectA) groupLabelRects.push_back(*group.drainLabelRectA);
        if (group.drainLabelRectB) groupLabelRects.push_back(*group.drainLabelRectB);
    }
    return groupLabelRects;
}

std::vector<QRectF> cableSleeveRectsOf(const CablePainterValues& v, const QRectF& jacketRect) {
    std::vector<QRectF> cableSleeveRects;
    for (const PreparedCableHeatShrink& sleeve :
         prepareCableHeatShrinks(jacketRect, v.sideA.heatShrinks, CableSide::a, v.jacketBodyLength)) {
        cableSleeveRects.push_back(sleeve.bounds);
    }
    for (const PreparedCableHeatShrink& sleeve :
         prepareCableHeatShrinks(jacketRect, v.sideB.heatShrinks, CableSide::b, v.jacketBodyLength)) {
        cableSleeveRects.push_back(sleeve.bounds);
    }
    return cableSleeveRects;
}


// Where the print on the jacket shows. It is read like any other text:
// the wires' dimensions keep off it as off the labels placed before them.
std::vector<QRectF> jacketPrintRects(const CableBodyParts& body) {
    std::vector<QRectF> rects;
    for (const PreparedCableJacketMarking& marking : body.markings) {
        if (isCableJacketMarkingFullyVisible(body.cutouts, marking, body.jacket, body.windows)) {
            rects.push_back(marking.visualBounds());
        }
    }
    return rects;
}

WirePainterInputs wirePainterInputs(const CablePainterValues& v, const SceneBeforeWires& before,
                                    std::function<WireStrokes*(QPainter&)> keepApart) {
    std::vector<PreparedConnector> connectors;
    connectors.reserve(before.assemblies->size());
    for (const PreparedConnectorAssembly& assembly : *before.assemblies) connectors.push_back(assembly.housing);
    const QRectF& jacketRect = before.jacketRect();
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
        .labelBounds = [&] {
            std::vector<QRectF> labels = withLaterLayerObstacles(before.groupLabelRects, v);
            const std::vector<QRectF> print = jacketPrintRects(before.body);
            labels.insert(labels.end(), print.begin(), print.end());
            return labels;
        }(),
        .groupBrackets = [&] {
            std::vector<QRectF> brackets;
            const std::vector<PreparedWireGroupShield>& shields = before.groups->groupShields;
            for (const WireGroupVisualLayout& group : before.groups->groupLayouts) {
                brackets.push_back(group.bracketRectA);
                brackets.push_back(group.bracketRectB);
                // The drain reference's lines run from the drain label to
                // the drain wire beside the brackets.
                const auto shield = std::find_if(shields.begin(), shields.end(), [&](const auto& candidate) {
                    return candidate.groupId == group.groupId;
                });
                const auto reference =
                    wireGroupDrainReferenceGeometry(group, shield == shields.end() ? nullptr : &*shield);
                if (!reference) continue;
                for (const WireGroupDrainReferenceSide* side : {&reference->left, &reference->right}) {
                    for (std::size_t i = 1; i < side->polyline.size(); ++i) {
                        brackets.push_back(QRectF(side->polyline[i - 1], side->polyline[i]).normalized());
                    }
                }
            }
            return brackets;
        }(),
        .markerZones = [&] {
            std::vector<QRectF> zones;
            for (const auto& [end, side] : {std::pair{&v.sideA, CableSide::a}, std::pair{&v.sideB, CableSide::b}}) {
                if (!end->markers.empty()) zones.push_back(cableEndMarkerReach(jacketRect, side, end->markers.size()));
            }
            return zones;
        }(),
        .keepWireStrokesApart = std::move(keepApart),
    };
}

// Connectors, shield terminations, splice references.
void drawWireEndHardware(QPainter& canvas, const CablePainterValues& v,
                         const std::vector<PreparedConnectorAssembly>& assemblies, const WirePaint& wires) {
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

}  // namespace veltrion
