#include "export/pdf_image_streams.h"

#include "support/tool_runs.h"
#include "utils/errors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

namespace veltrion {
namespace {

// An opaque image whose every pixel differs from its neighbours, so a
// pixel out of place or a row shifted shows.
QImage patterned(QSize size, int seed) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 13 + seed * 3) % 256, (x * y + seed) % 256));
    return image;
}

struct DrawnImage {
    int page = 0;
    QRectF target;
    QImage image;  // a stand-in, or an image the writer embeds itself
};

// A PDF as the package writes one: pages of lines and text with the
// images drawn where they go, through QPdfWriter.
QByteArray writtenPdf(const std::vector<DrawnImage>& images, int pages) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter canvas(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) writer.newPage();
        canvas.setRenderHint(QPainter::LosslessImageRendering);
        canvas.drawRect(QRectF(20, 20, 400, 600));
        canvas.drawText(QPointF(40, 40), QStringLiteral("Page %1").arg(page + 1));
        for (const auto& drawn : images)
            if (drawn.page == page) canvas.drawImage(drawn.target, drawn.image);
    }
    canvas.end();
    return buffer.data();
}

class ReadBack {
public:
    explicit ReadBack(const QByteArray& pdf) : path_(dir_.filePath(QStringLiteral("file.pdf"))) {
        QFile file(path_);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
    }
    // A tool's output on the file; a reader's complaint (poppler reports a
    // damaged cross-reference table or stream on standard error) fails.
    QString run(const QString& tool, QStringList arguments) const {
        arguments.insert(tool == u"pdfinfo" ? arguments.size() : arguments.size() - 1, path_);
        const auto run = testing_support::runTool(tool, arguments);
        EXPECT_TRUE(run.finished) << tool.toStdString();
        EXPECT_EQ(run.exitCode, 0) << tool.toStdString();
        EXPECT_TRUE(run.standardError.isEmpty()) << tool.toStdString() << ": " << run.standardError.toStdString();
        return QString::fromUtf8(run.standardOutput);
    }
    // Every embedded image as the reader decodes it, in the order of pages.
    // A page at one pixel a point.
    QImage page(int number) const {
        const QString base = dir_.filePath(QStringLiteral("page"));
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(number),
                                         QStringLiteral("-l"), QString::number(number), base});
        return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }
    std::vector<QImage> extracted() const {
        run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), dir_.filePath(QStringLiteral("image"))});
        std::vector<QImage> result;
        for (const QString& name : QDir(dir_.path()).entryList({QStringLiteral("image-*.png")}, QDir::Files, QDir::Name))
            result.push_back(QImage(dir_.filePath(name)).convertToFormat(QImage::Format_RGB32));
        return result;
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

QImage opaque(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

TEST(PdfImageStreamsTest, StandInsTakeTheirImagesAndEveryOtherImageStays) {
    // Three stand-ins over two pages, beside an image the writer embeds
    // itself (as a logo is) and one of the stand-ins' very size.
    const QImage first = patterned({311, 97}, 1);   // rows across several deflate blocks
    const QImage second = patterned({64, 400}, 2);
    const QImage third = patterned({1, 1}, 3);
    const QImage logo = patterned({40, 20}, 4);
    const QImage smallLogo = patterned({4, 1}, 5);
    const std::vector<DrawnImage> drawn{
        {0, QRectF(50, 60, 311, 97), pdfImageStandIn(0)},
        {0, QRectF(50, 200, 40, 20), logo},
        {0, QRectF(50, 240, 4, 1), smallLogo},
        {1, QRectF(100, 100, 64, 400), pdfImageStandIn(1)},
        {1, QRectF(10, 10, 5, 5), pdfImageStandIn(2)},
        {1, QRectF(50, 200, 40, 20), logo},
    };
    const QByteArray written = writtenPdf(drawn, 2);
    const QByteArray pdf = replacePdfImageStandIns(
        written, {deflatePdfImage(first, 6), deflatePdfImage(second, 1), deflatePdfImage(third, 9)});

    const ReadBack file(pdf);
    EXPECT_TRUE(file.run(QStringLiteral("pdfinfo"), {}).simplified().contains(QStringLiteral("Pages: 2")));
    EXPECT_TRUE(file.run(QStringLiteral("pdftotext"), {QStringLiteral("-")}).contains(QStringLiteral("Page 2")));
    const auto images = file.extracted();
    ASSERT_EQ(images.size(), 6u);
    EXPECT_EQ(images[0], opaque(first));
    EXPECT_EQ(images[1], opaque(logo));
    EXPECT_EQ(images[2], opaque(smallLogo));
    EXPECT_EQ(images[3], opaque(second));
    EXPECT_EQ(images[4], opaque(third));
    EXPECT_EQ(images[5], opaque(logo));

    // The pages look as they do with the images drawn by the writer itself.
    std::vector<DrawnImage> direct = drawn;
    direct[0].image = first;
    direct[3].image = second;
    direct[4].image = third;
    const ReadBack reference(writtenPdf(direct, 2));
    for (int page = 1; page <= 2; ++page) {
        const QImage shown = file.page(page);
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown, reference.page(page)) << "page " << page;
    }
}

