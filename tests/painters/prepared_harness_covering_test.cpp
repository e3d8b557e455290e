/*
 * Checks how harness coverings, given by type, start and length along a cable, become bands drawn
 * over its jacket, and how those bands are painted. prepareHarnessCoverings turns the coverings,
 * the jacket and the body length into bands holding bounds, outline, obstacle rectangles and
 * detail paths, and paintPreparedHarnessCoverings draws them in that order. With the shared
 * jacket, a body length of 1000 maps to x 250 to 750, so each millimetre is half a drawing unit.
 * The pattern placement is checked directly through prepareDetailPaths, which needs only a
 * rectangle and a type.
 */
#include "painters/prepared_harness_covering.h"

#include "painters/painter_test_values.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <limits>

namespace veltrion {
namespace {

using CoveringType = HarnessCoveringType;


// The constructor takes the length before the start, the reverse of this helper's order; swapped
// arguments would still compile.
HarnessCovering covering(CoveringType type, double start, double length) {
    return HarnessCovering(type, length, start, {.id = QStringLiteral("hc")});
}

// Returns the whole vector so that a test can see an empty result; indexing [0] is valid only
// where a band is expected.
std::vector<PreparedHarnessCovering> prepareOne(CoveringType type, double start, double length, double bodyLength = 1000) {
    return prepareHarnessCoverings({covering(type, start, length)}, jacket, bodyLength);
}

TEST(HarnessCoverings, BandIsClampedToTheJacketBodyAndReachesBeyondTheJacket) {
    const std::vector<PreparedHarnessCovering> bands =
        prepareHarnessCoverings({covering(CoveringType::conduit, 200, 100), covering(CoveringType::conduit, 1200, 50),
                                 covering(CoveringType::conduit, 900, 400)},
                                jacket, 1000);
    // The one beyond the jacket body gives no band; the one past side B is cut.
    ASSERT_EQ(bands.size(), 2u);
    // Start 200 gives 250 + 200 * 0.5 = 350, and end 300 gives 400.
    EXPECT_EQ(bands[0].bounds, QRectF(QPointF(350, 124), QPointF(400, 236)));
    EXPECT_EQ(bands[0].obstacleRects, std::vector<QRectF>{bands[0].bounds});
    // The covering runs from 900 to 1300; its end is clamped to 1000, which leaves x 700 to 750.
    EXPECT_EQ(bands[1].bounds, QRectF(QPointF(700, 124), QPointF(750, 236)));
}

TEST(HarnessCoverings, NothingWithoutAJacketBody) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinity is listed because it would pass a plain test for a positive length.
    for (const double length : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(prepareOne(CoveringType::conduit, 0, 100, length).empty()) << length;
    }
    EXPECT_TRUE(prepareHarnessCoverings({}, jacket, 1000).empty());
    // The body length is valid here, so the empty result comes from the jacket rectangle, which
    // has width but no height.
    const PreparedOuterJacket flat{.roundedRect = QRectF(0, 0, 500, 0), .outerRect = QRectF(0, 0, 500, 0)};
    EXPECT_TRUE(prepareHarnessCoverings({covering(CoveringType::conduit, 0, 100)}, flat, 1000).empty());
}

TEST(HarnessCoverings, CornerRadiusIsTheJacketRadiusPlusSixUnlessTheBandIsNarrow) {
    // 100 mm over 1000 mm: 50 wide; radius min(16, 25).
    const QPainterPath wide = prepareOne(CoveringType::conduit, 0, 100)[0].outline;
    // Path equality compares elements, not just the shape, so the expected outline is built with
    // addRoundedRect too.
    QPainterPath expected;
    expected.addRoundedRect(QRectF(QPointF(250, 124), QPointF(300, 236)), 16, 16);
    EXPECT_EQ(wide, expected);
    // 40 mm: 20 wide, radius 10.
    QPainterPath narrow;
    narrow.addRoundedRect(QRectF(QPointF(250, 124), QPointF(270, 236)), 10, 10);
    EXPECT_EQ(prepareOne(CoveringType::conduit, 0, 40)[0].outline, narrow);
}

TEST(HarnessCoverings, PatternCountsAreLimitedByTypeAndWidth) {
    struct Case {
        CoveringType type;
        double lengthMm;
        std::size_t count;
    };
    // 1000 mm: 500 wide, 476 usable; 100 mm: 50 wide, 26 usable; 40 mm: 20
    // wide, no room.
    const Case cases[] = {
        {CoveringType::braidedSleeve, 1000, 6}, {CoveringType::conduit, 1000, 12}, {CoveringType::spiralWrap, 1000, 9},
        {CoveringType::tapeWrap, 1000, 6},      {CoveringType::conduit, 100, 1},   {CoveringType::braidedSleeve, 100, 0},
        {CoveringType::spiralWrap, 100, 0},     {CoveringType::tapeWrap, 100, 0},  {CoveringType::conduit, 40, 0},
    };
    for (const Case& c : cases) {
        const auto bands = prepareOne(c.type, 0, c.lengthMm);
        // The band itself remains even when it is too narrow for a pattern; only detailPaths is
        // empty.
        ASSERT_EQ(bands.size(), 1u);
        EXPECT_EQ(bands[0].detailPaths.size(), c.count) << static_cast<int>(c.type) << " " << c.lengthMm;
    }
}

TEST(HarnessCoverings, PatternElementsAreSpreadEvenlyOverTheBand) {
    const QRectF bounds(250, 124, 500, 112);
    const std::vector<QPainterPath> diamonds = prepareDetailPaths(bounds, CoveringType::braidedSleeve);
    ASSERT_EQ(diamonds.size(), 6u);
    for (std::size_t i = 0; i < diamonds.size(); ++i) {
        // Six elements divide the width into seven equal gaps, so the centres run from about
        // 321.43 to 678.57 and none lies on a band edge.
        const double cx = 250 + (i + 1) * 500.0 / 7;
        EXPECT_NEAR(diamonds[i].boundingRect().center().x(), cx, 1e-9);
        // From 6 below the inner top to 6 above the inner bottom.
        EXPECT_EQ(diamonds[i].boundingRect().top(), 142);
        EXPECT_EQ(diamonds[i].boundingRect().bottom(), 218);
        EXPECT_EQ(diamonds[i].boundingRect().width(), 40);
    }
    const std::vector<QPainterPath> rings = prepareDetailPaths(QRectF(250, 124, 50, 112), CoveringType::conduit);
    ASSERT_EQ(rings.size(), 1u);
    // A single ring sits halfway, at 250 + 50 / 2 = 275. It is a vertical line, hence the zero
    // width, and spans the full inner height, 12 in from the top and bottom of the band.
    EXPECT_EQ(rings[0].boundingRect(), QRectF(QPointF(275, 136), QPointF(275, 224)));

    const std::vector<QPainterPath> tape = prepareDetailPaths(bounds, CoveringType::tapeWrap);
    ASSERT_FALSE(tape.empty());
    const double cx = 250 + 500.0 / 7;
    EXPECT_EQ(tape[0].elementCount(), 4);
    // The strip is not symmetric about its centre: with cx near 321.43, these two elements lie
    // near 303.43 and 347.43.
    EXPECT_NEAR(tape[0].elementAt(0).x, cx - 18, 1e-9);
    EXPECT_NEAR(tape[0].elementAt(3).x, cx + 26, 1e-9);
    EXPECT_EQ(tape[0].elementAt(3).y, 136);
}

TEST(HarnessCoverings, PaintsFillOutlineAndDetailsOfEachBandInTurn) {
    const std::vector<PreparedHarnessCovering> bands = prepareHarnessCoverings(
        {covering(CoveringType::conduit, 0, 100), covering(CoveringType::braidedSleeve, 500, 200)}, jacket, 1000);
    RecordingPaintDevice device;
    {
        // The inner scope destroys the painter, which ends painting before the device's recording
        // is read.
        QPainter painter(&device);
        paintPreparedHarnessCoverings(painter, bands);
    }
    const auto paths = device.operations(RecordedOperation::Kind::path);
    // Conduit: fill, outline, 1 ring; sleeve: fill, outline, 1 diamond.
    ASSERT_EQ(paths.size(), 6u);
    // fromRgba keeps the alpha byte, so these comparisons also require full opacity.
    EXPECT_EQ(paths[0].brush().color(), QColor::fromRgba(0xFFB8C4CA));
    EXPECT_EQ(paths[0].pen().style(), Qt::NoPen);
    EXPECT_EQ(paths[1].pen().color(), QColor::fromRgba(0xFF37474F));
    EXPECT_EQ(paths[1].pen().widthF(), 2);
    EXPECT_EQ(paths[1].brush().style(), Qt::NoBrush);
    EXPECT_EQ(paths[2].pen().color(), QColor::fromRgba(0xFF536771));
    EXPECT_EQ(paths[2].pen().joinStyle(), Qt::RoundJoin);
    // Index 3 is the sleeve's fill: the first band is finished, ring included, before the second
    // one starts.
    EXPECT_EQ(paths[3].path(), bands[1].outline);
    EXPECT_EQ(paths[5].path(), bands[1].detailPaths[0]);
}

}  // namespace
}  // namespace veltrion
