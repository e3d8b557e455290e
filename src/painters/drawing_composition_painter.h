#pragma once

#include "models/company_identity.h"
#include "l10n/drawing_text_catalog.h"
#include "rendering/title_block_content.h"
#include "models/title_block_size.h"
#include "rendering/title_block_visual_spec.h"
#include "painters/drawing_note_painter.h"
#include "rendering/production_drawing_painter.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace veltrion {

// The sheet on screen: the drawing with margins, the title block below its
// lower right corner, all grown to the shape of the view. Production units.
struct DrawingCompositionLayout {
    static constexpr double kMargin = 32;
    static constexpr double kMinimumDrawingWidth = 1000;
    static constexpr double kMinimumDrawingHeight = 360;

    QRectF titleBlockRect;
    // The whole sheet.
    QRectF drawingArea;

    static DrawingCompositionLayout resolve(const QRectF& engineeringBounds, bool identityShown,
                                            const TitleBlockLayoutMetrics& metrics, QSizeF viewportSize);

    friend bool operator==(const DrawingCompositionLayout&, const DrawingCompositionLayout&) = default;
};

// `sheet` grown, about its centre, to the shape of a view of `viewportSize`
// less the sheet painter's padding, and at least as tall as the view fits at
// the largest scale; unchanged for a view without usable size.
QRectF expandedDrawingArea(const QRectF& sheet, QSizeF viewportSize);

// The outermost layer of the on-screen drawing when the project shows its
// title block: the drawing stack and the title block on one sheet. The
// layout needs the drawing's bounds, which records the drawing: it is
// computed once, at the first query or paint (from any thread), so that
// making the painter stays cheap.
class DrawingCompositionPainter final : public ProductionDrawingPainter {
public:
    static constexpr double kMaximumScale = 1.5;
    static constexpr double kPadding = 12;

    // drawing must not be null; the logo and the preview notifier may be.
    DrawingCompositionPainter(std::shared_ptr<const ProductionDrawingPainter> drawing, TitleBlockContent content,
                              TitleBlockSize titleBlockSize, CompanyIdentity companyIdentity,
                              std::shared_ptr<const QImage> logoImage, DrawingTextCatalog texts, QSizeF viewportSize,
                              std::shared_ptr<DrawingNotePreviewNotifier> drawingNotePreview = {});

    const std::shared_ptr<const ProductionDrawingPainter>& drawing() const { return drawing_; }
    const TitleBlockContent& content() const { return content_; }
    TitleBlockSize titleBlockSize() const { return titleBlockSize_; }
    const CompanyIdentity& companyIdentity() const { return companyIdentity_; }
    const std::shared_ptr<const QImage>& logoImage() const { return logoImage_; }
    const DrawingTextCatalog& texts() const { return texts_; }
    QSizeF viewportSize() const { return viewportSize_; }

    const TitleBlockLayoutMetrics& metrics() const { return TitleBlockLayoutMetrics::forSize(titleBlockSize_); }
    QRectF engineeringBounds() const { return drawing_->productionVisualBounds(); }
    const DrawingCompositionLayout& layout() const;
    QRectF logicalDrawingArea() const { return layout().drawingArea; }
    QRectF titleBlockBounds() const { return layout().titleBlockRect; }

    // The accessible description of the sheet, English in both languages:
    // "Title Block. Title <title>. Document No. <number>. Revision <rev>."
    QString semanticsLabel() const;
    // The rectangle the description covers on a canvas of `size`.
    static QRectF semanticsRect(QSizeF size);

    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const ProductionDrawingPainter& previous) const override;
    void paintProductionLogical(QPainter& canvas) const override;
    QRectF productionVisualBounds() const override { return layout().drawingArea; }
    QSizeF productionLogicalSize() const override { return layout().drawingArea.size(); }
    // The preview notifier: the sheet repaints while a note is dragged.
    QObject* repaintNotifier() const override { return drawingNotePreview_.get(); }

private:
    std::shared_ptr<const ProductionDrawingPainter> drawing_;
    TitleBlockContent content_;
    TitleBlockSize titleBlockSize_;
    CompanyIdentity companyIdentity_;
    std::shared_ptr<const QImage> logoImage_;
    DrawingTextCatalog texts_;
    QSizeF viewportSize_;
    std::shared_ptr<DrawingNotePreviewNotifier> drawingNotePreview_;
    mutable std::once_flag layoutOnce_;
    mutable std::optional<DrawingCompositionLayout> layout_;
};

}  // namespace veltrion
