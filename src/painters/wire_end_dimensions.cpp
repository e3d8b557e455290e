/*
 * Turns the measured lengths of wire ends, cable, jacket removals and jacket windows into
 * dimension lines, each with end points, text and value, and reports which rectangles those
 * dimensions have to keep away from. For a wire end, the request goes through one function that
 * fixes the rows from the drawn bounds, then builds each line through a shared helper and shifts
 * strip labels sideways where needed. Lines follow drawn coordinates while texts come from the
 * millimetre lengths, so the two need not be in proportion. Obstacles can be listed all at once,
 * or searched lazily by filing coarse reaches in an index at construction and working out exact
 * rectangles on demand, which are then kept for later queries.
 */
#include "painters/wire_end_dimensions.h"

#include "models/wire_termination.h"
#include "painters/part_geometry.h"
#include "painters/wire_termination_geometry.h"
#include "rendering/drawing_rect.h"
#include "utils/drawing_dimension_formatter.h"
#include "utils/length_display_formatter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrion {

namespace {

// Bounds of the core line as drawn; its text keeps the real length. A core of 5 mm is drawn 10
// long and one of 50 mm is drawn 28 long.
constexpr double minimumDrawnCore = 10;
constexpr double maximumDrawnCore = 28;
constexpr double coreLabelBelowLine = 12;
// Added to the text's width when deciding whether a core label fits on its line.
constexpr double coreLabelRoom = 6;
// Serves both as the gap left beside a blocking label and as the vertical margin within which
// another label counts as level.
constexpr double wireLabelClearance = 4;

// The catalog key of a caption and the text handed over with it as the fallback.
struct KindCaption {
    const char16_t* key;
    const char* fallback;
};

KindCaption captionOf(WireDimensionKind kind) {
    switch (kind) {
        case WireDimensionKind::breakout: return {u"breakout", "Breakout"};
        case WireDimensionKind::core: return {u"core", "Core"};
        case WireDimensionKind::strip: return {u"strip", "Strip"};
        case WireDimensionKind::tinned: return {u"tinned", "Tinned"};
        case WireDimensionKind::tin: return {u"tin", "Tin"};
    }
    // Reached only by a value that is none of the enumerators; it then reads as a breakout.
    return {u"breakout", "Breakout"};
}

QString dimensionText(const DrawingTextCatalog& texts, WireDimensionKind kind, const QString& number) {
    const KindCaption caption = captionOf(kind);
    return texts.dimension(caption.key, QString::fromLatin1(caption.fallback), number);
}

// The value stays in millimetres beside the finished text, so that withWireDimensionMultiplicity
// can format the number again without parsing the text.
LinearDimensionLayout horizontalDimension(QPointF start, QPointF end, QString text, double value,
                                          double labelOffset = 0) {
    LinearDimensionLayout layout;
    layout.start = start;
    layout.end = end;
    layout.text = std::move(text);
    layout.value = value;
    layout.labelOffset = labelOffset;
    return layout;
}

}  // namespace

