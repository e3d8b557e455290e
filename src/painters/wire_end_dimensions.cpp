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

constexpr double minimumDrawnCore = 10;
constexpr double maximumDrawnCore = 28;
constexpr double coreLabelBelowLine = 12;
constexpr double coreLabelRoom = 6;
constexpr double wireLabelClearance = 4;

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
    return {u"breakout", "Breakout"};
}

QString dimensionText(const DrawingTextCatalog& texts, WireDimensionKind kind, const QString& number) {
    const KindCaption caption = captionOf(kind);
    return texts.dimension(caption.key, QString::fromLatin1(caption.fallback), number);
}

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

WireEndDimensionLayout wireEndDimensionLayout(const WireEndDimensionRequest& request) {
    const DrawingTextCatalog& texts = request.drawingTexts;
    const LengthDisplaySystem system = request.lengthSystem;
    const double d = outwardDirection(request.side);
    const WireTermination noTermination;
    const WireTermination& termination = request.termination ? *request.termination : noTermination;
    const TerminationType type = termination.type();
    const bool exposedCore = isFreeExposedCore(type);
    const std::optional<PreparedConductorPreparation>& preparation = request.preparation;
    const bool drawsPreparation = preparation && !terminationHasBarrel(type);

    const QRectF endBounds =
        drawsPreparation ? conductorPreparationVisualBounds(*preparation, d)
                         : terminationVisualBounds(termination,
                                                   exposedCore ? request.terminationLengthMm : request.coreLengthMm, d);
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
    if (!exposedCore && type != TerminationType::none) {
        const double drawnCore = std::clamp(request.coreLengthMm, minimumDrawnCore, maximumDrawnCore);
        result.core = coreDimensionLayout(texts, QPointF(x + d * drawnCore, y2), system, QPointF(x, y2),
                                          request.coreLengthMm);
    }
    if (!request.showStripTinningLengths) return result;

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
    if (preparation && preparation->validTinningLengthMm && *preparation->validTinningLengthMm > 0) {
        const double tinMm = *preparation->validTinningLengthMm;
        const double outer = preparation->drawnStripLength;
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
    const bool tooShort = std::abs(end.x() - start.x()) < dimensionTextPainter(text).width() + coreLabelRoom;
    return horizontalDimension(start, end, std::move(text), coreLengthMm, tooShort ? coreLabelBelowLine : 0);
}

LinearDimensionLayout placeDimensionLabelClearOfWireLabel(const LinearDimensionLayout& layout,
                                                          const QRectF& wireLabelRect,
                                                          std::span<const QRectF> sideLabelRects, double direction) {
    const QRectF label = linearDimensionLabelBounds(layout);
    std::vector<QRectF> blockers{wireLabelRect};
    for (const QRectF& rect : sideLabelRects) {
        if (rect.bottom() > label.top() - wireLabelClearance && rect.top() < label.bottom() + wireLabelClearance) {
            blockers.push_back(rect);
        }
    }
    LinearDimensionLayout placed = layout;
    if (direction >= 0) {
        double limit = blockers.front().left();
        for (const QRectF& rect : blockers) limit = std::min(limit, rect.left());
        limit -= wireLabelClearance;
        if (label.right() > limit) placed.labelCenterX = limit - label.width() / 2;
    } else {
        double limit = blockers.front().right();
        for (const QRectF& rect : blockers) limit = std::max(limit, rect.right());
        limit += wireLabelClearance;
        if (label.left() < limit) placed.labelCenterX = limit + label.width() / 2;
    }
    return placed;
}

LinearDimensionLayout withWireDimensionMultiplicity(int count, const LinearDimensionLayout& layout,
                                                    const DrawingTextCatalog& drawingTexts, WireDimensionKind kind,
                                                    LengthDisplaySystem lengthSystem) {
    LinearDimensionLayout shared = layout;
    shared.text = dimensionText(drawingTexts, kind,
                                QString::number(count) + QStringLiteral("× ") +
                                    formatDrawingDimensionNumber(lengthSystem, layout.value));
    return shared;
}

LinearDimensionLayout cableLengthDimensionLayout(const DrawingTextCatalog& drawingTexts,
                                                 LengthDisplaySystem lengthSystem, double y, double lengthMm,
                                                 double leftX, double rightX) {
    return horizontalDimension(
        QPointF(leftX, y), QPointF(rightX, y),
        drawingTexts.dimension(u"raw_cable", QStringLiteral("Raw cable"),
                               formatDrawingDimensionNumber(lengthSystem, lengthMm)),
        lengthMm);
}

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
        layout.startExtensionOrigin = QPointF(window.rect.left(), jacketRect.top());
        layout.endExtensionOrigin = QPointF(window.rect.right(), jacketRect.top());
        layouts.push_back(std::move(layout));
    }
    return layouts;
}

