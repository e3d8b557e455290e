/*
 * Checks the geometry computed for a cable diagram from its wire count, wire labels, label mode,
 * annotation lanes and a requested width. The expected numbers fix the logical size and wire
 * positions first, then how that size is scaled and centred in a given area.
 */
#include "painters/cable_diagram_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace veltrion {
namespace {

std::vector<std::shared_ptr<Wire>> wiresWithLabels(const std::vector<QString>& labels) {
    std::vector<std::shared_ptr<Wire>> wires;
    for (const QString& label : labels) {
        wires.push_back(std::make_shared<Wire>(basicWireColor(u"Red"), 6, 6, 40, 40,
                                               WireOptions{.customLabel = label}));
    }
    return wires;
}

TEST(CableDiagramLayoutTest, HeightAndLanesFollowTheWiresAndAnnotationLanes) {
    struct Case {
        int wires;
        int lanes;
        double height;
        std::vector<double> ys;
    };
    // Four wires lie 68 apart, and 90 + 294 = 384 puts them evenly about the middle; a single wire
    // sits at half of 360. Without wires, six lanes still raise the height to 400.
    for (const Case& c : {Case{0, 1, 360, {}}, Case{0, 6, 400, {}}, Case{4, 1, 384, {90, 158, 226, 294}},
                          Case{1, 1, 360, {180}}}) {
        const CableDiagramLayout layout(c.wires, {}, WireLabelMode::numbers, c.lanes, 1000);
        EXPECT_DOUBLE_EQ(layout.logicalSize().height(), c.height) << c.wires << " " << c.lanes;
        EXPECT_EQ(layout.wireYPositions(), c.ys) << c.wires << " " << c.lanes;
    }
}

TEST(CableDiagramLayoutTest, WidthIsAtLeastTheMinimumAndGrowsForLongCustomLabels) {
    EXPECT_DOUBLE_EQ(CableDiagramLayout(0, {}, WireLabelMode::numbers, 1, 852).effectiveLogicalWidth(), 1000);
    EXPECT_DOUBLE_EQ(CableDiagramLayout(0, {}, WireLabelMode::numbers, 1, 1152).effectiveLogicalWidth(), 1152);
    const auto longLabels = wiresWithLabels({QStringLiteral("A very long custom label for the harness wire")});
    // The long label widens the drawing only in custom mode: here numbers are shown, so the width
    // stays at 1000.
    EXPECT_DOUBLE_EQ(CableDiagramLayout(1, longLabels, WireLabelMode::numbers, 1, 1000).effectiveLogicalWidth(), 1000);
    EXPECT_DOUBLE_EQ(CableDiagramLayout(0, {}, WireLabelMode::custom, 1, 1000).effectiveLogicalWidth(), 1000);
    EXPECT_GT(CableDiagramLayout(1, longLabels, WireLabelMode::custom, 1, 1000).effectiveLogicalWidth(), 1000);
}

TEST(CableDiagramLayoutTest, ScaleFitsWithAMarginAndOriginCentres) {
    const CableDiagramLayout layout(4, {}, WireLabelMode::numbers, 1, 1000);
    // The margin takes 24 from the width, which leaves nothing to draw in.
    EXPECT_EQ(layout.scaleFor(QSizeF(24, 500)), 0);
    // Both directions would allow more than 3.9, so 1.5 is the upper limit of the scale.
    EXPECT_DOUBLE_EQ(layout.scaleFor(QSizeF(4000, 1536)), 1.5);
    // Width decides here: (524 - 24) / 1000 = 0.5.
    EXPECT_DOUBLE_EQ(layout.scaleFor(QSizeF(524, 1000)), 0.5);
    const QPointF origin = layout.originFor(QSizeF(524, 1000));
    EXPECT_DOUBLE_EQ(origin.x(), 12);
    EXPECT_DOUBLE_EQ(origin.y(), (1000 - 384 * 0.5) / 2);
}

}  // namespace
}  // namespace veltrion
