/*
 * Paints a title block: an identity band with logo and company name, then a grid of cells with a
 * caption and a value each, and last the outline around it all. Text is shrunk to fit its
 * rectangle, in one of two ways: most values are laid out, measured and scaled down, while the
 * title and document number go through a fitter that can break them into lines. Sizes come from
 * style constants, adjusted by the layout metrics and the visual scale.
 */
#include "painters/editor_title_block_painter.h"

#include "l10n/app_localizations.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"

#include <QPainter>

#include <algorithm>

namespace veltrion {

namespace {

constexpr double identificationLineHeight = 1.45;
constexpr std::uint32_t identificationColor = 0xFF17324D;
constexpr std::uint32_t gridColor = 0xFFB8C3CC;
constexpr std::uint32_t titleBlockOutlineColor = 0xFF17324D;
constexpr std::uint32_t identityBandFill = 0xFFF5F7F9;
constexpr std::uint32_t identificationFill = 0xFFDCE5EC;
constexpr double onScreenPadding = 3.0;

const QString cableAssemblyDrawing = QStringLiteral("Cable Assembly Drawing");

bool isIdentificationCell(const QString& key) {
    return key == u"title" || key == u"documentNumber";
}

// The value style of a role with the metrics' line height of that role.
std::pair<const TitleBlockTextStyleSpec&, double> valueStyleOf(TitleBlockTextRole role,
                                                              const TitleBlockLayoutMetrics& m) {
    switch (role) {
        case TitleBlockTextRole::primary: return {titleBlockPrimaryValueStyle, m.primaryLineHeight};
        case TitleBlockTextRole::secondary:
            return {titleBlockSecondaryValueStyle, m.secondaryLineHeight};
        // The normal role leaves the switch for the return below, which also serves as the
        // fallback for an unexpected role value.
        case TitleBlockTextRole::normal: break;
    }
    return {titleBlockValueStyle, m.valueLineHeight};
}

QString displayedValue(const QString& key, const QString& value, const DrawingTextCatalog& texts) {
    // Only the exact stored English text of the document type is translated, and only when the
    // catalog has localizations; text a user has typed differently is shown as it is. Every
    // language other than English gets the German wording.
    if (key != u"documentType" || value != cableAssemblyDrawing || !texts.localizations())
        return value;
    return isEnglish(*texts.localizations()) ? cableAssemblyDrawing
                                             : QStringLiteral("Kabelkonfektionszeichnung");
}

}  // namespace

DrawingTextStyle EditorTitleBlockPainter::textStyle(std::uint32_t color, double size,
                                                    std::optional<double> lineHeight) {
    DrawingTextStyle style;
    style.color = argbColor(color);
    style.size = size;
    style.weight = 400;
    style.heightFactor = lineHeight;
    return style;
}

DrawingTextLayout EditorTitleBlockPainter::textPainter(const QString& text,
                                                       const DrawingTextStyle& style,
                                                       TextLayoutOptions options) {
    return DrawingTextLayout(text, style, options);
}

TitleBlockTextLayout EditorTitleBlockPainter::layoutIdentificationText(const QRectF& rect,
                                                                       const QString& text,
                                                                       double maximumFontSize) {
    // Widths are measured at font size 1, while the rectangle and the maximum size are in canvas
    // units. The line height factor must match the one paintIdentificationText draws with, or the
    // size chosen would not suit the height the lines really take.
    const DrawingTextStyle unit = textStyle(identificationColor, 1.0, identificationLineHeight);
    return TitleBlockTextFitter::fit(
        [&unit](const QString& part) { return measureTextWidth(part, unit); }, text, rect.height(),
        rect.width(), identificationLineHeight, maximumFontSize);
}

void EditorTitleBlockPainter::paintFittedText(QPainter& canvas, const QString& text,
                                              const QRectF& rect, std::uint32_t color,
                                              double fontSize) {
    if (text.isEmpty() || isEmptyRect(rect)) return;
    DrawingTextLayout layout = textPainter(text, textStyle(color, fontSize));
    // A layout without width or height cannot be scaled and would divide by zero, so it is kept as
    // it is.
    if (layout.width() > 0 && layout.height() > 0) {
        const double factor =
            std::min(rect.width() / layout.width(), rect.height() / layout.height());
        // Text is only ever shrunk, never enlarged. Size 10 text measuring 80 by 12 in a rectangle
        // of 40 by 12 gives a factor of 0.5 and is laid out again at size 5.
        if (factor < 1) layout = textPainter(text, textStyle(color, fontSize * factor));
    }
    // Centred vertically and aligned left. The lower limit of 0 keeps a layout that is still too
    // tall starting at the top edge instead of above it.
    layout.paint(canvas, {rect.left(), rect.top() + std::max(0.0, (rect.height() - layout.height()) / 2)});
}

void EditorTitleBlockPainter::paintIdentificationText(QPainter& canvas, const QString& text,
                                                      const QRectF& rect, std::uint32_t color,
                                                      double maximumFontSize) {
    if (text.isEmpty() || isEmptyRect(rect)) return;
    const TitleBlockTextLayout fitted = layoutIdentificationText(rect, text, maximumFontSize);
    const DrawingTextStyle style = textStyle(color, fitted.fontSize, identificationLineHeight);
    std::vector<DrawingTextLayout> lines;
    // At most two lines are drawn, and any further ones from the fitter are dropped.
    for (const QString& line : fitted.lines.mid(0, 2))
        lines.push_back(textPainter(line, style, {.maxWidth = rect.width()}));
    double height = 0;
    for (const auto& line : lines) height += line.height();
    // The lines are centred as one block: two lines of height 10 in a rectangle 30 high start 5
    // below its top, the second at 15.
    QPointF topLeft(rect.left(), rect.top() + std::max(0.0, (rect.height() - height) / 2));
    for (const auto& line : lines) {
        line.paint(canvas, topLeft);
        topLeft.ry() += line.height();
    }
}

void EditorTitleBlockPainter::paint(const QRectF& block, QPainter& canvas,
                                    const CompanyIdentity& identity,
                                    const TitleBlockContent& content,
                                    const std::optional<QImage>& logo,
                                    const TitleBlockLayoutMetrics& metrics,
                                    const EditorTitleBlockPaintOptions& options) {
    const double v = options.visualScale;
    const DrawingTextCatalog& texts = options.texts ? *options.texts : DrawingTextCatalog::none();
    const QPen gridPen = strokePen(argbColor(gridColor), 0.2 * v);
    const QPen outlinePen = strokePen(argbColor(titleBlockOutlineColor), 0.7 * v);
    // A layout passed in the options is used as it is, so a caller that has already resolved one
    // gets the same rectangles here. Otherwise it is resolved with a height derived from the
    // block's width: 180 wide at an aspect ratio of 3 gives 60.
    const TitleBlockIdentityLayout layout =
        options.identityLayout
            ? *options.identityLayout
            : TitleBlockIdentityLayoutSemantics::resolve(identity, block,
                                                         block.width() / metrics.aspectRatio,
                                                         onScreenPadding);

    // Pen and brush are changed many times below; this scope gives the caller its canvas state
    // back.
    const PainterStateScope state(canvas);
    // An empty band leaves out the logo and the company name together, while the field cells are
    // still drawn.
    if (!isEmptyRect(layout.identityBand)) {
        canvas.setPen(gridPen);
        canvas.setBrush(argbColor(identityBandFill));
        canvas.drawRect(layout.identityBand);
        // The white slot goes down before the logo, so transparent parts of the image show white
        // and not the band's fill.
        if (!isEmptyRect(layout.logoSlot)) canvas.fillRect(layout.logoSlot, Qt::white);
        if (logo && !logo->isNull() && !isEmptyRect(layout.logoRect)) {
            const QRectF target = TitleBlockIdentityLayoutSemantics::contain(
                QSizeF(logo->size()), layout.logoRect);
            if (!isEmptyRect(target)) canvas.drawImage(target, *logo);
        }
        // The font size follows the ratio of the metrics' line height to the style's own: size 8
        // with line height 10, under metrics of 12 and a scale of 2, becomes 8 * 12 / 10 * 2 =
        // 19.2. Captions and values below are sized in the same way.
        paintFittedText(canvas, identity.companyName(), layout.companyNameRect,
                        titleBlockCompanyNameStyle.color,
                        titleBlockCompanyNameStyle.fontSize * metrics.valueLineHeight /
                            titleBlockCompanyNameStyle.lineHeight * v);
    }

    const double captionSize =
        titleBlockCaptionStyle.fontSize * metrics.captionLineHeight / titleBlockCaptionStyle.lineHeight * v;
    for (const TitleBlockFieldSpec& spec : titleBlockFieldSpecs()) {
        const QRectF cell = spec.resolve(layout.fieldArea);
        // Pen and brush are set anew for each cell, as the fill differs between cells.
        canvas.setPen(gridPen);
        canvas.setBrush(argbColor(isIdentificationCell(spec.key) ? identificationFill : 0xFFFFFFFF));
        canvas.drawRect(cell);

        // The width limit leaves 3 * v free on both sides, and the lower limit of 0 covers cells
        // narrower than that.
        const DrawingTextLayout caption =
            textPainter(texts.titleBlockLabel(spec.key, spec.caption),
                        textStyle(titleBlockCaptionStyle.color, captionSize),
                        {.maxWidth = std::max(0.0, cell.width() - 6 * v)});
        caption.paint(canvas, {cell.left() + 3 * v, cell.top() + 2 * v});

        // The value starts below the caption's real height, so a caption that wraps pushes it
        // down. For a cell of 60 by 20 at the origin, v = 1 and a caption 4 high, it runs from (3,
        // 7) to (57, 18).
        const QRectF valueRect(QPointF(cell.left() + 3 * v, cell.top() + 2 * v + caption.height() + v),
                               QPointF(cell.right() - 3 * v, cell.bottom() - 2 * v));
        const QString value = displayedValue(spec.key, content.value(spec.key), texts);
        const auto [style, lineHeight] = valueStyleOf(spec.role, metrics);
        const double size = style.fontSize * lineHeight / style.lineHeight * v;
        if (isIdentificationCell(spec.key))
            paintIdentificationText(canvas, value, valueRect, style.color, size);
        else
            paintFittedText(canvas, value, valueRect, style.color, size);
    }

    // The outline comes last, without a fill, so that it lies over the thinner grid lines and the
    // cell fills along the block's edge.
    canvas.setPen(outlinePen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(block);
}

}  // namespace veltrion