// Rows are fixed first, from how far the drawn end reaches below the wire; the lines are then
// filled in independently. Core and strip share the second row and tin has the third, which keeps
// its place even when the second is empty.
WireEndDimensionLayout wireEndDimensionLayout(const WireEndDimensionRequest& request) {
    const DrawingTextCatalog& texts = request.drawingTexts;
    const LengthDisplaySystem system = request.lengthSystem;
    // Multiplying a drawn length by this sign turns it into an outward offset, so one formula
    // serves both sides.
    const double d = outwardDirection(request.side);
    // Stands in for a null termination. It is a named local because the reference below may bind
    // to it and is used until the end.
    const WireTermination noTermination;
    const WireTermination& termination = request.termination ? *request.termination : noTermination;
    const TerminationType type = termination.type();
    const bool exposedCore = isFreeExposedCore(type);
    const std::optional<PreparedConductorPreparation>& preparation = request.preparation;
    // With a barrel, the bounds come from the termination even when a preparation is present; the
    // strip and tin lines further down still use the preparation.
    const bool drawsPreparation = preparation && !terminationHasBarrel(type);

    const QRectF endBounds =
        drawsPreparation ? conductorPreparationVisualBounds(*preparation, d)
                         : terminationVisualBounds(termination,
                                                   exposedCore ? request.terminationLengthMm : request.coreLengthMm, d);
    // The bounds are relative to the wire line, hence the added wireY. A bottom of 10 gives 10 + 8
    // = 18, so the minimum of 22 applies; a bottom of 20 gives 28. The later rows follow at 18 and
    // 36 below this one.
    const double y1 =
        request.wireY + std::max(wireEndFirstRowMinimumDistance, endBounds.bottom() + wireEndRowClearance);
    const double y2 = y1 + wireEndRowSpacing;
    const double y3 = y1 + 2 * wireEndRowSpacing;
    const double x = request.wireEndX;
    const auto number = [&](double mm) { return formatDrawingDimensionNumber(system, mm); };
    const auto keptClear = [&](const LinearDimensionLayout& layout) {
        return placeDimensionLabelClearOfWireLabel(layout, request.wireLabelRect, request.sideLabelRects, d);
    };

    WireEndDimensionLayout result;
    result.breakout = horizontalDimension(QPointF(request.jacketEdgeX, y1), QPointF(x, y1),
                                          dimensionText(texts, WireDimensionKind::breakout,
                                                        number(request.breakoutLengthMm)),
                                          request.breakoutLengthMm);
    // A free exposed core gets no core line: its length appears as the strip or tinned dimension
    // instead.
    if (!exposedCore && type != TerminationType::none) {
        const double drawnCore = std::clamp(request.coreLengthMm, minimumDrawnCore, maximumDrawnCore);
        result.core = coreDimensionLayout(texts, QPointF(x + d * drawnCore, y2), system, QPointF(x, y2),
                                          request.coreLengthMm);
    }
    // Without strip and tinning lengths the result holds the breakout and, where it applies, the
    // core.
    if (!request.showStripTinningLengths) return result;

    // A preparation takes precedence over the termination's own length. One that lacks a valid
    // strip length gives no strip line at all, because the other branch requires that there be no
    // preparation.
    if (preparation && preparation->validStripLengthMm) {
        const double stripMm = *preparation->validStripLengthMm;
        result.strip = keptClear(horizontalDimension(
            QPointF(x, y2), QPointF(x + d * preparation->drawnStripLength, y2),
            dimensionText(texts, WireDimensionKind::strip, number(stripMm)), stripMm, wireEndLabelBelowLine));
    } else if (!preparation && exposedCore) {
        const WireDimensionKind kind =
            type == TerminationType::tinned ? WireDimensionKind::tinned : WireDimensionKind::strip;
        const double lengthMm = request.terminationLengthMm;
        result.strip = keptClear(horizontalDimension(
            QPointF(x, y2), QPointF(x + d * terminationCoreVisualLength(type, lengthMm), y2),
            dimensionText(texts, kind, number(lengthMm)), lengthMm, wireEndLabelBelowLine));
    }
    // A tinning length of zero is valid but draws no line.
    if (preparation && preparation->validTinningLengthMm && *preparation->validTinningLengthMm > 0) {
        const double tinMm = *preparation->validTinningLengthMm;
        const double outer = preparation->drawnStripLength;
        // Tinning is measured back from the outer end of the strip. With the wire end at 100, a
        // drawn strip of 20 and a drawn tinning of 8, the line runs from 112 to 120 at side B and
        // from 88 to 80 at side A.
        result.tin = horizontalDimension(QPointF(x + d * (outer - preparation->drawnTinningLength), y3),
                                         QPointF(x + d * outer, y3),
                                         dimensionText(texts, WireDimensionKind::tin, number(tinMm)), tinMm,
                                         wireEndLabelBelowLine);
    }
    return result;
}

