/*
 * Checks how a drawing sheet is divided, in points, into a frame, a drawing viewport and an
 * optional title block. The tests give plan() a sheet format, a company identity, a title block
 * switch and a block size, then compare the rectangles it returns with sums in millimetres. The
 * block sits in the bottom right corner of the frame, so its height decides how low the viewport
 * may reach, and a company name adds a band on top of it. The last test fits pictures into the
 * viewport of such a plan.
 */
#include "document/professional_sheet_layout.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

constexpr double mm = 72.0 / 25.4;

// The tolerance of 1e-6 pt absorbs rounding in the sums but still tells the factor 2.834646 from
// mm, which differ by about 5e-5 pt over 155 mm.
void expectRect(const QRectF& actual, double left, double top, double right, double bottom) {
    EXPECT_NEAR(actual.left(), left, 1e-6);
    EXPECT_NEAR(actual.top(), top, 1e-6);
    EXPECT_NEAR(actual.right(), right, 1e-6);
    EXPECT_NEAR(actual.bottom(), bottom, 1e-6);
}

CompanyIdentity namedCompany() { return CompanyIdentity(QStringLiteral("Ombrevale")); }

TEST(ProfessionalSheetLayoutTest, FormatsGiveLabelsAndPageSizes) {
    using P = ProfessionalSheetFormatProperties;
    EXPECT_EQ(P::label(ProfessionalSheetFormat::a3Landscape), "A3");
    EXPECT_EQ(P::label(ProfessionalSheetFormat::a4Portrait), "A4");
    EXPECT_NEAR(P::pageFormat(ProfessionalSheetFormat::a3Landscape).width(), 1190.551, 1e-3);
    EXPECT_NEAR(P::pageFormat(ProfessionalSheetFormat::a3Landscape).height(), 841.890, 1e-3);
    EXPECT_NEAR(P::pageFormat(ProfessionalSheetFormat::a4Portrait).width(), 595.276, 1e-3);
}

TEST(ProfessionalSheetLayoutTest, WithoutTitleBlockTheViewportReachesTheBottomInset) {
    const auto plan = ProfessionalSheetLayout().plan(ProfessionalSheetFormat::a3Landscape,
                                                     namedCompany(), false, TitleBlockSize::medium);
    const double width = 420 * mm;
    const double height = 297 * mm;
    expectRect(plan.frame, 20 * mm, 10 * mm, width - 10 * mm, height - 10 * mm);
    // The viewport lies 5 mm inside the frame on each side. Without a title block that holds for
    // the bottom edge too: 297 - 10 - 5 = 282 mm.
    expectRect(plan.drawingViewport, 25 * mm, 15 * mm, width - 15 * mm, height - 15 * mm);
    EXPECT_EQ(plan.titleBlock, QRectF());
    EXPECT_TRUE(plan.titleBlockCells.empty());
    EXPECT_FALSE(plan.identityLayout);
}

TEST(ProfessionalSheetLayoutTest, EmptyIdentityLeavesOnlyTheFieldArea) {
    const struct {
        TitleBlockSize size;
        double widthMm;
        double heightMm;
    } cases[] = {{TitleBlockSize::small, 135, 36},
                 {TitleBlockSize::medium, 155, 42},
                 {TitleBlockSize::large, 180, 50}};
    for (const auto& c : cases) {
        // A name made of two blanks counts as no name, so the block gets no identity band and
        // keeps the plain field height, 42 mm for medium.
        const auto plan =
            ProfessionalSheetLayout().plan(ProfessionalSheetFormat::a3Landscape,
                                           CompanyIdentity(QStringLiteral("  ")), true, c.size);
        const double right = 410 * mm - 1.3421259842519686;
        const double bottom = 287 * mm - 1.3421259842519686;
        // Block sizes are converted with this rounded factor, while page and frame use the exact
        // 72 / 25.4. Swapping them would miss the tolerance.
        const double k = 2.834646;
        expectRect(plan.titleBlock, right - c.widthMm * k, bottom - c.heightMm * k, right, bottom);
        // The limit is measured from the bottom of the frame and leaves out the 1.342 pt by which
        // the block is moved up: for medium 287 - 42 - 5 = 240 mm.
        EXPECT_NEAR(plan.drawingViewport.bottom(), 287 * mm - c.heightMm * k - 5 * mm, 1e-6);
        EXPECT_NEAR(plan.drawingViewport.right(), 420 * mm - 15 * mm, 1e-6);
        EXPECT_FALSE(plan.identityLayout);
        ASSERT_EQ(plan.titleBlockCells.size(), 13u);
        EXPECT_EQ(plan.titleBlockCells[0].key, "title");
        EXPECT_EQ(plan.titleBlockCells[0].caption, "TITLE");
        EXPECT_EQ(plan.titleBlockCells[0].role, 2);
        expectRect(plan.titleBlockCells[0].rect, plan.titleBlock.left(), plan.titleBlock.top(),
                   plan.titleBlock.left() + 0.68 * plan.titleBlock.width(),
                   plan.titleBlock.top() + 0.3 * plan.titleBlock.height());
        EXPECT_EQ(plan.titleBlockCells[12].key, "format");
        EXPECT_EQ(plan.titleBlockCells[4].role, 1);
    }
}

