#include "rendering/drawing_text.h"

#include "rendering/drawing_fonts.h"
#include "rendering/recording_paint_device.h"

#include "painters/scene_hasher.h"
#include "support/tool_runs.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>
#include <thread>
#include <vector>

namespace veltrion {
namespace {

DrawingTextStyle style(double size, int weight = 400) {
    DrawingTextStyle result;
    result.color = QColor(0xFF263238);
    result.size = size;
    result.weight = weight;
    return result;
}

TEST(DrawingTextTest, StylesUseTheShippedFontsWithNearestWeight) {
    ASSERT_TRUE(ensureDrawingFontsRegistered());
    const QFont regular = style(11).toFont();
    EXPECT_EQ(QFontInfo(regular).family(), "Noto Sans");
    EXPECT_FALSE(QFontInfo(regular).bold());
    EXPECT_TRUE(QFontInfo(style(11, 600).toFont()).bold());
    EXPECT_FALSE(QFontInfo(style(11, 500).toFont()).bold());
    DrawingTextStyle italic = style(11);
    italic.italic = true;
    EXPECT_TRUE(QFontInfo(italic.toFont()).italic());
    // The point size is chosen so that the device's pixels are the size.
    EXPECT_DOUBLE_EQ(style(12).toFont(96).pointSizeF(), 9.0);
    EXPECT_DOUBLE_EQ(style(12).toFont(72).pointSizeF(), 12.0);
}

TEST(DrawingTextTest, LineBoxComesFromDesignMetricsOrTheHeightFactor) {
    const DrawingTextLayout plain("Kabel", style(10));
    EXPECT_NEAR(plain.height(), 13.62, 1e-9);  // Noto Sans: 1.069 + 0.293
    EXPECT_NEAR(plain.baseline(), 10.69, 1e-9);

    DrawingTextStyle factor = style(10);
    factor.heightFactor = 1.0;
    const DrawingTextLayout fixed("Kabel", factor);
    EXPECT_DOUBLE_EQ(fixed.height(), 10.0);
    EXPECT_NEAR(fixed.baseline(), 10.0 * 1.069 / 1.362, 1e-9);
    EXPECT_DOUBLE_EQ(fixed.width(), plain.width());

    const DrawingTextLayout empty("", style(10));
    EXPECT_EQ(empty.width(), 0.0);
    EXPECT_NEAR(empty.height(), 13.62, 1e-9);
}

TEST(DrawingTextTest, WidthsScaleWithTheSizeAndGrowWithWeightAndSpacing) {
    // Design metrics, no rounding to pixels: widths are proportional to the
    // size, also at sizes between whole pixels, where Qt itself would
    // measure the next whole size.
    const QString text = "Heat shrink 25 mm";
    const double at10 = DrawingTextLayout(text, style(10)).width();
    EXPECT_GT(at10, 50);
    for (double size : {5.0, 7.5, 9.5, 12.5, 20.0}) {
        EXPECT_NEAR(DrawingTextLayout(text, style(size)).width(), at10 * size / 10, 0.005) << size;
    }
    EXPECT_GT(DrawingTextLayout("Heat shrink 25 mm", style(10, 600)).width(), at10);
    DrawingTextStyle spaced = style(10);
    spaced.letterSpacing = 0.4;
    EXPECT_NEAR(DrawingTextLayout("ABCD", spaced).width(),
                DrawingTextLayout("ABCD", style(10)).width() + 4 * 0.4, 0.002);
}

TEST(DrawingTextTest, CutsWithEllipsisBetweenCodePoints) {
    const DrawingTextStyle s = style(10);
    const QString text = "Shield termination";
    const double natural = measureTextWidth(text, s);

    const DrawingTextLayout fits(text, s, {.maxWidth = natural});
    EXPECT_FALSE(fits.wasCut());
    EXPECT_EQ(fits.text(), text);

    const double max = natural / 2;
    const DrawingTextLayout cut(text, s, {.maxWidth = max});
    EXPECT_TRUE(cut.wasCut());
    EXPECT_TRUE(cut.text().endsWith(QChar(0x2026)));
    EXPECT_LE(cut.width(), max);
    EXPECT_DOUBLE_EQ(cut.naturalWidth(), natural);
    // The longest prefix that fits: one more character would not.
    const QString prefix = cut.text().chopped(1);
    EXPECT_TRUE(text.startsWith(prefix));
    EXPECT_GT(measureTextWidth(text.left(prefix.size() + 1) + QChar(0x2026), s), max);

    const DrawingTextLayout tiny(text, s, {.maxWidth = 0.5});
    EXPECT_EQ(tiny.text(), QString(QChar(0x2026)));
    EXPECT_DOUBLE_EQ(tiny.width(), 0.5);

    EXPECT_EQ(codePointBoundaries(u"a\U0001D400b"), (std::vector<qsizetype>{0, 1, 3, 4}));
    EXPECT_EQ(codePointBoundaries(u""), (std::vector<qsizetype>{0}));
    // A lone surrogate counts as a code point of its own.
    EXPECT_EQ(codePointBoundaries(QString(QChar(0xD835))), (std::vector<qsizetype>{0, 1}));

    // "𝐀" (U+1D400) is a surrogate pair: a cut never splits it.
    const QString math = QString::fromUtf16(u"\U0001D400\U0001D400\U0001D400\U0001D400");
    for (double w = 1; w < measureTextWidth(math, s); w += 0.5) {
        const DrawingTextLayout layout(math, s, {.maxWidth = w});
        const QString shown = layout.text().chopped(1);
        EXPECT_EQ(shown.size() % 2, 0) << w;
        EXPECT_TRUE(shown.isEmpty() || !shown.back().isHighSurrogate()) << w;
    }
}

// The one search for the longest fitting prefix answers as a scan of every
// cut would, from any hint, and never splits a surrogate pair.
TEST(DrawingTextTest, LongestFittingPrefixAgreesWithAScanFromEveryHint) {
    const QString text = QString::fromUtf16(u"ab\U0001D400cd\U0001D400\U0001D400efghijklmnopqrstuvwxyz");
    const std::vector<qsizetype> cuts = codePointBoundaries(text);
    for (qsizetype limit = 0; limit <= text.size() + 1; ++limit) {
        const auto fits = [&](qsizetype length) { return length <= limit; };
        qsizetype scanned = 0;
        for (const qsizetype cut : cuts)
            if (fits(cut)) scanned = cut;
        const qsizetype atLeastOne = std::max(scanned, cuts[1]);
        EXPECT_EQ(longestFittingPrefix(text, fits), scanned) << limit;
        EXPECT_EQ(longestFittingPrefix(text, fits, {.atLeastOneCodePoint = true}), atLeastOne) << limit;
        for (qsizetype hint = 0; hint <= text.size() + 2; ++hint)
            EXPECT_EQ(longestFittingPrefix(text, fits, {.hint = hint, .atLeastOneCodePoint = true}), atLeastOne)
                << limit << " from " << hint;
    }
    EXPECT_EQ(longestFittingPrefix(QString(), [](qsizetype) { return true; }), 0);
}

// Paints a text and returns the width of the glyph ink in device pixels.
int inkWidth(const QImage& image) {
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right >= left ? right - left + 1 : 0;
}

TEST(DrawingTextTest, MeasuresTheSameOnEveryDevice) {
    const QString text = "Raw cable 1250 mm \u00D8 8.5";
    const DrawingTextStyle s = style(9.5, 600);
    const DrawingTextLayout layout(text, s);

    // The layout's own width and height are device-free; what the devices
    // resolve is the font: its pixel size must equal the style's size.
    RecordingPaintDevice recording(QSize(400, 100), 96);
    {
        QPainter painter(&recording);
        layout.paint(painter, QPointF(10, 20));
    }
    const auto texts = recording.operations(RecordedOperation::Kind::text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(recording.texts().join(""), text);
    // Recorded as the caller placed it, though drawn from a font of 608.
    EXPECT_NEAR(texts.front().fontPixelSize, 9.5, 1e-9);
    EXPECT_NEAR(fontPixelSize(texts.front().font), 608, 1e-9);
    EXPECT_NEAR(texts.front().deviceTextSize(), 9.5, 1e-9);
    EXPECT_TRUE(texts.front().transform().isIdentity());
    EXPECT_NEAR(texts.front().position.x(), 10, 1e-9);
    EXPECT_NEAR(texts.front().position.y(), 20 + layout.baseline(), 1e-3);
    double drawn = 0;
    for (const auto& run : texts) {
        drawn += run.rect.width();
    }
    EXPECT_NEAR(drawn, layout.width(), 1e-3);

    // A 72-dpi device (like the PDF writer) and a 300-dpi one record runs of
    // the same width at the same place.
    for (int dpi : {72, 300}) {
        RecordingPaintDevice other(QSize(400, 100), dpi);
        QPainter painter(&other);
        layout.paint(painter, QPointF(10, 20));
        painter.end();
        const auto runs = other.operations(RecordedOperation::Kind::text);
        ASSERT_EQ(runs.size(), texts.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].rect, texts[i].rect) << dpi;
            EXPECT_EQ(runs[i].transform(), texts[i].transform()) << dpi;
            EXPECT_NEAR(runs[i].deviceTextSize(), 9.5, 1e-9) << dpi;
        }
    }