LinearDimensionLayout coreDimensionLayout(const DrawingTextCatalog& drawingTexts, QPointF end,
                                          LengthDisplaySystem lengthSystem, QPointF start, double coreLengthMm) {
    QString text = dimensionText(drawingTexts, WireDimensionKind::core,
                                 formatDrawingDimensionNumber(lengthSystem, coreLengthMm));
    // Must be measured before the text is moved into the layout. A text 22 wide needs 28 and just
    // fits the longest core line wireEndDimensionLayout draws; a wider one goes below the line.
    const bool tooShort = std::abs(end.x() - start.x()) < dimensionTextPainter(text).width() + coreLabelRoom;
    return horizontalDimension(start, end, std::move(text), coreLengthMm, tooShort ? coreLabelBelowLine : 0);
}

// Finds the nearest blocking edge in the outward direction and, if the label crosses it, sets a
// new label centre further inward. The wire's own label blocks whatever its height, so the caller
// must supply a real rectangle: a default one would count as an edge at x = 0.
LinearDimensionLayout placeDimensionLabelClearOfWireLabel(const LinearDimensionLayout& layout,
                                                          const QRectF& wireLabelRect,
                                                          std::span<const QRectF> sideLabelRects, double direction) {
    const QRectF label = linearDimensionLabelBounds(layout);
    std::vector<QRectF> blockers{wireLabelRect};
    for (const QRectF& rect : sideLabelRects) {
        // The comparisons are strict, so a label exactly 4 above or below does not block.
        if (rect.bottom() > label.top() - wireLabelClearance && rect.top() < label.bottom() + wireLabelClearance) {
            blockers.push_back(rect);
        }
    }
    LinearDimensionLayout placed = layout;
    if (direction >= 0) {
        // The list is never empty, as the wire's own label is put in first.
        double limit = blockers.front().left();
        for (const QRectF& rect : blockers) limit = std::min(limit, rect.left());
        limit -= wireLabelClearance;
        // With the nearest left edge at 100 the limit is 96. A label from 80 to 110 is 30 wide, so
        // its centre goes to 81 and it then spans 66 to 96.
        if (label.right() > limit) placed.labelCenterX = limit - label.width() / 2;
    } else {
        double limit = blockers.front().right();
        for (const QRectF& rect : blockers) limit = std::max(limit, rect.right());
        limit += wireLabelClearance;
        if (label.left() < limit) placed.labelCenterX = limit + label.width() / 2;
    }
    return placed;
}

// Only the text is replaced: line, value and label position stay as they were. The number is
// formatted from layout.value, which therefore has to be the millimetre length of a single wire.
LinearDimensionLayout withWireDimensionMultiplicity(int count, const LinearDimensionLayout& layout,
                                                    const DrawingTextCatalog& drawingTexts, WireDimensionKind kind,
                                                    LengthDisplaySystem lengthSystem) {
    LinearDimensionLayout shared = layout;
    shared.text = dimensionText(drawingTexts, kind,
                                QString::number(count) + QStringLiteral("× ") +
                                    formatDrawingDimensionNumber(lengthSystem, layout.value));
    return shared;
}

// The x coordinates set the line alone; the number comes from lengthMm, so the cable may be drawn
// at another scale.
LinearDimensionLayout cableLengthDimensionLayout(const DrawingTextCatalog& drawingTexts,
                                                 LengthDisplaySystem lengthSystem, double y, double lengthMm,
                                                 double leftX, double rightX) {
    return horizontalDimension(
        QPointF(leftX, y), QPointF(rightX, y),
        drawingTexts.dimension(u"raw_cable", QStringLiteral("Raw cable"),
                               formatDrawingDimensionNumber(lengthSystem, lengthMm)),
        lengthMm);
}

