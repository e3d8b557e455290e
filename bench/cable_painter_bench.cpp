// The cable drawing of the large project's 500-wire run, enriched so that
// every layer has work: group shields on every tenth pair, cable, wire and
// group heat shrinks, splices, end markers and identifications, jacket
// windows and markings, and side B seated in reverse wire order so that
// every lead-in crosses. Measured: building the painter and recording its
// scene, repainting the recorded scene into a 1920 x 1080 image, fitted
// and zoomed in, and painting it onto each kind of device once.

#include "gui_application.h"
#include "large_project_generator.h"

#include "document/drawing_text_catalog.h"
#include "models/cable_jacket_marking.h"
#include "models/cable_project.h"
#include "models/connector_cavity.h"
#include "models/wire_group.h"
#include "painters/cable_painter.h"
#include "rendering/cable_painter_factory.h"
#include "rendering/recording_paint_device.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace veltrion;

QString wireId(std::size_t index) { return QStringLiteral("w%1").arg(index); }

// How side B is seated: every lead-in crossing every other, or each pair's
// two wires swapped (a cavity order that differs from the wire order with
// crossings between neighbours only).
enum class SideBSeating { reversed, pairsSwapped };

CablePainterValues enrichedDrawingValues(bool groupSleeves = true, SideBSeating seating = SideBSeating::reversed) {
    static const std::unique_ptr<CableProject> project = bench::buildLargeProject();
    const std::shared_ptr<CablePainter> base =
        createProjectCablePainter(*project, DrawingTextCatalog::none(), LengthDisplaySystem::metric);
    CablePainterValues values = base->values();
    values.drawConnectors = true;

    for (std::size_t i = 0; i < values.wireGroups.size(); i += 10) {
        values.wireGroups[i]->shieldType = GroupShieldType::foil;
        values.wireGroups[i]->shieldLengthLeft = 15;
        values.wireGroups[i]->shieldLengthRight = 15;
    }
    for (CablePainterEnd* end : {&values.sideA, &values.sideB}) {
        end->heatShrinks.push_back(HeatShrink({.targetType = HeatShrinkTargetType::cable, .lengthMm = 40,
                                               .label = QStringLiteral("HS")}));
        for (std::size_t i = 1; i <= 20; ++i) {
            end->heatShrinks.push_back(HeatShrink({.targetType = HeatShrinkTargetType::wire,
                                                   .wireIds = {wireId(20 * i)}, .lengthMm = 12,
                                                   .color = HeatShrinkColor::blue, .offsetFromCableBodyMm = 5}));
            if (!groupSleeves) continue;
            end->heatShrinks.push_back(HeatShrink({.targetType = HeatShrinkTargetType::group,
                                                   .wireIds = {wireId(20 * i + 3), wireId(20 * i + 4)},
                                                   .lengthMm = 10, .color = HeatShrinkColor::red,
                                                   .offsetFromCableBodyMm = 4}));
        }
        end->markers.push_back(CableEndMarker({.type = CableEndMarkerType::flag, .text = QStringLiteral("M1")}));
        end->markers.push_back(CableEndMarker({.type = CableEndMarkerType::tag, .text = QStringLiteral("M2")}));
        end->identifications.push_back(CableEndIdentification(QStringLiteral("=A1+B2-W1")));
    }
    // Ten splices on side B, each joining the two wires of a pair; their
    // cavities are emptied.
    std::vector<ConnectorCavity> reversed;  // the cavities as seated
    const std::vector<ConnectorCavity>& cavities = values.sideB.connector->cavities();
    QSet<QString> spliced;
    for (std::size_t i = 1; i <= 10; ++i) {
        const QString a = wireId(40 * i + 1);
        const QString b = wireId(40 * i + 2);
        spliced << a << b;
        values.electricalSplices.push_back(ElectricalSplice(
            {SpliceConnection(CableSide::b, a), SpliceConnection(CableSide::b, b)}, QStringLiteral("SP%1").arg(i)));
    }
    std::vector<const ConnectorCavity*> seated;
    for (const ConnectorCavity& cavity : cavities) seated.push_back(&cavity);
    if (seating == SideBSeating::reversed) {
        std::reverse(seated.begin(), seated.end());
    } else {
        for (std::size_t i = 0; i + 1 < seated.size(); i += 2) std::swap(seated[i], seated[i + 1]);
    }
    for (const ConnectorCavity* cavity : seated) {
        const std::size_t n = reversed.size() + 1;
        const bool free = cavity->endpoint() && spliced.contains(cavity->endpoint()->conductorId);
        reversed.emplace_back(QString::number(n),
                              ConnectorCavityOptions{.id = QStringLiteral("XB-r%1").arg(n),
                                                     .endpoint = free ? std::nullopt : cavity->endpoint()});
    }
    values.sideB.connector = values.sideB.connector->copyWith({.cavities = std::move(reversed)});
    values.jacketWindows = {JacketWindow(300, 100), JacketWindow(1200, 150)};
    values.jacketMarkings.push_back(std::make_shared<CableJacketMarking>(
        CableJacketMarkingOptions{.text = QStringLiteral("CBL-500 DATA"), .placementMode =
                                      CableJacketMarkingPlacementMode::repeated, .repeatStartMm = 100,
                                  .repeatDistanceMm = 200}));
    return values;
}

