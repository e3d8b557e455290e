/*
 * Turns a project into the stack of painters that draws it, in two steps: a capture that copies
 * what the drawing reads out of the project, and a build that works from that capture and a
 * request alone. The build starts with the cable layer, puts the single wires' project layer over
 * it, then drawing notes, the units note and, for a full composition, the sheet with its title
 * block. Capture has to come first and on the thread that edits the project; consecutive captures
 * share unchanged model copies through one mutex-guarded set. The remaining functions find a given
 * layer again inside a finished stack, and make cross-section painters or a cable painter alone.
 */
#include "painters/cable_painter_factory.h"

#include "models/cable_project.h"
#include "models/cable_run.h"
#include "cross_section/cable_cross_section_layout_engine.h"
#include "cross_section/cable_cross_section_projector.h"
#include "models/drawing_note.h"
#include "models/single_wire.h"
#include "models/professional_sheet_format.h"
#include "rendering/title_block_content.h"
#include "painters/drawing_composition_painter.h"
#include "painters/drawing_units_painter.h"
#include "painters/prepared_conductor_preparation.h"
#include "painters/prepared_single_wire.h"
#include "painters/project_drawing_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_set>

namespace veltrion {

namespace {

// Gathers one cable end for the painter without copying the objects behind its pointers:
// terminations and jacket exposure still belong to the project afterwards. Whoever keeps the
// result has to copy them, as copyCableModelObjects or the CablePainter constructor does.
CablePainterEnd painterEnd(const CableEnd& end, std::optional<Connector> connector) {
    CablePainterEnd result;
    for (const auto& wireEnd : end.wireEnds) {
        // A null wire end is left out of all three lists together, so one index names the same
        // wire end in terminations, terminationLengths and conductorPreparations.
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

// The stretch of jacket removed at one end, in millimetres. A missing exposure and a disabled one
// both count as 0, even when the disabled one still holds a length.
double enabledExposure(const CableEnd& end) {
    return end.jacketExposure && end.jacketExposure->enabled ? end.jacketExposure->lengthMm() : 0;
}

// How often a cable is laid out again clear of the routes above it.
constexpr int kCableRelayoutsForRoutes = 2;

// Exactly equal (QRectF's own comparison is fuzzy).
bool sameRectangle(const QRectF& x, const QRectF& y) {
    // An exact test makes a route that moved by the slightest amount count as a new obstacle,
    // while a route that did not move at all ends the relayout loop.
    return x.x() == y.x() && x.y() == y.y() && x.width() == y.width() && x.height() == y.height();
}

}  // namespace

// The cable layer of `run`: the connectors bound to its ends, the project's
// splices, and the cable-end connectors drawn by this layer only when the
// project has no single wires (else the project drawing layer draws them).
static std::shared_ptr<CablePainter> runCablePainter(const CableProject& project, const CableRun& run,
                                                     const DrawingTextCatalog& catalog,
                                                     LengthDisplaySystem lengthDisplaySystem, bool showDimensionLabels,
                                                     bool showStripTinningLengths, WireLabelMode wireLabelMode) {
    // The cable and both ends are dereferenced without a test, so the run has to have all three.
    // The connectors are looked up in the live project here, unlike in a capture, which refers to
    // them by index.
    return createCablePainter(CablePainterRequest{
        .cable = *run.cable(),
        .cableRunId = run.id(),
        .catalog = catalog,
        .electricalSplices = project.electricalSplices,
        .jacketWindows = run.jacketWindows(),
        .lengthDisplaySystem = lengthDisplaySystem,
        .drawsCableEndConnectors = project.singleWires().empty(),
        .showDimensionLabels = showDimensionLabels,
        .showStripTinningLengths = showStripTinningLengths,
        .sideA = *run.sideA(),
        .sideAConnector = project.connectorForCableEnd(*run.sideA()),
        .sideB = *run.sideB(),
        .sideBConnector = project.connectorForCableEnd(*run.sideB()),
        .wireLabelMode = wireLabelMode,
    });
}

namespace {

// Declared ahead because the capture below needs it and its body stands near the end. Both places
// are in unnamed namespaces, which within one source file are the same namespace, so declaration
// and definition match.
CablePainterValues cablePainterValues(const CablePainterRequest& request);

// The copies of the numerous model objects (wires, groups, wire-end
// terminations) that the last capture made. Nothing writes them once made
// (the painters made from a capture share them too), so the next capture
// shares each one whose original still holds its values: an edit copies
// what it changed, not the whole cable, on the thread that edits the
// project. One set, that of the last capture, whichever project it was of.
struct CapturedCopies {
    // The place in each list is the key by which the next capture finds an earlier copy, so these
    // lists keep the order of the cable's own, null entries included.
    std::vector<std::shared_ptr<Wire>> wires;
    std::vector<std::shared_ptr<WireGroup>> wireGroups;
    // The two ends are kept apart because a termination is matched by its place within its own
    // end.
    std::vector<std::shared_ptr<WireTermination>> terminationsA;
    std::vector<std::shared_ptr<WireTermination>> terminationsB;
};

// Guards the set below, which is one for the whole process: captures of different projects on
// different threads meet here too.
std::mutex capturedCopiesMutex;
CapturedCopies capturedCopies;

// Each object of `objects` replaced by the copy at its place in `earlier`
// when that holds its values, else by a new copy.
template <typename T, typename Copy>
void shareOrCopy(std::vector<std::shared_ptr<T>>& objects, const std::vector<std::shared_ptr<T>>& earlier,
                 Copy copy) {
    // Matching goes by place alone. If a wire is inserted before wires W0 and W1, the new one is
    // compared with the copy of W0, W0 with the copy of W1, and W1 finds no copy at its place;
    // those whose values differ are copied anew. That costs time but never gives a wrong value,
    // since a copy is shared only after the comparison.
    for (std::size_t index = 0; index < objects.size(); ++index) {
        std::shared_ptr<T>& object = objects[index];
        // A null entry stays null instead of being removed, so the entries after it keep their
        // places.
        if (!object) continue;
        // Null when the earlier list was shorter. An entry within it can be null as well, which is
        // why both the pointer to the entry and the entry itself are tested before the comparison.
        const std::shared_ptr<T>* shared = index < earlier.size() ? &earlier[index] : nullptr;
        if (shared && *shared && object->holdsSameValuesAs(**shared))
            object = *shared;
        else
            object = copy(*object);
    }
}

// The mutable model objects of `values` replaced by copies of their own.
void copyCableModelObjects(CablePainterValues& values) {
    {
        // Held from the first comparison until the new set is stored, so that another capture can
        // neither replace the lists while they are read nor store its own set in between. It is
        // released before the copies below, which touch only this capture's values.
        std::lock_guard lock(capturedCopiesMutex);
        shareOrCopy(values.wires, capturedCopies.wires, [](const Wire& wire) { return wire.copyWith(); });
        shareOrCopy(values.wireGroups, capturedCopies.wireGroups, [](const WireGroup& group) { return group.copy(); });
        const auto copyTermination = [](const WireTermination& termination) { return termination.copy(); };
        shareOrCopy(values.sideA.terminations, capturedCopies.terminationsA, copyTermination);
        shareOrCopy(values.sideB.terminations, capturedCopies.terminationsB, copyTermination);
        // The copies the capture now holds: the earlier ones that it does
        // not share are let go with the capture that holds them.
        capturedCopies = CapturedCopies{.wires = values.wires,
                                        .wireGroups = values.wireGroups,
                                        .terminationsA = values.sideA.terminations,
                                        .terminationsB = values.sideB.terminations};
    }
    // The inner jacket, internal elements, markings and exposures are copied afresh at every
    // capture; only the numerous objects above are worth comparing and keeping. Null pointers stay
    // null.
    if (values.innerJacket) values.innerJacket = values.innerJacket->copyWith();
    for (auto& element : values.internalElements)
        if (element) element = element->copyWith();
    for (auto& marking : values.jacketMarkings)
        if (marking) marking = marking->copyWith();
    // The loop runs over pointers to the two ends, so the replaced exposures land in `values`
    // itself and not in copies of the ends.
    for (CablePainterEnd* end : {&values.sideA, &values.sideB})
        if (end->jacketExposure) end->jacketExposure = end->jacketExposure->copyWith();
}

}  // namespace

// Copied once per build on the thread that edits the project, so as little
// as it takes: the connectors (with their cavities) once, those at the
// run's ends taken from that copy when the painter is made.
ProjectDrawingInputs captureProjectDrawingInputs(const CableProject& project) {
    ProjectDrawingInputs inputs;
    // Null when the project has no cable run. The primary run of the inputs then stays empty, and
    // the drawing consists of what the single wires give.
    const std::shared_ptr<CableRun> run = project.primaryCableRunOrNull();
    const std::vector<std::shared_ptr<SingleWire>> singleWires = project.singleWires();
    // The indices that connectorAt returns, kept in the primary run, point into this list: its
    // order must not change after this.
    inputs.connectors = project.connectors();
    // The project's connector for an end: the first with its ID.
    const auto connectorAt = [&](const CableEnd& end) -> std::optional<std::size_t> {
        if (!end.connectorId) return std::nullopt;
        for (std::size_t index = 0; index < inputs.connectors.size(); ++index)
            if (inputs.connectors[index].id() == *end.connectorId) return index;
        // An end whose connector ID matches no connector is treated like an end without one.
        return std::nullopt;
    };
    if (run) {
        // The text catalog, the display options and the connectors are only placeholders here. The
        // build sets them from its request and from the captured connectors, so one capture can
        // serve several requests with different languages, units or labels.
        CablePainterValues cable = cablePainterValues(CablePainterRequest{
            .cable = *run->cable(),
            .cableRunId = run->id(),
            .catalog = DrawingTextCatalog::none(),
            .electricalSplices = project.electricalSplices,
            .jacketWindows = run->jacketWindows(),
            .drawsCableEndConnectors = singleWires.empty(),
            .sideA = *run->sideA(),
            .sideAConnector = std::nullopt,
            .sideB = *run->sideB(),
            .sideBConnector = std::nullopt,
        });
        // Up to this call the values still point at the project's own wires, groups, terminations
        // and jackets. It has to come before the values are moved into the inputs, which another
        // thread may read while the project is being edited.
        copyCableModelObjects(cable);
        const std::optional<std::size_t> sideAConnector = connectorAt(*run->sideA());
        const std::optional<std::size_t> sideBConnector = connectorAt(*run->sideB());
        // Whether a single wire's end sits in a cavity of a connector at an
        // end of the run.
        bool routedIntoCableEnd = false;
        // One single wire seated at either end is enough. An end without a connector is skipped,
        // and a connector bound to both ends is merely searched twice.
        for (const std::optional<std::size_t>& index : {sideAConnector, sideBConnector}) {
            if (!index) continue;
            for (const ConnectorCavity& cavity : inputs.connectors[*index].cavities()) {
                const std::optional<ConductorEndpointReference>& endpoint = cavity.endpoint();
                if (endpoint && endpoint->memberKind == ProjectMemberKind::singleWire) routedIntoCableEnd = true;
            }
        }
        // The routed flag also requires that the project has single wires: a cavity may still hold
        // a reference to one when the list is empty, and there would be no route for the cable to
        // keep clear of.
        inputs.primaryRun = ProjectDrawingInputs::PrimaryRun{
            .id = run->id(),
            .cable = std::move(cable),
            .sideAConnector = sideAConnector,
            .sideBConnector = sideBConnector,
            .rawCableCutLengthMm = run->rawCableCutLengthMm(),
            .singleWireRoutedIntoCableEnd = !singleWires.empty() && routedIntoCableEnd,
        };
    }
    // The occupied endpoints are collected in one pass over the cavities, so each wire's two ends
    // need only a set lookup instead of a search through all connectors.
    if (!singleWires.empty()) {
        // Every single wire's endpoint a cavity holds.
        std::unordered_set<ConductorEndpointReference> seated;
        for (const Connector& connector : inputs.connectors)
            for (const ConnectorCavity& cavity : connector.cavities())
                if (cavity.endpoint() && cavity.endpoint()->memberKind == ProjectMemberKind::singleWire)
                    seated.insert(*cavity.endpoint());
        inputs.singleWires.reserve(singleWires.size());
        // Each wire is copied, and whether its ends are seated is settled now, so the build needs
        // neither the project nor another look at the cavities.
        for (const auto& wire : singleWires)
            inputs.singleWires.push_back(
                {.wire = wire->copyWith(),
                 .attachedA = seated.contains(ConductorEndpointReference::singleWire(wire->id(), CableSide::a)),
                 .attachedB = seated.contains(ConductorEndpointReference::singleWire(wire->id(), CableSide::b))});
    }
    inputs.drawingNotes = project.drawingNotes();
    inputs.showTitleBlock = project.showTitleBlock;
    inputs.professionalSheetFormat = project.professionalSheetFormat();
    inputs.documentMetadata = project.documentMetadata;
    inputs.titleBlockSize = project.titleBlockSize;
    inputs.companyIdentity = project.companyIdentity;
    return inputs;
}

std::shared_ptr<const ProductionDrawingPainter> createProjectDrawingPainter(const CableProject& project,
                                                                            const ProjectDrawingRequest& request) {
    // Only the capture reads the project. A caller that wants to build on another thread captures
    // first and calls the overload below itself.
    return createProjectDrawingPainter(captureProjectDrawingInputs(project), request);
}

std::shared_ptr<const ProductionDrawingPainter> createProjectDrawingPainter(const ProjectDrawingInputs& inputs,
                                                                            const ProjectDrawingRequest& request) {
    const std::optional<ProjectDrawingInputs::PrimaryRun>& run = inputs.primaryRun;
    std::shared_ptr<const CablePainter> cableLayer;
    if (run) {
        // Works on a copy, since the inputs are const and may serve another request. The model
        // objects behind the pointers are shared, which is sound because nobody writes them after
        // the capture.
        CablePainterValues values = run->cable;
        // Everything the request decides has to be set before the painter is made, because a
        // painter's snapshot does not change afterwards. `at` throws if an index does not fit the
        // connector list.
        if (run->sideAConnector) values.sideA.connector = inputs.connectors.at(*run->sideAConnector);
        if (run->sideBConnector) values.sideB.connector = inputs.connectors.at(*run->sideBConnector);
        values.drawingTexts = request.catalog;
        values.lengthDisplaySystem = request.lengthDisplaySystem;
        values.showDimensionLabels = request.showDimensionLabels;
        values.showStripTinningLengths = request.showStripTinningLengths;
        values.wireLabelMode = request.wireLabelMode;
        cableLayer = succeedingCableLayer(std::move(values), request.predecessors);
    }

    // From here `layer` is the outermost painter so far, and each step below may wrap it. It
    // starts as null when there is no run.
    std::shared_ptr<const ProductionDrawingPainter> layer = cableLayer;
    if (!inputs.singleWires.empty()) {
        std::vector<PreparedSingleWire> prepared;
        prepared.reserve(inputs.singleWires.size());
        for (const auto& wire : inputs.singleWires) {
            prepared.push_back(prepareSingleWire(*wire.wire, request.catalog, request.lengthDisplaySystem,
                                                 SingleWirePreparationOptions{
                                                     .showDimensionLabels = request.showDimensionLabels,
                                                     .showStripTinningLengths = request.showStripTinningLengths,
                                                     .attachedA = wire.attachedA,
                                                     .attachedB = wire.attachedB,
                                                 }));
        }
        std::shared_ptr<const ProjectDrawingPainter> projectLayer =
            succeedingProjectLayer(cableLayer, inputs.connectors, prepared, request.predecessors);
        // Routes that rise into the cable-end connectors cross the cable's
        // dimensions: the cable is laid out again clear of them. Where that
        // moves the cable's bounds, and with them the wires and routes below,
        // once more clear of the routes as they ran and as they then run
        // (kept clear of both, the layout cannot swing back). Only then is
        // the cable laid out here: otherwise at its first paint.
        const bool relayout = cableLayer && run->singleWireRoutedIntoCableEnd;
        // Traced for routes that move once: the first pass adds the rectangles R1 and lays the
        // cable out again, and the routes then run as R2. The second pass adds R2, so the cable
        // keeps clear of R1 and R2, and the limit of 2 ends the loop. If the routes had still run
        // as R1, the second pass would have found nothing new and stopped.
        for (int pass = 0; relayout && pass < kCableRelayoutsForRoutes; ++pass) {
            // Starts from the obstacles the cable already avoids, so the list only grows from pass
            // to pass. Replacing it with the latest routes would let the layout alternate between
            // two positions.
            std::vector<QRectF> obstacles = cableLayer->values().laterLayerObstacles;
            bool grown = false;
            for (const QRectF& rect : projectLayer->coverOverCable()) {
                if (std::none_of(obstacles.begin(), obstacles.end(),
                                 [&](const QRectF& kept) { return sameRectangle(kept, rect); })) {
                    obstacles.push_back(rect);
                    grown = true;
                }
            }
            // Every route rectangle is already among the obstacles the current cable layer was
            // made with, so another layout would have the same input.
            if (!grown) break;
            CablePainterValues values = cableLayer->values();
            values.laterLayerObstacles = std::move(obstacles);
            // The raw pointer to the current layer is good for the whole call: cableLayer lets go
            // of the old painter only when the result is assigned.
            cableLayer = succeedingCableLayer(std::move(values), request.predecessors, cableLayer.get());
            // The project layer has to be made again as well, since the previous one was built
            // over the cable painter just replaced and its routes followed that cable's layout.
            projectLayer = succeedingProjectLayer(cableLayer, inputs.connectors, prepared, request.predecessors);
        }
        layer = projectLayer;
    }

    // Notes are placed against the raw cable, so a project without a run shows none. This stands
    // after the relayouts because the bounds have to come from the cable layer that is finally
    // drawn.
    if (run && cableLayer && !inputs.drawingNotes.empty()) {
        std::vector<DrawingNote> notes = inputs.drawingNotes;
        // Ordering by ID makes the result independent of the order in which the project lists its
        // notes; notes with equal IDs keep their given order.
        std::stable_sort(notes.begin(), notes.end(),
                         [](const DrawingNote& a, const DrawingNote& b) { return a.id() < b.id(); });
        // A run without a known cut length passes NaN, which cannot be mistaken for a real length
        // as 0 could.
        PreparedDrawingNotes prepared =
            prepareDrawingNotes(notes, run->id, cableLayer->rawCableProductionBounds(),
                                run->rawCableCutLengthMm.value_or(std::numeric_limits<double>::quiet_NaN()));
        if (!prepared.empty())
            layer = std::make_shared<DrawingNotePainter>(layer, std::move(prepared), request.drawingNotePreview);
    }

    // Added last, so the units note lies outside the notes and project layers. It is left out when
    // dimension labels are hidden, as there are then no dimensions for it to explain.
    if (request.showDimensionLabels && request.includeUnitsNote)
        layer = std::make_shared<DrawingUnitsPainter>(
            layer, drawingUnitsNote(request.lengthDisplaySystem, request.catalog, request.wireGaugeDisplaySystem));
    return layer;
}

std::shared_ptr<const ProductionDrawingPainter> createDrawingCompositionPainter(
    const CableProject& project, const ProjectDrawingRequest& request, std::shared_ptr<const QImage> logoImage,
    QSizeF viewportSize) {
    return createDrawingCompositionPainter(captureProjectDrawingInputs(project), request, std::move(logoImage),
                                           viewportSize);
}

std::shared_ptr<const ProductionDrawingPainter> createDrawingCompositionPainter(
    const ProjectDrawingInputs& inputs, const ProjectDrawingRequest& request, std::shared_ptr<const QImage> logoImage,
    QSizeF viewportSize) {
    // The units note is switched off in a copy of the request. This holds for the plain drawing
    // returned below as well, when the project shows no title block.
    ProjectDrawingRequest drawingRequest = request;
    drawingRequest.includeUnitsNote = false;
    std::shared_ptr<const ProductionDrawingPainter> drawing = createProjectDrawingPainter(inputs, drawingRequest);
    if (!inputs.showTitleBlock) return drawing;
    // Any format other than A4 portrait is labelled A3, so a further format needs its own case
    // here.
    const QString formatLabel = inputs.professionalSheetFormat == ProfessionalSheetFormat::a4Portrait
                                    ? QStringLiteral("A4")
                                    : QStringLiteral("A3");
    return std::make_shared<DrawingCompositionPainter>(
        std::move(drawing),
        TitleBlockContent::fromMetadata(inputs.documentMetadata, request.lengthDisplaySystem, formatLabel),
        inputs.titleBlockSize, inputs.companyIdentity, std::move(logoImage), request.catalog, viewportSize,
        request.drawingNotePreview);
}

std::shared_ptr<const CableCrossSectionProjection> cableCrossSectionProjectionOf(const QString& cableRunId,
                                                                                const DrawingTextCatalog& catalog,
                                                                                const CableProject& project) {
    // Projects the whole project on each call and returns the first projection with the run's ID,
    // or null when there is none. A caller that needs it repeatedly should keep the result.
    for (const auto& projection : CableCrossSectionProjector().project(project, catalog))
        if (projection->cableRunId == cableRunId) return projection;
    return nullptr;
}

std::shared_ptr<const CableCrossSectionPainter> createCableCrossSectionPainter(
    const CableCrossSectionProjection& projection, const DrawingTextCatalog& catalog) {
    // The layout is worked out here, once, and the painter is handed the finished result.
    return std::make_shared<CableCrossSectionPainter>(CableCrossSectionLayoutEngine().layout(projection), catalog);
}

std::shared_ptr<const CableCrossSectionPainter> createCableCrossSectionPainter(const QString& cableRunId,
                                                                               const DrawingTextCatalog& catalog,
                                                                               const CableProject& project) {
    const auto projection = cableCrossSectionProjectionOf(cableRunId, catalog, project);
    return projection ? createCableCrossSectionPainter(*projection, catalog) : nullptr;
}

namespace {

// The layer of type Layer inside a stack of painters (the painter itself
// when it is one): through the units, the notes and the sheet around it.
template <typename Layer>
std::shared_ptr<const Layer> layerOf(const std::shared_ptr<const ProductionDrawingPainter>& painter) {
    // Tests the painter itself first, then unwraps one layer and recurses. A sheet around notes
    // around a project layer thus takes two steps to reach the project layer. A new wrapping
    // painter needs its own branch here, or the lookups below stop at it and return null. The
    // casts share ownership, so the layer found outlives the stack if the caller keeps it.
    if (!painter) return nullptr;
    if (auto layer = std::dynamic_pointer_cast<const Layer>(painter)) return layer;
    if (auto units = std::dynamic_pointer_cast<const DrawingUnitsPainter>(painter))
        return layerOf<Layer>(units->inner());
    if (auto notes = std::dynamic_pointer_cast<const DrawingNotePainter>(painter))
        return layerOf<Layer>(notes->inner());
    if (auto sheet = std::dynamic_pointer_cast<const DrawingCompositionPainter>(painter))
        return layerOf<Layer>(sheet->drawing());
    return nullptr;
}

}  // namespace

std::shared_ptr<const ProjectDrawingPainter> projectDrawingPainterOf(
    const std::shared_ptr<const ProductionDrawingPainter>& painter) {
    return layerOf<ProjectDrawingPainter>(painter);
}

// The cable painter is part of the stack itself only when there are no single wires. Otherwise the
// project layer holds it, and layerOf does not look inside that layer, so it is asked separately;
// the answer can be null for a project without a run.
std::shared_ptr<const CablePainter> primaryCablePainterOf(const std::shared_ptr<const ProductionDrawingPainter>& painter) {
    if (auto cable = layerOf<CablePainter>(painter)) return cable;
    if (auto project = layerOf<ProjectDrawingPainter>(painter)) return project->cablePainter();
    return nullptr;
}

std::shared_ptr<const DrawingNotePainter> drawingNotePainterOf(
    const std::shared_ptr<const ProductionDrawingPainter>& painter) {
    return layerOf<DrawingNotePainter>(painter);
}

namespace {

// Flattens a request into the painter's values. Wires, groups, jackets and markings are taken over
// as shared pointers to the request's own objects, so the result is not yet independent of the
// project.
CablePainterValues cablePainterValues(const CablePainterRequest& request) {
    const Cable& cable = request.cable;
    const CableConstruction& construction = *cable.construction();
    CablePainterValues values;
    values.cableRunId = request.cableRunId;
    values.wireCount = static_cast<int>(cable.wires.size());
    // Each wire adds one color and one shield entry, the latter empty for an unshielded wire, so
    // index i means the same wire in wires, wireColors and individualWireShields.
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
    // The jacket left between the exposed ends. With a cable length of 1000, an enabled exposure
    // of 30 at side A and a disabled one of 20 at side B, this is 1000 - 30 - 0 = 970.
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
    // Turning this off does not remove the connectors from sideA and sideB: they stay in the
    // values, and only their drawing is left to the project layer.
    values.drawConnectors = request.drawsCableEndConnectors;
    values.lengthDisplaySystem = request.lengthDisplaySystem;
    values.drawingTexts = request.catalog;
    return values;
}

}  // namespace

// The values still point at objects an edit may write, so the copying constructor is the right one
// here. The one tagged UnwrittenModelCopies is for values that went through a capture.
std::shared_ptr<CablePainter> createCablePainter(const CablePainterRequest& request) {
    // The painter copies the model objects it was handed.
    return std::make_shared<CablePainter>(cablePainterValues(request));
}

// Gives the cable layer alone, without single wires, notes or units note, and null when the
// project has no run. The display options come from the project's own presentation settings, not
// from a drawing request.
std::shared_ptr<CablePainter> createProjectCablePainter(const CableProject& project, const DrawingTextCatalog& catalog,
                                                        LengthDisplaySystem lengthDisplaySystem) {
    const std::shared_ptr<CableRun> run = project.primaryCableRunOrNull();
    if (!run) return nullptr;
    const DrawingPresentationSettings& presentation = project.drawingPresentation;
    return runCablePainter(project, *run, catalog, lengthDisplaySystem, presentation.showDimensionLabels,
                           presentation.showStripTinningLengths, presentation.wireLabelMode);
}

}  // namespace veltrion
