// Cable, wire and group heat shrinks with their labels and dimensions, and
// the wire-end dimensions of four wires, prepared and placed together as
// the drawing does it.
#include "painters/cable_heat_shrinks.h"
#include "painters/dimension_placement.h"
#include "painters/group_heat_shrinks.h"
#include "painters/heat_shrink_dimensions.h"
#include "painters/outer_jacket.h"
#include "painters/wire_end_dimensions.h"
#include "painters/wire_group_fixtures.h"
#include "painters/wire_heat_shrinks.h"
#include "painters/wire_paths.h"
#include "painters/wire_termination_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <limits>

namespace veltrion {
namespace {

using testing_support::GroupSetup;
using testing_support::makeGroup;
using testing_support::makeWires;

// Passed alike to the calls that prepare, dimension and paint the cable sleeves. A different value
// in one of them would let the painted sleeves part from the ones the tests check.
constexpr double jacketBodyLength = 1000;
constexpr int wireCount = 6;

// Gives w0 to w5 for the six wires. The twisted pair, the heat shrinks and the tests' path lookups
// go by these ids, so they must stay equal to the ids of the wires that makeWires builds.
QString wireId(int index) {
    return QStringLiteral("w%1").arg(index);
}

// The scene passes no wire ids for a cable sleeve, one for a wire sleeve and two for a group
// sleeve. Length comes before offset, both in millimetres, and the compiler would not notice if
// the two were swapped.
HeatShrink heatShrink(HeatShrinkTargetType target, std::vector<QString> ids, double lengthMm, double offsetMm,
                      HeatShrinkColor color, const QString& label) {
    return HeatShrink({.targetType = target,
                       .wireIds = std::move(ids),
                       .lengthMm = lengthMm,
                       .color = color,
                       .label = label,
                       .offsetFromCableBodyMm = offsetMm});
}

// The wire-end dimensions of free wires with ring terminals at side B, one
// per lane, with strip lengths shown, placed one wire after the other as
// the wire painter does; their label rectangles go to `labels`.
std::vector<LinearDimensionLayout> placeRingTerminalEnds(const std::vector<double>& lanes,
                                                         const std::vector<double>& coreLengths,
                                                         const QRectF& production, PlacedDimensions& placed,
                                                         std::span<const QRectF> heatShrinkRects,
                                                         std::vector<QRectF>& labels) {
    // The wires end 100 to the right of the jacket, at x 800 when its right edge is at 700.
    const double wireEndX = testing_support::jacketRight + 100;
    const WireTermination ring({.type = TerminationType::ringTerminal});
    // The labels of all wires are worked out before the first dimension, because each wire's stack
    // has to avoid the labels of later wires too. The caller must hand in an empty `labels`, since
    // labels[i] is read below as the label of lane i, and at least as many core lengths as lanes.
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        // Labels count from 1 within the lanes passed in, so in the scene w2 carries the label
        // "1".
        labels.push_back(wirePositionLabelBounds(QString::number(i + 1), WireLabelMode::numbers, ring, coreLengths[i],
                                                 1, production.width(), wireEndX, lanes[i]));
    }
    std::vector<LinearDimensionLayout> result;
    // Wires are handled in lane order, and what one of them places is an obstacle for the next.
    // Another order could give other positions.
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        // Strip lengths differ from wire to wire: the first has 8 mm drawn 14 long, the fourth 11
        // mm drawn 20 long. `ring` is passed by address and lives until the function returns.
        const WireEndDimensionLayout end = wireEndDimensionLayout(
            {.preparation = PreparedConductorPreparation{.validStripLengthMm = 8.0 + static_cast<double>(i),
                                                         .validTinningLengthMm = std::nullopt,
                                                         .drawnStripLength = 14 + 2.0 * static_cast<double>(i),
                                                         .drawnTinningLength = 0,
                                                         .stripLengthUnknown = false},
             .showStripTinningLengths = true,
             .side = CableSide::b,
             .termination = &ring,
             .jacketEdgeX = testing_support::jacketRight,
             .coreLengthMm = coreLengths[i],
             .terminationLengthMm = 6,
             .wireEndX = wireEndX,
             .breakoutLengthMm = 50,
             .wireY = lanes[i],
             .wireLabelRect = labels[i],
             .sideLabelRects = labels});
        // The stack starts with the breakout dimension, followed by the core and strip dimensions
        // where the layout has them. With all three present, four wires give the twelve dimensions
        // the tests count.
        std::vector<LinearDimensionLayout> stack{end.breakout};
        if (end.core) stack.push_back(*end.core);
        if (end.strip) stack.push_back(*end.strip);
        // One list of obstacles per stacked dimension, here the same labels for each of them.
        const std::vector<std::vector<QRectF>> occupied(stack.size(), labels);
        // The whole group is placed by one call against what earlier wires left in `placed`. Its
        // layouts are added only afterwards, so that the next wire's group keeps clear of them.
        for (const auto& layout :
             placeWireEndDimensionGroup(stack, occupied, placed, heatShrinkRects, production, lanes[i])) {
            result.push_back(layout);
            placed.add(layout);
        }
    }
    return result;
}

