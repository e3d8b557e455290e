#include "rendering/drawing_text.h"

#include "rendering/raster_device.h"
#include "rendering/drawing_fonts.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_part.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

namespace veltrion {

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

// Lays one line out with design metrics (no hinting, no rounding of
// advances to pixels). Layouts are made without a paint device: QFont's
// device conversion drops letter spacing, and the glyphs of a layout keep
// their pixel size on whatever device it is drawn.
void layOutLine(QTextLayout& layout) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setNumColumns(layout.text().size());
    }
    layout.endLayout();
}

// Qt lays text out exactly only at whole pixel sizes: at 12.5 its advances
// are those of 13, and its PDF writer sets the font size rounded too; even
// at whole sizes it keeps advances in 1/64 pixel. Every text is therefore
// laid out 64 times larger (rounded to a whole size) and scaled back when
// measured and painted: widths are proportional to the size to 1/4096 of a
// unit and the glyphs print at the style's size on every device.
struct LayoutScale {
    DrawingTextStyle style;  // the style at the size that is laid out
    double scale = 1.0;      // drawing units per laid-out unit
};

LayoutScale layoutScale(const DrawingTextStyle& style) {
    LayoutScale result{style, 1.0};
    result.style.size = std::max(1.0, std::round(style.size * 64));
    result.scale = style.size / result.style.size;
    result.style.letterSpacing = style.letterSpacing / result.scale;
    return result;
}

bool isDrawable(const DrawingTextStyle& style) {
    return style.size > 0 && std::isfinite(style.size);
}

// What a width is remembered by: the text and every style value its
// layout reads, the reals by their bits. Cheap to build: the drawing asks
// for thousands of widths per edit, nearly all of them known.
struct WidthKey {
    QString text;
    quint64 sizeBits = 0;
    quint64 letterSpacingBits = 0;
    bool bold = false;
    bool italic = false;
    bool shaped = false;

    WidthKey(const QString& text, const DrawingTextStyle& style)
        : text(text),
          sizeBits(std::bit_cast<quint64>(style.size)),
          letterSpacingBits(std::bit_cast<quint64>(style.letterSpacing)),
          bold(style.weight >= 550),
          italic(style.italic),
          shaped(style.shaped) {}
    friend bool operator==(const WidthKey&, const WidthKey&) = default;
};

struct WidthKeyHash {
    std::size_t operator()(const WidthKey& key) const {
        const quint64 flags = (key.bold ? 1u : 0u) | (key.italic ? 2u : 0u) | (key.shaped ? 4u : 0u);
        quint64 h = qHash(key.text);
        for (const quint64 part : {key.sizeBits, key.letterSpacingBits, flags}) {
            h = (h ^ part) * 0x9e3779b97f4a7c15ULL;
            h ^= h >> 29;
        }
        return static_cast<std::size_t>(h);
    }
};

// Entries a memo keeps at most; it starts anew when full.
constexpr std::size_t kMemoBound = 20000;

// Plain values (widths, glyphs) that every thread would compute alike, kept
// for all threads: Qt's pool ends threads idle for half a minute, and the
// first edit after a pause would otherwise lay out every text afresh on
// threads whose memos start empty. Each thread keeps its own copy of what
// it looked up as well, so that a text it knows costs no lock.
template <typename Key, typename Value, typename Hash>
class SharedMemo {
public:
    std::optional<Value> find(const Key& key) const {
        const std::shared_lock lock(mutex_);
        const auto found = entries_.find(key);
        if (found == entries_.end()) return std::nullopt;
        return found->second;
    }

    void insert(const Key& key, const Value& value) {
        const std::lock_guard lock(mutex_);
        if (entries_.size() >= kMemoBound) entries_.clear();
        entries_.try_emplace(key, value);
    }

private:
    mutable std::shared_mutex mutex_;
    std::unordered_map<Key, Value, Hash> entries_;
};

// Remembers a value in the thread's own memo.
template <typename Key, typename Value, typename Hash>
const Value& keepOnThread(std::unordered_map<Key, Value, Hash>& own, Key key, Value value) {
    if (own.size() >= kMemoBound) own.clear();
    return own.insert_or_assign(std::move(key), std::move(value)).first->second;
}

// Natural width: the thread's own memo, then the shared one, then a layout.
double naturalWidthOf(const QString& text, const DrawingTextStyle& style) {
    if (text.isEmpty() || !isDrawable(style)) {
        return 0.0;
    }
    thread_local std::unordered_map<WidthKey, double, WidthKeyHash> own;
    static SharedMemo<WidthKey, double, WidthKeyHash> shared;
    WidthKey key(text, style);
    if (const auto found = own.find(key); found != own.end()) {
        return found->second;
    }
    std::optional<double> width = shared.find(key);
    if (!width) {
        const LayoutScale scaled = layoutScale(style);
        QTextLayout layout(text, scaled.style.toFont());
        layOutLine(layout);
        width = layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() * scaled.scale : 0.0;
        shared.insert(key, *width);
    }
    return keepOnThread(own, std::move(key), *width);
}