// Keeps the order of the cutouts, and gives an empty list when there are none.
std::vector<LinearDimensionLayout> jacketExposureDimensionLayouts(const DrawingTextCatalog& drawingTexts,
                                                                  const PreparedJacketCutouts& cutouts,
                                                                  LengthDisplaySystem lengthSystem, double y) {
    std::vector<LinearDimensionLayout> layouts;
    for (const PreparedJacketCutout& cutout : cutouts.cutouts) {
        layouts.push_back(horizontalDimension(
            QPointF(cutout.rect.left(), y), QPointF(cutout.rect.right(), y),
            drawingTexts.dimension(u"jacket_removal", QStringLiteral("Jacket removal"),
                                   formatDrawingDimensionNumber(lengthSystem, cutout.lengthMm)),
            cutout.lengthMm));
    }
    return layouts;
}

// Each text has three parts, in the form "Window 2 · Start … · Length …". The layout's value
// carries the length alone, so number and start cannot be recovered from it.
std::vector<LinearDimensionLayout> jacketWindowDimensionLayouts(const DrawingTextCatalog& drawingTexts,
                                                                const QRectF& jacketRect,
                                                                LengthDisplaySystem lengthSystem,
                                                                const std::vector<PreparedJacketWindow>& windows,
                                                                double y) {
    const QString separator = QStringLiteral(" · ");
    std::vector<LinearDimensionLayout> layouts;
    for (const PreparedJacketWindow& window : windows) {
        const QString text = drawingTexts.text(u"window", QStringLiteral("Window")) + QLatin1Char(' ') +
                             QString::number(window.number) + separator +
                             drawingTexts.text(u"start", QStringLiteral("Start")) + QLatin1Char(' ') +
                             formatLengthDisplay(lengthSystem, window.startOffsetMm) + separator +
                             drawingTexts.text(u"length", QStringLiteral("Length")) + QLatin1Char(' ') +
                             formatLengthDisplay(lengthSystem, window.lengthMm);
        LinearDimensionLayout layout = horizontalDimension(QPointF(window.rect.left(), y),
                                                           QPointF(window.rect.right(), y), text, window.lengthMm);
        // The extension lines start at the jacket's top edge above the window's ends, while the
        // dimension line itself lies at y.
        layout.startExtensionOrigin = QPointF(window.rect.left(), jacketRect.top());
        layout.endExtensionOrigin = QPointF(window.rect.right(), jacketRect.top());
        layouts.push_back(std::move(layout));
    }
    return layouts;
}

std::vector<QRectF> connectorDimensionObstacleBounds(const std::optional<std::vector<QRectF>>& assemblyObstacles,
                                                     const PreparedConnector& connector, const WirePathPieces& wirePieces,
                                                     const WireValueMap& strokeWidths) {
    // A given assembly list replaces the housing's bounds even when it is empty; the bounds serve
    // only when no list is given.
    std::vector<QRectF> obstacles = assemblyObstacles ? *assemblyObstacles : std::vector<QRectF>{connector.bounds};
    for (const auto& entry : wirePieces.paths()) {
        const QString& wireId = entry.first;
        const double* width = strokeWidths.find(wireId);
        // A wire without a stroke width counts as 0 wide, so its pieces are added ungrown.
        const double half = (width ? *width : 0) / 2;
        for (const QRectF& bounds : wirePieces.boundsOf(wireId)) {
            // Has to come before the growing: a flat piece 8 wide and 0 high would otherwise gain
            // height from the stroke and become an obstacle.
            if (!isFiniteRect(bounds) || bounds.width() <= 0 || bounds.height() <= 0) continue;
            obstacles.push_back(inflatedRect(bounds, half));
        }
    }
    return obstacles;
}

std::vector<QRectF> connectorDimensionObstacleBounds(const std::optional<std::vector<QRectF>>& assemblyObstacles,
                                                     const PreparedConnector& connector, const WirePathMap& wirePaths,
                                                     const WireValueMap& strokeWidths) {
    // The temporary pieces live until the call returns, which suffices because the result holds
    // copies of the rectangles.
    return connectorDimensionObstacleBounds(assemblyObstacles, connector, WirePathPieces(wirePaths), strokeWidths);
}