// Six wires in lanes 68 apart below a jacket from x 200 to 700: a twisted
// pair w0, w1 and four loose wires w2..w5 with ring terminals at side B,
// each with its own core length and strip length shown.
struct HeatShrinkScene {
    // The tested body is 500 wide and 100 high. Sleeves, dimensions and the painted jacket are all
    // laid out against this rectangle.
    QRectF body{QPointF(testing_support::jacketLeft, 250), QPointF(testing_support::jacketRight, 350)};
    QRectF production{0, 0, 1000, 700};
    std::vector<std::shared_ptr<Wire>> wires = makeWires(wireCount, 50, 50);
    // Only w0 and w1 form a wire group. The pair w3, w4 appears in a group heat shrink but not
    // here, which gives the scene a sleeve around loose wires as well.
    std::vector<std::shared_ptr<WireGroup>> groups = {
        makeGroup({.id = QStringLiteral("pair"), .wireIds = {wireId(0), wireId(1)}})};
    // Built from `wires` in a member initializer, so `wires` has to stay declared above it:
    // members are initialized in the order of their declaration.
    testing_support::WireDrawingInputs inputs = testing_support::wireDrawingInputs(wires, 3);
    PreparedTwistedPathReplacements replacements;
    std::vector<HeatShrink> endA;
    std::vector<HeatShrink> endB;
    // One core length for each of w2 to w5, so index 0 belongs to w2. The constructor overwrites
    // that first entry with its argument.
    std::vector<double> coreLengths{12, 20, 30, 8};

    std::vector<PreparedCableHeatShrink> cableSleeves;
    std::vector<PreparedWireHeatShrink> wireSleeves;
    std::vector<PreparedGroupHeatShrink> groupSleevesB;
    std::vector<LinearDimensionLayout> cableDimensions;
    std::vector<LinearDimensionLayout> groupDimensions;
    std::vector<LinearDimensionLayout> wireEndDimensions;
    std::vector<QRectF> wireLabelsB;
    std::vector<QRectF> heatShrinkRects;

    // Does all the work, so a constructed scene is ready to be checked or painted. The twisted
    // paths and the two lists of heat shrinks must be set before prepare(), which reads them. The
    // argument lets a test put an unusual core length, such as NaN, on w2.
    explicit HeatShrinkScene(double firstCoreLength = 12) {
        coreLengths[0] = firstCoreLength;
        replacements = prepareTwistedPathReplacements(groups, inputs.basePathsA, inputs.basePathsB,
                                                      inputs.strokeWidths, inputs.laneYs, wires);
        // Side A has two sleeves on the cable and one on w0, a wire of the twisted pair.
        endA = {heatShrink(HeatShrinkTargetType::cable, {}, 40, 0, HeatShrinkColor::black, "HS-A1"),
                heatShrink(HeatShrinkTargetType::cable, {}, 30, 20, HeatShrinkColor::red, "HS-A2"),
                heatShrink(HeatShrinkTargetType::wire, {wireId(0)}, 20, 10, HeatShrinkColor::yellow, "Y")};
        // Side B adds one cable sleeve with a negative offset, one wire sleeve and two group
        // sleeves. Together with side A that makes three cable, two wire and two group sleeves,
        // the counts tested below.
        endB = {heatShrink(HeatShrinkTargetType::cable, {}, 60, -10, HeatShrinkColor::transparent, "CLEAR"),
                heatShrink(HeatShrinkTargetType::wire, {wireId(2)}, 15, 5, HeatShrinkColor::greenYellow, "PE"),
                heatShrink(HeatShrinkTargetType::group, {wireId(0), wireId(1)}, 20, 10, HeatShrinkColor::blue, "TP"),
                heatShrink(HeatShrinkTargetType::group, {wireId(3), wireId(4)}, 20, 10, HeatShrinkColor::black,
                           "G")};
        prepare();
    }

