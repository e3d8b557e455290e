#pragma once

#include "models/company_identity.h"
#include "l10n/drawing_text_catalog.h"
#include "rendering/title_block_content.h"
#include "rendering/title_block_text_layout.h"
#include "rendering/title_block_visual_spec.h"
#include "rendering/drawing_text.h"

#include <QImage>
#include <QRectF>

#include <optional>

class QPainter;

namespace veltrion {

struct EditorTitleBlockPaintOptions {
    // None: resolved from the identity with the block's aspect ratio.
    std::optional<TitleBlockIdentityLayout> identityLayout{};
    // The captions' language; without one the English captions.
    const DrawingTextCatalog* texts = nullptr;
    // Scales strokes, insets and font sizes (the PDF preview's sheet scale).
    double visualScale = 1.0;
};

// Draws a complete title block (identity band, the thirteen cells and the
// outline) into a rectangle, for the sheet on screen and the PDF preview.
// Every text is Noto Sans at weight 400: the bold flags of the shared
// styles belong to the PDF sheet. Values that are too long are drawn
// smaller, never clipped or wrapped freely, so the block keeps its geometry.
class EditorTitleBlockPainter {
public:
    static void paint(const QRectF& block, QPainter& canvas, const CompanyIdentity& identity,
                      const TitleBlockContent& content, const std::optional<QImage>& logo,
                      const TitleBlockLayoutMetrics& metrics,
                      const EditorTitleBlockPaintOptions& options = {});

    // The fitted lines of a title or document number in the rectangle, with
    // the widths of the title block font.
    static TitleBlockTextLayout layoutIdentificationText(const QRectF& rect, const QString& text,
                                                         double maximumFontSize);

private:
    static void paintFittedText(QPainter& canvas, const QString& text, const QRectF& rect,
                                std::uint32_t color, double fontSize);
    static void paintIdentificationText(QPainter& canvas, const QString& text, const QRectF& rect,
                                        std::uint32_t color, double maximumFontSize);
    static DrawingTextLayout textPainter(const QString& text, const DrawingTextStyle& style,
                                         TextLayoutOptions options = {});
    static DrawingTextStyle textStyle(std::uint32_t color, double size,
                                      std::optional<double> lineHeight = std::nullopt);
};

}  // namespace veltrion
