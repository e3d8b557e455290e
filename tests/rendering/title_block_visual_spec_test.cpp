/*
 * Checks the title block from its content to its geometry: the ordered texts built from document
 * metadata, the normalised cells that hold them, the fixed measures of each size, and the split of
 * a block into an identity band above a field area. The layout cases resolve one 400 x 160 block
 * with a field height of 120 and change only the company's name and logo, so their expected
 * rectangles can be compared with each other.
 */
#include "rendering/title_block_content.h"
#include "rendering/title_block_visual_spec.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

// Compares edges within 1e-9, since the layout's sums and products need not give the decimal
// values exactly.
void expectRectEdges(const QRectF& actual, double left, double top, double right, double bottom) {
    EXPECT_NEAR(actual.left(), left, 1e-9);
    EXPECT_NEAR(actual.top(), top, 1e-9);
    EXPECT_NEAR(actual.right(), right, 1e-9);
    EXPECT_NEAR(actual.bottom(), bottom, 1e-9);
}

CompanyLogo logoOf(int width, int height) {
    // The bytes are just the first four of a PNG signature, not an image; the layout cases depend
    // on the width and height passed beside them.
    return CompanyLogo(QByteArray("\x89PNG", 4), CompanyLogoFormat::png, width, height);
}

TEST(TitleBlockContentTest, ValuesInOrderWithFixedTexts) {
    DocumentMetadata metadata;
    metadata.title = QStringLiteral(" Main harness ");
    metadata.documentStatus = QStringLiteral("Released");
    const auto metric = TitleBlockContent::fromMetadata(metadata, LengthDisplaySystem::metric,
                                                        QStringLiteral("A3"));
    const std::vector<QString> keys{"title",   "documentNumber", "revision",  "status", "legalOwner",
                                    "drawnBy", "approvedBy",     "issueDate", "documentType",
                                    "scale",   "units",          "sheet",     "format"};
    // Compares the whole list, so a key that is added, dropped or moved fails.
    EXPECT_EQ(metric.values().keys(), keys);
    EXPECT_EQ(metric.value("title"), " Main harness ");
    EXPECT_EQ(metric.value("status"), "Released");
    EXPECT_EQ(metric.value("documentType"), "Cable Assembly Drawing");
    EXPECT_EQ(metric.value("scale"), "NTS");
    EXPECT_EQ(metric.value("units"), "mm");
    EXPECT_EQ(metric.value("sheet"), "1 / 1");
    EXPECT_EQ(metric.value("format"), "A3");
    EXPECT_EQ(metric.value("missing"), QString());

    const auto imperial = TitleBlockContent::fromMetadata(metadata, LengthDisplaySystem::imperial,
                                                          QStringLiteral("A3"));
    EXPECT_EQ(imperial.value("units"), "in");
    EXPECT_NE(imperial, metric);
    // A second object built from the same input must be equal, so the comparison is by value.
    EXPECT_EQ(metric, TitleBlockContent::fromMetadata(metadata, LengthDisplaySystem::metric,
                                                      QStringLiteral("A3")));
}

TEST(TitleBlockFieldSpecTest, CellsTileTheFieldArea) {
    const auto& specs = titleBlockFieldSpecs();
    ASSERT_EQ(specs.size(), 13u);
    double area = 0;
    for (const auto& spec : specs) area += spec.normalizedRect.width() * spec.normalizedRect.height();
    // The cells are fractions of the field area, so together they must come to 1; resizing one
    // without its neighbours breaks the sum.
    EXPECT_NEAR(area, 1.0, 1e-12);
    EXPECT_EQ(specs[0].role, TitleBlockTextRole::primary);
    EXPECT_EQ(static_cast<int>(TitleBlockTextRole::secondary), 1);

    const auto status = std::find_if(specs.begin(), specs.end(),
                                     [](const auto& spec) { return spec.key == "status"; });
    // Has to stop the test, as the end iterator must not be dereferenced below.
    ASSERT_NE(status, specs.end());
    EXPECT_EQ(status->role, TitleBlockTextRole::secondary);
    // On a 500 x 100 area the edges 420, 30, 500 and 55 stand for the fractions 0.84, 0.3, 1 and
    // 0.55.
    expectRectEdges(status->resolve(QRectF(0, 0, 500, 100)), 420, 30, 500, 55);
}