    // Looks for a twisted path first and falls back to the wire's base path. The id must be
    // present in the base paths of that side if it has no twisted path, since the second lookup is
    // dereferenced unchecked. The reference points into the scene's own maps and must not outlive
    // it.
    const QPainterPath& pathOf(CableSide side, const QString& id) const {
        const WirePathMap& twisted =
            side == CableSide::a ? replacements.pathsByWireIdA : replacements.pathsByWireIdB;
        const WirePathMap& base = side == CableSide::a ? inputs.basePathsA : inputs.basePathsB;
        const QPainterPath* path = twisted.find(id);
        return path ? *path : *base.find(id);
    }

    double laneOf(int index) const { return testing_support::laneY(index); }

    // Fills the result vectors by appending, so it may run only once per scene; a second call
    // would double the sleeves. The order matters: sleeves first, then their rectangles, then the
    // dimensions that have to avoid them.
    void prepare() {
        for (const CableSide side : {CableSide::a, CableSide::b}) {
            for (const auto& sleeve :
                 prepareCableHeatShrinks(body, side == CableSide::a ? endA : endB, side, jacketBodyLength)) {
                cableSleeves.push_back(sleeve);
            }
            for (const auto& wire : wires) {
                // Asked for each of the six wires on both sides with that end's full list. Of
                // these twelve calls, only those for w0 at side A and w2 at side B name a wire
                // that has a sleeve.
                for (const auto& sleeve : prepareWireHeatShrinksForWire(
                         side == CableSide::a ? endA : endB, wire->id(), pathOf(side, wire->id()), 50)) {
                    wireSleeves.push_back(sleeve);
                }
            }
        }
        std::vector<GroupHeatShrinkWireGeometry> geometries;
        // Covers all six wires, not just the grouped ones, so that the loose pair w3, w4 can be
        // found by its ids. For w0 and w1 pathOf supplies the twisted path.
        for (const auto& wire : wires) {
            geometries.push_back({wire->id(), pathOf(CableSide::b, wire->id()), 50, 3});
        }
        groupSleevesB = prepareGroupHeatShrinks(groupHeatShrinkBundleGeometries(groups, replacements, CableSide::b),
                                                endB, {}, CableSide::b, geometries);

        // Gathers the sleeves of both ends, seven in all, as obstacles for the group and wire-end
        // dimensions. This has to follow the three preparations above, or the dimensions would be
        // placed as if there were no sleeves.
        for (const auto& sleeve : cableSleeves) heatShrinkRects.push_back(sleeve.bounds);
        for (const auto& sleeve : wireSleeves) heatShrinkRects.push_back(sleeve.bounds);
        for (const auto& sleeve : groupSleevesB) heatShrinkRects.push_back(sleeve.sleeveBounds);

        cableDimensions =
            cableHeatShrinkDimensionLayouts(body, LengthDisplaySystem::metric, endA, endB, jacketBodyLength);
        // Starts from the cable dimensions, so the group dimensions are placed around them. Once
        // those are added too, the wire-end dimensions see both kinds.
        PlacedDimensions placed(cableDimensions);
        groupDimensions = groupHeatShrinkDimensionLayouts(body, DrawingTextCatalog::none(),
                                                          LengthDisplaySystem::metric, heatShrinkRects,
                                                          placed.layouts(), groupSleevesB);
        placed.add(groupDimensions);

        // Lanes of w2 to w5, in the same order as `coreLengths`. The twisted wires w0 and w1 get
        // no wire-end dimensions in this scene.
        std::vector<double> lanes;
        for (int i = 2; i < wireCount; ++i) lanes.push_back(laneOf(i));
        wireEndDimensions = placeRingTerminalEnds(lanes, coreLengths, production, placed, heatShrinkRects, wireLabelsB);
    }

