/*
 * Paints what lies inside a cable's body: the overall shield's foil and braid, the inner jacket,
 * and fillers or strength members. The jacket and the elements go through two steps: a prepare
 * function turns the model into rectangles and colours, and a draw function paints those without
 * looking at the model again. Their fills share the outer jacket's paint by way of fillBody, while
 * the braid goes through drawMesh. Changes to pen, brush and clip are made inside a state scope.
 */
#include "painters/shield_material.h"

#include "painters/individual_wire_shield.h"
#include "painters/outer_jacket.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/soft_shadow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace veltrion {

namespace {

constexpr double materialRadius = 8;
constexpr double shadowElevation = 3;
constexpr ArgbColor foilOutline = 0xFFB0BEC5;
constexpr double foilOutlineWidth = 1.5;
constexpr ArgbColor meshColor = 0xFF424242;
constexpr ArgbColor strengthMemberColor = 0xFF455A64;

constexpr double innerJacketInset = 12;
constexpr double elementInset = 18;
constexpr double elementHeight = 10;
constexpr double elementRadius = 5;
constexpr double elementMaximumPitch = 18;

QPainterPath roundedPath(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A body of its own for the jacket fill, so that a two-colour gradient
// spans exactly this shape.
PreparedOuterJacket fillBody(const RoundedRect& shape) {
    return PreparedOuterJacket{.roundedRect = shape.rect, .roundedRectRadius = shape.radius, .outerRect = shape.rect};
}

}  // namespace

OverallShieldBraidOverlayStyle OverallShieldBraidOverlayStyle::forType(OverallShieldType type) {
    if (type == OverallShieldType::foilAndBraid) return {.spacing = 12, .opacity = 0.32};
    return {.spacing = 8, .opacity = 0.25};
}

void drawOverallShieldMaterial(QPainter& canvas, const QRectF& rect, const PreparedOverallShield& shield,
                               OverallShieldMaterialOptions options) {
    if (isEmptyRect(rect)) return;
    if (options.drawShadow) {
        QPainterPath shadowPath;
        shadowPath.addRect(rect);
        drawSoftShadow(canvas, shadowPath, materialShadowColor(), shadowElevation);
    }
    const QPainterPath rr = roundedPath(rect, materialRadius);
    const std::vector<OverallShieldVisualLayer>& layers = shield.visualLayers();
    const PainterStateScope state(canvas);
    for (const OverallShieldVisualLayer layer : layers) {
        if (layer == OverallShieldVisualLayer::foil) {
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(createMetallicShader(rect));
            canvas.drawPath(rr);
            canvas.setPen(strokePen(argbColor(foilOutline), foilOutlineWidth));
            canvas.setBrush(Qt::NoBrush);
            canvas.drawPath(rr);
            continue;
        }
        // Foil has left the loop body above, so a single layer here is braid alone.
        if (layers.size() == 1) {
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(createMetallicShader(shield.shieldRect()));
            canvas.drawPath(rr);
        }
        const OverallShieldBraidOverlayStyle style = OverallShieldBraidOverlayStyle::forType(shield.type());
        const PainterStateScope clipState(canvas);
        canvas.setClipPath(rr, Qt::IntersectClip);
        drawMesh(canvas, rect, style.opacity, style.spacing);
    }
}

void drawMesh(QPainter& canvas, const QRectF& rect, double opacity, double spacing) {
    // A spacing of zero would keep the loop below from ending; the negated test turns away NaN
    // too.
    if (isEmptyRect(rect) || !(spacing > 0)) return;
    const PainterStateScope state(canvas);
    canvas.setClipPath(roundedPath(rect, materialRadius), Qt::IntersectClip);
    canvas.setPen(strokePen(withOpacity(meshColor, opacity), 1));
    canvas.setBrush(Qt::NoBrush);
    const double h = rect.height();
    // Each x on the top edge starts one line to x + h and one to x - h at the bottom, so the range
    // runs h past both sides to fill the corners. A rectangle from 0 to 100, 20 high, with spacing
    // 8 takes x from -20 to 116.
    for (double x = rect.left() - h; x < rect.right() + h; x += spacing) {
        canvas.drawLine(QPointF(x, rect.top()), QPointF(x + h, rect.bottom()));
        canvas.drawLine(QPointF(x, rect.top()), QPointF(x - h, rect.bottom()));
    }
}

// The rectangle is worked out even for a disabled jacket; drawInnerJacket tests the flag. An outer
// rectangle of 200 by 60 gives 176 by 36.
PreparedInnerJacket prepareInnerJacket(const InnerJacket& innerJacket, const PreparedOuterJacket& outerJacket) {
    return {.enabled = innerJacket.enabled,
            .rect = inflatedRect(outerJacket.outerRect, -innerJacketInset),
            .color = innerJacket.color};
}

RoundedRect innerJacketCapsule(const PreparedInnerJacket& innerJacket, const QRectF& clip) {
    QRectF body = innerJacket.rect;
    // Edges that merely touch count as apart, as nothing of the body would show.
    const bool apart = clip.right() <= body.left() || body.right() <= clip.left() || clip.bottom() <= body.top() ||
                       body.bottom() <= clip.top();
    if (apart) body = QRectF(QPointF(clip.left(), body.top()), QPointF(clip.right(), body.bottom()));
    // Half the shorter side rounds the ends fully: 176 by 36 gets a radius of 18.
    return RoundedRect{body, std::min(body.width(), body.height()) / 2};
}

void drawInnerJacket(QPainter& canvas, const PreparedInnerJacket& innerJacket, const QRectF& clip) {
    if (!innerJacket.enabled || isEmptyRect(clip)) return;
    const RoundedRect capsule = innerJacketCapsule(innerJacket, clip);

    const PainterStateScope state(canvas);
    canvas.setClipRect(clip, Qt::IntersectClip);
    canvas.setPen(Qt::NoPen);
    // The gradient spans the whole capsule, not the clip, so clips that overlap the jacket show
    // slices of one shading.
    canvas.setBrush(outerJacketFillPaint(fillBody(capsule), innerJacket.color));
    canvas.drawPath(capsule.toPath());
}

std::vector<PreparedCableInternalElement> prepareCableInternalElements(
    const std::vector<std::shared_ptr<CableInternalElement>>& elements, const PreparedOuterJacket& outerJacket) {
    const QRectF r = outerJacket.outerRect;
    const auto n = static_cast<double>(elements.size());
    if (elements.empty() || isEmptyRect(r)) return {};
    // `free` is the room for bar centres: the height less 18 at both edges and one bar height. A
    // jacket 80 high leaves 34, so three bars stand 17 apart and the outer ones end 18 from the
    // edges. Five get 8.5 and overlap; at a height of 46 or less the pitch is 0 and the bars
    // coincide.
    const double free = std::max(0.0, r.height() - 2 * elementInset - elementHeight);
    // A single element has no neighbour, and n - 1 would make the divisor zero.
    const double pitch = elements.size() == 1 ? 0.0 : std::min(elementMaximumPitch, free / (n - 1));
    const double firstY = r.center().y() - pitch * (n - 1) / 2;

    std::vector<PreparedCableInternalElement> prepared;
    prepared.reserve(elements.size());
    // The list order becomes top to bottom, and none of the pointers may be null.
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const double y = firstY + static_cast<double>(i) * pitch;
        const QRectF rect(QPointF(r.left() + elementInset, y - elementHeight / 2),
                          QPointF(r.right() - elementInset, y + elementHeight / 2));
        prepared.push_back({.type = elements[i]->type,
                            .color = elements[i]->color,
                            .roundedRect = RoundedRect{rect, elementRadius},
                            .rect = rect});
    }
    return prepared;
}

void drawCableInternalElements(QPainter& canvas, const std::vector<PreparedCableInternalElement>& elements) {
    const PainterStateScope state(canvas);
    for (const PreparedCableInternalElement& element : elements) {
        // Reset for each bar, because a strength member leaves its line pen set.
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(outerJacketFillPaint(fillBody(element.roundedRect), element.color));
        canvas.drawPath(element.roundedRect.toPath());
        if (element.type != CableInternalElementType::strengthMember) continue;
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(strokePen(argbColor(strengthMemberColor), 1.5));
        // The stroke of 1.5 reaches 0.75 out from its path, so an inset of 1 keeps it inside the
        // bar.
        const RoundedRect outline{inflatedRect(element.roundedRect.rect, -1), element.roundedRect.radius};
        canvas.drawPath(outline.toPath());
        canvas.setPen(strokePen(argbColor(strengthMemberColor), 1));
        // The line stops 5 short of both ends, where the rounding of the bar begins.
        const double cy = element.rect.center().y();
        canvas.drawLine(QPointF(element.rect.left() + 5, cy), QPointF(element.rect.right() - 5, cy));
    }
}

}  // namespace veltrion
