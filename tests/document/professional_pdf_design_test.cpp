/*
 * Checks the fonts, text styles and text measuring behind the professional PDF. Fonts are loaded
 * from embedded assets and turned into a theme, whose styles drive both measuring and painting.
 * The measuring tests cover widths and the search for the longest prefix that fits a line, which
 * must not split a code point. The last two tests write real PDF files and read them back with the
 * poppler tools, to confirm that the embedded fonts, the extracted letters and the word widths
 * agree with what was measured.
 */
#include "document/professional_pdf_design.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace veltrion {
namespace {

using testing_support::raisesStateError;

// Takes the result of the load directly; a failed load raises its error at result(), as the test
// of bad assets shows.
ProfessionalPdfFonts loadedFonts() {
    return ProfessionalPdfFontRegistry::load().result();
}

TEST(ProfessionalPdfDesignTest, LoadsNotoSansWithTheMathFallbackAndNoEmphasisFont) {
    const ProfessionalPdfFonts fonts = loadedFonts();
    EXPECT_EQ(fonts.regular.family, "Noto Sans");
    EXPECT_EQ(fonts.mathFallback.family, "Noto Sans Math");
    EXPECT_FALSE(fonts.emphasis.has_value());
    QFile regular(ProfessionalPdfFontRegistry::regularAssetPath());
    ASSERT_TRUE(regular.open(QIODevice::ReadOnly));
    // The raw bytes of the regular font are kept unchanged beside the parsed font.
    EXPECT_EQ(fonts.regularFontData, regular.readAll());

    EXPECT_EQ(fonts.fallback(), std::vector<ProfessionalPdfFont>{fonts.mathFallback});
    // With no emphasis font loaded, the legacy theme uses the regular font for bold as well.
    const ProfessionalPdfPageTheme theme = fonts.legacyTheme();
    EXPECT_EQ(theme.normal, fonts.regular);
    EXPECT_EQ(theme.bold, fonts.regular);
    EXPECT_EQ(theme.fallback, fonts.fallback());
}

TEST(ProfessionalPdfDesignTest, AnUnreadableOrInvalidFontAssetFailsTheLoad) {
    using Registry = ProfessionalPdfFontRegistry;
    // The two bad assets go into different parameters, the missing file as the regular font and
    // the text file as the math font, so both are shown to be checked.
    const QString missing = QStringLiteral(":/veltrion/fonts/Missing.ttf");
    EXPECT_TRUE(raisesStateError([&] { Registry::loadFrom(missing, Registry::mathAssetPath()).result(); },
                                 "The font asset :/veltrion/fonts/Missing.ttf cannot be read."));
    // This resource can be read but is a licence text, so the failure comes from parsing the data
    // and not from opening the file.
    const QString notAFont = QStringLiteral(":/veltrion/fonts/OFL.txt");
    EXPECT_TRUE(raisesStateError([&] { Registry::loadFrom(Registry::regularAssetPath(), notAFont).result(); },
                                 "The font data is not a TrueType font."));
}

TEST(ProfessionalPdfDesignTest, TheFifteenStylesHaveTheirSizesAndColoursInTheRegularFont) {
    const ProfessionalPdfFonts fonts = loadedFonts();
    const ProfessionalPdfTheme theme = ProfessionalPdfTheme::fromFonts(fonts);
    using C = ProfessionalPdfColors;
    // The style is held by reference, not by value, because the line-spacing check below compares
    // its address with that of a theme member. A copy would make that comparison false for each
    // row.
    const struct {
        const ProfessionalPdfTextStyle& style;
        double size;
        PdfRgbColor color;
    } expected[] = {
        {theme.sectionTitle, 15, C::navy},
        {theme.tableTitle, 9, C::slate},
        {theme.emptyStateText, 9, C::ink},
        {theme.bodyText, 9, C::ink},
        {theme.tableHeader, 6.2, C::navy},
        {theme.tableCell, 7, C::ink},
        {theme.documentTitle, 8, C::ink},
        {theme.documentReference, 7, C::grey},
        {theme.continuation, 7, C::grey},
        {theme.footer, 6.5, C::grey},
        {theme.titleBlockCaption, 5.2, C::grey},
        {theme.titleBlockValue, 7, C::ink},
        {theme.titleBlockSecondaryValue, 8, C::navy},
        {theme.titleBlockPrimaryValue, 10.5, C::navy},
        {theme.titleBlockCompanyName, 7, C::navy},
    };
    for (const auto& row : expected) {
        EXPECT_EQ(row.style.size, row.size);
        EXPECT_EQ(row.style.color, row.color) << row.size;
        // No emphasis font is loaded: emphasised styles use the regular one.
        EXPECT_EQ(row.style.font, fonts.regular);
        EXPECT_EQ(row.style.fontFallback, fonts.fallback());
        // Only the empty-state text sets a line spacing, 4.0; the other fourteen leave it unset.
        EXPECT_EQ(row.style.lineSpacing, &row.style == &theme.emptyStateText ? std::optional(4.0) : std::nullopt);
    }
    EXPECT_EQ(theme.footer.drawingStyle().size, 6.5);
    EXPECT_EQ(theme.footer.drawingStyle().color, QColor(82, 97, 109));
    // Changes the size on a derived style, leaving the theme's footer at 6.5.
    EXPECT_EQ(theme.footer.withSize(11).size, 11);
}

TEST(ProfessionalPdfDesignTest, WidthsGrowWithTheSizeAndCoverTheMathFallback) {
    const QString text = QStringLiteral("Kabelbaum 42 mm");
    const double unit = ProfessionalPdfTextMeasure::unitWidth(text);
    EXPECT_GT(unit, 5);
    // Widths scale with the font size: at 9 the text is nine times as wide as at size 1, within a
    // thousandth to allow for rounding.
    EXPECT_NEAR(ProfessionalPdfTextMeasure::width(text, 9), 9 * unit, 9 * unit * 1e-3);
    EXPECT_EQ(ProfessionalPdfTextMeasure::width(QString(), 9), 0);
    // A mathematical letter outside the BMP is measured in Noto Sans Math.
    EXPECT_GT(ProfessionalPdfTextMeasure::unitWidth(QStringLiteral("\U0001D49C")), 0.3);
    const double mg = ProfessionalPdfTextMeasure::unitGlyphHeight(QStringLiteral("Mg"));
    EXPECT_GT(mg, 0.8);
    EXPECT_LT(mg, 1.2);
}

TEST(ProfessionalPdfDesignTest, TheLongestFittingPrefixEndsBetweenCodePoints) {
    const double size = 9;
    const QString latin = QStringLiteral("abcdefghij");
    // The exact width of five letters is used as the limit, so a prefix that just fills the space
    // must count as fitting.
    const double five = ProfessionalPdfTextMeasure::width(latin.left(5), size);
    EXPECT_EQ(ProfessionalPdfTextMeasure::longestFittingPrefix(latin, size, five), 5);
    EXPECT_EQ(ProfessionalPdfTextMeasure::longestFittingPrefix(latin, size, 1e6), latin.size());
    // Even with no room, one character is returned, so a caller that cuts text piece by piece
    // still moves forward. Only empty text gives 0.
    EXPECT_EQ(ProfessionalPdfTextMeasure::longestFittingPrefix(latin, size, 0), 1);
    EXPECT_EQ(ProfessionalPdfTextMeasure::longestFittingPrefix(QString(), size, 10), 0);

    // Mathematical script letters: two code units each.
    QString math;
    for (int i = 0; i < 100; ++i) {
        math += QStringLiteral("\U0001D49C");
    }
    // The minimum is one code point, not one code unit: a script letter takes two units, and
    // returning 1 would cut a surrogate pair in half.
    EXPECT_EQ(ProfessionalPdfTextMeasure::longestFittingPrefix(math, size, 0), 2);
    const double three = ProfessionalPdfTextMeasure::width(math.left(6), size);
    // Six units are three letters. The second width lies halfway between three and four letters,
    // and the answer must stay at 6, not 7.
    for (const double width : {three, three + 0.5 * (ProfessionalPdfTextMeasure::width(math.left(8), size) - three)}) {
        EXPECT_EQ(ProfessionalPdfTextMeasure::longestFittingPrefix(math, size, width), 6);
    }
}

TEST(ProfessionalPdfDesignTest, TheLongestFittingPrefixIsFoundFromAnyHint) {
    const double size = 9;
    // Mixes one-unit and two-unit characters. Each repeat is 19 code units long, and the script
    // letter takes units 6 and 7 of it.
    const QString text = QStringLiteral("Crimp \U0001D49C contacts, ").repeated(12);
    const std::vector<qsizetype> boundaries = codePointBoundaries(text);
    // The range runs from no room at all to far more than the whole text needs.
    for (const double maxWidth : {0.0, 40.0, 150.0, 526.58, 5000.0}) {
        // The reference: the last boundary whose prefix fits, at least one.
        qsizetype expected = boundaries[1];
        for (const qsizetype boundary : boundaries) {
            if (boundary > 0 && ProfessionalPdfTextMeasure::width(text.left(boundary), size) <= maxWidth) {
                expected = boundary;
            }
        }
        // The hint may only affect speed, not the result. Hints 7 and 64 fall inside a surrogate
        // pair, since 64 is 3 × 19 + 7, and 10000 lies well beyond the 228 units of the text.
        for (const qsizetype hint : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(64), text.size(),
                                     qsizetype(10000)}) {
            EXPECT_EQ(ProfessionalPdfTextMeasure::longestFittingPrefix(text, size, maxWidth, hint), expected)
                << maxWidth << " " << hint;
        }
    }
}

