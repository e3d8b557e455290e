/*
 * Checks the painted title block: its grid of captioned cells, the fitting of values into them,
 * the translated texts and the band with logo and company name. The helpers build the content from
 * document metadata, paint it at a known block size and return the recorded operations, in which
 * the tests search for texts, rectangles and images. Expected places come from the same layout
 * functions or from the block's measures. The last part paints a German block into an image file
 * to look at, and checks only that it was saved.
 */
#include "painters/editor_title_block_painter.h"

#include "l10n/app_localizations_de.h"
#include "painter_recording.h"
#include "rendering/drawing_text.h"
#include "support/pictures.h"

#include <QImage>

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using test::ofKind;
using test::recordedDrawing;
using Kind = RecordedOperation::Kind;

TitleBlockContent sampleContent(const QString& documentType = QStringLiteral("Cable Assembly Drawing")) {
    DocumentMetadata metadata;
    metadata.title = QStringLiteral("Main harness");
    metadata.documentNumber = QStringLiteral("DN-100");
    metadata.revision = QStringLiteral("B");
    metadata.documentType = documentType;
    return TitleBlockContent::fromMetadata(metadata, LengthDisplaySystem::metric, QStringLiteral("A3"));
}

std::vector<RecordedOperation> paintBlock(const TitleBlockContent& content,
                                          EditorTitleBlockPaintOptions options = {},
                                          const CompanyIdentity& identity = CompanyIdentity(QString()),
                                          std::optional<QImage> logo = std::nullopt) {
    // The block grows with the visual scale, as on a sheet drawn larger.
    const QRectF block(0, 0, 400 * options.visualScale, 160 * options.visualScale);
    return recordedDrawing([&](QPainter& painter) {
        EditorTitleBlockPainter::paint(block, painter, identity, content, logo,
                                       TitleBlockLayoutMetrics::forSize(TitleBlockSize::medium),
                                       options);
    });
}

// Matches the whole string, so a value broken into lines is not found under its full text. The
// result points into the given vector and may be read only while that vector lives; it is null
// when nothing matches.
const RecordedOperation* textOf(const std::vector<RecordedOperation>& operations, const QString& text) {
    for (const auto& op : operations)
        if (op.kind == Kind::text && op.text == text) return &op;
    return nullptr;
}

TEST(EditorTitleBlockPainterTest, StrokesAndFontsFollowTheVisualScale) {
    // The helper scales the block along with the option, so at 2.0 it is 800 × 320, with cell
    // strokes of 0.4, an outline of 1.4 and captions of 10.4.
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const auto ops = paintBlock(sampleContent(), {.visualScale = scale});
        const auto rects = ofKind(ops, Kind::rect);
        ASSERT_EQ(rects.size(), 14u);  // thirteen cells and the outline
        EXPECT_DOUBLE_EQ(rects.front().pen().widthF(), 0.2 * scale);
        // The outline is the last rectangle painted, so it lies over the thinner cell strokes
        // along the edge.
        EXPECT_DOUBLE_EQ(rects.back().pen().widthF(), 0.7 * scale);
        EXPECT_EQ(rects.back().rect, QRectF(0, 0, 400 * scale, 160 * scale));

        const auto* caption = textOf(ops, "TITLE");
        ASSERT_NE(caption, nullptr);
        EXPECT_NEAR(caption->fontPixelSize, 5.2 * scale, 1e-9);
        EXPECT_EQ(caption->font.weight(), QFont::Normal);
        // A short value fits and keeps its full size: never enlarged.
        const auto* revision = textOf(ops, "B");
        ASSERT_NE(revision, nullptr);
        EXPECT_NEAR(revision->fontPixelSize, 8.0 * scale, 1e-9);
        EXPECT_EQ(revision->font.weight(), QFont::Normal);
        const auto* title = textOf(ops, "Main harness");
        ASSERT_NE(title, nullptr);
        EXPECT_NEAR(title->fontPixelSize, 10.5 * scale, 1e-9);
    }
}

TEST(EditorTitleBlockPainterTest, LongValueShrinksIntoItsCell) {
    DocumentMetadata metadata;
    metadata.drawnBy = QStringLiteral("A very long name of the person who drew this sheet");
    const auto content = TitleBlockContent::fromMetadata(metadata, LengthDisplaySystem::metric, "A3");
    const auto ops = paintBlock(content);
    // Finding the full text also shows that the value was made smaller, not cut or broken into
    // lines.
    const auto* value = textOf(ops, metadata.drawnBy);
    ASSERT_NE(value, nullptr);
    EXPECT_LT(value->fontPixelSize, 7.0);
    // The cell is the first quarter of the field area, less 3 on each side.
    DrawingTextStyle style;
    // Measuring again at the recorded size shows that the text really fits: the cell is 400 / 4 =
    // 100 wide, which leaves 94.
    style.size = value->fontPixelSize;
    EXPECT_LE(measureTextWidth(metadata.drawnBy, style), 100 - 6 + 1e-6);
}