TEST(PdfImageStreamsTest, AFileItCannotAccountForIsRefusedNotDamaged) {
    const QByteArray one = writtenPdf({{0, QRectF(10, 10, 20, 20), pdfImageStandIn(0)}}, 1);
    const PdfImageStream image = deflatePdfImage(patterned({20, 20}, 1), 6);
    // A stand-in without its image, an image without its stand-in, a
    // stand-in drawn twice (two objects), a file without a readable
    // cross-reference table.
    EXPECT_THROW(replacePdfImageStandIns(one, {}), StateError);
    EXPECT_THROW(replacePdfImageStandIns(one, {image, image}), StateError);
    const QByteArray twice = writtenPdf(
        {{0, QRectF(10, 10, 20, 20), pdfImageStandIn(0)}, {0, QRectF(40, 10, 20, 20), pdfImageStandIn(0)}}, 1);
    EXPECT_THROW(replacePdfImageStandIns(twice, {image}), StateError);
    QByteArray damaged = one;
    damaged.replace("startxref", "startxrex");
    EXPECT_THROW(replacePdfImageStandIns(damaged, {image}), StateError);
}

// The stand-in's pixels as a PDF image stream's samples (RGB, 8 bits).
QByteArray standInSamples(int index) {
    const QImage standIn = pdfImageStandIn(index);
    QByteArray samples;
    for (int x = 0; x < standIn.width(); ++x) {
        const QRgb rgb = standIn.pixel(x, 0);
        samples += char(qRed(rgb));
        samples += char(qGreen(rgb));
        samples += char(qBlue(rgb));
    }
    return samples;
}

// A one-page PDF laid out by hand around a stand-in's image object (the
// image drawn over the page), its stream stored as given under the
// dictionary entries given, its length written directly or in an object of
// its own; objects numbered from 1, the cross-reference table exact.
QByteArray handLaidStandInPdf(const QByteArray& stream, const QByteArray& filterEntry, bool indirectLength) {
    const QByteArray content = "q 100 0 0 100 0 0 cm /Im0 Do Q";
    const QByteArray length = indirectLength ? QByteArray("6 0 R") : QByteArray::number(stream.size());
    const std::vector<QByteArray> bodies{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R"
        " /Resources << /XObject << /Im0 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /XObject /Subtype /Image /Width 4 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB" +
            filterEntry + " /Length " + length + " >>\nstream\n" + stream + "\nendstream",
        QByteArray::number(stream.size()),
    };
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(i) + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(qsizetype(bodies.size()) + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(qsizetype(bodies.size()) + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

TEST(PdfImageStreamsTest, AStandInIsReplacedOnlyWhereItsDictionaryDeclaresTheDeflatedStream) {
    // The image written in a stand-in's place is always deflated: under a
    // dictionary without the filter it would be a damaged image.
    const QByteArray samples = standInSamples(0);
    QByteArray deflated(256, '\0');
    uLongf deflatedSize = uLongf(deflated.size());
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(deflated.data()), &deflatedSize,
                       reinterpret_cast<const Bytef*>(samples.constData()), uLong(samples.size())),
              Z_OK);
    deflated.resize(qsizetype(deflatedSize));
    const QImage image = patterned({30, 7}, 6);
    const struct {
        const char* name;
        bool filtered;
        bool indirectLength;
    } cases[] = {
        {"deflated, length in the dictionary", true, false},
        {"deflated, length in an object of its own", true, true},
        {"stored, length in the dictionary", false, false},
        {"stored, length in an object of its own", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray pdf = handLaidStandInPdf(c.filtered ? deflated : samples,
                                                  c.filtered ? " /Filter /FlateDecode" : "", c.indirectLength);
        if (!c.filtered) {
            EXPECT_THROW(replacePdfImageStandIns(pdf, {deflatePdfImage(image, 6)}), StateError);
            continue;
        }
        const ReadBack file(replacePdfImageStandIns(pdf, {deflatePdfImage(image, 6)}));
        const auto images = file.extracted();
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0], opaque(image));
    }
}

}  // namespace
}  // namespace veltrion