std::vector<QRectF> connectorDimensionObstacleBounds(const std::optional<std::vector<QRectF>>& assemblyObstacles,
                                                     const PreparedConnector& connector, const WirePathPieces& wirePieces,
                                                     const WireValueMap& strokeWidths) {
    std::vector<QRectF> obstacles = assemblyObstacles ? *assemblyObstacles : std::vector<QRectF>{connector.bounds};
    for (const auto& entry : wirePieces.paths()) {
        const QString& wireId = entry.first;
        const double* width = strokeWidths.find(wireId);
        const double half = (width ? *width : 0) / 2;
        for (const QRectF& bounds : wirePieces.boundsOf(wireId)) {
            if (!isFiniteRect(bounds) || bounds.width() <= 0 || bounds.height() <= 0) continue;
            obstacles.push_back(inflatedRect(bounds, half));
        }
    }
    return obstacles;
}

std::vector<QRectF> connectorDimensionObstacleBounds(const std::optional<std::vector<QRectF>>& assemblyObstacles,
                                                     const PreparedConnector& connector, const WirePathMap& wirePaths,
                                                     const WireValueMap& strokeWidths) {
    return connectorDimensionObstacleBounds(assemblyObstacles, connector, WirePathPieces(wirePaths), strokeWidths);
}

namespace {

// Growing a rectangle twice may round differently from growing its reach
// once.
constexpr double reachTolerance = 1e-6;

}  // namespace