namespace {

// Growing a rectangle twice may round differently from growing its reach
// once.
constexpr double reachTolerance = 1e-6;

}  // namespace

// Files one entry per span without working out any piece. The runs keep pointers into wirePieces,
// and runs_ and reaches are filled in step, so that a position in the index is also a position in
// runs_.
ConnectorWirePieceObstacles::ConnectorWirePieceObstacles(const WirePathPieces& wirePieces,
                                                         const WireValueMap& strokeWidths)
    : pieces_(&wirePieces) {
    std::size_t spanCount = 0;
    for (const auto& entry : wirePieces.paths()) spanCount += wirePieces.spansOf(entry.first).size();
    runs_.reserve(spanCount);
    // Filed by their reach; a run whose reach is not finite is looked at
    // every time (filed as a rectangle without finite edges).
    std::vector<QRectF> reaches;
    reaches.reserve(spanCount);
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    for (const auto& entry : wirePieces.paths()) {
        const double* width = strokeWidths.find(entry.first);
        const double half = (width ? *width : 0) / 2;
        for (const WirePathPieces::Span& span : wirePieces.spansOf(entry.first)) {
            runs_.push_back({&span, half, reachOf(span.run(), half)});
            const QRectF& reach = runs_.back().reach;
            const bool filed = span.run().finiteReach && isFiniteRect(reach);
            reaches.push_back(filed ? reach : QRectF(QPointF(-unbounded, -unbounded), QPointF(unbounded, unbounded)));
        }
    }
    reaches_ = RectIndex(reaches);
}

// Has to enclose every obstacle obstaclesOf makes from the same chunk, since the searches skip
// whatever lies outside it. Any growth added there must be added here too.
QRectF ConnectorWirePieceObstacles::reachOf(const WirePathPieces::Chunk& chunk, double half) {
    return inflatedRect(chunk.reach, half + dimensionObstacleInflation + reachTolerance);
}

// Works a chunk's obstacles out once and keeps them, even when the list is empty. The key is the
// chunk's address alone, so a chunk must always come with the half stroke of its own span.
// References returned earlier stay valid, because inserting into an unordered_map does not move
// its elements.
const std::vector<QRectF>& ConnectorWirePieceObstacles::obstaclesOf(const WirePathPieces::Chunk& chunk,
                                                                    double half) const {
    const auto found = obstacles_.find(&chunk);
    if (found != obstacles_.end()) return found->second;
    std::vector<QRectF> obstacles;
    for (const QRectF& bounds : pieces_->piecesOf(chunk)) {
        // Flat pieces are dropped before they are grown, by the same test as in
        // connectorDimensionObstacleBounds.
        if (!isFiniteRect(bounds) || bounds.width() <= 0 || bounds.height() <= 0) continue;
        const QRectF grown = inflatedRect(inflatedRect(bounds, half), dimensionObstacleInflation);
        // Tested again because growing a very large finite rectangle can still overflow.
        if (isFiniteRect(grown)) obstacles.push_back(grown);
    }
    return obstacles_.emplace(&chunk, std::move(obstacles)).first->second;
}

template <typename Use, typename Done>
void ConnectorWirePieceObstacles::forEachSpanNear(const QRectF& region, Use&& use, Done&& done) const {
    // Asked before the search as well, so that nothing is visited when the caller is already
    // satisfied.
    if (done()) return;
    reaches_.findNear(region, 0, [&](std::size_t run, const QRectF&) {
        // Checks the span's actual reach, since spans without a finite one were filed as unbounded
        // and turn up for regions anywhere.
        if (rectsTouch(runs_[run].reach, region)) use(runs_[run]);
        return done();
    });
}

