// Low-resolution renderings of whole cable drawings compared with committed
// references (renew them with scripts/renew-cable-drawing-references.sh),
// and the same drawings written into a PDF.
#include "painters/cable_painter.h"
#include "painters/cable_painter_fixtures.h"
#include "support/image_comparison.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

namespace veltrion {
namespace {

using namespace testing_support;

QImage rendering(const CablePainter& painter, int width) {
    const QSizeF logical = painter.productionLogicalSize();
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
        ASSERT_FALSE(painter.recordingError()) << fixture.name;
        EXPECT_TRUE(matchesReferenceImage(rendering(painter, 640), QStringLiteral(VELTRION_CABLE_DRAWING_REFERENCES_DIR),
                                          QDir::tempPath() + QStringLiteral("/veltrion-cable-drawings"),
                                          QString::fromUtf8(fixture.name) + QStringLiteral(".png")))
            << fixture.name;
    }
}

TEST(CableDrawingRenderingTest, PaintsIntoAPdfPage) {
    const QString path = QDir::tempPath() + QStringLiteral("/veltrion-cable-drawing-test.pdf");
    {
        QPdfWriter writer(path);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        QPainter canvas(&writer);
        bool first = true;
        for (const Fixture& fixture : fixtures) {
            if (!first) writer.newPage();
            first = false;
            const CablePainter painter(fixture.values());
            painter.paint(canvas, QSizeF(writer.width(), writer.height()));
            EXPECT_FALSE(painter.recordingError()) << fixture.name;
        }
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_GT(file.size(), 1000);
}

}  // namespace
}  // namespace veltrion