TEST(ProfessionalPdfDesignTest, PdfTextIsTheEmbeddedNotoPairAtTheMeasuredWidth) {
    const QString fontsReader = QStandardPaths::findExecutable("pdffonts");
    const QString textReader = QStandardPaths::findExecutable("pdftotext");
    // The tools are optional on a build machine, so their absence skips the test instead of
    // failing it.
    if (fontsReader.isEmpty() || textReader.isEmpty()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    const ProfessionalPdfTheme theme = ProfessionalPdfTheme::fromFonts(loadedFonts());
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath("design.pdf");
    const QString word = QStringLiteral("Fertigungshinweise");
    const DrawingTextLayout measured(word, theme.bodyText.drawingStyle());
    {
        // The inner scope matters: the painter is destroyed first and then the writer, which
        // completes the file before the external tools open it.
        QPdfWriter pdf(file);
        // At 72 dpi one device unit is one point, so painted text and measured widths share the
        // same unit.
        pdf.setResolution(72);
        QPainter painter(&pdf);
        measured.paint(painter, QPointF(40, 40));
        // Brings a script letter into the file, so that the math font is embedded next to the
        // regular one.
        DrawingTextLayout(QStringLiteral("x \u2264 \U0001D49C"), theme.tableCell.drawingStyle())
            .paint(painter, QPointF(40, 80));
    }
    QProcess fonts;
    fonts.start(fontsReader, {file});
    ASSERT_TRUE(fonts.waitForFinished(10000));
    // The first two lines of pdffonts output are the column titles and a row of dashes; after them
    // comes one line per font.
    const QStringList fontLines =
        QString::fromUtf8(fonts.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(fontLines.size(), 2) << fontLines.join(u'\n').toStdString();
    // The order of the two fonts in the listing is left open, so each name may be on either line.
    EXPECT_TRUE(fontLines[0].contains("NotoSans-Regular") || fontLines[1].contains("NotoSans-Regular"));
    EXPECT_TRUE(fontLines[0].contains("NotoSansMath-Regular") || fontLines[1].contains("NotoSansMath-Regular"));
    for (const QString& line : fontLines) {
        // Matches the end of a listing line: the "emb" column must be yes, "sub" and "uni" may be
        // either, and two numbers for the object id follow.
        EXPECT_TRUE(line.contains(QRegularExpression(R"(\byes\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)")))
            << "not embedded: " << line.toStdString();
    }

    QProcess text;
    text.start(textReader, {"-bbox", file, "-"});
    ASSERT_TRUE(text.waitForFinished(10000));
    const QString html = QString::fromUtf8(text.readAllStandardOutput());
    // With -bbox, pdftotext writes each word with its bounding box. The captures are the left and
    // right edges, whose difference is the width in points.
    const QRegularExpressionMatch match =
        QRegularExpression(R"re(xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">Fertigungshinweise<)re")
            .match(html);
    ASSERT_TRUE(match.hasMatch()) << html.toStdString();
    EXPECT_NEAR(match.captured(2).toDouble() - match.captured(1).toDouble(),
                ProfessionalPdfTextMeasure::width(word, 9), 0.05);
}

// Words that the font would set with ligature glyphs come out of the PDF as
// their letters, at the measured width: copying and searching find them.
TEST(ProfessionalPdfDesignTest, PdfTextHasNoLigaturesAndKeepsTheMeasuredWidth) {
    const QString textReader = QStandardPaths::findExecutable("pdftotext");
    if (textReader.isEmpty()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    const ProfessionalPdfTheme theme = ProfessionalPdfTheme::fromFonts(loadedFonts());
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath("ligatures.pdf");
    // Between them the words contain the letter groups fi, fl, ffi and ff, which fonts often
    // replace with a single glyph.
    const QStringList words{QStringLiteral("Specification"), QStringLiteral("Oberfl\u00e4che"),
                            QStringLiteral("official"), QStringLiteral("Pr\u00fcfablaufplan"), QStringLiteral("Schiffe")};
    {
        QPdfWriter pdf(file);
        pdf.setResolution(72);
        QPainter painter(&pdf);
        double top = 40;
        for (const QString& word : words) {
            DrawingTextLayout(word, theme.bodyText.drawingStyle()).paint(painter, QPointF(40, top));
            // Puts each word on its own line, 20 points lower, so that the reader reports them as
            // separate words.
            top += 20;
        }
    }
    QProcess text;
    text.start(textReader, {"-bbox", file, "-"});
    ASSERT_TRUE(text.waitForFinished(10000));
    const QString html = QString::fromUtf8(text.readAllStandardOutput());
    // These code points are the ready-made ligatures ff, fi, fl, ffi and ffl. Finding one would
    // mean that a search for the plain letters misses the word.
    for (const QString& ligature : {QStringLiteral("\uFB00"), QStringLiteral("\uFB01"), QStringLiteral("\uFB02"),
                                    QStringLiteral("\uFB03"), QStringLiteral("\uFB04")}) {
        EXPECT_FALSE(html.contains(ligature)) << html.toStdString();
    }
    for (const QString& word : words) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(R"re(xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">%1<)re")
                                   .arg(word))
                .match(html);
        // Stops at the first missing word, because the captures read below need a match.
        ASSERT_TRUE(match.hasMatch()) << word.toStdString() << "\n" << html.toStdString();
        EXPECT_NEAR(match.captured(2).toDouble() - match.captured(1).toDouble(),
                    ProfessionalPdfTextMeasure::width(word, 9), 0.05)
            << word.toStdString();
    }
}

}  // namespace
}  // namespace veltrion
