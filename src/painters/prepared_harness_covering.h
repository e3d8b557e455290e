#pragma once

#include "models/harness_covering.h"
#include "painters/prepared_cable_body.h"

#include <QPainterPath>
#include <QRectF>

#include <vector>

class QPainter;

namespace veltrion {

// A harness covering drawn as a rounded band over the outer jacket, 6 beyond
// it at top and bottom, with a small pattern that tells the type apart.
struct PreparedHarnessCovering {
    QPainterPath outline;
    // One path per pattern element.
    std::vector<QPainterPath> detailPaths;
    QRectF bounds;
    // What dimension placement keeps clear of: the bounds alone.
    std::vector<QRectF> obstacleRects;
};

// The bands of the coverings that show on the jacket body, in the order of
// the coverings. Start and end are cut to the jacket body (0 .. the jacket
// body length in mm, mapped onto the jacket rectangle); a covering with
// nothing left, or whose band is degenerate, is left out.
std::vector<PreparedHarnessCovering> prepareHarnessCoverings(const std::vector<HarnessCovering>& coverings,
                                                             const PreparedOuterJacket& outerJacket,
                                                             double jacketBodyLengthMm);

// The pattern of a type spread evenly over the band: diamonds (braided
// sleeve, at most 6), rings (conduit, at most 12), slanted strokes (spiral
// wrap, at most 9) or double strokes (tape wrap, at most 6), as many as fit
// their spacing into the band less 12 at each end.
std::vector<QPainterPath> prepareDetailPaths(const QRectF& bounds, HarnessCoveringType type);

// Fill, outline and pattern of each covering in turn.
void paintPreparedHarnessCoverings(QPainter& canvas, const std::vector<PreparedHarnessCovering>& coverings);

}  // namespace veltrion