// A line's glyphs as paint lays them out, for raster paints to draw again
// without laying the text out: usable only when the layout gave one run in
// the style's own font (a glyph from a fallback font is drawn from the
// layout every time). Plain values only, so that the memo holds no font.
struct ShapedLine {
    bool usable = false;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

// What a line's glyphs are remembered by: what its width is, and where the
// line's baseline lies in the layout.
struct ShapeKey {
    WidthKey width;
    quint64 baselineBits = 0;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

struct ShapeKeyHash {
    std::size_t operator()(const ShapeKey& key) const {
        return WidthKeyHash()(key.width) ^ (static_cast<std::size_t>(key.baselineBits) * 0x9e3779b97f4a7c15ULL);
    }
};

// Memoised as widths are: the thread's own, then the shared memo.
std::unordered_map<ShapeKey, ShapedLine, ShapeKeyHash>& shapedLines() {
    thread_local std::unordered_map<ShapeKey, ShapedLine, ShapeKeyHash> shaped;
    return shaped;
}

SharedMemo<ShapeKey, ShapedLine, ShapeKeyHash>& sharedShapedLines() {
    static SharedMemo<ShapeKey, ShapedLine, ShapeKeyHash> shaped;
    return shaped;
}

ShapedLine shapedLineOf(const QTextLayout& layout, const QTextLine& line, const QRawFont& font) {
    ShapedLine shaped;
    if (line.textLength() != layout.text().size()) return shaped;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs.front().rawFont() != font) return shaped;
    shaped.glyphs = runs.front().glyphIndexes();
    shaped.positions = runs.front().positions();
    shaped.usable = true;
    return shaped;
}

// Ascender and descender of a font file's horizontal header, as fractions
// of the em.
TextLineMetrics readLineMetrics(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray hhea = raw.fontTable("hhea");
    const double unitsPerEm = raw.unitsPerEm();
    if (hhea.size() < 8 || !(unitsPerEm > 0)) {
        return {1.069, 0.293};
    }
    const auto* data = reinterpret_cast<const uchar*>(hhea.constData());
    const double ascender = qFromBigEndian<qint16>(data + 4);
    const double descender = qFromBigEndian<qint16>(data + 6);
    return {ascender / unitsPerEm, -descender / unitsPerEm};
}

TextLineMetrics unitLineMetrics(const DrawingTextStyle& style) {
    static std::mutex mutex;
    static std::unordered_map<int, TextLineMetrics> known;
    const int key = (style.weight >= 550 ? 1 : 0) + (style.italic ? 2 : 0);
    std::lock_guard lock(mutex);
    if (const auto found = known.find(key); found != known.end()) {
        return found->second;
    }
    DrawingTextStyle unit = style;
    unit.size = 100;
    const TextLineMetrics metrics = readLineMetrics(unit.toFont());
    known.emplace(key, metrics);
    return metrics;
}

// The layouts a TextLayoutReuseScope keeps, of the texts painted more than
// once (a text painted once, a wire's own label, keeps none); none either
// for a text that gave no line.
struct ReusedTextLayouts {
    struct Kept {
        bool paintedBefore = false;
        std::unique_ptr<QTextLayout> layout;
    };
    std::unordered_map<ShapeKey, Kept, ShapeKeyHash> byKey;
    // The font of each style laid out (text left empty), and its raw font
    // once a raster paint asks for it: a note box paints a hundred lines
    // in one style.
    struct Font {
        QFont font;
        std::optional<QRawFont> raw;
    };
    std::unordered_map<WidthKey, Font, WidthKeyHash> fonts;
};

// Those of the scope alive on this thread.
thread_local ReusedTextLayouts* reusedLayouts = nullptr;

}  // namespace

TextLayoutReuseScope::TextLayoutReuseScope() {
    if (reusedLayouts != nullptr) return;
    auto layouts = std::make_shared<ReusedTextLayouts>();
    reusedLayouts = layouts.get();
    layouts_ = std::move(layouts);
}

TextLayoutReuseScope::~TextLayoutReuseScope() {
    if (layouts_ && reusedLayouts == layouts_.get()) reusedLayouts = nullptr;
}