    // Pixels: the ink in a 96-dpi image and in a 300-dpi image scaled back
    // has the measured extent (glyph side bearings make it a little less).
    for (int dpi : {96, 288}) {
        const double scale = dpi / 96.0;
        QImage image(static_cast<int>(300 * scale), static_cast<int>(40 * scale),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(scale, scale);
        layout.paint(painter, QPointF(5, 5));
        painter.end();
        const double ink = inkWidth(image) / scale;
        EXPECT_GT(ink, layout.width() - 2.5) << dpi;
        EXPECT_LT(ink, layout.width() + 1.0) << dpi;
    }
}

TEST(DrawingTextTest, PdfTextIsEmbeddedNotoAtTheMeasuredSize) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(72);
    {
        QPainter painter(&pdf);
        const DrawingTextLayout layout("Heat shrink", style(10, 600));
        EXPECT_EQ(painter.device()->logicalDpiY(), 72);
        layout.paint(painter, QPointF(20, 20));
    }
    const QByteArray bytes = buffer.data();
    EXPECT_TRUE(bytes.contains("NotoSans-Bold"));
    EXPECT_TRUE(bytes.contains("FontFile2"));  // embedded TrueType
}

TEST(DrawingTextTest, PdfWordsSpanTheMeasuredWidth) {
    // An independent reader: poppler's pdftotext reports each word's box.
    const QString reader = QStandardPaths::findExecutable("pdftotext");
    if (reader.isEmpty()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath("text.pdf");
    const DrawingTextStyle s = style(12.5, 600);
    const DrawingTextLayout layout("Kabelmantel", s);
    {
        QPdfWriter pdf(file);
        pdf.setResolution(72);
        QPainter painter(&pdf);
        layout.paint(painter, QPointF(30, 40));
    }
    const testing_support::ToolRun run = testing_support::runTool(reader, {"-bbox", file, "-"});
    ASSERT_TRUE(run.finished);
    const QString html = QString::fromUtf8(run.standardOutput);
    const QRegularExpression word(
        R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">Kabelmantel<)re");
    const QRegularExpressionMatch match = word.match(html);
    ASSERT_TRUE(match.hasMatch()) << html.toStdString();
    // The page's margin moves the text; its size is what matters.
    // (Glyph advances are kept in 1/64 units; the PDF has them exact.)
    EXPECT_NEAR(match.captured(3).toDouble() - match.captured(1).toDouble(), layout.width(), 0.05);
    // The font's line box at 12.5, not at 13: the glyphs print at the
    // style's size.
    EXPECT_NEAR(match.captured(4).toDouble() - match.captured(2).toDouble(), 12.5 * 1.362, 0.01);
}

TEST(DrawingTextTest, OutlinesFollowTheGlyphs) {
    const DrawingTextLayout layout("Ab", style(20));
    const QRectF outline = layout.glyphOutlines(QPointF(100, 50)).boundingRect();
    EXPECT_GE(outline.left(), 100);
    EXPECT_LT(outline.right(), 100 + layout.width() + 0.01);
    EXPECT_GT(outline.top(), 50);
    EXPECT_NEAR(outline.bottom(), 50 + layout.baseline(), 0.5);  // no descenders in "Ab"

    RecordingPaintDevice device;
    QPainter painter(&device);
    layout.paintOutline(painter, QPointF(100, 50), QPen(Qt::white, 1.4));
    painter.end();
    const auto paths = device.operations(RecordedOperation::Kind::path);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths.front().pen().widthF(), 1.4);
    EXPECT_EQ(paths.front().brush().style(), Qt::NoBrush);
}

TEST(DrawingTextTest, MeasuresOnAWorkerThreadAsOnTheMainThread) {
    const QString text = "Group shield 40 mm";
    const double here = measureTextWidth(text, style(11, 600));
    double there = 0;
    std::thread worker([&] {
        QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        const DrawingTextLayout layout(text, style(11, 600));
        layout.paint(painter, QPointF(0, 0));
        there = layout.width();
    });
    worker.join();
    EXPECT_DOUBLE_EQ(there, here);
}

TEST(DrawingTextTest, ATextPaintedAgainGivesThePixelsOfItsFirstPaint) {
    // The first paint of a text lays it out, a second draws the glyphs it
    // kept: on images the two agree pixel for pixel, whatever the style,
    // the view or a glyph from a fallback font. Each on a fresh thread, so
    // that every first paint is one.
    struct Case {
        const char* name;
        QString text;
        DrawingTextStyle style;
        TextLayoutOptions options;
    };
    std::vector<Case> cases{
        {"plain", "Heat shrink 20 · offset 0", style(10), {}},
        {"bold", "Schrumpfschlauch 20 mm", style(12, 600), {}},
        {"cut with an ellipsis", "Abisolierlänge 7 mm, verzinnt 3 mm", style(9), {.maxWidth = 60}},
        {"a glyph from a fallback font", "⌀ 4 ≤ 5 ∑", style(11), {}},
    };
    DrawingTextStyle spaced = style(8, 600);
    spaced.letterSpacing = 0.6;
    cases.push_back({"letter spacing", "W12 Ø 1,5 mm²", spaced, {}});
    DrawingTextStyle italic = style(9.5);
    italic.italic = true;
    italic.shaped = false;
    italic.heightFactor = 1.4;
    cases.push_back({"italic, unshaped, a taller line", "Hinweis: Länge ≤ 5000 mm", italic, {}});
    const QTransform views[] = {
        QTransform(),
        QTransform::fromScale(2.7, 2.7) * QTransform::fromTranslate(3.37, 1.9),
        QTransform().rotate(90).translate(0, -60),
    };
    std::vector<std::string> differing;
    for (const Case& c : cases) {
        const DrawingTextLayout layout(c.text, c.style, c.options);
        for (std::size_t v = 0; v < std::size(views); ++v) {
            const auto painted = [&] {
                QImage image(420, 160, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setTransform(views[v]);
                layout.paint(painter, QPointF(4.25, 7.5 + 10 * double(v)));
                return image;
            };
            std::thread worker([&] {
                const QImage first = painted();
                if (painted() != first) differing.push_back(std::string(c.name) + ", view " + std::to_string(v));
            });
            worker.join();
        }
    }
    EXPECT_TRUE(differing.empty()) << ::testing::PrintToString(differing);
}

// Texts painted again within a reuse scope are recorded exactly as painted
// afresh: on a picture (what a drawing is recorded to) and on the
// recording device the scene digests read, with texts repeated in one
// style and in others, at other baselines, cut, and empty; a scope inside
// a scope and the paints after it change nothing either.
TEST(DrawingTextTest, PaintsInAReuseScopeRecordWhatFreshPaintsRecord) {
    DrawingTextStyle bold;
    bold.weight = 700;
    DrawingTextStyle spaced;
    spaced.letterSpacing = 0.4;
    DrawingTextStyle tall;
    tall.heightFactor = 1.6;
    const std::vector<DrawingTextLayout> texts{
        DrawingTextLayout(QStringLiteral("Breakout 60"), DrawingTextStyle{}),
        DrawingTextLayout(QStringLiteral("Breakout 60"), bold),
        DrawingTextLayout(QStringLiteral("Breakout 60"), spaced),
        DrawingTextLayout(QStringLiteral("Breakout 60"), tall),
        DrawingTextLayout(QStringLiteral("Breakout 61"), DrawingTextStyle{}),
        DrawingTextLayout(QStringLiteral("A long label that is cut"), DrawingTextStyle{}, {.maxWidth = 40}),
        DrawingTextLayout(QString(), DrawingTextStyle{}),
        DrawingTextLayout(QStringLiteral("Ω 2×"), DrawingTextStyle{}),
    };
    const auto paintAll = [&](QPainter& painter) {
        for (int round = 0; round < 3; ++round) {
            for (std::size_t i = 0; i < texts.size(); ++i) {
                texts[i].paint(painter, QPointF(10 + 3 * round, 20 + 15 * double(i)));
            }
        }
    };
    const auto recorded = [&](bool reuse, bool nested) {
        std::optional<TextLayoutReuseScope> scope;
        if (reuse) scope.emplace();
        QPicture picture;
        RecordingPaintDevice device(QSize(400, 400));
        for (QPaintDevice* target : std::initializer_list<QPaintDevice*>{&picture, &device}) {
            QPainter painter(target);
            paintAll(painter);
            if (nested) {
                const TextLayoutReuseScope inner;
                paintAll(painter);
            }
            paintAll(painter);
        }
        SceneHasher hasher;
        for (const RecordedOperation& operation : device.operations()) hasher.add(operation);
        return std::pair{QByteArray(picture.data(), picture.size()), hasher.hex()};
    };
    EXPECT_EQ(recorded(true, false), recorded(false, false));
    EXPECT_EQ(recorded(true, true), recorded(false, true));
}

// In a reuse scope, texts whose styles differ in one field each of those
// their font reads are painted on pixels each in its own font, as without
// a scope, however often and in whichever order.
TEST(DrawingTextTest, PaintsInAReuseScopeGiveThePixelsOfFreshPaints) {
    DrawingTextStyle bigger = style(11.5);
    DrawingTextStyle bold = style(11, 700);
    DrawingTextStyle italic = style(11);
    italic.italic = true;
    DrawingTextStyle spaced = style(11);
    spaced.letterSpacing = 0.7;
    DrawingTextStyle unshaped = style(11);
    unshaped.shaped = false;
    const QString text = QStringLiteral("Offi 12 Ω 2×");
    const std::vector<DrawingTextLayout> texts{
        DrawingTextLayout(text, style(11)), DrawingTextLayout(text, bigger), DrawingTextLayout(text, bold),
        DrawingTextLayout(text, italic),    DrawingTextLayout(text, spaced), DrawingTextLayout(text, unshaped),
    };
    const auto painted = [&](bool reuse) {
        std::optional<TextLayoutReuseScope> scope;
        if (reuse) scope.emplace();
        QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < texts.size(); ++i) {
                texts[i].paint(painter, QPointF(5 + 140 * round, 5 + 20 * double(i)));
            }
        }
        return image;
    };
    EXPECT_EQ(painted(true), painted(false));
}

