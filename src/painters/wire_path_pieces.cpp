#include "painters/wire_path_pieces.h"

#include "rendering/path_metrics.h"

namespace veltrion {

const std::vector<QRectF>& WirePathPieces::boundsOf(const QString& wireId) const {
    const auto found = cut_.constFind(wireId);
    if (found != cut_.constEnd()) return *found;
    std::vector<QRectF> bounds;
    if (const QPainterPath* path = paths_->find(wireId)) {
        for (const PathContour& contour : pathContours(*path)) {
            const std::vector<QRectF> pieces = contour.pieceBounds(pieceLength);
            bounds.insert(bounds.end(), pieces.begin(), pieces.end());
        }
    }
    return *cut_.insert(wireId, std::move(bounds));
}

}  // namespace veltrion
