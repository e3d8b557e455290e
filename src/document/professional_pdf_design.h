#pragma once

#include "rendering/drawing_text.h"

#include <QByteArray>
#include <QColor>
#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

namespace veltrion {

// An opaque PDF colour, each channel 0 to 255.
struct PdfRgbColor {
    int red = 0;
    int green = 0;
    int blue = 0;

    QColor toColor() const { return QColor(red, green, blue); }

    friend constexpr bool operator==(const PdfRgbColor&, const PdfRgbColor&) = default;
};

// The colours of the PDF drawing package.
struct ProfessionalPdfColors {
    // Report headings, title block frame and emphasised values, company
    // name of the identity band, table header text.
    static constexpr PdfRgbColor navy{23, 50, 77};
    // Table block titles.
    static constexpr PdfRgbColor slate{65, 84, 102};
    // Body text, table cells, document title, normal title block values.
    static constexpr PdfRgbColor ink{31, 41, 51};
    // Document number and revision, "Continued", footers, captions.
    static constexpr PdfRgbColor grey{82, 97, 109};
    // Lines of report tables, title block cells and the identity band.
    static constexpr PdfRgbColor divider{184, 195, 204};
    // Table header rows; title and document number cells.
    static constexpr PdfRgbColor headerFill{220, 229, 236};
    // Identity band; alternate table rows.
    static constexpr PdfRgbColor lightFill{245, 247, 249};
    // Sheet frame, report page border.
    static constexpr PdfRgbColor black{0, 0, 0};
    // Other title block cells, logo slot, even table rows.
    static constexpr PdfRgbColor white{255, 255, 255};
};

// The A4 report page of the package, in points from the top-left corner.
struct ProfessionalReportPageGeometry {
    static constexpr double millimetre = 72.0 / 25.4;
    static constexpr double pageWidth = 210 * millimetre;   // 595.276
    static constexpr double pageHeight = 297 * millimetre;  // 841.890
    // The border's distance from the page edges.
    static constexpr double margin = 10 * millimetre;
    static constexpr double borderWidth = 0.5;
    // Header box: inside the border by 6 pt, 24 mm − 8 pt high.
    static constexpr double headerLeft = margin + 6;
    static constexpr double headerTop = margin + 6;
    static constexpr double headerHeight = 24 * millimetre - 8;  // 60.031
    static constexpr double identityBlockWidth = 120;
    static constexpr double identityLogoSize = 46;
    static constexpr double identityLogoGap = 4;
    static constexpr double identityBlockGap = 8;
    static constexpr double referenceColumnWidth = 150;
    // Body: the tables or text lines of the page.
    static constexpr double bodyLeft = margin + 6;
    static constexpr double bodyTop = margin + 24 * millimetre;  // 96.378
    static constexpr double bodyWidth = pageWidth - 2 * margin - 12;  // 526.583
    // The height the paginators fill: the page less 52 mm.
    static constexpr double usableHeight = pageHeight - 52 * millimetre;  // 694.488
    // Footer box, on every page of the package (W and H of that page).
    static constexpr double footerInset = 10 * millimetre;
    static constexpr double footerTopFromBottom = 7.5 * millimetre;  // 21.260
};

// One font of the package: a TrueType file of the shipped fonts, known by
// its family. Text set in it is drawn with the shipped family of the same
// name, so the PDF embeds exactly these files.
struct ProfessionalPdfFont {
    QString family;

    // The font of a TrueType file; a StateError when the bytes are no font.
    static ProfessionalPdfFont fromData(const QByteArray& data);

    friend bool operator==(const ProfessionalPdfFont&, const ProfessionalPdfFont&) = default;
};

// Normal font, bold font and fallback fonts of every page.
struct ProfessionalPdfPageTheme {
    ProfessionalPdfFont normal;
    ProfessionalPdfFont bold;
    std::vector<ProfessionalPdfFont> fallback;

    friend bool operator==(const ProfessionalPdfPageTheme&, const ProfessionalPdfPageTheme&) = default;
};

// The fonts of one package: Noto Sans for all text, Noto Sans Math for the
// characters Noto Sans lacks. No emphasis font is ever loaded, so
// emphasised styles are set in the regular font.
struct ProfessionalPdfFonts {
    QByteArray regularFontData;
    ProfessionalPdfFont regular;
    ProfessionalPdfFont mathFallback;
    std::optional<ProfessionalPdfFont> emphasis{};

