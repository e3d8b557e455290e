// Renders realistic cross-section pages; also pictures of them to look at.

#include "painters/cable_cross_section_painter.h"

#include "cross_section/cable_cross_section_layout_engine.h"
#include "cross_section/cable_cross_section_projector.h"
#include "cross_section/cross_section_fixtures.h"
#include "painters/cross_section_painter_fixtures.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace veltrion {
namespace {

// Enlarging both sides by 1.5 keeps the proportions of the painter's logical size. A failed save
// returns from this function alone, so the caller still goes on to its next page.
void writePage(const CableCrossSectionPainter& painter, const QString& path) {
    const QSizeF size = painter.productionLogicalSize() * 1.5;
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so the fill has to come before the painter opens.
    image.fill(Qt::white);
    QPainter canvas(&image);
    painter.paint(canvas, size);
    canvas.end();
    ASSERT_TRUE(image.save(path));
}

// A small rendering probed at points whose colour the page defines.
TEST(CableCrossSectionRenderingTest, SmallRenderingShowsTheSectionAndTheLegend) {
    auto layout = std::make_shared<CableCrossSectionLayout>();
    layout->outerJacket.color = {QStringLiteral("Grey"), {0xFF808080}};
    layout->bounds = {-0.5, 0.5};
    CableCrossSectionCoreLayout core;
    core.core.color = core.color = {QStringLiteral("Black"), {0xFF000000}};
    core.label = core.core.label = QStringLiteral("Core 1");
    // This radius decides what the probes hit: the offset (0.2, 0.1) is about 0.22 from the centre
    // and lands inside the core, while (0, 0.4) lands outside it.
    core.circle = {{0, 0}, 0.3};
    layout->coreLayouts.push_back(core);
    const CableCrossSectionPainter painter(layout, DrawingTextCatalog::none());

    // The painter is not told this factor; it has to agree with the image size. At 0.5, 560 by 310
    // pixels stand for 1120 by 620 page units, so resizing the image alone would move the probes
    // off their targets.
    const double scale = 0.5;
    QImage image(QSize(560, 310), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter canvas(&image);
    painter.paint(canvas, image.size());
    canvas.end();

    const QPointF centre = painter.crossSectionBounds().center();
    // Half the section's width serves as the unit, so the offsets below are fractions of its
    // radius and hold wherever the page places the section.
    const double unit = painter.crossSectionBounds().width() / 2;
    struct Probe {
        QPointF page;
        QRgb color;
    };
    const std::vector<Probe> probes{
        {centre, 0xFFB88A35},                                 // conductor
        {centre + QPointF(0.2 * unit, 0.1 * unit), 0xFF000000},  // core
        {centre + QPointF(0, 0.4 * unit), 0xFFF8F9FA},        // bundle background
        {centre + QPointF(-0.75 * unit, 0), 0xFF808080},      // outer jacket
        {QPointF(800, 400), 0xFFF4F6F8},                      // legend box
        {QPointF(560, 300), 0xFFFFFFFF},                      // between section and legend
    };
    for (const auto& probe : probes) {
        // The page point (800, 400), for example, is read at pixel (400, 200).
        const QColor pixel = image.pixelColor((probe.page * scale).toPoint());
        const QColor expected = QColor::fromRgba(probe.color);
        // Each channel may differ by up to 6 levels. A miss does not stop the loop, and the
        // message names the probe by its page position.
        EXPECT_NEAR(pixel.red(), expected.red(), 6) << probe.page.x() << "," << probe.page.y();
        EXPECT_NEAR(pixel.green(), expected.green(), 6) << probe.page.x() << "," << probe.page.y();
        EXPECT_NEAR(pixel.blue(), expected.blue(), 6) << probe.page.x() << "," << probe.page.y();
    }
}

VELTRION_PICTURE(cross_section_pages) {
    const auto layout = testing_support::realisticSectionLayout();
    writePage(CableCrossSectionPainter(layout, DrawingTextCatalog::none()),
              folder.file(QStringLiteral("cross_section_horizontal.png")));
    writePage(CableCrossSectionPainter(layout, DrawingTextCatalog::none(),
                                       {.presentationLayout = CableCrossSectionPresentationLayout::vertical}),
              folder.file(QStringLiteral("cross_section_vertical.png")));

    // Many twisted pairs with three fillers: a two-column legend, small cores.
    CableCrossSectionProjection pairs;
    const auto& colours = din47100WireColors();
    for (int i = 0; i < 48; ++i) {
        // The modulo starts the colour list again once it is used up, so 48 cores need no 48
        // colours.
        const auto& colour = colours.at(static_cast<std::size_t>(i) % colours.size());
        pairs.cores.push_back({QStringLiteral("w%1").arg(i + 1), QStringLiteral("Core %1").arg(i + 1),
                               crossSectionColor(colour), std::nullopt});
    }
    for (int i = 0; i < 24; ++i) {
        CableCrossSectionGroup group;
        group.id = QStringLiteral("p%1").arg(i + 1);
        group.label = QStringLiteral("Pair %1").arg(i + 1);
        // The ids have to match those given to the cores above: i = 0 joins w1 and w2, i = 23
        // joins w47 and w48, so each core belongs to exactly one pair.
        group.memberWireIds = {QStringLiteral("w%1").arg(2 * i + 1), QStringLiteral("w%1").arg(2 * i + 2)};
        // This holds for i = 0, 3, up to 21, which gives 8 of the 24 pairs a foil.
        if (i % 3 == 0) group.shield = CableCrossSectionShield{CableCrossSectionShieldMaterial::foil};
        pairs.groups.push_back(group);
    }
    for (int i = 0; i < 3; ++i)
        pairs.internalElements.push_back({QStringLiteral("f%1").arg(i), QStringLiteral("Filler %1").arg(i + 1),
                                          CableInternalElementType::filler, crossSectionColor(basicWireColor(u"Grey"))});
    pairs.overallShield = CableCrossSectionShield{CableCrossSectionShieldMaterial::braid};
    pairs.label = QStringLiteral("CBL-48");
    writePage(CableCrossSectionPainter(CableCrossSectionLayoutEngine().layout(pairs), DrawingTextCatalog::none()),
              folder.file(QStringLiteral("cross_section_48_cores_in_pairs.png")));
}

}  // namespace
}  // namespace veltrion
