#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace veltrion {

// The style of a drawing text. Sizes are real numbers in logical drawing
// units (what a QFont calls pixel size, without its rounding); the family
// is always the shipped Noto Sans.
struct DrawingTextStyle {
    QColor color = QColor(0, 0, 0);
    double size = 14.0;
    // CSS-style weight 100..900; the shipped files have 400 and 700, and
    // other weights take the nearest of them (600 paints bold).
    int weight = 400;
    bool italic = false;
    // Extra space after every character, in logical units.
    double letterSpacing = 0.0;
    // Line box height as a factor of the size; none for the font's own
    // ascent + descent.
    std::optional<double> heightFactor;
    // False: text in scripts that read without shaping (Latin, Greek,
    // Cyrillic, ...) is set glyph by glyph from the font's character map,
    // without ligatures (and without the font's kerning), so that every
    // glyph a PDF carries maps back to its own letter for copying and
    // searching. Scripts that need shaping are shaped regardless.
    bool shaped = true;

    // A QFont of the shipped fonts, hinting off, whose pixel size is `size`
    // on a device of `dpi` (point size = size × 72 / dpi). With dpi 0: for
    // text laid out without a device (QTextLayout, QFontMetricsF), which
    // uses the default resolution; DrawingTextLayout lays out that way and
    // paints the same glyphs on every device. Measure with DrawingTextLayout
    // or measureTextWidth, not with QFontMetricsF of this font: Qt measures
    // a size between whole pixels at the next whole size.
    QFont toFont(double dpi = 0) const;

    friend bool operator==(const DrawingTextStyle&, const DrawingTextStyle&) = default;
};

// The font's design line metrics at a size (ascent and descent from the
// font's horizontal header; Noto Sans: 1.069 and 0.293 of the size).
struct TextLineMetrics {
    double ascent = 0;
    double descent = 0;
};
TextLineMetrics designLineMetrics(const DrawingTextStyle& style);

// Options of a one-line layout.
struct TextLayoutOptions {
    // The text is cut to fit and ended with "…" when wider; none for no
    // limit. Cuts fall between code points, never inside a surrogate pair.
    std::optional<double> maxWidth;
};

// One line of text, left to right, measured from design metrics: widths
// and heights do not depend on the device it is painted on (screen, QImage,
// 72-dpi QPdfWriter, recording device), and the painted glyphs sit where
// the measurement says. The line box is the style's height factor × size,
// or the design ascent + descent; ascent and descent fill it in their
// proportion, and the baseline lies ascent below the top.
//
// Qt lays text out exactly only at whole pixel sizes, so every text is laid
// out 64 times larger and painted under a scale of about 1/64. A recording
// device still records it as placed by the caller, at the style's size
// (see RecordingPaintDevice).
//
// A layout is an immutable value and may be used on any thread (widths and
// glyphs are memoised per thread, and for all threads under a lock).
class DrawingTextLayout {
public:
    DrawingTextLayout() = default;
    DrawingTextLayout(QString text, DrawingTextStyle style, TextLayoutOptions options = {});

    // The text as painted (cut and ended with "…" when it did not fit).
    const QString& text() const { return displayed_; }
    const QString& sourceText() const { return source_; }
    const DrawingTextStyle& style() const { return style_; }

    // Width of the painted text (natural width, at most maxWidth), height
    // of the line box, and the baseline's distance from the top.
    double width() const { return width_; }
    double height() const { return height_; }
    QSizeF size() const { return {width_, height_}; }
    double baseline() const { return baseline_; }
    // The natural width of the whole source text.
    double naturalWidth() const { return naturalWidth_; }
    // Whether the text was cut to fit maxWidth.
    bool wasCut() const { return cut_; }

    // Paints the text in the style's colour with its top-left corner at
    // `topLeft`.
    void paint(QPainter& painter, QPointF topLeft) const;

    // Paints the text's glyph outlines stroked with `pen` (a halo or outline
    // under the text), top-left at `topLeft`.
    void paintOutline(QPainter& painter, QPointF topLeft, const QPen& pen) const;

    // The glyph outlines as a path, top-left at `topLeft`.
    QPainterPath glyphOutlines(QPointF topLeft) const;

private:
    QString source_;
    QString displayed_;
    DrawingTextStyle style_;
    double width_ = 0;
    double height_ = 0;
    double baseline_ = 0;
    double naturalWidth_ = 0;
    bool cut_ = false;
};

// While one is alive on a thread, a text painted there more than once in
// one style at one baseline onto a device that records the text itself (a
// picture, a PDF) is drawn again from the layout of its second paint: a
// drawing that paints the same dimension text hundreds of times shapes it
// twice, and records exactly what it would otherwise. Texts of one style
// share one font (and, painted on pixels, one raw font) for the scope. The
// layouts and fonts live only as long as the scope (one paint); a scope
// opened inside another changes nothing.
class TextLayoutReuseScope {
public:
    TextLayoutReuseScope();
    ~TextLayoutReuseScope();
    TextLayoutReuseScope(const TextLayoutReuseScope&) = delete;
    TextLayoutReuseScope& operator=(const TextLayoutReuseScope&) = delete;

private:
    // The layouts this scope keeps; none when an outer scope keeps them.
    std::shared_ptr<void> layouts_;
};

// The natural width of a text on one line in a style (memoised).
double measureTextWidth(const QString& text, const DrawingTextStyle& style);

// The positions between code points of a text, 0 and text.size() included:
// where a text may be cut without splitting a surrogate pair.
std::vector<qsizetype> codePointBoundaries(QStringView text);

// How longestFittingPrefix searches.
struct PrefixFitOptions {
    // A length (in code units) near the expected answer: the search steps
    // out from there instead of bisecting the whole text, which pays when
    // a short line is cut from a long paragraph. None: plain bisection.
    std::optional<qsizetype> hint = std::nullopt;
    // At least the first code point is kept even when it does not fit, so
    // that breaking a text into lines always makes progress.
    bool atLeastOneCodePoint = false;
};

// The length of the longest prefix of `text`, cut between code points, for
// which `fits(length)` holds; `fits` must hold for every shorter prefix of
// one that fits (widths grow with the prefix). The empty prefix is taken to
// fit; 0 when no code point does (unless options keep one).
qsizetype longestFittingPrefix(QStringView text, const std::function<bool(qsizetype length)>& fits,
                               PrefixFitOptions options = {});

}  // namespace veltrion
