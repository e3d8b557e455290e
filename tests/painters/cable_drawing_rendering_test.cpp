// Low-resolution renderings of whole cable drawings compared with committed
// references (renew them with scripts/renew-cable-drawing-references.sh),
// and the same drawings written into a PDF.
#include "painters/cable_painter.h"
#include "painters/cable_painter_fixtures.h"
#include "painters/painter_recording.h"
#include "support/image_comparison.h"
#include "support/tool_runs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace veltrion {
namespace {

using namespace testing_support;

QImage rendering(const CablePainter& painter, int width) {
    const QSizeF logical = painter.productionLogicalSize();
    // The height follows from the drawing's proportions plus 24 pixels: a logical size of 1000 by
    // 384 at width 640 gives 245 + 24 = 269, the fraction being cut off.
    const QSize size(width, static_cast<int>(width * logical.height() / logical.width()) + 24);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    painter.paint(canvas, QSizeF(size));
    return image;
}

struct Fixture {
    const char* name;
    // A function rather than a stored value, so each test builds its own fresh values when it
    // runs.
    CablePainterValues (*values)();
};

const Fixture fixtures[] = {
    {"four_wire_cable_with_connectors", &fourWireCableWithConnectors},
    {"shielded_twisted_pair_with_heat_shrinks_and_splice", &shieldedTwistedPairWithHeatShrinksAndSplice},
    {"body_with_markings_and_windows", &bodyWithMarkingsAndWindows},
};

TEST(CableDrawingRenderingTest, MatchesTheReferenceRenderings) {
    for (const Fixture& fixture : fixtures) {
        const CablePainter painter(fixture.values());
        // A drawing that could not be recorded ends the test before its image is compared; a mere
        // mismatch below lets the remaining fixtures run.
        ASSERT_FALSE(painter.recordingError()) << fixture.name;
        EXPECT_TRUE(matchesReferenceImage(rendering(painter, 640), QStringLiteral(VELTRION_CABLE_DRAWING_REFERENCES_DIR),
                                          QDir::tempPath() + QStringLiteral("/veltrion-cable-drawings"),
                                          QString::fromUtf8(fixture.name) + QStringLiteral(".png")))
            << fixture.name;
    }
}

// The reference fixtures and a large run, one a page: every page holds its
// drawing's dimension texts as text.
TEST(CableDrawingRenderingTest, PaintsIntoAPdfPageWithItsDimensionTexts) {
    std::vector<std::pair<QString, CablePainterValues>> drawings;
    for (const Fixture& fixture : fixtures) drawings.emplace_back(QString::fromUtf8(fixture.name), fixture.values());
    drawings.emplace_back(QStringLiteral("large reversed run"), largeReversedRun(120));

    // The directory is deleted with this object, so it has to outlive the pdftotext runs that read
    // the PDF.
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("cable-drawings.pdf"));
    {
        // The enclosing block ends the painter first and then the writer, which completes the PDF
        // before pdftotext opens it.
        QPdfWriter writer(path);
        // At 72 dots per inch one device unit is one point, so the size passed to the painter is
        // the page's printable area in points.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::A3));
        writer.setPageOrientation(QPageLayout::Landscape);
        QPainter canvas(&writer);
        bool first = true;
        for (const auto& [name, values] : drawings) {
            // The writer already starts on its first page. Calling newPage there too would leave a
            // blank page and shift the page numbers used below.
            if (!first) writer.newPage();
            first = false;
            const CablePainter painter(values);
            painter.paint(canvas, QSizeF(writer.width(), writer.height()));
            EXPECT_FALSE(painter.recordingError()) << name.toStdString();
        }
    }
    for (std::size_t page = 1; page <= drawings.size(); ++page) {
        // Giving the same number as first and last page extracts that page alone, and the final
        // dash sends its text to standard output.
        const testing_support::ToolRun pdftotext = testing_support::runTool(
            QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), path, QStringLiteral("-")});
        ASSERT_TRUE(pdftotext.finished) << "pdftotext (poppler-utils) is needed";
        ASSERT_EQ(pdftotext.exitCode, 0);
        // Line breaks and runs of spaces become single spaces, so a phrase is found even where
        // pdftotext splits it over two lines.
        const QString text = QString::fromUtf8(pdftotext.standardOutput).simplified();
        // Pages count from 1 and the list from 0, in the order in which the drawings were painted.
        const std::string name = drawings[page - 1].first.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Raw cable 1000"))) << name << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Breakout"))) << name << ": " << text.toStdString();
    }
}

// The large run on the recording device, as an export records it, and on
// an image, as a view shows it.
TEST(CableDrawingRenderingTest, ALargeRunPaintsOnEveryDevice) {
    constexpr int wires = 120;
    const CablePainter painter(largeReversedRun(wires));
    // The error is dereferenced only when the assertion fails, and then it holds a message.
    ASSERT_FALSE(painter.recordingError()) << painter.recordingError()->toStdString();

    const auto drawn = test::recordedDrawing([&](QPainter& canvas) { painter.paintProductionLogical(canvas); });
    int wireStrokes = 0;
    QStringList texts;
    for (const RecordedOperation& op : drawn) {
        // Paths without a pen are fills and do not count as strokes.
        if (op.kind == RecordedOperation::Kind::path && op.pen().style() != Qt::NoPen) {
            ++wireStrokes;
        }
        if (op.kind == RecordedOperation::Kind::text) texts << op.text;
    }
    // A lower bound of 240 for 120 wires, since other outlined paths are counted as well.
    EXPECT_GE(wireStrokes, 2 * wires);
    // The separator keeps a match from running across two neighbouring texts.
    const QString all = texts.join(u'|');
    EXPECT_TRUE(all.contains(QStringLiteral("XA"))) << all.left(400).toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("XB")));
    EXPECT_TRUE(all.contains(QStringLiteral("Raw cable")));

    const QImage image = rendering(painter, 800);
    // The central half in each direction, a quarter of the image's area, leaves out the borders.
    const QRect middle(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
    int inked = 0;
    // The bottom and right of a QRect are its last pixels inside, hence the inclusive comparisons.
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ++inked;
        }
    }
    // One pixel in 40 must differ from white: a middle of 400 by 200 pixels needs more than 2000.
    EXPECT_GT(inked, middle.width() * middle.height() / 40) << "the drawing fills its middle";
}

}  // namespace
}  // namespace veltrion
