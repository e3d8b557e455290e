// A jacket with a cut-out and two windows, a dimension over the cut-out and a
// green-yellow sleeve with a fitted label, painted together as the cable
// drawing paints them: recorded, rasterised and written to a PDF, where every
// text must sit where its layout measured it.

#include "l10n/drawing_text_catalog.h"
#include "models/cable_end.h"
#include "painters/heat_shrink_label.h"
#include "painters/linear_dimension.h"
#include "painters/outer_jacket.h"
#include "rendering/drawing_paint.h"
#include "rendering/recording_paint_device.h"
#include "support/pictures.h"
#include "support/tool_runs.h"
#include "utils/drawing_dimension_formatter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace veltrion {
namespace {

using Kind = RecordedOperation::Kind;

// Sets both the jacket's layout and the PDF page. The recording device and the images repeat 1000
// x 360 as literals, so a new size has to be entered there too.
const QSizeF sceneDrawingSize(1000, 360);
const WireColor jacketColor(QStringLiteral("Black"), {0xFF202428});

// Everything the scene paints, prepared before painting.
struct CableBodyScene {
    PreparedOuterJacket jacket = prepareOuterJacket(sceneDrawingSize);
    PreparedJacketCutouts cutouts;
    std::vector<PreparedJacketWindow> windows;
    LinearDimensionLayout dimension;
    QRectF sleeveRect;
    QPainterPath sleevePath;
    std::optional<PreparedHeatShrinkLabel> label;

    // Side A loses 40 mm of jacket and side B keeps its own, so 1040 mm of cable carry a 1000 mm
    // jacket. Only side A gets a cut-out, which is why its lookup below can be dereferenced.
    CableBodyScene() {
        const JacketExposure removedA({.enabled = true, .lengthMm = 40});
        const JacketExposure keptB({.enabled = false});
        cutouts = prepareJacketCutouts(jacket, removedA, keptB, 1040);
        // The windows are handed over from right to left on purpose: the test expects them
        // numbered by position, with the one at 250 mm as number 1.
        windows = prepareJacketWindows(jacket.outerRect,
                                       {JacketWindow(600, 80, {.id = QStringLiteral("w2")}),
                                        JacketWindow(250, 100, {.id = QStringLiteral("w1")})},
                                       1000);
        const QRectF cut = cutouts.cutoutFor(CableSide::a)->rect;
        // The line lies at y = 100 and the extensions start at the cut-out's top, y = 130, so each
        // extension is 30 long. The recording test checks that length.
        dimension = LinearDimensionLayout{
            .start = QPointF(cut.left(), 100),
            .end = QPointF(cut.right(), 100),
            .text = DrawingTextCatalog::none().dimension(
                QStringLiteral("raw_cable"), QStringLiteral("Raw cable"),
                formatDrawingDimensionNumber(LengthDisplaySystem::metric, 1040)),
            .value = 1040,
            .labelOffset = 0,
            .labelCenterX = std::nullopt,
            .startExtensionOrigin = QPointF(cut.left(), cut.top()),
            .endExtensionOrigin = QPointF(cut.right(), cut.top()),
        };
        // Stands 6 units out above and below the jacket, which spans y 130 to 230. Less 4 units
        // each way, the label gets 108 along the height and 36 across.
        sleeveRect = QRectF(700, 124, 40, 112);
        sleevePath.addRoundedRect(sleeveRect, 3, 3);
        // Too long for the sleeve at full size: it is fitted.
        label = prepareHeatShrinkLabel(sleeveRect.center(), HeatShrinkColor::greenYellow,
                                       QStringLiteral("PE 0815"), sleeveRect.height() - 4, sleeveRect.width() - 4);
    }

