#include "painters/wire_path_pieces.h"

#include "painters/part_geometry.h"
#include "utils/parallel_for.h"

#include <algorithm>

namespace veltrion {

WirePathPieces::Measured WirePathPieces::measure(const QPainterPath& path) {
    Measured result;
    result.contours = pathContours(path);
    for (const PathContour& contour : result.contours) {
        const int count = contour.pieceCount(pieceLength);
        for (int first = 0; first < count; first += chunkPieces) {
            const int end = std::min(first + chunkPieces, count);
            const QRectF reach = contour.controlBounds(first * pieceLength, end * pieceLength);
            // The cut pieces may stray past their curves by a rounding error.
            constexpr double tolerance = 1e-6;
            result.chunks.push_back(Chunk{.contour = &contour,
                                          .firstPiece = first,
                                          .endPiece = end,
                                          .reach = reach.adjusted(-tolerance, -tolerance, tolerance, tolerance),
                                          .finiteReach = isFiniteRect(reach)});
        }
    }
    return result;
}

const std::vector<WirePathPieces::Chunk>& WirePathPieces::chunksOf(const QString& wireId) const {
    const auto found = measured_.find(wireId);
    if (found != measured_.end()) return found->second.chunks;
    const QPainterPath* path = paths_->find(wireId);
    return measured_.emplace(wireId, path ? measure(*path) : Measured{}).first->second.chunks;
}

const PathContour* WirePathPieces::firstContourOf(const QString& wireId) const {
    chunksOf(wireId);
    const std::vector<PathContour>& contours = measured_.find(wireId)->second.contours;
    return contours.empty() ? nullptr : &contours.front();
}

const std::vector<QRectF>& WirePathPieces::piecesOf(const Chunk& chunk) const {
    const auto found = chunkPieces_.find(&chunk);
    if (found != chunkPieces_.end()) return found->second;
    return chunkPieces_.emplace(&chunk, chunk.contour->pieceBounds(pieceLength, chunk.firstPiece, chunk.endPiece))
        .first->second;
}

const std::vector<QRectF>& WirePathPieces::boundsOf(const QString& wireId) const {
    const auto found = cut_.find(wireId);
    if (found != cut_.end()) return found->second;
    std::vector<QRectF> bounds;
    for (const Chunk& chunk : chunksOf(wireId)) {
        const std::vector<QRectF>& pieces = piecesOf(chunk);
        bounds.insert(bounds.end(), pieces.begin(), pieces.end());
    }
    return cut_.emplace(wireId, std::move(bounds)).first->second;
}

void WirePathPieces::measureAll() const {
    std::vector<std::pair<const QString*, const QPainterPath*>> pending;
    for (const auto& entry : *paths_) {
        if (!measured_.contains(entry.first)) pending.emplace_back(&entry.first, &entry.second);
    }
    // The paths are only read; each result has its own slot.
    std::vector<Measured> results(pending.size());
    parallelFor(pending.size(), [&](std::size_t i) { results[i] = measure(*pending[i].second); });
    for (std::size_t i = 0; i < pending.size(); ++i) measured_.emplace(*pending[i].first, std::move(results[i]));
}

}  // namespace veltrion