TEST(EditorTitleBlockPainterTest, LongTitleTakesTwoLines) {
    DocumentMetadata metadata;
    metadata.title = QStringLiteral("Engine compartment main harness with sensor branches");
    const auto content = TitleBlockContent::fromMetadata(metadata, LengthDisplaySystem::metric, "A3");
    const auto ops = paintBlock(content);
    // The field area takes the width divided by 3.3, about 121.2, at the bottom of the block; the
    // remaining 38.8 above it form the identity band.
    const QRectF fieldArea(0, 160 - 400 / 3.3, 400, 400 / 3.3);
    const QRectF cell = titleBlockFieldSpecs()[0].resolve(fieldArea);
    // Uses the width the title has in its cell, less 3 on each side, and its full size of 10.5.
    const auto layout = EditorTitleBlockPainter::layoutIdentificationText(
        QRectF(0, 0, cell.width() - 6, 10), metadata.title, 10.5);
    ASSERT_EQ(layout.lines.size(), 2);
    // Counts the recorded texts that are parts of the title. The length check keeps out an empty
    // or very short text, which the title could contain by chance.
    int drawnLines = 0;
    for (const auto& op : ofKind(ops, Kind::text))
        if (metadata.title.contains(op.text) && op.text.size() > 3) ++drawnLines;
    EXPECT_EQ(drawnLines, 2);
}

TEST(EditorTitleBlockPainterTest, DocumentTypeIsTranslatedOnlyWithLocalizations) {
    // The options take the catalog by pointer, so it is a named variable that outlives the paint
    // calls.
    const auto german = DrawingTextCatalog::fromLocalizations(std::make_shared<AppLocalizationsDe>());
    EXPECT_NE(textOf(paintBlock(sampleContent(), {.texts = &german}), "Kabelkonfektionszeichnung"), nullptr);
    EXPECT_NE(textOf(paintBlock(sampleContent(), {.texts = &german}), "TITEL"), nullptr);
    EXPECT_NE(textOf(paintBlock(sampleContent()), "Cable Assembly Drawing"), nullptr);
    // A document type with no translation is painted as it was entered, even with a catalog.
    EXPECT_NE(textOf(paintBlock(sampleContent("Wiring Diagram"), {.texts = &german}), "Wiring Diagram"),
              nullptr);
}

TEST(EditorTitleBlockPainterTest, MissingValueLeavesTheCellEmpty) {
    TitleBlockContent::Values values;
    values.insert("title", "Only a title");
    const auto ops = paintBlock(TitleBlockContent(values));
    // The captions and the one value.
    EXPECT_EQ(ofKind(ops, Kind::text).size(), 14u);
}

TEST(EditorTitleBlockPainterTest, IdentityBandWithLogoAndName) {
    QImage logo(200, 100, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    // The identity carries the logo's format and its size of 200 × 100, while the picture to paint
    // is handed over separately as a QImage.
    const CompanyIdentity identity(
        QStringLiteral("ACME Cables"),
        {.logo = CompanyLogo(QByteArray("x"), CompanyLogoFormat::png, 200, 100)});
    const auto ops = paintBlock(sampleContent(), {}, identity, logo);
    const auto images = ofKind(ops, Kind::image);
    ASSERT_EQ(images.size(), 1u);
    // The expected places are resolved with the measures of this block, 400 × 160 with a field
    // area 400 / 3.3 high, so they hold only for a visual scale of 1.
    const auto layout = TitleBlockIdentityLayoutSemantics::resolve(identity, QRectF(0, 0, 400, 160),
                                                                  400 / 3.3, 3);
    EXPECT_NEAR(images[0].rect.width(), layout.logoRect.width(), 1e-9);
    EXPECT_NEAR(images[0].rect.left(), layout.logoRect.left(), 1e-9);
    const auto* name = textOf(ops, "ACME Cables");
    ASSERT_NE(name, nullptr);
    // The name may shrink to fit but is not enlarged beyond 7.0; the margin only absorbs rounding.
    EXPECT_LE(name->fontPixelSize, 7.0 + 1e-9);
    EXPECT_GE(name->rect.left(), layout.companyNameRect.left() - 1e-9);
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// A picture of a German title block with a logo to look at.
VELTRION_PICTURE(editor_title_block) {
    QImage logo(200, 100, QImage::Format_ARGB32);
    logo.fill(QColor(0x2a, 0x6f, 0xb0));
    const CompanyIdentity identity(
        QStringLiteral("Ombrevale Cable Systems GmbH"),
        {.logo = CompanyLogo(QByteArray("x"), CompanyLogoFormat::png, 200, 100)});
    DocumentMetadata metadata;
    metadata.title = QStringLiteral("Engine compartment main harness with sensor branches");
    metadata.documentNumber = QStringLiteral("VH-2026-00417");
    metadata.revision = QStringLiteral("C");
    metadata.documentStatus = QStringLiteral("Released");
    metadata.legalOwner = QStringLiteral("Ombrevale Cable Systems GmbH");
    metadata.drawnBy = QStringLiteral("J. Meier");
    metadata.approvedBy = QStringLiteral("A. Schulz");
    metadata.issueDate = QStringLiteral("2026-12-14");
    const auto content = TitleBlockContent::fromMetadata(metadata, LengthDisplaySystem::metric, "A3");
    const auto german = DrawingTextCatalog::fromLocalizations(std::make_shared<AppLocalizationsDe>());
    // At a scale of 4 the block from (10, 10) to (410, 170) covers the pixels from (40, 40) to
    // (1640, 680), so it fits with a white margin all round.
    QImage image(1700, 700, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(4, 4);
    EditorTitleBlockPainter::paint(QRectF(10, 10, 400, 160), painter, identity, content, logo,
                                   TitleBlockLayoutMetrics::forSize(TitleBlockSize::medium),
                                   {.texts = &german});
    // Painting must be finished before the image is saved.
    painter.end();
    EXPECT_TRUE(image.save(folder.file(QStringLiteral("editor_title_block.png"))));
}

}  // namespace
}  // namespace veltrion