// Narrows in two stages: the index picks the spans, then the pieces are asked for the runs within
// each. Here `done` is consulted only while choosing reaches, not right before `use`, so a `use`
// that must not act again has to check for itself, as the one in firstOverlapping does.
template <typename Use, typename Done>
void ConnectorWirePieceObstacles::forEachRunNear(const QRectF& region, Use&& use, Done&& done) const {
    const auto eachSpan = [&](const Run& span) {
        // A span's reach holds those of its runs, so spans lying clear are
        // passed over whole; each run is tested as it stands.
        const double grow = span.half + dimensionObstacleInflation + reachTolerance;
        pieces_->forEachRunWhere(
            *span.span, [&](const QRectF& reach) { return !done() && rectsTouch(inflatedRect(reach, grow), region); },
            [&](const WirePathPieces::Chunk& chunk) {
                if (rectsTouch(reachOf(chunk, span.half), region)) use(chunk, span.half);
            });
    };
    forEachSpanNear(region, eachSpan, done);
}

template <typename Use>
void ConnectorWirePieceObstacles::forEachRunNear(const QRectF& region, Use&& use) const {
    forEachRunNear(region, std::forward<Use>(use), [] { return false; });
}

// Runs with known obstacles are tested during the search, and the others are only noted. Which
// rectangle comes back can therefore depend on earlier queries, but whether one comes back does
// not.
std::optional<QRectF> ConnectorWirePieceObstacles::firstOverlapping(const QRectF& candidate) const {
    // The runs worked out already first; then one run at a time.
    std::vector<std::pair<const WirePathPieces::Chunk*, double>> pending;
    std::optional<QRectF> found;
    const auto lookAt = [&](const WirePathPieces::Chunk& chunk, double half) {
        if (found) return;
        const auto known = obstacles_.find(&chunk);
        if (known == obstacles_.end()) {
            // Postponed because a known run found later may settle the answer without any new
            // piece being worked out.
            pending.emplace_back(&chunk, half);
            return;
        }
        const auto met = std::find_if(known->second.begin(), known->second.end(),
                                      [&](const QRectF& obstacle) { return rectsOverlap(candidate, obstacle); });
        if (met != known->second.end()) found = *met;
    };
    // Most candidates of a crowded drawing are turned down by the first
    // piece found; the rest of the search would not change the answer.
    forEachRunNear(candidate, lookAt, [&] { return found.has_value(); });
    if (found) return found;
    // Stops at the first hit, leaving the remaining runs to be worked out only if a later query
    // needs them.
    for (const auto& [chunk, half] : pending) {
        for (const QRectF& obstacle : obstaclesOf(*chunk, half)) {
            if (rectsOverlap(candidate, obstacle)) return obstacle;
        }
    }
    return std::nullopt;
}

// Gives exact obstacles, so every run whose reach touches the region is worked out and kept,
// including those that turn out to have no piece there.
void ConnectorWirePieceObstacles::forEachNear(const QRectF& region, const Visitor& visit) const {
    forEachRunNear(region, [&](const WirePathPieces::Chunk& chunk, double half) {
        for (const QRectF& obstacle : obstaclesOf(chunk, half)) {
            // Most of a run lies beside the region.
            if (rectsTouch(obstacle, region)) visit(obstacle);
        }
    });
}

// Coarser than forEachNear: one rectangle stands for a whole run and may cover places where no
// piece lies, so a touch here does not prove an overlap.
void ConnectorWirePieceObstacles::forEachReachNear(const QRectF& region, const Visitor& visit) const {
    forEachRunNear(region, [&](const WirePathPieces::Chunk& chunk, double half) {
        const QRectF reach = reachOf(chunk, half);
        if (chunk.finiteReach && isFiniteRect(reach)) {
            visit(reach);
            return;
        }
        // A run without a finite reach has no usable rectangle of its own, so its pieces are
        // worked out and visited singly.
        for (const QRectF& obstacle : obstaclesOf(chunk, half)) {
            if (rectsTouch(obstacle, region)) visit(obstacle);
        }
    });
}

}  // namespace veltrion
