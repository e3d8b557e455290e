// The cable drawing of the benchmark project laid out and recorded again
// after one edit that reaches only part of it, the painter made after the
// edit taking over what its predecessor prepared (as the drawing on screen
// does): one wire's breakout length, one twisted pair's lay length, the
// length of a heat shrink over one wire, one wire end's termination, an
// electrical splice's reference and one connector cavity's designation.
// Layout and recording alone, without the page, the panels and the paint,
// so that what an edit lays out again shows clearly. At 500 and 2,000 cable
// wires and at 500 with side B seated in reverse. Each edit alternates
// between two values.

#include "gui_application.h"

#include "large_project_generator.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/connector.h"
#include "models/connector_cavity.h"
#include "models/electrical_splice.h"
#include "models/heat_shrink.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"
#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

using namespace veltrion;

const QString editedSleeveId = QStringLiteral("bench-edit-hs");
const QString editedSpliceId = QStringLiteral("bench-edit-sp");

enum EditKind { wireBreakout, pairLayLength, heatShrink, wireTermination, splice, connectorCavity, kindCount };

constexpr std::array<const char*, kindCount> kindNames{"wire breakout", "pair lay length", "heat shrink",
                                                       "wire termination", "splice", "connector cavity"};

// The edits of the painter's values, for the kinds whose values the model
// hands over as they are. Breakout: side A of the middle wire, 60 or 61 mm.
// Lay length: the middle wire's pair, 25 or 30 mm. Heat shrink: the one
// over the middle wire at side A, 20 or 25 mm long.
void applyValueEdit(CablePainterValues& values, int kind, bool second) {
    const std::size_t wire = values.wires.size() / 2;
    switch (kind) {
        case wireBreakout: {
            std::shared_ptr<Wire> edited = values.wires[wire]->copyWith();
            edited->left = second ? 61 : 60;
            values.wires[wire] = std::move(edited);
            break;
        }
        case pairLayLength: {
            std::shared_ptr<WireGroup> edited = values.wireGroups[wire / 2]->copy();
            edited->construction->layLengthMm = second ? 30 : 25;
            values.wireGroups[wire / 2] = std::move(edited);
            break;
        }
        default:
            for (HeatShrink& sleeve : values.sideA.heatShrinks) {
                if (sleeve.id() == editedSleeveId) sleeve = sleeve.copyWith({.lengthMm = second ? 25.0 : 20.0});
            }
            break;
    }
}

// The edits that the model turns into the painter's values. Termination:
// the middle wire's end at side A, ferrule or stripped. Splice: the one
// joining the first two wires at side B, "SP1" or "SP2". Cavity: the
// designation of the middle wire's cavity at side A, with an "a" or not.
void applyProjectEdit(CableProject& project, int kind, bool second) {
    const std::size_t wire = project.primaryCableRunOrNull()->cable()->wires.size() / 2;
    switch (kind) {
        case wireTermination:
            project.endFor(CableSide::a)->wireEnds[wire]->termination->setType(second ? TerminationType::ferrule
                                                                                      : TerminationType::stripped);
            break;
        case splice:
            for (const ElectricalSplice& each : project.electricalSplices) {
                if (each.id() != editedSpliceId) continue;
                project.updateElectricalSplice(
                    editedSpliceId,
                    each.copyWith({.reference = second ? QStringLiteral("SP2") : QStringLiteral("SP1")}));
                break;
            }
            break;
        default: {
            const std::shared_ptr<CableEnd> end = project.endFor(CableSide::a);
            const std::optional<Connector> connector = end->connector();
            if (!connector) break;
            std::vector<ConnectorCavity> cavities = connector->cavities();
            const ConnectorCavity& old = cavities[wire];
            const QString designation = QString::number(wire + 1) + (second ? QStringLiteral("a") : QString());
            cavities[wire] =
                ConnectorCavity(designation, {.id = old.id(), .endpoint = old.endpoint(), .contact = old.contact()});
            end->setConnector(connector->copyWith({.cavities = std::move(cavities)}));
            break;
        }
    }
}

CablePainterValues valuesOf(const CableProject& project) {
    return createProjectCablePainter(project, DrawingTextCatalog::none(), LengthDisplaySystem::metric)->values();
}

// The painter before the first edit, laid out from scratch (a function of
// its own, so that a profile tells it from the edits).
[[gnu::noinline]] std::shared_ptr<const CablePainter> firstPainter(const CablePainterValues& values) {
    auto painter = std::make_shared<const CablePainter>(values);
    painter->productionVisualBounds();
    return painter;
}

// One edit: the painter after it takes over what its predecessor
// prepared, lays the drawing out and records it, and replaces the
// predecessor (a function of its own, for profiles).
[[gnu::noinline]] void editOnce(std::shared_ptr<const CablePainter>& previous, const CablePainterValues& values,
                                benchmark::State& state) {
    auto painter = std::make_shared<const CablePainter>(values);
    painter->reusePreparedPartsOf(*previous);
    benchmark::DoNotOptimize(painter->productionVisualBounds());
    if (painter->recordingError()) state.SkipWithError(painter->recordingError()->toStdString().c_str());
    previous = std::move(painter);
}

void BM_LargeProjectCableEditKinds(benchmark::State& state) {
    bench::ensureGuiApplication();
    const int kind = static_cast<int>(state.range(0));
    const std::unique_ptr<CableProject> project = bench::buildLargeProject(
        {.cableWires = static_cast<std::size_t>(state.range(1)), .sideBReversed = state.range(2) != 0});
    {
        const auto& wires = project->primaryCableRunOrNull()->cable()->wires;
        project->endFor(CableSide::a)->heatShrinks.push_back(
            HeatShrink({.id = editedSleeveId,
                        .targetType = HeatShrinkTargetType::wire,
                        .wireIds = {wires[wires.size() / 2]->id()},
                        .lengthMm = 20,
                        .label = QStringLiteral("HS")}));
        project->addElectricalSplice(ElectricalSplice(
            {SpliceConnection(CableSide::b, wires[0]->id()), SpliceConnection(CableSide::b, wires[1]->id())},
            QStringLiteral("SP1"), {.id = editedSpliceId}));
    }
    state.SetLabel(kindNames[static_cast<std::size_t>(kind)]);
    // The values of both steps, made before measuring.
    std::array<CablePainterValues, 2> steps;
    for (const bool second : {false, true}) {
        if (kind < wireTermination) {
            CablePainterValues values = valuesOf(*project);
            applyValueEdit(values, kind, second);
            steps[second] = std::move(values);
        } else {
            applyProjectEdit(*project, kind, second);
            steps[second] = valuesOf(*project);
        }
    }
    std::shared_ptr<const CablePainter> previous = firstPainter(steps[0]);
    bool second = false;
    for (auto _ : state) {
        second = !second;
        editOnce(previous, steps[second], state);
    }
}
BENCHMARK(BM_LargeProjectCableEditKinds)
    ->ArgNames({"kind", "wires", "reversed"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, kindCount - 1, 1), {500}, {0, 1}})
    ->ArgsProduct({benchmark::CreateDenseRange(0, kindCount - 1, 1), {2000}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