// Widths and glyphs are kept for all threads: measured and painted first on
// one thread, then on a new one, texts whose styles differ in one field each
// of those the layout reads keep widths of their own (none shares the
// plain style's) and give the same widths and pixels on both threads.
TEST(DrawingTextTest, TextsKeptForAllThreadsKeepEveryStyleApart) {
    const QString text = QStringLiteral("AVA To 1,5 mm² kept");
    std::vector<DrawingTextStyle> styles(7, style(10.5));
    styles[1].size = 10.75;
    styles[2].weight = 700;
    styles[3].italic = true;
    styles[4].letterSpacing = 0.25;
    styles[5].shaped = false;
    styles[6].heightFactor = 1.6;  // the same width, another baseline
    const auto onNewThread = [&](bool reversed) {
        std::vector<double> widths(styles.size());
        QImage image(260, 20 * int(styles.size()), QImage::Format_ARGB32_Premultiplied);
        std::thread worker([&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            for (std::size_t n = 0; n < styles.size(); ++n) {
                const std::size_t i = reversed ? styles.size() - 1 - n : n;
                const DrawingTextLayout layout(text, styles[i]);
                widths[i] = layout.width();
                layout.paint(painter, QPointF(3, 20 * double(i)));
            }
        });
        worker.join();
        return std::pair{widths, image};
    };
    const auto first = onNewThread(false);
    const auto again = onNewThread(true);
    EXPECT_EQ(again.first, first.first);
    EXPECT_EQ(again.second, first.second);
    for (std::size_t i = 1; i + 1 < styles.size(); ++i) EXPECT_NE(first.first[i], first.first[0]) << i;
}

// Threads measuring and painting the same texts at once (as the pool's
// painters do) share the kept widths and glyphs and all get the same.
TEST(DrawingTextTest, ThreadsMeasuringAndPaintingAtOnceGetTheSame) {
    const auto work = [] {
        std::vector<double> widths;
        QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int i = 0; i < 40; ++i) {
            const DrawingTextLayout layout(QStringLiteral("Wire W%1 at once").arg(i % 10), style(9 + i % 3));
            widths.push_back(layout.width());
            layout.paint(painter, QPointF(2 + 7 * (i % 4), 4.5 * i));
        }
        painter.end();
        return std::pair{widths, image};
    };
    std::vector<std::pair<std::vector<double>, QImage>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) threads.emplace_back([&result, &work] { result = work(); });
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 1; i < results.size(); ++i) {
        EXPECT_EQ(results[i].first, results[0].first);
        EXPECT_EQ(results[i].second, results[0].second);
    }
}

}  // namespace
}  // namespace veltrion
