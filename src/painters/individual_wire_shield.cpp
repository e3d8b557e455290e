/*
 * Cuts the last stretch out of a wire's path and paints it as foil, braid or both.
 * prepareIndividualWireShield decides whether there is anything to draw and fixes the stretch, its
 * ends and its bounds. drawIndividualWireShield asks individualWireShieldVisualLayers which layers
 * apply and strokes them from the bottom up along the prepared path. That path keeps the wire's
 * direction, so distance 0 on it is the start of the shield, where the fold bar goes.
 */
#include "painters/individual_wire_shield.h"

#include "models/wire_color.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "rendering/path_metrics.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

constexpr double maximumDrawnLength = 70;
// These half widths serve the bounds and must stay at least half the painted bands: 6.5 against 11
// / 2 = 5.5, and 4.5 against 8 / 2 = 4.
constexpr double pulledBackHalfWidth = 6.5;
constexpr double exposedHalfWidth = 4.5;
constexpr double strokeHalfWidthMargin = 2;
constexpr double shieldBoundsMargin = 1;
constexpr double pulledBackBandWidth = 11;
constexpr double exposedBandWidth = 8;
constexpr ArgbColor metallicLight = 0xFFE0E0E0;
constexpr ArgbColor metallicDark = 0xFF757575;
constexpr ArgbColor foilCentreLine = 0xFF78909C;
constexpr ArgbColor braidOverFoil = 0xFF455A64;
constexpr double braidOverFoilOpacity = 0.42;
constexpr ArgbColor braidAlone = 0xFF78909C;
constexpr double braidAloneOpacity = 0.7;
constexpr ArgbColor tickColor = 0xFFECEFF1;
constexpr double tickStart = 2;
constexpr double tickSpacing = 5;
constexpr double tickHalfWidthFactor = 0.48;
constexpr double tickSlant = 0.055;
constexpr ArgbColor foldColor = 0xFF455A64;
constexpr double foldHalfLength = 7.5;
constexpr double foldWidth = 4;

// The normal (-t.y, t.x) of the direction t, scaled to `length`.
QPointF scaledNormal(QPointF t, double length) {
    const QPointF n(-t.y(), t.x());
    // The lower limit of 0.001 avoids a division by zero; a zero direction gives a zero offset.
    // For t = (3, 4) and length 10 the result is (-8, 6).
    return n * (length / std::max(std::hypot(n.x(), n.y()), 0.001));
}

double shieldBandWidth(const PreparedIndividualWireShield& shield) {
    return shield.mode == IndividualWireShieldMode::pulledBack ? pulledBackBandWidth : exposedBandWidth;
}

QPainterPath crossTicks(const PathContour& contour, double width) {
    QPainterPath ticks;
    // Each stop adds two lines that lean opposite ways and cross on the path. A contour of 20 has
    // stops at 2, 7, 12 and 17; one of length 2 or less has none.
    for (double s = tickStart; s < contour.length(); s += tickSpacing) {
        const std::optional<PathTangent> at = contour.tangentAt(s);
        if (!at) continue;
        const QPointF p = at->position;
        const QPointF n = scaledNormal(at->vector, tickHalfWidthFactor * width);
        const QPointF g = tickSlant * at->vector;
        ticks.moveTo(p - n - g);
        ticks.lineTo(p + n + g);
        ticks.moveTo(p - n + g);
        ticks.lineTo(p + n - g);
    }
    return ticks;
}

}  // namespace

