#include "rendering/drawing_text.h"

#include "rendering/drawing_fonts.h"

#include <QPainter>

namespace veltrion {

QFont DrawingTextStyle::toFont(double dpi) const {
    ensureDrawingFontsRegistered();
    QFont font;
    font.setFamilies(drawingFontFamilies());
    font.setPointSizeF(size * 72.0 / dpi);
    font.setWeight(weight >= 550 ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    if (letterSpacing != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    }
    return font;
}

TextLineMetrics designLineMetrics(const DrawingTextStyle& style) {
    return {style.size * 1.069, style.size * 0.293};
}

DrawingTextLayout::DrawingTextLayout(QString text, DrawingTextStyle style, TextLayoutOptions options)
    : source_(std::move(text)), displayed_(source_), style_(std::move(style)) {
    (void)options;
}

void DrawingTextLayout::paint(QPainter& painter, QPointF topLeft) const {
    (void)painter;
    (void)topLeft;
}

void DrawingTextLayout::paintOutline(QPainter& painter, QPointF topLeft, const QPen& pen) const {
    (void)painter;
    (void)topLeft;
    (void)pen;
}

QPainterPath DrawingTextLayout::glyphOutlines(QPointF topLeft) const {
    (void)topLeft;
    return {};
}

double measureTextWidth(const QString& text, const DrawingTextStyle& style) {
    return DrawingTextLayout(text, style).naturalWidth();
}

}  // namespace veltrion
