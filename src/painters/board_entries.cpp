/*
 * Turns what is drawn into rectangles for the placement board and asks the board whether a
 * dimension may stand where it is proposed. Dimensions are asked about and entered under the
 * number dimensionOwner gives them, so that one already entered can be told from the others.
 * Slanted strokes are cut into small rectangles by enterSegment, to which enterStroke hands each
 * edge of a flattened path. The two sources answer region questions from geometry they hold
 * themselves: one from rectangles stored grown, the other from filled outlines.
 */
#include "painters/board_entries.h"

#include "rendering/drawing_rect.h"

#include <QHash>
#include <QPolygonF>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace veltrion {

namespace {

// Dimension lines and ticks are stroked 1 wide.
constexpr double dimensionHalfPen = 0.5;
// A slanted stroke is entered in pieces no longer than this.
constexpr double slantPiece = 8;

}  // namespace

// Hashes the text and the exact bits of both x positions; y is left out because it changes with
// the lane. Shifting either end sideways therefore gives another owner, while equal text and ends
// at two heights give the same one.
BoardOwner dimensionOwner(const LinearDimensionLayout& layout) {
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    const auto hash = static_cast<BoardOwner>(
        qHashMulti(0x2545F491U, layout.text, bits(layout.start.x()), bits(layout.end.x())));
    // Keeps 0 from ever being returned as a dimension's owner.
    return hash == 0 ? 1 : hash;
}

std::vector<PlacementBoard::Piece> dimensionPieces(const LinearDimensionLayout& layout, SceneLayer linesLayer,
                                                   SceneLayer labelLayer) {
    std::vector<PlacementBoard::Piece> pieces;
    pieces.push_back({linearDimensionLabelBounds(layout), BoardKind::dimensionLabel, labelLayer});
    for (const QRectF& rect : linearDimensionLineAndTickRects(layout, dimensionHalfPen)) {
        pieces.push_back({rect, BoardKind::dimensionLine, linesLayer});
    }
    for (const auto& [end, origin] : {std::pair{layout.start, layout.startExtensionOrigin},
                                      std::pair{layout.end, layout.endExtensionOrigin}}) {
        // An end without an origin has no extension line and adds no piece. With one, a line from
        // (10, 0) to (10, 40) becomes 9.5 to 10.5 across and -0.5 to 40.5 down.
        if (origin) {
            pieces.push_back(
                {inflatedRect(spannedRect(end, *origin), dimensionHalfPen), BoardKind::extensionLine, linesLayer});
        }
    }
    return pieces;
}

bool dimensionRefused(const PlacementBoard& board, const LinearDimensionLayout& layout, BoardKinds labelKeepsClearOf,
                      double grow, SceneLayer linesLayer, SceneLayer labelLayer) {
    const BoardOwner owner = dimensionOwner(layout);
    // An empty set skips this test, and `grow` then has no effect, as the tests below do not use
    // it.
    if (!labelKeepsClearOf.empty() && board.meets(linearDimensionLabelBounds(layout), labelKeepsClearOf, grow, owner)) {
        return true;
    }
    const std::vector<PlacementBoard::Piece> pieces = dimensionPieces(layout, linesLayer, labelLayer);
    // What a layer over the cable draws there would lie over the dimension's
    // lines as over its label.
    for (const PlacementBoard::Piece& piece : pieces) {
        // Asked without an owner, unlike the other tests here, and for every piece, extension
        // lines included.
        if (board.meets(piece.rect, BoardKind::note)) return true;
        // A leader or drain reference across a dimension's line or ticks
        // reads as part of the dimension.
        if (piece.kind == BoardKind::dimensionLine &&
            board.meets(piece.rect, {BoardKind::leader, BoardKind::reference}, 0, owner)) {
            return true;
        }
    }
    return board.hidesOrIsHidden(pieces, owner);
}

void enterDimension(PlacementBoard& board, const LinearDimensionLayout& layout, SceneLayer linesLayer,
                    SceneLayer labelLayer, BoardOwner owner) {
    board.enterDimension(layout, linesLayer, labelLayer, owner);
}

void enterDimensions(PlacementBoard& board, const std::vector<LinearDimensionLayout>& layouts, SceneLayer linesLayer,
                     SceneLayer labelLayer) {
    for (const LinearDimensionLayout& layout : layouts) {
        enterDimension(board, layout, linesLayer, labelLayer, dimensionOwner(layout));
    }
}

