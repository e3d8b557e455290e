#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/jacket_window.h"
#include "models/wire_color.h"
#include "painters/prepared_cable_body.h"

#include <QBrush>
#include <QLinearGradient>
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

// The gradient of a jacket of two or more colours: the colours evenly spread
// from the middle of the left edge to the middle of the right edge of the
// filled body (relative to its bounds), clamped; none for one colour.
std::optional<QLinearGradient> outerJacketGradient(const WireColor& color);

// The fill of a jacket-like body: the gradient laid over body.outerRect, or
// the colour's one value. The inner jacket and internal elements use it with
// a body of their own.
QBrush outerJacketFillPaint(const PreparedOuterJacket& body, const WireColor& color);

void drawOuterJacket(QPainter& canvas, const PreparedOuterJacket& outerJacket, const WireColor& jacketColor);

// The jacket with the windows cut out of it, so that what was painted under
// them shows through.
void drawOuterJacketWithCutouts(QPainter& canvas, const PreparedOuterJacket& outerJacket, const WireColor& jacketColor,
                                const std::vector<PreparedJacketWindow>& windows);

// What a window shows of a cable with neither overall shield nor inner
// jacket; nothing for a window too narrow for it.
void drawNeutralCableInterior(QPainter& canvas, const QRectF& rect);

}  // namespace veltrion