    // The order matters: the interiors come before the jacket, whose path is open at the windows
    // and lets them show through. The sleeve follows the jacket it covers, and its label comes
    // last, on top of the stripes.
    void paint(QPainter& painter) const {
        prepareDrawingPainter(painter);
        for (const PreparedJacketWindow& window : windows) drawNeutralCableInterior(painter, window.rect);
        drawOuterJacketWithCutouts(painter, jacket, jacketColor, windows);
        drawLinearDimension(painter, dimension);
        drawGreenYellowShapePattern(painter, sleevePath, sleeveRect);
        painter.save();
        painter.setPen(strokePen(argbColor(heatShrinkOutlineColor), 1));
        // Without this the outline would also fill the path with whatever brush is set and could
        // hide the stripes just painted.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(sleevePath);
        painter.restore();
        drawHeatShrinkLabel(painter, label);
    }

    // Where each text's layout puts it: the dimension label and the sleeve label.
    QRectF dimensionTextBox() const {
        // Lays the text out again and centres that box in the label's bounds, so the tests compare
        // against the text's own width and not against the bounds around it.
        const DrawingTextLayout text = dimensionTextPainter(dimension.text);
        const QPointF center = linearDimensionLabelBounds(dimension).center();
        return QRectF(center.x() - text.width() / 2, center.y() - text.height() / 2, text.width(), text.height());
    }
    // The layout's bounds are relative to the label's position, so they are moved there to get
    // scene coordinates. The label must be present.
    QRectF labelTextBox() const { return label->localBounds().translated(label->position); }
};

TEST(CableBodyScene, PreparedPartsAreWhereTheyBelong) {
    const CableBodyScene scene;
    ASSERT_EQ(scene.cutouts.cutouts.size(), 1u);
    // The cut-out ends where the jacket begins, at x = 250. Its 50 units are not to the jacket's
    // scale, where 40 mm would take 20.
    EXPECT_EQ(scene.cutouts.cutouts[0].rect, QRectF(200, 130, 50, 100));
    ASSERT_EQ(scene.windows.size(), 2u);
    EXPECT_EQ(scene.windows[0].number, 1);
    // The jacket draws 1000 mm over 500 units from x = 250, half a unit per mm: 250 mm gives 250 +
    // 125 = 375, and 100 mm gives a width of 50.
    EXPECT_EQ(scene.windows[0].rect, QRectF(375, 130, 50, 100));
    EXPECT_EQ(scene.windows[1].number, 2);
    EXPECT_EQ(scene.windows[1].rect, QRectF(550, 130, 40, 100));
    EXPECT_EQ(scene.dimension.text, QStringLiteral("Raw cable 1040"));
    ASSERT_TRUE(scene.label.has_value());
    EXPECT_EQ(scene.label->text, QStringLiteral("PE 0815"));
    EXPECT_LT(scene.label->style.size, 10.0);
    EXPECT_LE(scene.label->size.width(), 36.0);
}

// Checks the recording by index, so adding, dropping or reordering a paint step in the scene
// shifts the numbers used below.
TEST(CableBodyScene, RecordsPartsInOrderWithTheirPensAndTexts) {
    const CableBodyScene scene;
    RecordingPaintDevice device(QSize(1000, 360));
    QPainter painter(&device);
    scene.paint(painter);
    painter.end();
    const std::vector<RecordedOperation>& operations = device.operations();

    // Kinds in order: two window interiors (fill, outline), the jacket, the
    // dimension (line, two ticks, two extensions, background, text), the
    // stripes inside the sleeve's clip, the sleeve's outline, and the label
    // (halo, text).
    std::vector<Kind> kinds;
    // Clip changes are left out here and in the list of shapes below, so an index means the same
    // operation in both.
    for (const RecordedOperation& operation : operations) {
        if (operation.kind != Kind::clip) kinds.push_back(operation.kind);
    }
    const std::vector<Kind> expected = {
        Kind::path, Kind::path, Kind::path, Kind::path,          // interiors
        Kind::path,                                              // jacket
        Kind::line, Kind::line, Kind::line, Kind::line, Kind::line, Kind::path, Kind::text,  // dimension
        Kind::rect, Kind::rect, Kind::rect, Kind::rect, Kind::rect,  // 40 wide: five stripes
        Kind::path,                                              // sleeve outline
    };
    // The two extra operations are the label's halo and text. They are checked from the end of the
    // list, so only the part before them has to match entry by entry.
    ASSERT_GE(kinds.size(), expected.size() + 2);
    EXPECT_EQ(std::vector<Kind>(kinds.begin(), kinds.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(kinds.back(), Kind::text);

    std::vector<RecordedOperation> shapes;
    for (const RecordedOperation& operation : operations) {
        if (operation.kind != Kind::clip) shapes.push_back(operation);
    }
    // The neutral fill is inset by 6 on each side of its window: 375, 130, 50 x 100 becomes 381,
    // 136, 38 x 88.
    EXPECT_EQ(shapes[0].path().boundingRect(), QRectF(381, 136, 38, 88));
    EXPECT_EQ(shapes[2].path().boundingRect(), QRectF(556, 136, 28, 88));
    const RecordedOperation& jacket = shapes[4];
    EXPECT_EQ(jacket.brush().color(), QColor(0x20, 0x24, 0x28));
    EXPECT_EQ(jacket.pen().style(), Qt::NoPen);
    EXPECT_EQ(jacket.path().boundingRect(), QRectF(250, 130, 500, 100));
    // The first point lies in window 1, which spans x 375 to 425; the second lies on the jacket
    // between the windows, as the next one starts at 550.
    EXPECT_FALSE(jacket.path().contains(QPointF(400, 180)));
    EXPECT_TRUE(jacket.path().contains(QPointF(500, 180)));
    EXPECT_TRUE(jacket.antialiased());
    for (int i = 5; i < 10; ++i) {
        EXPECT_EQ(shapes[i].pen().color(), QColor(0x56, 0x61, 0x6A));
        EXPECT_EQ(shapes[i].pen().widthF(), 1.0);
    }
    EXPECT_EQ(shapes[8].path().boundingRect(), QRectF(200, 100, 0, 30));  // extension at side A's jacket end
    // The stripes are plain rectangles, so only the clip gives them the sleeve's rounded corners.
    // The outline after them must be free of it, or half its stroke would be cut off.
    for (int i = 12; i < 17; ++i) EXPECT_TRUE(shapes[i].clipEnabled());
    EXPECT_EQ(shapes[12].brush().color(), QColor(0x2F, 0x8A, 0x45));
    EXPECT_EQ(shapes[13].brush().color(), QColor(0xF2, 0xCF, 0x2F));
    const RecordedOperation& outline = shapes[17];
    EXPECT_FALSE(outline.clipEnabled());
    EXPECT_EQ(outline.pen().color(), QColor(0x4B, 0x53, 0x58));
    const RecordedOperation& halo = shapes[shapes.size() - 2];
    EXPECT_EQ(halo.pen().widthF(), 1.1);
    EXPECT_EQ(halo.pen().joinStyle(), Qt::RoundJoin);

    // Joining the texts checks their number, content and order at once; the halo must not add a
    // text of its own.
    EXPECT_EQ(device.texts().join(QLatin1Char('|')), QStringLiteral("Raw cable 1040|PE 0815"));
    const RecordedOperation& labelText = shapes.back();
    EXPECT_EQ(labelText.pen().color(), QColor(0x20, 0x24, 0x28));
    EXPECT_NEAR(labelText.fontPixelSize, scene.label->style.size, 1e-6);
    // The recorded position is in the painter's coordinates at that moment; its transform takes it
    // back to the scene's before the comparison.
    EXPECT_NEAR(labelText.transform().map(labelText.position).x(), scene.labelTextBox().left(), 1.0 / 64);
}

// The horizontal extent of the ink inside a box of a white-backed image
// painted at `scale`, in logical units: pixels clearly darker than the
// background.
std::pair<double, double> inkExtent(const QImage& image, const QRectF& box, double scale) {
    // Rounds outwards, so pixels the box only touches are searched too. The box has to lie within
    // the image, as the pixels are read without a range check.
    const QRect pixels = QRectF(box.topLeft() * scale, box.bottomRight() * scale).toAlignedRect();
    // Without any ink these starting values remain, and the huge left edge fails the caller's
    // upper limit.
    int left = std::numeric_limits<int>::max();
    int right = -1;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 170) {
                left = std::min(left, x);
                // The right edge is the far side of the pixel: at scale 3 a single dark column at
                // x = 30 spans 10 to 10.33 units.
                right = std::max(right, x + 1);
            }
        }
    }
    return {left / scale, right / scale};
}