    // Cable dimensions come first. EveryDimensionIsPlacedClear relies on this when it tells them
    // from the others by index.
    std::vector<LinearDimensionLayout> allDimensions() const {
        std::vector<LinearDimensionLayout> all = cableDimensions;
        all.insert(all.end(), groupDimensions.begin(), groupDimensions.end());
        all.insert(all.end(), wireEndDimensions.begin(), wireEndDimensions.end());
        return all;
    }

    // Paints from the bottom up: jacket, wires, sleeves, then labels and dimensions on top of
    // everything.
    void paint(QPainter& painter) const {
        // Takes the prepared jacket only if its rectangle is exactly `body`. Otherwise a jacket is
        // put together around `body`, so the picture shows the one the sleeves were laid out on.
        drawOuterJacket(painter, prepareOuterJacket(production.size()).outerRect == body
                                     ? prepareOuterJacket(production.size())
                                     : PreparedOuterJacket{body, 10, body},
                        WireColor(QStringLiteral("Grey"), {0xFF9E9E9E}));
        for (const auto& wire : wires) {
            for (const CableSide side : {CableSide::a, CableSide::b}) {
                painter.strokePath(pathOf(side, wire->id()),
                                   strokePen(argbColor(0xFF37474F), 3, Qt::RoundCap, Qt::RoundJoin));
            }
        }
        // Strokes the routes that wires take through the group sleeves in blue over the grey
        // wires, before the sleeves themselves cover them.
        for (const auto& sleeve : groupSleevesB) {
            for (const auto& routing : sleeve.wireRoutings) {
                painter.strokePath(routing.path, strokePen(argbColor(0xFF1565C0), routing.strokeWidth, Qt::RoundCap,
                                                           Qt::RoundJoin));
            }
        }
        // These calls take the heat shrink lists, not `cableSleeves`, so body, side and length
        // must be the ones used in prepare() for the picture to match the tested rectangles.
        drawCableHeatShrinks(painter, body, endA, CableSide::a, jacketBodyLength);
        drawCableHeatShrinks(painter, body, endB, CableSide::b, jacketBodyLength);
        drawGroupHeatShrinks(painter, groupSleevesB);
        for (const CableSide side : {CableSide::a, CableSide::b}) {
            for (const auto& wire : wires) {
                // The 50 repeats the value passed to prepareWireHeatShrinksForWire in prepare();
                // change both together.
                drawWireHeatShrinks(painter, side == CableSide::a ? endA : endB, wire->id(), pathOf(side, wire->id()),
                                    50);
            }
        }
        painter.setPen(strokePen(argbColor(0xFF90A4AE), 1));
        for (const QRectF& label : wireLabelsB) painter.drawEllipse(label);
        for (const auto& layout : allDimensions()) drawLinearDimension(painter, layout);
    }
};

TEST(HeatShrinkScene, EveryKindOfSleeveIsPrepared) {
    const HeatShrinkScene scene;
    // HS-A1 and HS-A2 at side A and CLEAR at side B.
    EXPECT_EQ(scene.cableSleeves.size(), 3u);
    // Y on w0 at side A and PE on w2 at side B.
    EXPECT_EQ(scene.wireSleeves.size(), 2u);
    ASSERT_EQ(scene.groupSleevesB.size(), 2u);
    // The twisted pair's sleeve follows its twist; the loose one is upright.
    EXPECT_EQ(scene.groupDimensions.size(), 2u);
    EXPECT_EQ(scene.cableDimensions.size(), 3u);
    // The wire sleeve of w0 at side A lies on its twisted path.
    EXPECT_NE(scene.pathOf(CableSide::a, wireId(0)), *scene.inputs.basePathsA.find(wireId(0)));
}