QFont DrawingTextStyle::toFont(double dpi) const {
    ensureDrawingFontsRegistered();
    QFont font;
    font.setFamilies(drawingFontFamilies());
    font.setPointSizeF(size * 72.0 / (dpi > 0 ? dpi : defaultFontDpi()));
    // The shipped files are regular and bold: other weights take the
    // nearest, so nothing is synthesised.
    font.setWeight(weight >= 550 ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    if (!shaped) {
        font.setStyleStrategy(QFont::PreferNoShaping);
    }
    if (letterSpacing != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    }
    return font;
}

TextLineMetrics designLineMetrics(const DrawingTextStyle& style) {
    const TextLineMetrics unit = unitLineMetrics(style);
    return {unit.ascent * style.size, unit.descent * style.size};
}

DrawingTextLayout::DrawingTextLayout(QString text, DrawingTextStyle style, TextLayoutOptions options)
    : source_(std::move(text)), displayed_(source_), style_(std::move(style)) {
    const TextLineMetrics metrics = designLineMetrics(style_);
    const double natural = metrics.ascent + metrics.descent;
    if (style_.heightFactor && natural > 0) {
        height_ = *style_.heightFactor * style_.size;
        baseline_ = metrics.ascent * height_ / natural;
    } else {
        height_ = natural;
        baseline_ = metrics.ascent;
    }
    naturalWidth_ = naturalWidthOf(source_, style_);
    width_ = naturalWidth_;
    if (!options.maxWidth || !(naturalWidth_ > *options.maxWidth)) {
        return;
    }
    const double maxWidth = *options.maxWidth;
    cut_ = true;
    // The longest prefix that fits with the ellipsis; the ellipsis alone
    // when none does.
    const qsizetype kept = longestFittingPrefix(source_, [&](qsizetype length) {
        return naturalWidthOf(source_.left(length) + kEllipsis, style_) <= maxWidth;
    });
    displayed_ = source_.left(kept) + kEllipsis;
    width_ = std::min(naturalWidthOf(displayed_, style_), maxWidth);
}

void DrawingTextLayout::paint(QPainter& painter, QPointF topLeft) const {
    if (displayed_.isEmpty() || !isDrawable(style_)) {
        return;
    }
    const LayoutScale scaled = layoutScale(style_);
    const DrawingTextStyle& drawn = scaled.style;
    const double scale = scaled.scale;
    // The font laid out and its raw font: those the scope alive on this
    // thread keeps for the style, else made for this paint alone.
    std::optional<ReusedTextLayouts::Font> ownFont;
    ReusedTextLayouts::Font* fontOfStyle = nullptr;
    if (reusedLayouts != nullptr) {
        const auto [found, added] = reusedLayouts->fonts.try_emplace(WidthKey(QString(), drawn));
        if (added) found->second.font = drawn.toFont();
        fontOfStyle = &found->second;
    } else {
        fontOfStyle = &ownFont.emplace(ReusedTextLayouts::Font{drawn.toFont(), std::nullopt});
    }
    const QFont& font = fontOfStyle->font;
    const auto rawFont = [fontOfStyle]() -> const QRawFont& {
        if (!fontOfStyle->raw) fontOfStyle->raw = QRawFont::fromFont(fontOfStyle->font);
        return *fontOfStyle->raw;
    };
    const auto placed = [&](const auto& draw) {
        const PainterStateScope state(painter);
        painter.setPen(QPen(style_.color));
        painter.setBrush(Qt::NoBrush);
        painter.translate(topLeft);
        painter.scale(scale, scale);
        const TextPlacementScope placement(
            painter, QTransform::fromScale(scale, scale) * QTransform::fromTranslate(topLeft.x(), topLeft.y()),
            style_.size);
        draw();
    };
    // A text painted again (the drawing is painted anew at every edit) is
    // drawn from the glyphs its first paint laid out.
    std::unordered_map<ShapeKey, ShapedLine, ShapeKeyHash>& shaped = shapedLines();
    std::optional<ShapeKey> key;
    if (paintsPixels(painter)) {
        key = ShapeKey{WidthKey(displayed_, style_), std::bit_cast<quint64>(baseline_)};
        const ShapedLine* known = nullptr;
        if (const auto found = shaped.find(*key); found != shaped.end()) {
            known = &found->second;
        } else if (std::optional<ShapedLine> elsewhere = sharedShapedLines().find(*key)) {
            known = &keepOnThread(shaped, *key, std::move(*elsewhere));
        }
        if (known != nullptr && known->usable) {
            QGlyphRun run;
            run.setRawFont(rawFont());
            run.setGlyphIndexes(known->glyphs);
            run.setPositions(known->positions);
            placed([&] { painter.drawGlyphRun(QPointF(0, 0), run); });
            return;
        }
    }
    if (!key && reusedLayouts != nullptr) {
        // A recording device: the layout of an equal text painted before in
        // this scope, which draws the same items as a fresh one.
        ReusedTextLayouts::Kept& kept =
            reusedLayouts->byKey[ShapeKey{WidthKey(displayed_, style_), std::bit_cast<quint64>(baseline_)}];
        if (kept.paintedBefore) {
            if (!kept.layout) {
                auto layout = std::make_unique<QTextLayout>(displayed_, font);
                layOutLine(*layout);
                if (layout->lineCount() == 0) return;
                QTextLine line = layout->lineAt(0);
                line.setPosition(QPointF(0, baseline_ / scale - line.ascent()));
                kept.layout = std::move(layout);
            }
            placed([&] { kept.layout->draw(&painter, QPointF(0, 0)); });
            return;
        }
        kept.paintedBefore = true;
    }
    QTextLayout layout(displayed_, font);
    layOutLine(layout);
    if (layout.lineCount() == 0) {
        return;
    }
    QTextLine line = layout.lineAt(0);
    line.setPosition(QPointF(0, baseline_ / scale - line.ascent()));
    placed([&] { layout.draw(&painter, QPointF(0, 0)); });
    if (key) {
        ShapedLine laidOut = shapedLineOf(layout, line, rawFont());
        sharedShapedLines().insert(*key, laidOut);
        keepOnThread(shaped, std::move(*key), std::move(laidOut));
    }
}

QPainterPath DrawingTextLayout::glyphOutlines(QPointF topLeft) const {
    QPainterPath outlines;
    if (displayed_.isEmpty()) {
        return outlines;
    }
    if (!isDrawable(style_)) {
        return outlines;
    }
    const LayoutScale scaled = layoutScale(style_);
    QTextLayout layout(displayed_, scaled.style.toFont());
    layOutLine(layout);
    if (layout.lineCount() == 0) {
        return outlines;
    }
    const QTextLine line = layout.lineAt(0);
    const QPointF origin(0, baseline_ / scaled.scale - line.ascent());
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            outlines.addPath(font.pathForGlyph(glyphs[i]).translated(origin + positions[i]));
        }
    }
    outlines.setFillRule(Qt::WindingFill);
    QTransform placement;
    placement.translate(topLeft.x(), topLeft.y());
    placement.scale(scaled.scale, scaled.scale);
    return placement.map(outlines);
}