ConnectorWirePieceObstacles::ConnectorWirePieceObstacles(const WirePathPieces& wirePieces,
                                                         const WireValueMap& strokeWidths)
    : pieces_(&wirePieces) {
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    std::size_t spanCount = 0;
    for (const auto& entry : wirePieces.paths()) spanCount += wirePieces.spansOf(entry.first).size();
    runs_.reserve(spanCount);
    for (const auto& entry : wirePieces.paths()) {
        const double* width = strokeWidths.find(entry.first);
        const double half = (width ? *width : 0) / 2;
        for (const WirePathPieces::Span& span : wirePieces.spansOf(entry.first)) {
            runs_.push_back({&span, half, reachOf(span.run(), half)});
            const QRectF& reach = runs_.back().reach;
            if (!span.run().finiteReach || !isFiniteRect(reach)) continue;
            left = std::min(left, reach.left());
            top = std::min(top, reach.top());
            right = std::max(right, reach.right());
            bottom = std::max(bottom, reach.bottom());
        }
    }
    visitedIn_.assign(runs_.size(), 0);
    if (!(left <= right && top <= bottom)) {
        for (std::size_t i = 0; i < runs_.size(); ++i) everywhere_.push_back(static_cast<std::uint32_t>(i));
        return;
    }
    left_ = left;
    top_ = top;
    // Levels of cells, each four times the size of the one below: 64 units
    // at the bottom (larger where the runs spread so far that the grid
    // would grow large), up to one cell holding everything. A run on a long
    // curve reaches far (its reach holds the curve's control points), so
    // each run is filed at the lowest level where it spans a few cells
    // only: a question looks at the runs near it on every level.
    constexpr double maxCells = 1 << 20;
    for (double cellSize = std::max(64.0, std::sqrt((right - left) * (bottom - top) / maxCells));;
         cellSize *= 4) {
        Level level;
        level.cellSize = cellSize;
        level.columns = static_cast<std::size_t>((right - left) / cellSize) + 1;
        level.rows = static_cast<std::size_t>((bottom - top) / cellSize) + 1;
        level.cellStart.assign(level.columns * level.rows + 1, 0);
        levels_.push_back(std::move(level));
        if (levels_.back().columns == 1 && levels_.back().rows == 1) break;
    }
    // Filed by a counting sort per level: the runs of each cell counted,
    // then placed.
    constexpr std::size_t maxCellsPerRun = 16;
    struct Span {
        std::size_t level = 0, c0 = 1, c1 = 0, r0 = 0, r1 = 0;
    };
    const auto spanOf = [&](const Run& run) {
        const QRectF& reach = run.reach;
        if (!run.span->run().finiteReach || !isFiniteRect(reach)) return Span{};
        for (std::size_t l = 0; l < levels_.size(); ++l) {
            const Level& level = levels_[l];
            const auto c0 = static_cast<std::size_t>((reach.left() - left_) / level.cellSize);
            const auto c1 =
                std::min(level.columns - 1, static_cast<std::size_t>((reach.right() - left_) / level.cellSize));
            const auto r0 = static_cast<std::size_t>((reach.top() - top_) / level.cellSize);
            const auto r1 =
                std::min(level.rows - 1, static_cast<std::size_t>((reach.bottom() - top_) / level.cellSize));
            if ((c1 - c0 + 1) * (r1 - r0 + 1) <= maxCellsPerRun || l + 1 == levels_.size()) {
                return Span{l, c0, c1, r0, r1};
            }
        }
        return Span{};
    };
    std::vector<Span> spans(runs_.size());
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const Span span = spans[i] = spanOf(runs_[i]);
        if (span.c0 > span.c1) {
            everywhere_.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        Level& level = levels_[span.level];
        for (std::size_t r = span.r0; r <= span.r1; ++r) {
            for (std::size_t c = span.c0; c <= span.c1; ++c) ++level.cellStart[r * level.columns + c + 1];
        }
    }
    std::vector<std::vector<std::uint32_t>> cursors(levels_.size());
    for (std::size_t l = 0; l < levels_.size(); ++l) {
        std::vector<std::uint32_t>& starts = levels_[l].cellStart;
        for (std::size_t c = 1; c < starts.size(); ++c) starts[c] += starts[c - 1];
        levels_[l].cellRuns.resize(starts.back());
        cursors[l].assign(starts.begin(), starts.end() - 1);
    }
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const Span& span = spans[i];
        if (span.c0 > span.c1) continue;
        Level& level = levels_[span.level];
        for (std::size_t r = span.r0; r <= span.r1; ++r) {
            for (std::size_t c = span.c0; c <= span.c1; ++c) {
                level.cellRuns[cursors[span.level][r * level.columns + c]++] = static_cast<std::uint32_t>(i);
            }
        }
    }
}

QRectF ConnectorWirePieceObstacles::reachOf(const WirePathPieces::Chunk& chunk, double half) {
    return inflatedRect(chunk.reach, half + dimensionObstacleInflation + reachTolerance);
}

const std::vector<QRectF>& ConnectorWirePieceObstacles::obstaclesOf(const WirePathPieces::Chunk& chunk,
                                                                    double half) const {
    const auto found = obstacles_.find(&chunk);
    if (found != obstacles_.end()) return found->second;
    std::vector<QRectF> obstacles;
    for (const QRectF& bounds : pieces_->piecesOf(chunk)) {
        if (!isFiniteRect(bounds) || bounds.width() <= 0 || bounds.height() <= 0) continue;
        const QRectF grown = inflatedRect(inflatedRect(bounds, half), dimensionObstacleInflation);
        if (isFiniteRect(grown)) obstacles.push_back(grown);
    }
    return obstacles_.emplace(&chunk, std::move(obstacles)).first->second;
}

