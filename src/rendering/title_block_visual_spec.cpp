/*
 * Holds the geometry of the title block: the cell table, the metrics of each block size, and the
 * split of a block into an identity band above a field area. Cells are stored as fractions, so one
 * table serves a field area of whatever size, and TitleBlockFieldSpec::resolve turns them into
 * real rectangles. The band's layout depends on whether the identity has a logo, a name or both,
 * and logos are placed through contain.
 */
#include "rendering/title_block_visual_spec.h"

#include "rendering/drawing_rect.h"

#include <algorithm>

namespace veltrion {

// For a field area at (10, 20) of 200 by 100, the title cell becomes (10, 20) with 136 by 30, and
// the document number starts at x = 146.
QRectF TitleBlockFieldSpec::resolve(const QRectF& fieldArea) const {
    return {fieldArea.left() + fieldArea.width() * normalizedRect.left(),
            fieldArea.top() + fieldArea.height() * normalizedRect.top(),
            fieldArea.width() * normalizedRect.width(),
            fieldArea.height() * normalizedRect.height()};
}

namespace {

// Takes edges instead of a width and height, so neighbouring cells can be written with the same
// number for their shared edge.
TitleBlockFieldSpec cell(const char* key, const char* caption, double left, double top, double right,
                         double bottom, TitleBlockTextRole role) {
    return {QString::fromLatin1(key), QString::fromLatin1(caption),
            QRectF(QPointF(left, top), QPointF(right, bottom)), role};
}

}  // namespace

const std::array<TitleBlockFieldSpec, 13>& titleBlockFieldSpecs() {
    using R = TitleBlockTextRole;
    // Built once on first use, so the returned reference stays valid between calls. Moving an edge
    // means changing the cells on both sides of it, or the tiling gets a gap or an overlap.
    static const std::array<TitleBlockFieldSpec, 13> specs{
        cell("title", "TITLE", 0, 0, 0.68, 0.3, R::primary),
        cell("documentNumber", "DOCUMENT NO.", 0.68, 0, 1, 0.3, R::primary),
        cell("legalOwner", "LEGAL OWNER", 0, 0.3, 0.4, 0.55, R::normal),
        cell("documentType", "DOCUMENT TYPE", 0.4, 0.3, 0.74, 0.55, R::normal),
        cell("revision", "REV.", 0.74, 0.3, 0.84, 0.55, R::secondary),
        cell("status", "STATUS", 0.84, 0.3, 1, 0.55, R::secondary),
        cell("drawnBy", "DRAWN BY", 0, 0.55, 0.25, 0.8, R::normal),
        cell("approvedBy", "APPROVED BY", 0.25, 0.55, 0.5, 0.8, R::normal),
        cell("issueDate", "ISSUE DATE", 0.5, 0.55, 0.74, 0.8, R::normal),
        cell("scale", "SCALE", 0.74, 0.55, 0.87, 0.8, R::normal),
        cell("units", "UNITS", 0.87, 0.55, 1, 0.8, R::normal),
        cell("sheet", "SHEET", 0, 0.8, 0.5, 1, R::normal),
        cell("format", "FORMAT", 0.5, 0.8, 1, 1, R::normal),
    };
    return specs;
}

const TitleBlockLayoutMetrics& TitleBlockLayoutMetrics::forSize(TitleBlockSize size) {
    // The values are positional and follow the field order of TitleBlockLayoutMetrics, so a
    // reordered field silently shifts them.
    static constexpr TitleBlockLayoutMetrics small{0.4, 300, 400, 3.15, 5.5, 11, 9, 7.5, 3, 135, 36, 8};
    static constexpr TitleBlockLayoutMetrics medium{0.48, 350, 500, 3.3, 6, 12.5, 10, 8.5, 4, 155, 42, 10};
    static constexpr TitleBlockLayoutMetrics large{0.62, 450, 680, 3.45, 7, 15, 12, 10, 5, 180, 50, 12};
    switch (size) {
        case TitleBlockSize::small: return small;
        case TitleBlockSize::large: return large;
        case TitleBlockSize::medium: break;
    }
    return medium;
}

QRectF TitleBlockIdentityLayoutSemantics::contain(QSizeF size, const QRectF& rect) {
    // The negated comparisons also reject NaN, and the check prevents a division by zero below.
    if (!(size.width() > 0) || !(size.height() > 0) || isEmptyRect(rect)) return {};
    // The smaller ratio keeps both sides inside. A 400 by 100 logo in a 28 by 20 slot scales by
    // 0.07 to 28 by 7, leaving 6.5 above and below.
    const double scale = std::min(rect.width() / size.width(), rect.height() / size.height());
    const double width = size.width() * scale;
    const double height = size.height() * scale;
    return {rect.center().x() - width / 2, rect.center().y() - height / 2, width, height};
}

TitleBlockIdentityLayout TitleBlockIdentityLayoutSemantics::resolve(const CompanyIdentity& identity,
                                                                    const QRectF& block,
                                                                    double fieldAreaHeight,
                                                                    double padding) {
    TitleBlockIdentityLayout layout;
    layout.fieldArea = QRectF(QPointF(block.left(), block.bottom() - fieldAreaHeight),
                              QPointF(block.right(), block.bottom()));
    // Without an identity the field area is still set, and the other rectangles stay zero.
    if (identity.isEmpty()) return layout;

    // The band is what remains above the field area, so the block passed in must already include
    // the band's height.
    layout.identityBand = QRectF(QPointF(block.left(), block.top()),
                                 QPointF(block.right(), block.bottom() - fieldAreaHeight));
    const QRectF content = inflatedRect(layout.identityBand, -0.45 * padding);
    const auto& logo = identity.logo();
    if (!logo) {
        layout.companyNameRect = content;
        return layout;
    }
    const QSizeF logoSize(logo->pixelWidth(), logo->pixelHeight());
    // A name of nothing but whitespace counts as no name, and the logo then gets the whole
    // content.
    if (!identity.companyName().trimmed().isEmpty()) {
        const QRectF slot(content.left(), content.top(), 0.28 * content.width(), content.height());
        layout.logoRect = contain(logoSize, slot);
        // The slot ends at the logo's right edge, not at 28 %, so a narrow logo gives its spare
        // width to the name. With content 100 by 20 from x = 0, a square logo spans 4 to 24; at
        // padding 4 the name starts at 27.
        layout.logoSlot = QRectF(QPointF(content.left(), content.top()),
                                 QPointF(layout.logoRect.right(), content.bottom()));
        layout.companyNameRect =
            QRectF(QPointF(layout.logoRect.right() + 0.75 * padding, content.top()),
                   QPointF(content.right(), content.bottom()));
    } else {
        layout.logoSlot = content;
        layout.logoRect = contain(logoSize, content);
    }
    return layout;
}

}  // namespace veltrion