void DrawingTextLayout::paintOutline(QPainter& painter, QPointF topLeft, const QPen& pen) const {
    const QPainterPath outlines = glyphOutlines(topLeft);
    if (outlines.isEmpty()) {
        return;
    }
    painter.strokePath(outlines, pen);
}

double measureTextWidth(const QString& text, const DrawingTextStyle& style) {
    return naturalWidthOf(text, style);
}

std::vector<qsizetype> codePointBoundaries(QStringView text) {
    std::vector<qsizetype> boundaries;
    boundaries.reserve(static_cast<std::size_t>(text.size()) + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate()) {
            continue;
        }
        boundaries.push_back(i);
    }
    boundaries.push_back(text.size());
    return boundaries;
}

qsizetype longestFittingPrefix(QStringView text, const std::function<bool(qsizetype length)>& fits,
                               PrefixFitOptions options) {
    if (text.isEmpty()) {
        return 0;
    }
    const std::vector<qsizetype> boundaries = codePointBoundaries(text);
    const std::size_t last = boundaries.size() - 1;  // the whole text
    const auto fitsAt = [&](std::size_t boundary) { return fits(boundaries[boundary]); };
    const auto answer = [&](std::size_t boundary) {
        return boundaries[options.atLeastOneCodePoint ? std::max<std::size_t>(boundary, 1) : boundary];
    };
    std::size_t lo = 0;  // fits (the empty prefix)
    if (!options.hint) {
        std::size_t hi = last;  // the longest that may fit
        while (lo < hi) {
            const std::size_t mid = (lo + hi + 1) / 2;
            if (fitsAt(mid)) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        return answer(lo);
    }
    // Bounds either side of the answer, found by steps that double from the
    // hint, then bisection between them.
    std::size_t hi = last;  // does not fit, unless it is the whole text
    const std::size_t start =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::upper_bound(boundaries.begin(), boundaries.end(),
                                                                           *options.hint) -
                                                         boundaries.begin()),
                                2, last + 1) -
        1;
    std::size_t step = 4;
    if (fitsAt(start)) {
        lo = start;
        while (lo < last) {
            const std::size_t probe = std::min(lo + step, last);
            if (!fitsAt(probe)) {
                hi = probe;
                break;
            }
            lo = probe;
            step *= 2;
        }
        if (lo == last) {
            return text.size();
        }
    } else {
        hi = start;
        while (hi > 1) {
            const std::size_t probe = hi > step ? hi - step : 0;
            if (probe == 0 || fitsAt(probe)) {
                lo = probe;
                break;
            }
            hi = probe;
            step *= 2;
        }
    }
    while (lo + 1 < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (fitsAt(mid)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return answer(lo);
}

}  // namespace veltrion