void enterSegment(PlacementBoard& board, QPointF a, QPointF b, double halfWidth, BoardKind kind, SceneLayer layer,
                  BoardOwner owner) {
    // Besides keeping such points off the board, this keeps the cast to int below from a length
    // that has no int value.
    if (!isFinitePoint(a) || !isFinitePoint(b)) return;
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    const bool alongAnAxis = d.x() == 0 || d.y() == 0;
    // From (0, 0) to (30, 40) the length is 50, and 50 / 8 rounds up to 7 pieces of about 7.1
    // each. A stroke of no length counts as along an axis and gives one piece.
    const int pieces = alongAnAxis ? 1 : std::max(1, static_cast<int>(std::ceil(length / slantPiece)));
    for (int i = 0; i < pieces; ++i) {
        const QPointF from = a + d * (static_cast<double>(i) / pieces);
        const QPointF to = a + d * (static_cast<double>(i + 1) / pieces);
        board.enter(kind, inflatedRect(spannedRect(from, to), halfWidth), layer, owner);
    }
}

void enterStroke(PlacementBoard& board, const QPainterPath& path, double halfWidth, BoardKind kind, SceneLayer layer,
                 BoardOwner owner) {
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        // Starts at the second point, so a subpath of a single point enters nothing, and no
        // segment joins one subpath to the next.
        for (qsizetype i = 1; i < polygon.size(); ++i) {
            enterSegment(board, polygon[i - 1], polygon[i], halfWidth, kind, layer, owner);
        }
    }
}

void enterRects(PlacementBoard& board, const std::vector<QRectF>& rects, BoardKind kind, SceneLayer layer,
                BoardOwner owner) {
    board.reserve(kind, rects.size());
    for (const QRectF& rect : rects) {
        if (!isEmptyRect(rect) && isFiniteRect(rect)) board.enter(kind, rect, layer, owner);
    }
}

void GrownObstaclesSource::forEachNear(const QRectF& region, const std::function<void(const QRectF&)>& visit) const {
    if (!obstacles_) return;
    // The stored rectangles are already grown, so each is shrunk back to its drawn size before it
    // is visited.
    obstacles_->forEachNear(inflatedRect(region, grown_), [&](const QRectF& rect) { visit(inflatedRect(rect, -grown_)); });
}

std::optional<QRectF> GrownObstaclesSource::firstOverlapping(const QRectF& region, double grow) const {
    if (!obstacles_) return std::nullopt;
    // A rectangle grown by `grow` meets the region where, grown by
    // `grown_`, it meets the region grown by the difference.
    const QRectF asked = inflatedRect(region, grow - grown_);
    // With `grown_` 4 and `grow` 1 the region shrinks by 3 on each side: one 10 wide is asked as 4
    // wide, but one 5 wide would be -1 wide. Such a region cannot be asked about, so the obstacles
    // are walked instead.
    if (asked.width() > 0 && asked.height() > 0) {
        const std::optional<QRectF> met = obstacles_->firstOverlapping(asked);
        if (!met) return std::nullopt;
        return inflatedRect(*met, grow - grown_);
    }
    std::optional<QRectF> found;
    obstacles_->forEachNear(inflatedRect(region, grown_), [&](const QRectF& rect) {
        const QRectF met = inflatedRect(rect, grow - grown_);
        // The walk cannot be stopped from here, so later matches are passed over to keep the
        // first.
        if (!found && rectsOverlap(region, met)) found = met;
    });
    return found;
}

OutlinesSource::OutlinesSource(std::vector<QPainterPath> outlines) : outlines_(std::move(outlines)) {
    bounds_.reserve(outlines_.size());
    // Entry i is the bounding rectangle of outline i; firstOverlapping relies on the two lists
    // staying in step.
    for (const QPainterPath& outline : outlines_) bounds_.push_back(outline.boundingRect());
}

void OutlinesSource::forEachNear(const QRectF& region, const std::function<void(const QRectF&)>& visit) const {
    for (const QRectF& bounds : bounds_) {
        // QRectF::intersects counts neither a shared edge nor a rectangle without width or height,
        // such as the bounds of a straight line, so touching is asked as well.
        if (bounds.intersects(region) || rectsTouch(bounds, region)) visit(bounds);
    }
}

std::optional<QRectF> OutlinesSource::firstOverlapping(const QRectF& region, double grow) const {
    const QRectF asked = inflatedRect(region, grow);
    for (std::size_t i = 0; i < outlines_.size(); ++i) {
        // The test uses the shape itself, but the answer is its whole bounding rectangle, grown,
        // which can cover more than the shape does.
        if (outlines_[i].intersects(asked)) return inflatedRect(bounds_[i], grow);
    }
    return std::nullopt;
}

}  // namespace veltrion