// One page of the drawing's size, one point per unit.
void writePdf(const CableBodyScene& scene, const QString& path) {
    QPdfWriter writer(path);
    // At 72 dots per inch a painter unit is one point, so scene coordinates can be compared with
    // the PDF's without conversion. The zero margins keep the origin in the page's corner.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(sceneDrawingSize, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Declared after the writer and so destroyed before it, which ends the painting: the file is
    // complete when the function returns and can be read at once.
    QPainter painter(&writer);
    scene.paint(painter);
}

TEST(CableBodyScene, TextsMeasureTheSameInAnImageAndAPdf) {
    const CableBodyScene scene;
    const QRectF dimensionText = scene.dimensionTextBox();

    constexpr double scale = 3;
    QImage image(QSize(1000, 360) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&image);
        painter.scale(scale, scale);
        scene.paint(painter);
    }
    // Glyphs keep a little side bearing inside their advance box.
    const auto [inkLeft, inkRight] = inkExtent(image, dimensionText.adjusted(-4, 0, 4, 0), scale);
    // The search area is 4 units wider than the text on each side, so ink that runs out of its box
    // is found and fails the outer limits of 0.2. The inner limits of 1.2 leave room for the side
    // bearing.
    EXPECT_GE(inkLeft, dimensionText.left() - 0.2);
    EXPECT_LE(inkLeft, dimensionText.left() + 1.2);
    EXPECT_LE(inkRight, dimensionText.right() + 0.2);
    EXPECT_GE(inkRight, dimensionText.right() - 1.2);

    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString pdfPath = directory.filePath(QStringLiteral("scene.pdf"));
    writePdf(scene, pdfPath);
    // With -bbox the tool reports each word with its box, in points from the page's top left
    // corner, and the final dash sends the result to standard output.
    const testing_support::ToolRun pdftotext =
        testing_support::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.finished) << "pdftotext (poppler-utils) is needed";
    ASSERT_EQ(pdftotext.exitCode, 0);
    const QString html = QString::fromUtf8(pdftotext.standardOutput);

    struct Word {
        QString text;
        QRectF box;
    };
    std::vector<Word> words;
    // Groups 1 to 4 are the left, top, right and bottom edges, group 5 the word itself.
    static const QRegularExpression wordPattern(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto match = wordPattern.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        words.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                               QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    // Words split at the spaces: Raw, cable, 1040, PE and 0815. A different count stops the test
    // here, before the fixed indexes below are used.
    ASSERT_EQ(words.size(), 5u) << html.toStdString();
    EXPECT_EQ(words[0].text, QStringLiteral("Raw"));
    EXPECT_EQ(words[2].text, QStringLiteral("1040"));
    // The first word's left edge and the last word's right edge span the whole text, so an error
    // in any glyph's advance or in a space adds up and shows at the right end.
    EXPECT_NEAR(words[0].box.left(), dimensionText.left(), 0.3);
    EXPECT_NEAR(words[2].box.right(), dimensionText.right(), 0.3);
    const QRectF label = scene.labelTextBox();
    EXPECT_EQ(words[3].text, QStringLiteral("PE"));
    EXPECT_EQ(words[4].text, QStringLiteral("0815"));
    EXPECT_NEAR(words[3].box.left(), label.left(), 0.3);
    EXPECT_NEAR(words[4].box.right(), label.right(), 0.3);
}

// The scene to look at, as a picture and as a PDF.
VELTRION_PICTURE(cable_body_scene) {
    constexpr double scale = 2;
    QImage image(QSize(1000, 360) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        CableBodyScene().paint(painter);
    }
    EXPECT_TRUE(image.save(folder.file(QStringLiteral("cable_body_scene.png"))));
    // Builds the scene a second time; it depends only on constants, so the picture and the PDF
    // show the same layout.
    writePdf(CableBodyScene(), folder.file(QStringLiteral("cable_body_scene.pdf")));
}

}  // namespace
}  // namespace veltrion