template <typename Use, typename Done>
void ConnectorWirePieceObstacles::forEachSpanNear(const QRectF& region, Use&& use, Done&& done) const {
    ++query_;
    auto consider = [&](std::size_t run) {
        if (visitedIn_[run] == query_ || done()) return;
        visitedIn_[run] = query_;
        if (rectsTouch(runs_[run].reach, region)) use(runs_[run]);
    };
    for (const std::uint32_t run : everywhere_) consider(run);
    if (levels_.empty()) return;
    const double edges[] = {region.left(), region.top(), region.right(), region.bottom()};
    if (std::any_of(std::begin(edges), std::end(edges), [](double edge) { return std::isnan(edge); })) {
        for (std::size_t run = 0; run < runs_.size(); ++run) consider(run);
        return;
    }
    for (const Level& level : levels_) {
        // Infinite edges reach the last cell on their side.
        const double lastColumn = static_cast<double>(level.columns - 1);
        const double lastRow = static_cast<double>(level.rows - 1);
        const double c0 = std::floor((region.left() - left_) / level.cellSize);
        const double c1 = std::floor((region.right() - left_) / level.cellSize);
        const double r0 = std::floor((region.top() - top_) / level.cellSize);
        const double r1 = std::floor((region.bottom() - top_) / level.cellSize);
        if (c1 < 0 || r1 < 0 || c0 > lastColumn || r0 > lastRow) continue;
        const auto fromColumn = static_cast<std::size_t>(std::max(c0, 0.0));
        const auto toColumn = static_cast<std::size_t>(std::min(c1, lastColumn));
        const auto fromRow = static_cast<std::size_t>(std::max(r0, 0.0));
        const auto toRow = static_cast<std::size_t>(std::min(r1, lastRow));
        for (std::size_t r = fromRow; r <= toRow; ++r) {
            for (std::size_t c = fromColumn; c <= toColumn; ++c) {
                const std::size_t cell = r * level.columns + c;
                for (std::uint32_t k = level.cellStart[cell]; k < level.cellStart[cell + 1]; ++k) {
                    consider(level.cellRuns[k]);
                }
            }
        }
    }
}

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

std::optional<QRectF> ConnectorWirePieceObstacles::firstOverlapping(const QRectF& candidate) const {
    // The runs worked out already first; then one run at a time.
    std::vector<std::pair<const WirePathPieces::Chunk*, double>> pending;
    std::optional<QRectF> found;
    const auto lookAt = [&](const WirePathPieces::Chunk& chunk, double half) {
        if (found) return;
        const auto known = obstacles_.find(&chunk);
        if (known == obstacles_.end()) {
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
    for (const auto& [chunk, half] : pending) {
        for (const QRectF& obstacle : obstaclesOf(*chunk, half)) {
            if (rectsOverlap(candidate, obstacle)) return obstacle;
        }
    }
    return std::nullopt;
}

void ConnectorWirePieceObstacles::forEachNear(const QRectF& region, const Visitor& visit) const {
    forEachRunNear(region, [&](const WirePathPieces::Chunk& chunk, double half) {
        for (const QRectF& obstacle : obstaclesOf(chunk, half)) {
            // Most of a run lies beside the region.
            if (rectsTouch(obstacle, region)) visit(obstacle);
        }
    });
}

void ConnectorWirePieceObstacles::forEachReachNear(const QRectF& region, const Visitor& visit) const {
    forEachRunNear(region, [&](const WirePathPieces::Chunk& chunk, double half) {
        const QRectF reach = reachOf(chunk, half);
        if (chunk.finiteReach && isFiniteRect(reach)) {
            visit(reach);
            return;
        }
        for (const QRectF& obstacle : obstaclesOf(chunk, half)) {
            if (rectsTouch(obstacle, region)) visit(obstacle);
        }
    });
}

}  // namespace veltrion
