/*
 * Loads the package fonts, measures text in them and derives the text styles. loadFrom reads both
 * files, makes sure the shipped families are registered and returns the fonts, from which
 * ProfessionalPdfTheme::fromFonts builds the styles. Measuring and drawing both get their style
 * from packageTextStyle, which keeps measured widths equal to drawn ones.
 */
#include "document/professional_pdf_design.h"

#include "rendering/title_block_visual_spec.h"
#include "rendering/drawing_fonts.h"
#include "utils/errors.h"

#include <QFile>
#include <QPromise>
#include <QRawFont>

#include <algorithm>
#include <exception>

namespace veltrion {

namespace {

// The fonts are compiled-in resources: reading them takes no time worth a
// thread, so the futures are complete when returned, holding the value or
// the error of the work.
template <typename T, typename Work>
QFuture<T> completedFuture(Work work) {
    // The work runs here, on the caller's thread, before the future is returned. Its outcome is
    // stored either as the result or as the exception.
    QPromise<T> promise;
    QFuture<T> future = promise.future();
    promise.start();
    try {
        promise.addResult(work());
    } catch (...) {
        // The exception pointer keeps the thrown type, so a StateError surfaces as such when the
        // caller asks the future for its result, not at the load call itself.
        promise.setException(std::current_exception());
    }
    // Needed on both paths: a promise destroyed unfinished cancels its future.
    promise.finish();
    return future;
}

QByteArray readAsset(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw StateError(QStringLiteral("The font asset %1 cannot be read.").arg(path));
    }
    QByteArray bytes = file.readAll();
    // readAll also returns an empty array when reading fails, so this test catches that case too.
    if (bytes.isEmpty()) {
        throw StateError(QStringLiteral("The font asset %1 is empty.").arg(path));
    }
    return bytes;
}

// The package's texts as measured and drawn: unshaped, so that no ligature
// glyph stands for two letters in the PDF (viewers would copy and search
// the fi ligature as one character).
DrawingTextStyle packageTextStyle(double size, QColor color = QColor(0, 0, 0)) {
    // Settings that affect glyph widths belong here, where measuring and drawing both pick them
    // up. Measuring leaves the colour at its default.
    return DrawingTextStyle{.color = color, .size = size, .heightFactor = std::nullopt, .shaped = false};
}

// Takes the colour apart byte by byte and drops the alpha byte: 0xFF17324D gives 23, 50, 77.
PdfRgbColor rgbOf(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

}  // namespace

ProfessionalPdfFont ProfessionalPdfFont::fromData(const QByteArray& data) {
    // The size only matters for the raw font object, not for the family.
    const QRawFont raw(data, 12);
    // A font without a family name is refused as well, because the family is all that is kept of
    // the data.
    if (!raw.isValid() || raw.familyName().isEmpty()) {
        throw StateError(QStringLiteral("The font data is not a TrueType font."));
    }
    return {raw.familyName()};
}

const QString& ProfessionalPdfFontRegistry::regularAssetPath() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QString path = QStringLiteral(":/veltrion/fonts/NotoSans-Regular.ttf");
    return path;
}

const QString& ProfessionalPdfFontRegistry::mathAssetPath() {
    static const QString path = QStringLiteral(":/veltrion/fonts/NotoSansMath-Regular.ttf");
    return path;
}

QFuture<QByteArray> ProfessionalPdfFontRegistry::loadAsset(const QString& path) {
    // Capturing the path by reference works only because completedFuture runs the work before it
    // returns.
    return completedFuture<QByteArray>([&] { return readAsset(path); });
}

QFuture<QByteArray> ProfessionalPdfFontRegistry::loadRegular() {
    return loadAsset(regularAssetPath());
}

QFuture<QByteArray> ProfessionalPdfFontRegistry::loadMathFallback() {
    return loadAsset(mathAssetPath());
}

QFuture<ProfessionalPdfFonts> ProfessionalPdfFontRegistry::load() {
    return loadFrom(regularAssetPath(), mathAssetPath());
}

QFuture<ProfessionalPdfFonts> ProfessionalPdfFontRegistry::loadFrom(const QString& regularPath,
                                                                    const QString& mathPath) {
    return completedFuture<ProfessionalPdfFonts>([&] {
        // Both files are read before any font is registered or parsed, so an unreadable file fails
        // the load first.
        QByteArray regularData = readAsset(regularPath);
        const QByteArray mathData = readAsset(mathPath);
        // The text is drawn with the shipped families, which must be known
        // to the font database before anything is measured.
        if (!ensureDrawingFontsRegistered()) {
            throw StateError(QStringLiteral("The shipped fonts cannot be registered."));
        }
        ProfessionalPdfFonts fonts{.regularFontData = {},
                                   .regular = ProfessionalPdfFont::fromData(regularData),
                                   .mathFallback = ProfessionalPdfFont::fromData(mathData),
                                   .emphasis = std::nullopt};
        // Moved only after fromData has parsed the bytes. Moving them in the initializer above
        // would empty the array before the regular font is read from it, since members are
        // initialized in order.
        fonts.regularFontData = std::move(regularData);
        return fonts;
    });
}

