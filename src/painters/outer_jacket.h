#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/jacket_window.h"
#include "models/wire_color.h"
#include "painters/prepared_cable_body.h"

#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

namespace veltrion {

class JacketExposure;

// The drawn removal zone of the jacket at one cable end: 50 wide, directly
// outside the jacket end, as high as the jacket, whatever the removed length.
struct PreparedJacketCutout {
    static constexpr double width = 50;

    CableSide side = CableSide::a;
    QRectF rect;
    double lengthMm = 0;

    friend bool operator==(const PreparedJacketCutout&, const PreparedJacketCutout&) = default;
};

struct PreparedJacketCutouts {
    // At most one per side, side A first.
    std::vector<PreparedJacketCutout> cutouts;
    // The jacket's outerRect, kept for the users of the cut-outs.
    QRectF jacketRect;

    std::optional<PreparedJacketCutout> cutoutFor(CableSide side) const;

    friend bool operator==(const PreparedJacketCutouts&, const PreparedJacketCutouts&) = default;
};

// A drawn jacket window: its stretch of the jacket body mapped onto the
// jacket rectangle over the full jacket height.
struct PreparedJacketWindow {
    // 1-based among the drawn windows, in drawing order.
    int number = 0;
    double startOffsetMm = 0;
    double lengthMm = 0;
    QRectF rect;

    friend bool operator==(const PreparedJacketWindow&, const PreparedJacketWindow&) = default;
};

PreparedJacketCutouts prepareJacketCutouts(const PreparedOuterJacket& outerJacket, const JacketExposure& exposureA,
                                           const JacketExposure& exposureB, double rawCableLengthMm);

// The windows that can be drawn, in the order of compareJacketWindows.
// Windows with a blank or repeated ID, a start or length out of range, or an
// overlap with another valid window are left out (the design checks report
// them); windows that merely touch are both drawn.
std::vector<PreparedJacketWindow> prepareJacketWindows(const QRectF& jacketRect,
                                                       const std::vector<JacketWindow>& windows,
                                                       double jacketBodyLengthMm);

}  // namespace veltrion
