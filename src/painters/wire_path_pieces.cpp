#include "painters/wire_path_pieces.h"

#include "rendering/path_metrics.h"
#include "utils/parallel_for.h"


namespace veltrion {

namespace {

std::vector<QRectF> cut(const QPainterPath& path) {
    std::vector<QRectF> bounds;
    for (const PathContour& contour : pathContours(path)) {
        const std::vector<QRectF> pieces = contour.pieceBounds(WirePathPieces::pieceLength);
        bounds.insert(bounds.end(), pieces.begin(), pieces.end());
    }
    return bounds;
}

}  // namespace

const std::vector<QRectF>& WirePathPieces::boundsOf(const QString& wireId) const {
    const auto found = cut_.constFind(wireId);
    if (found != cut_.constEnd()) return *found;
    const QPainterPath* path = paths_->find(wireId);
    return *cut_.emplace(wireId, path ? cut(*path) : std::vector<QRectF>{});
}

void WirePathPieces::cutAll() const {
    std::vector<std::pair<const QString*, const QPainterPath*>> pending;
    for (const auto& entry : *paths_) {
        if (!cut_.contains(entry.first)) pending.emplace_back(&entry.first, &entry.second);
    }
    // The paths are only read; each result has its own slot.
    std::vector<std::vector<QRectF>> results(pending.size());
    parallelFor(pending.size(), [&](std::size_t i) { results[i] = cut(*pending[i].second); });
    for (std::size_t i = 0; i < pending.size(); ++i) cut_.emplace(*pending[i].first, std::move(results[i]));
}

}  // namespace veltrion