double ProfessionalPdfTextMeasure::width(const QString& text, double size) {
    return measureTextWidth(text, packageTextStyle(size));
}

// The height is for size 1, so callers scale it by their font size. The position passed to
// glyphOutlines does not matter, as only the box's height is used. Empty text returns 0 without a
// layout.
double ProfessionalPdfTextMeasure::unitGlyphHeight(const QString& text) {
    if (text.isEmpty()) {
        return 0.0;
    }
    const DrawingTextLayout layout(text, packageTextStyle(1.0));
    return layout.glyphOutlines(QPointF()).boundingRect().height();
}

// Each trial length is measured as a whole prefix, not as a sum of characters, so kerning counts.
// The call names the namespace because the plain name would find this member again.
qsizetype ProfessionalPdfTextMeasure::longestFittingPrefix(QStringView text, double size, double maxWidth,
                                                           qsizetype hint) {
    // A line is short against a long paragraph: the search steps out from
    // the hint rather than measuring the whole rest for every line.
    return veltrion::longestFittingPrefix(
        text, [&](qsizetype length) { return width(text.left(length).toString(), size) <= maxWidth; },
        {.hint = hint, .atLeastOneCodePoint = true});
}

ProfessionalPdfTextStyle ProfessionalPdfTextStyle::withSize(double newSize) const {
    ProfessionalPdfTextStyle copy = *this;
    copy.size = newSize;
    return copy;
}

// Only size and colour are passed on. Line spacing is not part of the drawing style, so code that
// sets paragraphs has to read it from this style.
DrawingTextStyle ProfessionalPdfTextStyle::drawingStyle() const {
    return packageTextStyle(size, color.toColor());
}

ProfessionalPdfTheme ProfessionalPdfTheme::fromFonts(const ProfessionalPdfFonts& fonts) {
    // Without an emphasis font the emphasised styles share the regular face and stand out by size
    // and colour alone. The styles copy the fonts they use, so the theme may outlive its argument.
    const ProfessionalPdfFont& emphasised = fonts.emphasis ? *fonts.emphasis : fonts.regular;
    struct StyleArguments {
        PdfRgbColor color;
        double size;
        bool emphasis = false;
        std::optional<double> lineSpacing{};
    };
    const auto style = [&](const StyleArguments& arguments) {
        return ProfessionalPdfTextStyle{.font = arguments.emphasis ? emphasised : fonts.regular,
                                        .fontFallback = fonts.fallback(),
                                        .size = arguments.size,
                                        .color = arguments.color,
                                        .lineSpacing = arguments.lineSpacing};
    };
    // Title block styles take size, colour and weight from the shared visual specs, so a change
    // there reaches the PDF too. Bold means emphasis here and follows the same font choice.
    const auto titleBlockStyle = [&](const TitleBlockTextStyleSpec& spec) {
        return style({.color = rgbOf(spec.color), .size = spec.fontSize, .emphasis = spec.bold});
    };
    using Colors = ProfessionalPdfColors;
    // Designated initializers must keep the order in which the theme declares its members. A style
    // left out would still compile, with an empty font family, size 9 and black. Only the
    // empty-state text sets extra line spacing.
    return ProfessionalPdfTheme{
        .sectionTitle = style({.color = Colors::navy, .size = 15, .emphasis = true}),
        .tableTitle = style({.color = Colors::slate, .size = 9, .emphasis = true}),
        .emptyStateText = style({.color = Colors::ink, .size = 9, .lineSpacing = 4.0}),
        .bodyText = style({.color = Colors::ink, .size = 9}),
        .tableHeader = style({.color = Colors::navy, .size = 6.2, .emphasis = true}),
        .tableCell = style({.color = Colors::ink, .size = 7}),
        .documentTitle = style({.color = Colors::ink, .size = 8}),
        .documentReference = style({.color = Colors::grey, .size = 7}),
        .continuation = style({.color = Colors::grey, .size = 7}),
        .footer = style({.color = Colors::grey, .size = 6.5}),
        .titleBlockCaption = titleBlockStyle(titleBlockCaptionStyle),
        .titleBlockValue = titleBlockStyle(titleBlockValueStyle),
        .titleBlockSecondaryValue = titleBlockStyle(titleBlockSecondaryValueStyle),
        .titleBlockPrimaryValue = titleBlockStyle(titleBlockPrimaryValueStyle),
        .titleBlockCompanyName = titleBlockStyle(titleBlockCompanyNameStyle),
    };
}

}  // namespace veltrion
