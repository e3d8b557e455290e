#include "painters/wire_group_labels.h"

#include "rendering/drawing_part.h"

#include "rendering/drawing_paint.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

constexpr std::uint32_t geometryColor = 0xFF607D8B;
constexpr double bracketStrokeWidth = 1.5;
constexpr double referenceStrokeWidth = 1.2;
constexpr double groupMarkerRadius = 2.8;
constexpr double markerTickHalfLength = 3.8;
constexpr double markerAboveDrainLane = 8;
constexpr double markerBeyondStagger = 12;
constexpr int staggerGroups = 4;
constexpr double staggerStep = 6;
constexpr double staggerBase = 8;
constexpr double dashLength = 4;
constexpr double dashPeriod = 7;
constexpr double groupLabelBackgroundOpacity = 0.94;
constexpr QPointF labelTextInset(3, 2);

WireGroupDrainReferenceSide sideGeometry(const QRectF& labelBounds, double direction, CableSide side, double referenceY,
                                         double stagger, const PreparedWireGroupShield* shield) {
    const double x0 = direction >= 0 ? labelBounds.right() : labelBounds.left();
    const double y0 = labelBounds.center().y();
    const double x1 = x0 + stagger * direction;
    WireGroupDrainReferenceSide geometry;
    geometry.markerCenter = QPointF(x1 + markerBeyondStagger * direction, referenceY);
    if (shield != nullptr && shield->followsTwist) {
        if (const std::optional<QRectF> bounds = shield->boundsFor(side)) {
            geometry.shieldAnchor =
                QPointF(side == CableSide::a ? bounds->left() : bounds->right(), bounds->center().y());
        }
    }
    geometry.polyline = {QPointF(x0, y0), QPointF(x1, y0), QPointF(x1, referenceY), geometry.markerCenter};
    if (geometry.shieldAnchor) geometry.polyline.push_back(*geometry.shieldAnchor);
    return geometry;
}

void drawDrainReference(QPainter& canvas, const WireGroupDrainReferenceSide& side, const QPen& pen) {
    canvas.setPen(pen);
    canvas.drawLine(QLineF(side.polyline[0], side.polyline[1]));
    drawDashedPolyline(canvas, std::span<const QPointF>(side.polyline).subspan(1), pen);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawEllipse(side.markerCenter, groupMarkerRadius, groupMarkerRadius);
    canvas.drawLine(QLineF(side.markerCenter.x(), side.markerCenter.y() - markerTickHalfLength, side.markerCenter.x(),
                           side.markerCenter.y() + markerTickHalfLength));
}

void drawLabel(QPainter& canvas, const QRectF& rect, const DrawingTextLayout& text) {
    canvas.fillRect(rect, withOpacity(Qt::white, groupLabelBackgroundOpacity));
    text.paint(canvas, rect.topLeft() + labelTextInset);
}

}  // namespace

std::optional<WireGroupDrainReferenceGeometry> wireGroupDrainReferenceGeometry(const WireGroupVisualLayout& layout,
                                                                               const PreparedWireGroupShield* shield) {
    if (!layout.drainWireY || !layout.drainLabelRectA || !layout.drainLabelRectB) return std::nullopt;
    const double referenceY = *layout.drainWireY - markerAboveDrainLane;
    const double stagger = (layout.groupIndex % staggerGroups) * staggerStep + staggerBase;
    return WireGroupDrainReferenceGeometry{
        .left = sideGeometry(*layout.drainLabelRectA, -1, CableSide::a, referenceY, stagger, shield),
        .right = sideGeometry(*layout.drainLabelRectB, 1, CableSide::b, referenceY, stagger, shield),
    };
}

void drawDashedLine(QPainter& canvas, QPointF from, QPointF to, const QPen& paint) {
    const QPointF delta = to - from;
    const double length = std::hypot(delta.x(), delta.y());
    if (!(length > 0)) return;
    const QPointF unit = delta / length;
    canvas.setPen(paint);
    for (double t = 0; t < length; t += dashPeriod) {
        canvas.drawLine(QLineF(from + unit * t, from + unit * std::min(t + dashLength, length)));
    }
}

void drawDashedPolyline(QPainter& canvas, std::span<const QPointF> points, const QPen& paint) {
    for (std::size_t i = 1; i < points.size(); ++i) drawDashedLine(canvas, points[i - 1], points[i], paint);
}

void drawWireGroupGeometry(QPainter& canvas, const std::vector<WireGroupVisualLayout>& layouts,
                           const std::vector<PreparedWireGroupShield>& shields) {
    const QPen bracketPen = strokePen(argbColor(geometryColor), bracketStrokeWidth);
    const QPen referencePen = strokePen(argbColor(geometryColor), referenceStrokeWidth);
    for (const WireGroupVisualLayout& layout : layouts) {
        const QRectF& a = layout.bracketRectA;
        const QRectF& b = layout.bracketRectB;
        {
            // The brackets belong to the group, as its name does.
            const DrawingPartScope part(canvas, DrawingPartKind::label, QStringLiteral("group ") + layout.groupId);
            canvas.setPen(bracketPen);
            canvas.drawLine(QLineF(a.left(), a.top(), a.left(), a.bottom()));
            canvas.drawLine(QLineF(b.right(), b.top(), b.right(), b.bottom()));
            for (const double y : layout.memberYs) {
                canvas.drawLine(QLineF(a.left(), y, a.right(), y));
                canvas.drawLine(QLineF(b.left(), y, b.right(), y));
            }
        }

        const auto shield = std::find_if(shields.begin(), shields.end(),
                                         [&](const PreparedWireGroupShield& s) { return s.groupId == layout.groupId; });
        const std::optional<WireGroupDrainReferenceGeometry> reference =
            wireGroupDrainReferenceGeometry(layout, shield == shields.end() ? nullptr : &*shield);
        if (!reference) continue;
        const DrawingPartScope part(canvas, DrawingPartKind::label, QStringLiteral("drain of ") + layout.groupId);
        drawDrainReference(canvas, reference->left, referencePen);
        drawDrainReference(canvas, reference->right, referencePen);
    }
}

void drawWireGroupLabels(QPainter& canvas, const std::vector<WireGroupVisualLayout>& layouts) {
    for (const WireGroupVisualLayout& layout : layouts) {
        const DrawingTextLayout name = wireGroupNameLabelPainter(layout.nameText);
        {
            const DrawingPartScope part(canvas, DrawingPartKind::label, QStringLiteral("group ") + layout.groupId);
            drawLabel(canvas, layout.nameLabelRectA, name);
            drawLabel(canvas, layout.nameLabelRectB, name);
        }
        if (!layout.drainText) continue;
        const DrawingPartScope part(canvas, DrawingPartKind::label, QStringLiteral("drain of ") + layout.groupId);
        const DrawingTextLayout drain = wireGroupDrainLabelPainter(*layout.drainText);
        for (const std::optional<QRectF>& rect : {layout.drainLabelRectA, layout.drainLabelRectB}) {
            if (rect) drawLabel(canvas, *rect, drain);
        }
    }
}

}  // namespace veltrion
