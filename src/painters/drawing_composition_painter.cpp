/*
 * Puts a cable drawing and its title block on one sheet and paints both. The first request for the
 * layout asks the wrapped painter for its bounds, pads them to a minimum size, hangs the title
 * block below and grows the result to the shape of the view. The layout is then kept, and painting
 * and bounds queries read that same result. Painting runs the wrapped drawing first and the title
 * block after it.
 */
#include "painters/drawing_composition_painter.h"

#include "painters/editor_title_block_painter.h"
#include "painters/production_viewport_transform.h"
#include "rendering/drawing_part.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

// False for NaN and infinities as well as for zero and negative values.
bool positiveFinite(double value) { return std::isfinite(value) && value > 0; }

}  // namespace

QRectF expandedDrawingArea(const QRectF& sheet, QSizeF viewportSize) {
    const double padding = 2 * DrawingCompositionPainter::kPadding;
    const double vw = viewportSize.width();
    const double vh = viewportSize.height();
    // A view of 24 or less in either direction has nothing left after padding, so the sheet comes
    // back as it is, which also keeps the division below away from zero.
    if (!positiveFinite(vw) || !positiveFinite(vh) || !(vw - padding > 0) || !(vh - padding > 0)) return sheet;
    const double aspect = (vw - padding) / (vh - padding);
    if (!positiveFinite(aspect)) return sheet;
    // A view of 1224 by 624 leaves 1200 by 600, aspect 2. A sheet of 1064 by 600 needs max(600,
    // 532, 400) = 600 in height and so grows to 1200 by 600.
    const double height = std::max({sheet.height(), sheet.width() / aspect,
                                    (vh - padding) / DrawingCompositionPainter::kMaximumScale});
    // The maximum keeps rounding in the division and multiplication from making the result
    // narrower than the sheet.
    const double width = std::max(sheet.width(), aspect * height);
    if (!positiveFinite(width) || !positiveFinite(height)) return sheet;
    QRectF grown(0, 0, width, height);
    grown.moveCenter(sheet.center());
    return grown;
}

DrawingCompositionLayout DrawingCompositionLayout::resolve(const QRectF& engineeringBounds, bool identityShown,
                                                           const TitleBlockLayoutMetrics& metrics,
                                                           QSizeF viewportSize) {
    // Small drawings get blank room on both sides: bounds of 800 by 200 become 1000 by 360 about
    // the same centre.
    QRectF drawing(0, 0, std::max(engineeringBounds.width(), kMinimumDrawingWidth),
                   std::max(engineeringBounds.height(), kMinimumDrawingHeight));
    drawing.moveCenter(engineeringBounds.center());

    // The clamp needs minimumWidth to be no greater than maximumWidth; the block's height follows
    // from the clamped width.
    const double width = std::clamp(drawing.width() * metrics.widthFactor, metrics.minimumWidth, metrics.maximumWidth);
    const double fieldHeight = width / metrics.aspectRatio;
    // The identity band keeps its proportion to the field area of the PDF sheet.
    const double bandHeight =
        identityShown ? metrics.pdfIdentityBandHeightMm * fieldHeight / metrics.pdfFieldHeightMm : 0;
    const double height = fieldHeight + bandHeight;

    DrawingCompositionLayout layout;
    layout.titleBlockRect = QRectF(drawing.right() - width, drawing.bottom() + kMargin, width, height);
    const QRectF sheet(QPointF(drawing.left() - kMargin, drawing.top() - kMargin),
                       QPointF(drawing.right() + kMargin, drawing.bottom() + kMargin + height + kMargin));
    layout.drawingArea = expandedDrawingArea(sheet, viewportSize);
    // Growing moves the sheet's corner, so the block is placed again from the new one. In both
    // cases its right and bottom edges lie kMargin inside the sheet.
    if (layout.drawingArea != sheet)
        layout.titleBlockRect = QRectF(layout.drawingArea.right() - kMargin - width,
                                       layout.drawingArea.bottom() - kMargin - height, width, height);
    return layout;
}

DrawingCompositionPainter::DrawingCompositionPainter(std::shared_ptr<const ProductionDrawingPainter> drawing,
                                                     TitleBlockContent content, TitleBlockSize titleBlockSize,
                                                     CompanyIdentity companyIdentity,
                                                     std::shared_ptr<const QImage> logoImage, DrawingTextCatalog texts,
                                                     QSizeF viewportSize,
                                                     std::shared_ptr<DrawingNotePreviewNotifier> drawingNotePreview)
    : drawing_(std::move(drawing)),
      content_(std::move(content)),
      titleBlockSize_(titleBlockSize),
      companyIdentity_(std::move(companyIdentity)),
      logoImage_(std::move(logoImage)),
      texts_(std::move(texts)),
      viewportSize_(viewportSize),
      drawingNotePreview_(std::move(drawingNotePreview)) {}

const DrawingCompositionLayout& DrawingCompositionPainter::layout() const {
    // Concurrent callers wait here until the layout is stored, so the dereference below finds a
    // value. If resolving throws, the next call tries again.
    std::call_once(layoutOnce_, [this] {
        layout_ = DrawingCompositionLayout::resolve(engineeringBounds(), !companyIdentity_.isEmpty(), metrics(),
                                                    viewportSize_);
    });
    return *layout_;
}

QString DrawingCompositionPainter::semanticsLabel() const {
    // One arg call with three values replaces the markers in a single pass, so a title that itself
    // contains "%2" stays intact.
    return QStringLiteral("Title Block. Title %1. Document No. %2. Revision %3.")
        .arg(content_.value(QStringLiteral("title")), content_.value(QStringLiteral("documentNumber")),
             content_.value(QStringLiteral("revision")));
}

QRectF DrawingCompositionPainter::semanticsRect(QSizeF size) {
    if (!(size.width() > 0) || !(size.height() > 0)) return QRectF();
    return QRectF(QPointF(0, 0), size);
}

void DrawingCompositionPainter::paint(QPainter& canvas, QSizeF size) const {
    // Uses the padding and scale limit that expandedDrawingArea counted on; they have to stay the
    // same on both sides for the sheet to match the view.
    paintFittedProduction(*this, canvas, size, layout().drawingArea, kMaximumScale, kPadding);
}

bool DrawingCompositionPainter::shouldRepaint(const ProductionDrawingPainter& previous) const {
    // A painter of another type gives null and forces a repaint. Drawing and logo are compared by
    // pointer, so an equal but rebuilt drawing counts as changed.
    const auto* old = dynamic_cast<const DrawingCompositionPainter*>(&previous);
    return !old || old->drawing_ != drawing_ || !(old->content_ == content_) ||
           !(old->companyIdentity_ == companyIdentity_) || old->logoImage_ != logoImage_ ||
           old->texts_.localizations() != texts_.localizations() || old->viewportSize_ != viewportSize_ ||
           old->titleBlockSize_ != titleBlockSize_;
}

void DrawingCompositionPainter::paintProductionLogical(QPainter& canvas) const {
    drawing_->paintProductionLogical(canvas);
    const std::optional<QImage> logo = logoImage_ ? std::optional<QImage>(*logoImage_) : std::nullopt;
    // Opened after the wrapped drawing has painted, so only the title block belongs to this part.
    const DrawingPartScope part(canvas, DrawingPartKind::label, QStringLiteral("title block"));
    EditorTitleBlockPainter::paint(layout().titleBlockRect, canvas, companyIdentity_, content_, logo, metrics(),
                                   EditorTitleBlockPaintOptions{.texts = &texts_, .visualScale = 1.0});
}

}  // namespace veltrion
