// Renders realistic cross-section pages to /tmp for looking at them:
// run with --gtest_also_run_disabled_tests --gtest_filter='*WritesPages*'.

#include "painters/cable_cross_section_painter.h"

#include "cross_section/cable_cross_section_layout_engine.h"
#include "cross_section/cable_cross_section_projector.h"
#include "cross_section/cross_section_fixtures.h"
#include "painters/cross_section_painter_fixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace veltrion {
namespace {

void writePage(const CableCrossSectionPainter& painter, const QString& path) {
    const QSizeF size = painter.productionLogicalSize() * 1.5;
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter canvas(&image);
    painter.paint(canvas, size);
    canvas.end();
    ASSERT_TRUE(image.save(path));
}

TEST(CableCrossSectionRenderingTest, DISABLED_WritesPages) {
    const auto layout = testing_support::realisticSectionLayout();
    writePage(CableCrossSectionPainter(layout, DrawingTextCatalog::none()), QStringLiteral("/tmp/h26_section_h.png"));
    writePage(CableCrossSectionPainter(layout, DrawingTextCatalog::none(),
                                       {.presentationLayout = CableCrossSectionPresentationLayout::vertical}),
              QStringLiteral("/tmp/h26_section_v.png"));
}

}  // namespace
}  // namespace veltrion