    // The fallback list every style carries: the mathematical font alone.
    std::vector<ProfessionalPdfFont> fallback() const { return {mathFallback}; }
    // Regular as normal and bold font, with the fallback list.
    ProfessionalPdfPageTheme legacyTheme() const { return {regular, regular, fallback()}; }
};

// Loads the package fonts from the application's assets. Every call reads
// the files again; a file that cannot be read or is no font fails the
// future with a StateError.
class ProfessionalPdfFontRegistry {
public:
    static const QString& regularAssetPath();  // ":/veltrion/fonts/NotoSans-Regular.ttf"
    static const QString& mathAssetPath();     // ":/veltrion/fonts/NotoSansMath-Regular.ttf"

    static QFuture<QByteArray> loadRegular();
    static QFuture<QByteArray> loadMathFallback();
    static QFuture<ProfessionalPdfFonts> load();

    // The bytes of one asset.
    static QFuture<QByteArray> loadAsset(const QString& path);
    // The fonts of two assets: the regular font's, then the fallback's.
    static QFuture<ProfessionalPdfFonts> loadFrom(const QString& regularPath, const QString& mathPath);
};

// The one text measure of the package. Widths are the advances of the
// laid-out glyphs (kerning and the mathematical fallback included), taken
// without hinting from a layout 64 times the size; DrawingTextLayout paints
// every line from the same layout, so a line measured to fit is drawn at
// exactly that width in the PDF. Title block fitting, table row heights and
// text wrapping all measure here. Any thread.
class ProfessionalPdfTextMeasure {
public:
    // Width of one line of text at a font size, pt.
    static double width(const QString& text, double size);
    // Width at font size 1 (widths grow in proportion to the size).
    static double unitWidth(const QString& text) { return width(text, 1.0); }
    // Height of the text's glyph box (bottom − top of the ink) at size 1.
    static double unitGlyphHeight(const QString& text);

    // Length in code units of the longest prefix of a text whose width at
    // the size does not exceed maxWidth, ending between code points; at
    // least the first code point when not even that fits, 0 for an empty
    // text. A surrogate pair is never split. The search starts at the hint,
    // a length near the answer (the previous line's, say).
    static qsizetype longestFittingPrefix(QStringView text, double size, double maxWidth, qsizetype hint = 64);
};

// A text style of the package.
struct ProfessionalPdfTextStyle {
    ProfessionalPdfFont font;
    std::vector<ProfessionalPdfFont> fontFallback;
    double size = 9;
    PdfRgbColor color{};
    // Extra space between the lines of a paragraph, pt; none for none.
    std::optional<double> lineSpacing{};

    // The same style at another size.
    ProfessionalPdfTextStyle withSize(double newSize) const;
    // The style as drawn and measured: the shipped regular face (the only
    // face the package loads) with the mathematical fallback.
    DrawingTextStyle drawingStyle() const;

    friend bool operator==(const ProfessionalPdfTextStyle&, const ProfessionalPdfTextStyle&) = default;
};

// The fifteen text styles of the package.
struct ProfessionalPdfTheme {
    ProfessionalPdfTextStyle sectionTitle;
    ProfessionalPdfTextStyle tableTitle;
    ProfessionalPdfTextStyle emptyStateText;
    ProfessionalPdfTextStyle bodyText;
    ProfessionalPdfTextStyle tableHeader;
    ProfessionalPdfTextStyle tableCell;
    ProfessionalPdfTextStyle documentTitle;
    ProfessionalPdfTextStyle documentReference;
    ProfessionalPdfTextStyle continuation;
    ProfessionalPdfTextStyle footer;
    ProfessionalPdfTextStyle titleBlockCaption;
    ProfessionalPdfTextStyle titleBlockValue;
    ProfessionalPdfTextStyle titleBlockSecondaryValue;
    ProfessionalPdfTextStyle titleBlockPrimaryValue;
    ProfessionalPdfTextStyle titleBlockCompanyName;

    static ProfessionalPdfTheme fromFonts(const ProfessionalPdfFonts& fonts);
};

}  // namespace veltrion
