#pragma once

#include "models/company_identity.h"
#include "models/professional_sheet_format.h"
#include "models/title_block_size.h"
#include "rendering/title_block_visual_spec.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace veltrion {

// Page geometry is in PDF points from the page's top-left corner, y downward.
inline constexpr double pointsPerMillimetre = 72.0 / 25.4;

struct ProfessionalSheetFormatProperties {
    // "A3" or "A4".
    static QString label(ProfessionalSheetFormat format);
    // A3 landscape 1190.551 × 841.890 pt or A4 portrait 595.276 × 841.890 pt.
    static QSizeF pageFormat(ProfessionalSheetFormat format);
};

// One placed field cell of the title block.
struct ProfessionalTitleBlockCell {
    QString key;
    QString caption;
    QRectF rect;
    int role = 0;  // the TitleBlockTextRole value

    friend bool operator==(const ProfessionalTitleBlockCell&,
                           const ProfessionalTitleBlockCell&) = default;
};

// Where frame, drawing image and title block sit on a drawing or
// cross-section sheet.
struct ProfessionalSheetLayoutPlan {
    QSizeF pageSize;
    QRectF frame;
    QRectF drawingViewport;
    // The zero rectangle without title block.
    QRectF titleBlock;
    // The thirteen cells; empty without title block.
    std::vector<ProfessionalTitleBlockCell> titleBlockCells;
    // None without title block or when the identity band is empty.
    std::optional<TitleBlockIdentityLayout> identityLayout;

    // The largest rectangle of `size`'s aspect ratio inside the viewport, centred in it.
    QRectF containInDrawingViewport(QSizeF size) const;

    friend bool operator==(const ProfessionalSheetLayoutPlan&,
                           const ProfessionalSheetLayoutPlan&) = default;
};

// The sheet's constants.
struct ProfessionalSheetMeasures {
    static constexpr double frameMarginLeft = 20 * pointsPerMillimetre;
    static constexpr double frameMargin = 10 * pointsPerMillimetre;
    static constexpr double frameLineWidth = 0.7 * pointsPerMillimetre;
    static constexpr double viewportInset = 5 * pointsPerMillimetre;
    static constexpr double titleBlockLineWidth = 0.7;
    // Half the frame line plus half the title block line, so the two lines
    // meet without overlapping.
    static constexpr double titleBlockInset = 1.3421259842519686;
    static constexpr double cellLineWidth = 0.2;
    static constexpr double cellPaddingHorizontal = 3;
    static constexpr double cellPaddingVertical = 2;
};

class ProfessionalSheetLayout {
public:
    ProfessionalSheetLayoutPlan plan(ProfessionalSheetFormat format,
                                     const CompanyIdentity& identity, bool includeTitleBlock,
                                     TitleBlockSize titleBlockSize) const;

private:
    static std::vector<ProfessionalTitleBlockCell> cells(const QRectF& fieldArea);
};

}  // namespace veltrion
