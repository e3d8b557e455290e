/*
 * Flattens a cable, its two ends and the drawing options into one set of values from which a
 * CablePainter is built. The project entry point collects these inputs from the primary cable run
 * and the presentation settings, then goes through the same request-based function. Both ends are
 * converted alike, and their jacket exposures also shorten the jacket body.
 */
#include "rendering/cable_painter_factory.h"

#include "models/cable_project.h"
#include "models/cable_run.h"
#include "painters/prepared_conductor_preparation.h"

namespace veltrion {

namespace {

CablePainterEnd painterEnd(const CableEnd& end, std::optional<Connector> connector) {
    CablePainterEnd result;
    // The three lists run in parallel: one index means the same wire end in each. A null wire end
    // is skipped in all of them, so later entries move up: ends A, null, C become entries 0 and 1.
    for (const auto& wireEnd : end.wireEnds) {
        if (!wireEnd) continue;
        result.terminations.push_back(wireEnd->termination);
        result.terminationLengths.push_back(wireEnd->terminationLengthMm);
        result.conductorPreparations.push_back(prepareConductorPreparation(*wireEnd));
    }
    result.heatShrinks = end.heatShrinks;
    result.identifications = end.identifications;
    result.markers = end.markers;
    result.jacketExposure = end.jacketExposure;
    result.shieldTerminations = end.shieldTerminations();
    result.connector = std::move(connector);
    return result;
}

// A missing or disabled exposure counts as zero length, so the caller can subtract both ends
// without checking.
double enabledExposure(const CableEnd& end) {
    return end.jacketExposure && end.jacketExposure->enabled ? end.jacketExposure->lengthMm() : 0;
}

}  // namespace

std::shared_ptr<CablePainter> createCablePainter(const CablePainterRequest& request) {
    const Cable& cable = request.cable;
    // The construction, its outer jacket and overall shield, and every wire must be present, since
    // they are dereferenced without a check.
    const CableConstruction& construction = *cable.construction();
    CablePainterValues values;
    values.cableRunId = request.cableRunId;
    values.wireCount = static_cast<int>(cable.wires.size());
    // Colours and shields are added together, one per wire, so their indexes match those of the
    // cable's wires.
    for (const auto& wire : cable.wires) {
        values.wireColors.push_back(wire->color);
        values.individualWireShields.push_back(wire->individualShield);
    }
    values.jacketColor = construction.outerJacket->color;
    values.wireLabelMode = request.wireLabelMode;
    values.shieldMode = cable.shieldMode;
    values.overallShieldType = construction.overallShield->type;
    values.innerJacket = construction.innerJacket;
    values.internalElements = construction.internalElements;
    values.jacketMarkings = cable.jacketMarkings;
    values.harnessCoverings = cable.harnessCoverings;
    values.jacketWindows = request.jacketWindows;
    values.cableLength = cable.length;
    // The full cable length is kept separately above. For a length of 1000 with 40 exposed at side
    // A and a disabled exposure of 25 at side B, the body is 960.
    values.jacketBodyLength = cable.length - enabledExposure(request.sideA) - enabledExposure(request.sideB);
    values.cableId = cable.cableId;
    values.showCableIdOnDrawing = cable.showCableIdOnDrawing;
    values.wires = cable.wires;
    values.wireGroups = cable.wireGroups;
    values.shieldLeftLength = cable.shieldLeftLength;
    values.shieldRightLength = cable.shieldRightLength;
    values.sideA = painterEnd(request.sideA, request.sideAConnector);
    values.sideB = painterEnd(request.sideB, request.sideBConnector);
    values.electricalSplices = request.electricalSplices;
    values.showDimensionLabels = request.showDimensionLabels;
    values.showStripTinningLengths = request.showStripTinningLengths;
    values.drawConnectors = request.drawsCableEndConnectors;
    values.lengthDisplaySystem = request.lengthDisplaySystem;
    values.drawingTexts = request.catalog;
    // The painter copies the model objects it was handed.
    return std::make_shared<CablePainter>(std::move(values));
}

std::shared_ptr<CablePainter> createProjectCablePainter(const CableProject& project, const DrawingTextCatalog& catalog,
                                                        LengthDisplaySystem lengthDisplaySystem) {
    const std::shared_ptr<CableRun> run = project.primaryCableRunOrNull();
    // A project without a primary run yields null, so callers must check the result.
    if (!run) return nullptr;
    const DrawingPresentationSettings& presentation = project.drawingPresentation;
    // The run must have a cable and both sides. Cable-end connectors are drawn only if the project
    // has no single wires. Designated initialisers must follow the order in which the request
    // declares its fields.
    return createCablePainter(CablePainterRequest{
        .cable = *run->cable(),
        .cableRunId = run->id(),
        .catalog = catalog,
        .electricalSplices = project.electricalSplices,
        .jacketWindows = run->jacketWindows(),
        .lengthDisplaySystem = lengthDisplaySystem,
        .drawsCableEndConnectors = project.singleWires().empty(),
        .showDimensionLabels = presentation.showDimensionLabels,
        .showStripTinningLengths = presentation.showStripTinningLengths,
        .sideA = *run->sideA(),
        .sideAConnector = project.connectorForCableEnd(*run->sideA()),
        .sideB = *run->sideB(),
        .sideBConnector = project.connectorForCableEnd(*run->sideB()),
        .wireLabelMode = presentation.wireLabelMode,
    });
}

}  // namespace veltrion
