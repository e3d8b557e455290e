#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/electrical_splice.h"
#include "models/wire.h"
#include "painters/connector_entry_paths.h"
#include "utils/ordered_map.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace veltrion {

class PathContour;

// The wire paths (WirePathMap: the first contour of each begins at the
// cable body and runs outwards) of both cable ends; a side may be missing.
using WirePathsBySide = InsertionOrderedMap<CableSide, WirePathMap>;

// Where each joined wire end meets its splice, in the splice's connection
// order.
using SpliceAnchorMap = InsertionOrderedMap<SpliceConnection, QPointF>;

// A splice's reference written beside its circle.
struct PreparedSpliceReferenceLabel {
    // The trimmed reference.
    QString text;
    // The top-left corner at which the text is painted.
    QPointF origin;
    // The laid-out text's rectangle.
    QRectF rect;

    friend bool operator==(const PreparedSpliceReferenceLabel&, const PreparedSpliceReferenceLabel&) = default;
};

// A drawn splice: a filled circle of diameter 8 beside the cable body on
// the side of its wire ends.
class PreparedElectricalSplice {
public:
    static constexpr double diameter = 8;

    // Builds the circle around `center`; bounds and obstacles are those of
    // the bare circle.
    PreparedElectricalSplice(QString spliceId, QString reference, CableSide side, QPointF center,
                             SpliceAnchorMap anchorsByConnection);

    const QString& spliceId() const { return spliceId_; }
    // As stored: not trimmed, may be blank.
    const QString& reference() const { return reference_; }
    CableSide side() const { return side_; }
    QPointF center() const { return center_; }
    // The points of the wire paths where the splice was placed, kept even
    // when the centre was moved clear of another splice.
    const SpliceAnchorMap& anchorsByConnection() const { return anchorsByConnection_; }
    const QPainterPath& circlePath() const { return circlePath_; }
    // The circle's bounds, with the label's rectangle when there is one.
    const QRectF& bounds() const { return bounds_; }
    // The circle's bounds grown by 1; with a label, then its rectangle grown
    // by 2.
    const std::vector<QRectF>& obstacleRects() const { return obstacleRects_; }
    const std::optional<PreparedSpliceReferenceLabel>& referenceLabel() const { return referenceLabel_; }

    // The same splice with this label, or with none; bounds and obstacles
    // are derived afresh from the circle and the label.
    PreparedElectricalSplice copyWithReferenceLabel(std::optional<PreparedSpliceReferenceLabel> label) const;

    friend bool operator==(const PreparedElectricalSplice&, const PreparedElectricalSplice&) = default;

private:
    QString spliceId_;
    QString reference_;
    CableSide side_;
    QPointF center_;
    SpliceAnchorMap anchorsByConnection_;
    QPainterPath circlePath_;
    QRectF bounds_;
    std::vector<QRectF> obstacleRects_;
    std::optional<PreparedSpliceReferenceLabel> referenceLabel_;
};

// What became of one splice of the project: drawn or skipped.
class ElectricalSplicePreparationResult {
public:
    static ElectricalSplicePreparationResult skipped(QString spliceId);
    static ElectricalSplicePreparationResult renderable(PreparedElectricalSplice prepared);

    const QString& spliceId() const { return spliceId_; }
    const std::optional<PreparedElectricalSplice>& prepared() const { return prepared_; }

    friend bool operator==(const ElectricalSplicePreparationResult&,
                           const ElectricalSplicePreparationResult&) = default;

private:
    ElectricalSplicePreparationResult(QString spliceId, std::optional<PreparedElectricalSplice> prepared)
        : spliceId_(std::move(spliceId)), prepared_(std::move(prepared)) {}

    QString spliceId_;
    std::optional<PreparedElectricalSplice> prepared_;
};

// A splice chosen for drawing, placed on its wire paths before the splices
// of its side are moved clear of one another.
struct PreparedCandidate {
    ElectricalSplice splice;
    CableSide side;
    QPointF center;
    SpliceAnchorMap anchors;
};

// The wires the connector of one side holds in a cavity: a set of their
// ids, or the housing's route anchors as they are (keyed by those wires,
// so that the thousands of a large cable are not hashed into a set first);
// none by default. Refers to what it is made from, which must outlive it.
class WiresInCavities {
public:
    WiresInCavities() = default;
    WiresInCavities(const QSet<QString>& wireIds) : wireIds_(&wireIds) {}
    WiresInCavities(const InsertionOrderedMap<QString, QPointF>& anchorsByRouteId)
        : anchorsByRouteId_(&anchorsByRouteId) {}

    bool contains(const QString& wireId) const {
        if (wireIds_) return wireIds_->contains(wireId);
        return anchorsByRouteId_ && anchorsByRouteId_->contains(wireId);
    }

private:
    const QSet<QString>* wireIds_ = nullptr;
    const InsertionOrderedMap<QString, QPointF>* anchorsByRouteId_ = nullptr;
};

// Chooses, places and de-collides the splices of both sides. `bodySpan`'s
// left and right edges are where the wires leave the cable body on side A
// and side B; `occupiedA` and `occupiedB` are the wires the connector of
// that side holds in a cavity. One result per splice, in the splices'
// order. Raises nothing: a splice that cannot be drawn is skipped.
std::vector<ElectricalSplicePreparationResult> prepareElectricalSplices(
    const QRectF& bodySpan, const WirePathsBySide& wirePathsBySide, const WiresInCavities& occupiedA,
    const WiresInCavities& occupiedB, const std::vector<ElectricalSplice>& splices,
    const std::vector<std::shared_ptr<Wire>>& wires);

// Fills the circle.
void drawPreparedElectricalSplice(QPainter& canvas, const PreparedElectricalSplice& splice);

// The steps of the preparation, exposed for their tests.

// Places one splice on the paths of its side: outwards of the seam by
// clamp(0.55 x smallest reach, 4, smallest reach - 4), centred between the
// highest and lowest anchor. None when a path is missing or degenerate or
// the smallest reach is 8 or less.
std::optional<PreparedCandidate> prepareCandidate(const QRectF& bodySpan, const WirePathMap& wirePaths,
                                                              CableSide side, const ElectricalSplice& splice);

// The sample among 97 evenly spaced ones whose x is nearest `x`; the
// earlier sample wins a tie.
std::optional<QPointF> closestPositionAtX(const PathContour& contour, double x);

// The desired centre moved down or up in steps of 10 (0, +10, -10, ...,
// +640) until its 10 x 10 square overlaps no obstacle; the desired centre
// when none of the 128 tries is free.
QPointF nonCollidingCenter(QPointF desiredCenter, const std::vector<QRectF>& obstacles);

}  // namespace veltrion
