#pragma once

#include "models/company_identity.h"
#include "models/title_block_size.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstdint>

namespace veltrion {

// The value roles of the cells.
enum class TitleBlockTextRole { normal = 0, secondary = 1, primary = 2 };

// One cell of the field area: its key, English caption, rectangle in
// fractions of the field area and value role.
struct TitleBlockFieldSpec {
    QString key;
    QString caption;
    QRectF normalizedRect;
    TitleBlockTextRole role = TitleBlockTextRole::normal;

    QRectF resolve(const QRectF& fieldArea) const;
};

// The thirteen cells in drawing order; they tile the field area in four
// rows of 30 %, 25 %, 25 % and 20 %.
const std::array<TitleBlockFieldSpec, 13>& titleBlockFieldSpecs();

// A text style at reference size: drawn at fontSize × (line height of the
// block size / lineHeight), so it keeps its proportion to the metrics.
struct TitleBlockTextStyleSpec {
    double fontSize;
    std::uint32_t color;
    bool bold;
    double lineHeight;
};

inline constexpr TitleBlockTextStyleSpec titleBlockCaptionStyle{5.2, 0xFF52616D, false, 6.0};
inline constexpr TitleBlockTextStyleSpec titleBlockCompanyNameStyle{7.0, 0xFF17324D, true, 8.5};
inline constexpr TitleBlockTextStyleSpec titleBlockPrimaryValueStyle{10.5, 0xFF17324D, true, 12.5};
inline constexpr TitleBlockTextStyleSpec titleBlockSecondaryValueStyle{8.0, 0xFF17324D, true, 10.0};
inline constexpr TitleBlockTextStyleSpec titleBlockValueStyle{7.0, 0xFF1F2933, false, 8.5};

// The sizes of one title block size. Line heights are in the units of the
// surface drawn on (production units on screen, points in the PDF).
struct TitleBlockLayoutMetrics {
    double widthFactor;
    double minimumWidth;
    double maximumWidth;
    double aspectRatio;
    double captionLineHeight;
    double primaryLineHeight;
    double secondaryLineHeight;
    double valueLineHeight;
    double identityBandPadding;
    double pdfWidthMm;
    double pdfFieldHeightMm;
    double pdfIdentityBandHeightMm;

    static const TitleBlockLayoutMetrics& forSize(TitleBlockSize size);
};

// The split of a block into field area and identity band; a part that is
// not shown is the zero rectangle.
struct TitleBlockIdentityLayout {
    QRectF fieldArea;
    QRectF identityBand;
    QRectF logoSlot;
    QRectF logoRect;
    QRectF companyNameRect;

    friend bool operator==(const TitleBlockIdentityLayout&, const TitleBlockIdentityLayout&) = default;
};

struct TitleBlockIdentityLayoutSemantics {
    // The field area takes the bottom `fieldAreaHeight` of the block; an
    // identity that is not empty gets the band above it, its content inset
    // by 0.45 × padding, with the logo in the left 28 % when there is a name.
    static TitleBlockIdentityLayout resolve(const CompanyIdentity& identity, const QRectF& block,
                                            double fieldAreaHeight, double padding);

    // `size` scaled to fit the rectangle with its aspect kept and centred;
    // the zero rectangle for a size without area or an empty rectangle.
    static QRectF contain(QSizeF size, const QRectF& rect);
};

}  // namespace veltrion
