#pragma once

#include "painters/dimension_placement.h"
#include "painters/linear_dimension.h"
#include "painters/placement_board.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace veltrion {

// What the things of the cable drawing put on the placement board, made
// from the same geometry they are drawn from.

// A dimension's own: its text and position along the drawing, not the lane
// it is placed in, so every candidate of one dimension is the same owner.
BoardOwner dimensionOwner(const LinearDimensionLayout& layout);

// What a dimension draws: its label on its plate (in `labelLayer`), its
// line and ticks and its extension lines (in `linesLayer`), each with the
// reach of its stroke.
std::vector<PlacementBoard::Piece> dimensionPieces(const LinearDimensionLayout& layout,
                                                   SceneLayer linesLayer = SceneLayer::dimensionLines,
                                                   SceneLayer labelLayer = SceneLayer::dimensionLabels);

// Whether the board refuses a dimension where it stands: its label, grown
// by `grow`, meets one of `labelKeepsClearOf`, a piece of it lies under
// what a layer over the cable draws, its line or ticks meet a leader or a
// drain reference, or it would hide a text or have its own hidden (see
// PlacementBoard::hidesOrIsHidden).
bool dimensionRefused(const PlacementBoard& board, const LinearDimensionLayout& layout, BoardKinds labelKeepsClearOf,
                      double grow, SceneLayer linesLayer = SceneLayer::dimensionLines,
                      SceneLayer labelLayer = SceneLayer::dimensionLabels);

// A dimension on the board: its lines in `linesLayer`, its label in
// `labelLayer`.
void enterDimension(PlacementBoard& board, const LinearDimensionLayout& layout, SceneLayer linesLayer,
                    SceneLayer labelLayer, BoardOwner owner);
void enterDimensions(PlacementBoard& board, const std::vector<LinearDimensionLayout>& layouts, SceneLayer linesLayer,
                     SceneLayer labelLayer);

// A straight stroke from `a` to `b`, `halfWidth` either side of it: one
// rectangle along an axis, short pieces along a slant (a slanted line does
// not claim the whole rectangle it spans).
void enterSegment(PlacementBoard& board, QPointF a, QPointF b, double halfWidth, BoardKind kind, SceneLayer layer,
                  BoardOwner owner);
// Every line and curve of a path stroked `halfWidth` either side, in short
// pieces.
void enterStroke(PlacementBoard& board, const QPainterPath& path, double halfWidth, BoardKind kind, SceneLayer layer,
                 BoardOwner owner);
// Each rectangle that is not empty.
void enterRects(PlacementBoard& board, const std::vector<QRectF>& rects, BoardKind kind, SceneLayer layer,
                BoardOwner owner);

// The rectangles of obstacles that a dimension placement holds grown by
// `grown` (the wire pieces), asked as they are drawn: a question that
// grows them by as much asks the obstacles as they are held, stopping at
// the first one met.
class GrownObstaclesSource : public BoardSource {
public:
    GrownObstaclesSource(std::shared_ptr<const DeferredDimensionObstacles> obstacles, double grown)
        : obstacles_(std::move(obstacles)), grown_(grown) {}
    void forEachNear(const QRectF& region, const std::function<void(const QRectF&)>& visit) const override;
    std::optional<QRectF> firstOverlapping(const QRectF& region, double grow) const override;

private:
    std::shared_ptr<const DeferredDimensionObstacles> obstacles_;
    double grown_;
};

// Outlines as drawn, each a filled shape: a region meets one where its
// rectangle, grown, takes in part of the shape, as QPainterPath::intersects
// tells.
class OutlinesSource : public BoardSource {
public:
    explicit OutlinesSource(std::vector<QPainterPath> outlines);
    void forEachNear(const QRectF& region, const std::function<void(const QRectF&)>& visit) const override;
    std::optional<QRectF> firstOverlapping(const QRectF& region, double grow) const override;
    const std::vector<QPainterPath>& outlines() const { return outlines_; }

private:
    std::vector<QPainterPath> outlines_;
    std::vector<QRectF> bounds_;
};

}  // namespace veltrion
