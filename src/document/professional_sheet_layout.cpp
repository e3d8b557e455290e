/*
 * Computes the rectangles of a sheet in PDF points, working inward from the page size. plan()
 * insets the frame, then either gives its interior to the drawing viewport or first reserves a
 * strip at the bottom for the title block. The title block is divided into a field area, which
 * cells() fills from the field specs, and an optional identity band.
 */
#include "document/professional_sheet_layout.h"

#include "rendering/drawing_rect.h"

#include <algorithm>

namespace veltrion {

namespace {

// The millimetre factor the title block sizes are given with.
constexpr double titleBlockMillimetre = 2.834646;

}  // namespace

QString ProfessionalSheetFormatProperties::label(ProfessionalSheetFormat format) {
    return format == ProfessionalSheetFormat::a4Portrait ? QStringLiteral("A4")
                                                         : QStringLiteral("A3");
}

QSizeF ProfessionalSheetFormatProperties::pageFormat(ProfessionalSheetFormat format) {
    if (format == ProfessionalSheetFormat::a4Portrait)
        return {210 * pointsPerMillimetre, 297 * pointsPerMillimetre};
    return {420 * pointsPerMillimetre, 297 * pointsPerMillimetre};
}

// The smaller ratio makes both sides fit: 200 × 100 in a 400 × 300 viewport gives min(2, 3) = 2,
// so 400 × 200 with 50 left above and below. Smaller sizes are enlarged too. Both sides of size
// are divisors and must not be zero.
QRectF ProfessionalSheetLayoutPlan::containInDrawingViewport(QSizeF size) const {
    const double scale = std::min(drawingViewport.width() / size.width(),
                                  drawingViewport.height() / size.height());
    const double width = size.width() * scale;
    const double height = size.height() * scale;
    return {drawingViewport.left() + (drawingViewport.width() - width) / 2,
            drawingViewport.top() + (drawingViewport.height() - height) / 2, width, height};
}

ProfessionalSheetLayoutPlan ProfessionalSheetLayout::plan(ProfessionalSheetFormat format,
                                                          const CompanyIdentity& identity,
                                                          bool includeTitleBlock,
                                                          TitleBlockSize titleBlockSize) const {
    using M = ProfessionalSheetMeasures;
    ProfessionalSheetLayoutPlan result;
    result.pageSize = ProfessionalSheetFormatProperties::pageFormat(format);
    const double pageWidth = result.pageSize.width();
    const double pageHeight = result.pageSize.height();
    // With 20 mm on the left and 10 mm on the other sides, A4 portrait leaves a frame of 180 × 277
    // mm.
    result.frame = QRectF(QPointF(M::frameMarginLeft, M::frameMargin),
                          QPointF(pageWidth - M::frameMargin, pageHeight - M::frameMargin));

    const auto& metrics = TitleBlockLayoutMetrics::forSize(titleBlockSize);
    const double viewportLeft = M::frameMarginLeft + M::viewportInset;
    const double viewportTop = M::frameMargin + M::viewportInset;
    const double viewportRight = pageWidth - M::frameMargin - M::viewportInset;
    if (!includeTitleBlock) {
        result.drawingViewport =
            QRectF(QPointF(viewportLeft, viewportTop),
                   QPointF(viewportRight, pageHeight - M::frameMargin - M::viewportInset));
        // Leaves titleBlock, titleBlockCells and identityLayout at their empty defaults, which is
        // how a plan without title block is recognised.
        return result;
    }

    const double width =
        std::min(metrics.pdfWidthMm * titleBlockMillimetre, result.frame.width());
    const double fieldHeight = metrics.pdfFieldHeightMm * titleBlockMillimetre;
    // Without an identity the band takes no height, and since the viewport below subtracts the
    // same value, the drawing gains that space.
    const double bandHeight =
        identity.isEmpty() ? 0.0 : metrics.pdfIdentityBandHeightMm * titleBlockMillimetre;
    result.titleBlock = QRectF(result.frame.right() - M::titleBlockInset - width,
                               result.frame.bottom() - fieldHeight - bandHeight - M::titleBlockInset,
                               width, fieldHeight + bandHeight);
    // The viewport keeps its full width and ends above the block, so nothing is drawn beside it.
    // The gap is viewportInset minus titleBlockInset, about 12.83 points.
    result.drawingViewport = QRectF(
        QPointF(viewportLeft, viewportTop),
        QPointF(viewportRight, result.frame.bottom() - fieldHeight - bandHeight - M::viewportInset));

    const auto identityLayout = TitleBlockIdentityLayoutSemantics::resolve(
        identity, result.titleBlock, fieldHeight, metrics.identityBandPadding);
    result.titleBlockCells = cells(identityLayout.fieldArea);
    // Stored only for a band with an area, so a set identityLayout means there is a band to draw.
    if (!isEmptyRect(identityLayout.identityBand)) result.identityLayout = identityLayout;
    return result;
}

std::vector<ProfessionalTitleBlockCell> ProfessionalSheetLayout::cells(const QRectF& fieldArea) {
    std::vector<ProfessionalTitleBlockCell> result;
    result.reserve(titleBlockFieldSpecs().size());
    for (const auto& spec : titleBlockFieldSpecs())
        result.push_back({spec.key, spec.caption, spec.resolve(fieldArea),
                          static_cast<int>(spec.role)});
    return result;
}

}  // namespace veltrion