TEST(ProfessionalSheetLayoutTest, CompanyNamePutsTheBandAboveTheFields) {
    const auto plan = ProfessionalSheetLayout().plan(ProfessionalSheetFormat::a3Landscape,
                                                     namedCompany(), true, TitleBlockSize::medium);
    const double k = 2.834646;
    const double bottom = 287 * mm - 1.3421259842519686;
    // 52 mm is the medium field height of 42 plus 10 for the band.
    EXPECT_NEAR(plan.titleBlock.height(), 52 * k, 1e-6);
    ASSERT_TRUE(plan.identityLayout);
    expectRect(plan.identityLayout->identityBand, plan.titleBlock.left(), plan.titleBlock.top(),
               plan.titleBlock.right(), bottom - 42 * k);
    expectRect(plan.identityLayout->fieldArea, plan.titleBlock.left(), bottom - 42 * k,
               plan.titleBlock.right(), bottom);
    EXPECT_NEAR(plan.titleBlockCells[0].rect.top(), bottom - 42 * k, 1e-6);
    EXPECT_NEAR(plan.drawingViewport.bottom(), 287 * mm - 52 * k - 5 * mm, 1e-6);
}

TEST(ProfessionalSheetLayoutTest, LargeBlockOnA4TakesTheFrameWidth) {
    const auto plan = ProfessionalSheetLayout().plan(ProfessionalSheetFormat::a4Portrait,
                                                     namedCompany(), true, TitleBlockSize::large);
    // The A4 frame is 210 - 20 - 10 = 180 mm wide, as wide as the large block. The rounded factor
    // would give about 6e-5 pt more, so the 1e-9 tolerance shows that the width is taken from the
    // frame.
    EXPECT_NEAR(plan.titleBlock.width(), 180 * mm, 1e-9);
    EXPECT_NEAR(plan.titleBlock.left(), plan.frame.left() - 1.3421259842519686, 1e-9);
}

TEST(ProfessionalSheetLayoutTest, ContainInDrawingViewportKeepsTheAspectAndCentres) {
    const auto plan = ProfessionalSheetLayout().plan(ProfessionalSheetFormat::a3Landscape,
                                                     namedCompany(), true, TitleBlockSize::medium);
    const QRectF viewport = plan.drawingViewport;
    expectRect(plan.containInDrawingViewport(viewport.size() * 3), viewport.left(), viewport.top(),
               viewport.right(), viewport.bottom());

    // The width is the limit here: the viewport is 380 mm or about 1077 pt wide, so the scale is
    // 0.1077 and the height of 10 shrinks to about 1.08 pt.
    const QRectF wide = plan.containInDrawingViewport(QSizeF(10000, 10));
    EXPECT_NEAR(wide.width(), viewport.width(), 1e-9);
    EXPECT_NEAR(wide.center().y(), viewport.center().y(), 1e-9);

    const QRectF tall = plan.containInDrawingViewport(QSizeF(10, 10000));
    EXPECT_NEAR(tall.height(), viewport.height(), 1e-9);
    EXPECT_NEAR(tall.center().x(), viewport.center().x(), 1e-9);
}

}  // namespace
}  // namespace veltrion