TEST(HeatShrinkScene, EveryDimensionIsPlacedClear) {
    const HeatShrinkScene scene;
    const std::vector<LinearDimensionLayout> all = scene.allDimensions();
    // Four wires with breakout, core and strip dimension each.
    EXPECT_EQ(scene.wireEndDimensions.size(), 12u);
    // The cable heat-shrink dimensions share lanes 18 apart by the full
    // bounds of their lines and labels (the extension lines of one stacked
    // high run down past the lanes below it); every other dimension keeps
    // its collision bounds clear.
    const std::size_t cableCount = scene.cableDimensions.size();
    // Takes the layout by value, so dropping its extension lines leaves the scene's own layout as
    // it is.
    const auto inItsLane = [](LinearDimensionLayout layout) {
        layout.startExtensionOrigin.reset();
        layout.endExtensionOrigin.reset();
        return linearDimensionBounds(layout);
    };
    // Compares each pair once. With 3 cable, 2 group and 12 wire-end dimensions that is 17 layouts
    // and 136 pairs.
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            // As i is less than j, this is true only if both are cable dimensions. A pair such as
            // 0 and 3, cable against group, is compared by collision bounds.
            const bool lanes = j < cableCount;
            const QRectF a = lanes ? inItsLane(all[i]) : linearDimensionCollisionBounds(all[i]);
            const QRectF b = lanes ? inItsLane(all[j]) : linearDimensionCollisionBounds(all[j]);
            EXPECT_FALSE(rectsOverlap(a, b)) << all[i].text.toStdString() << " and " << all[j].text.toStdString();
        }
    }
    for (const auto& layout : scene.wireEndDimensions) {
        const QRectF a = linearDimensionCollisionBounds(layout);
        // Wire-end dimensions must also stay 3 away from the sleeves, so the sleeve is grown by
        // that much before the test.
        for (const QRectF& sleeve : scene.heatShrinkRects) {
            EXPECT_FALSE(rectsOverlap(a, inflatedRect(sleeve, 3))) << layout.text.toStdString();
        }
    }
}

TEST(HeatShrinkScene, CrowdedWireEndsStillGetTheirDimensions) {
    // Four free wires 30 apart in a drawing only 170 high: the stacks fit
    // neither below nor above their wires inside the drawing. Each is
    // placed all the same, clear of the others, instead of failing the
    // whole drawing.
    PlacedDimensions placed;
    std::vector<QRectF> labels;
    // No sleeves are passed, so the wire labels and the dimensions already placed are the only
    // obstacles besides the drawing's edge.
    const auto layouts = placeRingTerminalEnds({40, 70, 100, 130}, {12, 20, 30, 8}, QRectF(0, 0, 1000, 170), placed,
                                               {}, labels);
    ASSERT_EQ(layouts.size(), 12u);
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        for (std::size_t j = i + 1; j < layouts.size(); ++j) {
            EXPECT_FALSE(rectsOverlap(linearDimensionCollisionBounds(layouts[i]),
                                      linearDimensionCollisionBounds(layouts[j])));
        }
    }
    // Shows that the case is as tight as intended: at least one dimension passes the bottom edge
    // at 170. If all of them fitted, the test would no longer cover the crowded case.
    bool outside = false;
    for (const auto& layout : layouts) outside |= linearDimensionBounds(layout).bottom() > 170;
    EXPECT_TRUE(outside);
}

TEST(HeatShrinkScene, NotANumberCoreLengthEndsThePlacement) {
    // The NaN reaches both the label bounds and the core dimension of w2. Placement runs inside
    // the constructor, so getting past this line already shows that it came to an end.
    const HeatShrinkScene scene(std::numeric_limits<double>::quiet_NaN());
    // The same count as with ordinary lengths: no dimension is lost, neither for w2 nor for the
    // wires placed after it.
    EXPECT_EQ(scene.wireEndDimensions.size(), 12u);
}

// A picture of the scene to look at.
VELTRION_PICTURE(heat_shrink_scene) {
    constexpr double scale = 2;
    const HeatShrinkScene scene;
    // Twice the 1000 by 700 drawing area, so 2000 by 1400 pixels.
    QImage image((scene.production.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be filled before painting.
    image.fill(Qt::white);
    {
        // Lives in its own block so that painting has ended before the image is saved.
        QPainter painter(&image);
        prepareDrawingPainter(painter);
        painter.scale(scale, scale);
        scene.paint(painter);
    }
    EXPECT_TRUE(image.save(folder.file(QStringLiteral("heat_shrink_scene.png"))));
}

}  // namespace
}  // namespace veltrion
