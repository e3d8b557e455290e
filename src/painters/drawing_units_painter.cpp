/*
 * Paints a layer and then one line of text below its right end. The constructor fixes the text
 * layout and both rectangles, and the paint methods only read them. The bounds include the text,
 * so fitting the drawing into a view leaves room for it.
 */
#include "painters/drawing_units_painter.h"

#include "painters/production_viewport_transform.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_part.h"
#include "rendering/drawing_rect.h"

#include <QPainter>

namespace veltrion {
namespace {

DrawingTextStyle unitsTextStyle() {
    DrawingTextStyle style;
    style.color = argbColor(0xFF455A64);
    style.size = 12;
    return style;
}

}  // namespace

// Members are initialised in the order they are declared, so textPainter_ must read text_, as the
// parameter has been moved from by then.
DrawingUnitsPainter::DrawingUnitsPainter(std::shared_ptr<const ProductionDrawingPainter> inner, QString text)
    : inner_(std::move(inner)), text_(std::move(text)), textPainter_(text_, unitsTextStyle()) {
    Q_ASSERT(inner_);
    const QRectF innerBounds = inner_->productionVisualBounds();
    // For inner bounds from (0, 0) to (200, 100) and text 150 by 14, the label starts at (50, 108)
    // and the union is 200 by 122. Text wider than the inner layer extends the bounds to the left.
    labelBounds_ = QRectF(QPointF(innerBounds.right() - textPainter_.width(), innerBounds.bottom() + kGap),
                          textPainter_.size());
    bounds_ = rectUnion(innerBounds, labelBounds_);
}

QRectF DrawingUnitsPainter::labelBounds() const { return labelBounds_; }

void DrawingUnitsPainter::paint(QPainter& canvas, QSizeF size) const {
    paintFittedProduction(*this, canvas, size, productionVisualBounds(), kMaximumScale, kPadding);
}

bool DrawingUnitsPainter::shouldRepaint(const ProductionDrawingPainter& previous) const {
    const auto* old = dynamic_cast<const DrawingUnitsPainter*>(&previous);
    // The inner layer is compared by pointer, so one built anew counts as a change even when it
    // would paint the same.
    return !old || old->inner_ != inner_ || old->text_ != text_;
}

void DrawingUnitsPainter::paintProductionLogical(QPainter& canvas) const {
    inner_->paintProductionLogical(canvas);
    const DrawingPartScope part(canvas, DrawingPartKind::label, QStringLiteral("units note"));
    const PainterStateScope state(canvas);
    prepareDrawingPainter(canvas);
    textPainter_.paint(canvas, labelBounds_.topLeft());
}

QRectF DrawingUnitsPainter::productionVisualBounds() const { return bounds_; }

QSizeF DrawingUnitsPainter::productionLogicalSize() const { return bounds_.size(); }

}  // namespace veltrion