// First argument 1: with the 40 group sleeves (each of which measures every
// wire path of its side), 0: without them. Second argument 0: side B seated
// in reverse, 1: with each pair swapped.
void BM_CablePainterBuildAndRecord(benchmark::State& state) {
    bench::ensureGuiApplication();
    const CablePainterValues values = enrichedDrawingValues(
        state.range(0) != 0, state.range(1) == 0 ? SideBSeating::reversed : SideBSeating::pairsSwapped);
    for (auto _ : state) {
        const CablePainter painter(values);
        benchmark::DoNotOptimize(painter.productionVisualBounds());
        if (painter.recordingError()) state.SkipWithError(painter.recordingError()->toStdString().c_str());
    }
}
BENCHMARK(BM_CablePainterBuildAndRecord)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// Argument 1: the zoom (1 fitted, 8 zoomed in on the middle of the view).
// Argument 2: 1 repaints the unchanged scene at the same place (what a view
// does when uncovered; served from the raster of the previous paint), 0
// moves it by a pixel each time, so that every paint replays the scene.
void BM_CablePainterRepaint(benchmark::State& state) {
    bench::ensureGuiApplication();
    const CablePainter painter(enrichedDrawingValues(false));
    painter.productionVisualBounds();
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const double zoom = static_cast<double>(state.range(0));
    const bool unchanged = state.range(1) != 0;
    int frame = 0;
    auto paintFrame = [&] {
        image.fill(Qt::white);
        QPainter canvas(&image);
        canvas.setRenderHint(QPainter::Antialiasing);
        if (!unchanged) canvas.translate(frame++ % 2, 0);
        if (zoom > 1) {
            // Zoomed in about the middle of the view, where the drawing is
            // densest (the tall drawing fills a narrow column when fitted).
            canvas.translate(960, 540);
            canvas.scale(zoom, zoom);
            canvas.translate(-960, -540);
        }
        painter.paint(canvas, QSizeF(1920, 1080));
    };
    paintFrame();
    for (auto _ : state) paintFrame();
}
BENCHMARK(BM_CablePainterRepaint)->Args({1, 1})->Args({8, 1})->Args({1, 0})->Args({8, 0})->Unit(benchmark::kMillisecond);

// The recorded scene of the 500-wire run (side B reversed) painted fitted
// onto each kind of device a drawing reaches. Argument 0: the recording
// device that tests and exports inspect, 1: a 1920 x 1080 image, 2: a
// vector A3 page of a PDF. Each paint is the first on its device.
void BM_CablePainterOnEveryDevice(benchmark::State& state) {
    bench::ensureGuiApplication();
    const CablePainter painter(enrichedDrawingValues(false));
    if (painter.recordingError()) state.SkipWithError(painter.recordingError()->toStdString().c_str());
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: {
            RecordingPaintDevice device(QSize(1920, 1080));
            QPainter canvas(&device);
            painter.paint(canvas, QSizeF(1920, 1080));
            canvas.end();
            benchmark::DoNotOptimize(device.operations().size());
            break;
        }
        case 1: {
            QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter canvas(&image);
            canvas.setRenderHint(QPainter::Antialiasing);
            painter.paint(canvas, QSizeF(1920, 1080));
            break;
        }
        default: {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setResolution(72);
            writer.setPageSize(QPageSize(QPageSize::A3));
            writer.setPageOrientation(QPageLayout::Landscape);
            QPainter canvas(&writer);
            painter.paint(canvas, QSizeF(writer.width(), writer.height()));
            canvas.end();
            state.counters["bytes"] = static_cast<double>(buffer.size());
            break;
        }
        }
    }
}
BENCHMARK(BM_CablePainterOnEveryDevice)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

