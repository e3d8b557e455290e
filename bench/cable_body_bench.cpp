// The cable body of a heavily marked cable: markings prepared (three
// presets, an exact print and a print every 2 mm over 1000 mm, 500 in all,
// each placed clear of those before it), and the whole body painted into an
// image the size of the drawing, with and without those markings (texts
// with their outlines are the dearest part of the body).

#include "gui_application.h"

#include "models/cable_end.h"
#include "painters/cable_body_painter.h"
#include "painters/jacket_markings.h"
#include "rendering/drawing_paint.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace {

using namespace veltrion;

// Used both for preparing the markings and for the painted jacket, so the two see the same colour.
const WireColor jacketColor(QStringLiteral("Dark blue"), {0xFF0D47A1});

// Returns a new list on each call. The repeated marking goes in last: each print is placed clear
// of those before it, so all its positions are tested against the presets and the exact print.
std::vector<std::shared_ptr<CableJacketMarking>> heavyMarkings() {
    using Mode = CableJacketMarkingPlacementMode;
    using Position = CableJacketMarkingPosition;
    std::vector<std::shared_ptr<CableJacketMarking>> markings;
    for (const Position position : {Position::nearSideA, Position::center, Position::nearSideB}) {
        markings.push_back(std::make_shared<CableJacketMarking>(
            CableJacketMarkingOptions{.text = QStringLiteral("LIYCY 4x0.25 VDE"), .position = position}));
    }
    markings.push_back(std::make_shared<CableJacketMarking>(CableJacketMarkingOptions{
        .text = QStringLiteral("EXACT"), .placementMode = Mode::exact, .positionMm = 450}));
    markings.push_back(std::make_shared<CableJacketMarking>(CableJacketMarkingOptions{
        .text = QStringLiteral("0815"), .placementMode = Mode::repeated, .repeatStartMm = 2, .repeatDistanceMm = 2}));
    return markings;
}

// The jacket and the marking list are made once, ahead of the loop, so the time covers only the
// placing of the prints.
void BM_JacketMarkings(benchmark::State& state) {
    // Qt needs a GUI application before it can measure text, so this precedes any preparation.
    bench::ensureGuiApplication();
    const PreparedOuterJacket jacket = prepareOuterJacket(QSizeF(1000, 360));
    const auto markings = heavyMarkings();
    // Declared outside the loop so that the count of the last pass is still there for the counter.
    std::size_t prepared = 0;
    for (auto _ : state) {
        prepared = prepareCableJacketMarkings(jacketColor, markings, jacket, 1000).size();
        benchmark::DoNotOptimize(prepared);
    }
    state.counters["prepared"] = static_cast<double>(prepared);
}
BENCHMARK(BM_JacketMarkings)->Unit(benchmark::kMillisecond);

// Every part is prepared before the loop; a pass times the white fill, the painter's set-up and
// the painting.
void BM_CableBodyPaint(benchmark::State& state) {
    bench::ensureGuiApplication();
    const PreparedOuterJacket jacket = prepareOuterJacket(QSizeF(1000, 360));
    std::vector<std::shared_ptr<CableInternalElement>> elements;
    for (int i = 0; i < 3; ++i) elements.push_back(std::make_shared<CableInternalElement>());
    CableBodyPainterValues values;
    values.jacketColor = jacketColor;
    values.outerJacket = jacket;
    values.overallShield = prepareOverallShield(ShieldMode::left, jacket, OverallShieldType::foilAndBraid);
    values.innerJacket = prepareInnerJacket(InnerJacket({.enabled = true}), jacket);
    values.internalElements = prepareCableInternalElements(elements, jacket);
    // With argument 0 the markings stay at their default, so the difference between the two runs
    // is what the markings cost.
    if (state.range(0) != 0) values.jacketMarkings = prepareCableJacketMarkings(jacketColor, heavyMarkings(), jacket, 1000);
    // Only the second exposure is enabled; 1040 is the 1000 used elsewhere plus its 40 mm.
    values.jacketCutouts = prepareJacketCutouts(jacket, JacketExposure({.enabled = false}),
                                                JacketExposure({.enabled = true, .lengthMm = 40}), 1040);
    values.jacketWindows = prepareJacketWindows(
        jacket.outerRect, {JacketWindow(200, 100, {.id = QStringLiteral("w1")}),
                           JacketWindow(600, 80, {.id = QStringLiteral("w2")})},
        1000);
    const CableBodyPainter painter(values);
    // Same 1000 x 360 as the jacket's size above, so the two must be changed together.
    QImage image(1000, 360, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Each pass starts from plain white instead of painting over the previous result.
        image.fill(Qt::white);
        // Goes out of scope at the end of the pass, which ends painting before the next fill.
        QPainter canvas(&image);
        prepareDrawingPainter(canvas);
        painter.paint(canvas);
    }
}
BENCHMARK(BM_CableBodyPaint)->ArgName("markings")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
