#pragma once

#include "painters/twisted_group_geometry.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace veltrion {

class CurveLengthMemo;

// The region a twisted group occupies on one side of the cable body, and
// how drawing units along its twist relate to millimetres along the real
// breakout (visualBreakoutLength / breakoutLengthMm): group shields and
// group heat shrinks follow the twist with it.
struct PreparedWireGroupEnvelope {
    QPointF twistStart;
    QPointF twistEnd;
    // Horizontal extent of the group's straight breakout path, > 0.
    double visualBreakoutLength = 0;
    // The shortest breakout of the members on this side in mm, > 0.
    double breakoutLengthMm = 0;
    // The members' conductor paths between the x of twistStart and of
    // twistEnd, each grown by half its stroke width, united; not empty.
    QRectF bounds;

    friend bool operator==(const PreparedWireGroupEnvelope&, const PreparedWireGroupEnvelope&) = default;
};

// None when a length is not finite and positive, a member lacks its path,
// its stroke width or a piece between the two x positions, a stroke width
// is not positive, or there are no members.
std::optional<PreparedWireGroupEnvelope> prepareWireGroupEnvelope(const std::vector<QString>& memberIds,
                                                                  const WirePathMap& conductorPathsByWireId,
                                                                  const WireValueMap& strokeWidthsByWireId,
                                                                  QPointF twistEnd, QPointF twistStart,
                                                                  double visualBreakoutLength, double breakoutLengthMm);

// The piece of the path's first contour between the two x positions (in
// either order), beginning with a move. The contour is expected to run
// one way in x; an x beyond its ends gives the nearer end. None for a path
// without a contour of positive length.
// With a memo, curves measured before are not measured again.
std::optional<QPainterPath> pathBetweenX(const QPainterPath& path, double x1, double x2,
                                         CurveLengthMemo* memo = nullptr);

}  // namespace veltrion