TEST(TitleBlockLayoutMetricsTest, SizesDiffer) {
    EXPECT_EQ(TitleBlockLayoutMetrics::forSize(TitleBlockSize::small).minimumWidth, 300);
    EXPECT_EQ(TitleBlockLayoutMetrics::forSize(TitleBlockSize::medium).aspectRatio, 3.3);
    EXPECT_EQ(TitleBlockLayoutMetrics::forSize(TitleBlockSize::large).pdfWidthMm, 180);
}

TEST(TitleBlockIdentityLayoutTest, EmptyIdentityHasFieldAreaOnly) {
    // A name of spaces counts as no name. The field area still starts at 160 - 120 = 40: the space
    // above it stays free and is not given to the fields.
    const auto layout = TitleBlockIdentityLayoutSemantics::resolve(
        CompanyIdentity(QStringLiteral("   ")), QRectF(0, 0, 400, 160), 120, 3);
    expectRectEdges(layout.fieldArea, 0, 40, 400, 160);
    EXPECT_EQ(layout.identityBand, QRectF());
    EXPECT_EQ(layout.companyNameRect, QRectF());
}

TEST(TitleBlockIdentityLayoutTest, NameOnlyFillsTheBandContent) {
    const auto layout = TitleBlockIdentityLayoutSemantics::resolve(
        CompanyIdentity(QStringLiteral("ACME")), QRectF(0, 0, 400, 160), 120, 3);
    expectRectEdges(layout.fieldArea, 0, 40, 400, 160);
    expectRectEdges(layout.identityBand, 0, 0, 400, 40);
    // The content is inset by 1.35 on every side of the 400 x 40 band, leaving 397.3 x 37.3.
    expectRectEdges(layout.companyNameRect, 1.35, 1.35, 398.65, 38.65);
    EXPECT_EQ(layout.logoSlot, QRectF());
    EXPECT_EQ(layout.logoRect, QRectF());
}

TEST(TitleBlockIdentityLayoutTest, LogoAndNameShareTheBand) {
    const auto layout = TitleBlockIdentityLayoutSemantics::resolve(
        CompanyIdentity(QStringLiteral("ACME"), {.logo = logoOf(200, 100)}), QRectF(0, 0, 400, 160),
        120, 3);
    // The logo may take 28 % of the content width, 111.244. At the content height of 37.3 a 2:1
    // logo is 74.6 wide, which fits.
    const double slotWidth = 0.28 * 397.3;
    // Centred in that share, the logo starts at 1.35 + 18.322 = 19.672.
    const double left = 1.35 + (slotWidth - 74.6) / 2;
    expectRectEdges(layout.logoRect, left, 1.35, left + 74.6, 38.65);
    // The slot ends at the logo's right edge, 94.272, not at the end of the 28 % share; the name
    // follows after a gap of 2.25, at 96.522.
    expectRectEdges(layout.logoSlot, 1.35, 1.35, left + 74.6, 38.65);
    expectRectEdges(layout.companyNameRect, left + 74.6 + 2.25, 1.35, 398.65, 38.65);
}

TEST(TitleBlockIdentityLayoutTest, LogoWithoutNameTakesTheWholeBand) {
    const auto layout = TitleBlockIdentityLayoutSemantics::resolve(
        CompanyIdentity(QStringLiteral(" "), {.logo = logoOf(100, 100)}), QRectF(0, 0, 400, 160),
        120, 3);
    expectRectEdges(layout.logoSlot, 1.35, 1.35, 398.65, 38.65);
    // A square logo is limited by the height of 37.3 and centred at x 200, so it reaches 18.65 to
    // either side.
    expectRectEdges(layout.logoRect, 200 - 18.65, 1.35, 200 + 18.65, 38.65);
    EXPECT_EQ(layout.companyNameRect, QRectF());
}

TEST(TitleBlockIdentityLayoutTest, ContainRefusesSizesWithoutArea) {
    EXPECT_EQ(TitleBlockIdentityLayoutSemantics::contain(QSizeF(0, 10), QRectF(0, 0, 10, 10)), QRectF());
    EXPECT_EQ(TitleBlockIdentityLayoutSemantics::contain(QSizeF(10, 10), QRectF(0, 0, 0, 10)), QRectF());
    // The scale is the smaller of 40 / 10 and 20 / 20, so 1; the spare width of 30 is halved,
    // which puts the left edge at 15.
    expectRectEdges(TitleBlockIdentityLayoutSemantics::contain(QSizeF(10, 20), QRectF(0, 0, 40, 20)), 15, 0,
               25, 20);
}

}  // namespace
}  // namespace veltrion