std::optional<PreparedIndividualWireShield> prepareIndividualWireShield(const IndividualWireShield& shield,
                                                                        CableSide side, const QString& wireId,
                                                                        const QPainterPath& wirePath,
                                                                        double strokeWidth) {
    const IndividualWireShieldEnd& end = side == CableSide::a ? shield.sideA() : shield.sideB();
    if (end.mode() == IndividualWireShieldMode::normal || !end.lengthMm()) return std::nullopt;
    const double lengthMm = *end.lengthMm();
    if (!std::isfinite(lengthMm) || !(lengthMm > 0)) return std::nullopt;

    const std::optional<PathContour> contour = firstPathContour(wirePath);
    if (!contour) return std::nullopt;
    const double pathLength = contour->length();
    // An entered length of 90 on a path of 120 draws 70, from 50 to 120. The prepared lengthMm
    // still holds 90.
    const double drawn = std::min({lengthMm, pathLength, maximumDrawnLength});
    // Catches a path whose contour has no length.
    if (!(drawn > 0)) return std::nullopt;

    const std::optional<QPointF> start = contour->positionAt(pathLength - drawn);
    const std::optional<QPointF> finish = contour->positionAt(pathLength);
    if (!start || !finish) return std::nullopt;
    QPainterPath path = contour->extract(pathLength - drawn, pathLength);

    const double minimumHalfWidth =
        end.mode() == IndividualWireShieldMode::pulledBack ? pulledBackHalfWidth : exposedHalfWidth;
    // A thick wire widens the bounds: a pulled-back shield on a stroke of 16 takes 16 / 2 + 2 = 10
    // instead of 6.5.
    const double halfWidth = std::max(strokeWidth / 2 + strokeHalfWidthMargin, minimumHalfWidth);
    // Must be worked out before the return below, which moves the path away.
    const QRectF bounds = inflatedRect(pathBounds(path), halfWidth + shieldBoundsMargin);
    return PreparedIndividualWireShield{
        .wireId = wireId,
        .side = side,
        .material = shield.material(),
        .mode = end.mode(),
        .lengthMm = lengthMm,
        .path = std::move(path),
        .startPoint = *start,
        .endPoint = *finish,
        .bounds = bounds,
    };
}

IndividualWireShieldVisualLayers individualWireShieldVisualLayers(const PreparedIndividualWireShield& shield) {
    using Material = IndividualWireShieldMaterial;
    // A combined material switches on both foil and braid; the fold depends on the mode alone.
    return {
        .foil = shield.material == Material::foil || shield.material == Material::foilAndBraid,
        .braid = shield.material == Material::braid || shield.material == Material::foilAndBraid,
        .fold = shield.mode == IndividualWireShieldMode::pulledBack,
    };
}

QLinearGradient createMetallicShader(const QRectF& rect) {
    return linearGradient(rect.topLeft(), rect.bottomRight(),
                          std::vector<QColor>{argbColor(metallicLight), argbColor(metallicDark),
                                              argbColor(metallicLight)});
}

void drawIndividualWireShield(QPainter& canvas, const PreparedIndividualWireShield& shield) {
    const IndividualWireShieldVisualLayers layers = individualWireShieldVisualLayers(shield);
    const double width = shieldBandWidth(shield);
    const PainterStateScope state(canvas);
    canvas.setBrush(Qt::NoBrush);
    if (layers.foil) {
        // The gradient is laid across the shield's bounds, in the same coordinates as the path, so
        // the sheen depends on where the stretch lies in that rectangle, not on its direction.
        canvas.strokePath(shield.path, strokePen(QBrush(createMetallicShader(shield.bounds)), {.width = width}));
        canvas.strokePath(shield.path, strokePen(argbColor(foilCentreLine), 1));
    }
    // Taken from the cut stretch, not the whole wire, so the distances for ticks and fold count
    // from the shield's start. Without a contour only the foil can be painted.
    const std::optional<PathContour> contour = firstPathContour(shield.path);
    if (layers.braid && contour) {
        // Fainter over foil, so that the metallic band still shows through.
        const QColor braid = layers.foil ? withOpacity(braidOverFoil, braidOverFoilOpacity)
                                         : withOpacity(braidAlone, braidAloneOpacity);
        canvas.strokePath(shield.path, strokePen(braid, width));
        canvas.strokePath(crossTicks(*contour, width), strokePen(argbColor(tickColor), 1));
    }
    if (layers.fold && contour) {
        const std::optional<PathTangent> at = contour->tangentAt(0);
        if (at) {
            // The bar reaches 7.5 to each side and its round caps add 2 more, so it stands out
            // past the 11 wide band of a pulled-back shield.
            const QPointF n = scaledNormal(at->vector, foldHalfLength);
            QPainterPath bar;
            bar.moveTo(at->position - n);
            bar.lineTo(at->position + n);
            canvas.strokePath(bar, strokePen(argbColor(foldColor), foldWidth, Qt::RoundCap));
        }
    }
}

}  // namespace veltrion
