/*
 * Checks where wireGroupVisualLayouts puts the brackets, shield dimensions, drain labels and names
 * of wire groups at both ends of a cable jacket. The tests build wires and groups with the
 * fixtures, lay them out through layoutsOf or a direct call, and compare the result with positions
 * worked out from lane positions and measured text heights. Y grows downwards, so a label higher
 * on the drawing has the smaller value. A label stands either beside its group, just above the
 * group's first lane, or on a stack that rises from the cable's shield line. The last tests also
 * pass a callback that reports which places are covered by connector outlines, and check how a
 * name gives way.
 */
#include "painters/wire_group_visual_layout.h"

#include "l10n/drawing_text_catalog.h"
#include "painters/wire_group_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QPainterPath>

#include <limits>

namespace veltrion {
namespace {

using namespace testing_support;

constexpr double shieldLineY = 150;

std::vector<double> layoutLanes(int count) {
    std::vector<double> ys;
    for (int i = 0; i < count; ++i) ys.push_back(laneY(i));
    return ys;
}

// Gives each wire a lane, so a member drops out here only when its id matches no wire. Tests that
// need fewer or closer lanes call wireGroupVisualLayouts directly. With DrawingTextCatalog::none()
// the generated words are the English ones the tests expect, such as "Drain" and "Group shield".
std::vector<WireGroupVisualLayout> layoutsOf(const std::vector<std::shared_ptr<WireGroup>>& groups,
                                             const std::vector<std::shared_ptr<Wire>>& wires,
                                             std::optional<double> cableShieldY = shieldLineY,
                                             WireLabelMode mode = WireLabelMode::numbers) {
    return wireGroupVisualLayouts(cableShieldY, DrawingTextCatalog::none(), groups, LengthDisplaySystem::metric, mode,
                                  layoutLanes(static_cast<int>(wires.size())), jacketLeft, jacketRight, wires);
}

// Measured with the same painter function that makes dimension texts, because the height depends
// on the font in use. Expected positions are built from this value and not from fixed numbers.
double dimensionTextHeight(const QString& text) {
    return dimensionTextPainter(text).height();
}

// Works up the whole stack for one group that has a shield, a drain and a name, then checks that a
// second group further down leaves the stack and stands by its own lanes.
TEST(WireGroupVisualLayout, LanesStackUpwardsFromTheCableShieldLine) {
    const auto wires = makeWires(6);
    // The spaces around the name must be trimmed. The left shield length lies above the drawing
    // limit and the right one is zero, so both ends of the range are covered. The drain w4 belongs
    // to neither group.
    const auto shielded = makeGroup({.shieldType = GroupShieldType::braid,
                                     .shieldLengthLeft = 250,
                                     .shieldLengthRight = 0,
                                     .drainWireId = QStringLiteral("w4"),
                                     .name = QStringLiteral("  Signal  "),
                                     .id = QStringLiteral("g-signal"),
                                     .wireIds = {QStringLiteral("w0"), QStringLiteral("w1")}});
    // The ids are out of lane order on purpose: w5, w2, w3 must come out as lanes 2, 3, 5. No name
    // is set, so the layout has to generate one.
    const auto custom = makeGroup({.type = WireGroupType::custom,
                                   .mode = WireGroupConstructionMode::none,
                                   .wireIds = {QStringLiteral("w5"), QStringLiteral("w2"), QStringLiteral("w3")}});
    const auto layouts = layoutsOf({shielded, custom}, wires);
    ASSERT_EQ(layouts.size(), 2u);

    const WireGroupVisualLayout& first = layouts[0];
    EXPECT_EQ(first.groupId, QStringLiteral("g-signal"));
    EXPECT_EQ(first.groupIndex, 0);
    EXPECT_EQ(first.nameText, QStringLiteral("Signal"));
    EXPECT_EQ(first.shieldType, GroupShieldType::braid);
    EXPECT_EQ(first.memberYs, (std::vector<double>{laneY(0), laneY(1)}));
    // Runs hold lane indices, not y values. Lanes 0 and 1 are neighbours and form one run.
    EXPECT_EQ(first.memberRuns, (std::vector<std::vector<int>>{{0, 1}}));
    EXPECT_EQ(first.bracketRectA, QRectF(QPointF(142, laneY(0)), QPointF(154, laneY(1))));
    EXPECT_EQ(first.bracketRectB, QRectF(QPointF(746, laneY(0)), QPointF(758, laneY(1))));
    EXPECT_EQ(first.jacketLeft, jacketLeft);
    EXPECT_EQ(first.jacketRight, jacketRight);

    // A group in the top lanes has no room beside it: on the stack, the
    // shield dimension line, then the drain label, then the name, each 6
    // apart.
    const double laneBottom = shieldLineY - dimensionTextHeight(QStringLiteral("Shield 25")) / 2 - 7;
    const double hs = dimensionTextHeight(QStringLiteral("Group shield 250 mm"));
    const double ys = laneBottom - hs / 2;
    // Asserted, not just expected, since the checks below dereference both values.
    ASSERT_TRUE(first.shieldDimensionA.has_value());
    ASSERT_TRUE(first.shieldDimensionB.has_value());
    // The drawn length stops at 70 while the text and value keep the real 250, so the line on the
    // drawing is not to scale for long shields.
    EXPECT_EQ(first.shieldVisualLengthA, 70);
    EXPECT_EQ(first.shieldVisualLengthB, 0);
    EXPECT_EQ(first.shieldDimensionA->start, QPointF(jacketLeft - 70, ys));
    EXPECT_EQ(first.shieldDimensionA->end, QPointF(jacketLeft, ys));
    EXPECT_EQ(first.shieldDimensionA->text, QStringLiteral("Group shield 250 mm"));
    EXPECT_EQ(first.shieldDimensionA->value, 250);
    EXPECT_EQ(first.shieldDimensionA->labelOffset, 0);
    // A shield length of zero still gets a dimension: start and end coincide at the jacket edge
    // and the text says 0 mm.
    EXPECT_EQ(first.shieldDimensionB->start, QPointF(jacketRight, ys));
    EXPECT_EQ(first.shieldDimensionB->end, QPointF(jacketRight, ys));
    EXPECT_EQ(first.shieldDimensionB->text, QStringLiteral("Group shield 0 mm"));
    EXPECT_EQ(first.shieldDimensionB->value, 0);

    // The label shows the wire's number, which counts from 1, so w4 in lane 4 reads 5. The
    // assertion also stops the test before the empty optional would be dereferenced for the
    // painter.
    ASSERT_EQ(first.drainText, QStringLiteral("Drain: 5"));
    ASSERT_EQ(first.drainWireY, laneY(4));
    const DrawingTextLayout drain = wireGroupDrainLabelPainter(*first.drainText);
    ASSERT_TRUE(first.drainLabelRectA.has_value());
    ASSERT_TRUE(first.drainLabelRectB.has_value());
    // The label's rectangle is the background behind the text, 6 wider and 4 taller than the text
    // itself.
    EXPECT_DOUBLE_EQ(first.drainLabelRectA->width(), drain.width() + 6);
    EXPECT_DOUBLE_EQ(first.drainLabelRectA->height(), drain.height() + 4);
    EXPECT_DOUBLE_EQ(first.drainLabelRectA->bottom(), ys - hs / 2 - 6);
    EXPECT_DOUBLE_EQ(first.drainLabelRectA->center().x(), jacketLeft - 58);
    EXPECT_DOUBLE_EQ(first.drainLabelRectB->center().x(), jacketRight + 58);

    const DrawingTextLayout name = wireGroupNameLabelPainter(first.nameText);
    EXPECT_DOUBLE_EQ(first.nameLabelRectA.width(), name.width() + 6);
    EXPECT_DOUBLE_EQ(first.nameLabelRectA.height(), name.height() + 4);
    EXPECT_DOUBLE_EQ(first.nameLabelRectA.bottom(), first.drainLabelRectA->top() - 6);
    EXPECT_DOUBLE_EQ(first.nameLabelRectA.center().x(), jacketLeft - 58);
    EXPECT_DOUBLE_EQ(first.nameLabelRectB.center().x(), jacketRight + 58);
    // The labels at the two ends share one height, so checking the vertical position on side A
    // covers side B as well.
    EXPECT_DOUBLE_EQ(first.nameLabelRectB.top(), first.nameLabelRectA.top());

    // The unshielded custom group: lanes 2, 3 and 5, its name beside it,
    // 8 above its first lane.
    const WireGroupVisualLayout& second = layouts[1];
    EXPECT_EQ(second.groupIndex, 1);
    // The number in a generated name counts groups of the same type, not the position in the list:
    // this group has index 1 but is the first custom one.
    EXPECT_EQ(second.nameText, QStringLiteral("Group 1"));
    EXPECT_EQ(second.memberYs, (std::vector<double>{laneY(2), laneY(3), laneY(5)}));
    // Lane 4 is not a member, so the run breaks there and lane 5 stands in a run of its own.
    EXPECT_EQ(second.memberRuns, (std::vector<std::vector<int>>{{2, 3}, {5}}));
    // Without a shield, the fields for shield dimensions and drain stay empty and do not hold
    // zeros; code that reads them must test them first.
    EXPECT_FALSE(second.shieldDimensionA.has_value());
    EXPECT_FALSE(second.shieldDimensionB.has_value());
    EXPECT_FALSE(second.drainText.has_value());
    EXPECT_FALSE(second.drainLabelRectA.has_value());
    EXPECT_FALSE(second.drainWireY.has_value());
    EXPECT_TRUE(second.nameBesideGroup);
    EXPECT_DOUBLE_EQ(second.nameLabelRectA.bottom(), laneY(2) - 8);
}

// Covers the two limits on a name above the top lanes: the group's first lane, and the cable's
// shield line, which may be given or derived.
TEST(WireGroupVisualLayout, NameSitsEightAboveAFirstLaneAboveTheLaneBottom) {
    const auto wires = makeWires(3);
    const auto group =
        makeGroup({.mode = WireGroupConstructionMode::none, .wireIds = {QStringLiteral("w0"), QStringLiteral("w1")}});
    // A cable shield line far below the lanes.
    const auto layouts = layoutsOf({group}, wires, 600);
    ASSERT_EQ(layouts.size(), 1u);
    // With the shield line at 600 the stack would start far below the lanes, so the first lane
    // sets the limit and the name keeps its distance of 8 from it.
    EXPECT_DOUBLE_EQ(layouts[0].nameLabelRectA.bottom(), laneY(0) - 8);

    // Without a given line, it lies 22 below the top lane minus the lane
    // separation of two typical dimension texts.
    const auto derived = layoutsOf({group}, wires, std::nullopt);
    const auto explicitLine = layoutsOf(
        {group}, wires,
        laneY(0) + 22 - dimensionTextLaneSeparation(QStringLiteral("Shield 25"), QStringLiteral("Breakout 80")));
    // Compares the complete layouts, so a derived line must lead to the same result in every field
    // that takes part in the comparison, not only in the name's position.
    EXPECT_EQ(derived, explicitLine);
    EXPECT_DOUBLE_EQ(dimensionTextLaneSeparation(QStringLiteral("Shield 25"), QStringLiteral("Breakout 80")),
                     dimensionTextHeight(QStringLiteral("Shield 25")) / 2 +
                         dimensionTextHeight(QStringLiteral("Breakout 80")) / 2 + 6);
}

// Below the first lanes, a name label without a drain label is matched to
// its group by standing just above its first lane, centred on its brackets,
// where it fits under the lane above clear of the names placed before;
// otherwise it takes the next place on the stack. A shielded group's
// shield dimension stands just above its shield, with extension lines
// from the shield's outline.
TEST(WireGroupVisualLayout, ANameWithoutDrainStandsAboveItsGroupWhereItFits) {
    const auto wires = makeWires(9);
    // The groups take two lanes each: 0 and 1, 2 and 3, 4 and 5, 6 and 7. Group i therefore starts
    // at lane 2 * i, which the loop further down relies on. The ninth wire, w8, is left over as a
    // drain outside its group.
    std::vector<std::shared_ptr<WireGroup>> groups;
    for (int first : {0, 2}) {
        groups.push_back(makeGroup({.mode = WireGroupConstructionMode::none,
                                    .wireIds = {QStringLiteral("w%1").arg(first), QStringLiteral("w%1").arg(first + 1)}}));
    }
    groups.push_back(makeGroup({.shieldType = GroupShieldType::foil,
                                .shieldLengthLeft = 20,
                                .shieldLengthRight = 30,
                                .wireIds = {QStringLiteral("w4"), QStringLiteral("w5")}}));
    // A shielded group with a drain label has it under its name, beside it.
    groups.push_back(makeGroup({.shieldType = GroupShieldType::braid,
                                .shieldLengthLeft = 20,
                                .shieldLengthRight = 20,
                                .drainWireId = QStringLiteral("w8"),
                                .wireIds = {QStringLiteral("w6"), QStringLiteral("w7")}}));
    const auto layouts = layoutsOf(groups, wires);
    ASSERT_EQ(layouts.size(), 4u);
    // The top group's name is on the stack; the drained group's name and
    // drain label stand above its first lane, its shield dimension by its
    // shield.
    EXPECT_LT(layouts[0].nameLabelRectA.bottom(), laneY(0));
    const WireGroupVisualLayout& drained = layouts[3];
    EXPECT_TRUE(drained.nameBesideGroup);
    ASSERT_TRUE(drained.drainLabelRectA.has_value());
    // With a drain label present, that label takes the place 8 above the first lane and the name
    // moves up on top of it, 6 apart.
    EXPECT_DOUBLE_EQ(drained.drainLabelRectA->bottom(), laneY(6) - 8);
    EXPECT_DOUBLE_EQ(drained.nameLabelRectA.bottom(), drained.drainLabelRectA->top() - 6);
    // The name's top must lie below lane 5, so both labels together fit into the gap between lanes
    // 5 and 6.
    EXPECT_GT(drained.nameLabelRectA.top(), laneY(5));
    EXPECT_TRUE(drained.shieldDimensionByShield);
    EXPECT_EQ(drained.shieldDimensionA->startExtensionOrigin, QPointF(jacketLeft - 20, laneY(6) - 7));
    // The shielded group's dimensions just above its shield, 7 above its
    // first lane, reaching it with extension lines.
    const WireGroupVisualLayout& shielded = layouts[2];
    // If this flag is false the dimension has no place by the shield, and the positions checked
    // next would not apply.
    ASSERT_TRUE(shielded.shieldDimensionByShield);
    const double shieldTop = laneY(4) - 7;
    // The dimension line runs 6 above the shield's top edge, which is itself 7 above the first
    // lane, so 13 above lane 4 in total. The extension lines bridge those 6.
    EXPECT_EQ(shielded.shieldDimensionA->start, QPointF(jacketLeft - 20, shieldTop - 6));
    EXPECT_EQ(shielded.shieldDimensionA->end, QPointF(jacketLeft, shieldTop - 6));
    EXPECT_EQ(shielded.shieldDimensionA->startExtensionOrigin, QPointF(jacketLeft - 20, shieldTop));
    EXPECT_EQ(shielded.shieldDimensionA->endExtensionOrigin, QPointF(jacketLeft, shieldTop));
    EXPECT_EQ(shielded.shieldDimensionB->start, QPointF(jacketRight, shieldTop - 6));
    EXPECT_EQ(shielded.shieldDimensionB->end, QPointF(jacketRight + 30, shieldTop - 6));
    EXPECT_EQ(shielded.shieldDimensionB->endExtensionOrigin, QPointF(jacketRight + 30, shieldTop));
    // Only groups 1 and 2 are checked here: group 0 has its name on the stack, and group 3 has a
    // drain label between its name and its lane.
    for (std::size_t i : {1u, 2u}) {
        SCOPED_TRACE(i);
        const double firstLane = laneY(static_cast<int>(2 * i));
        EXPECT_DOUBLE_EQ(layouts[i].nameLabelRectA.bottom(), firstLane - 8);
        EXPECT_DOUBLE_EQ(layouts[i].nameLabelRectB.bottom(), firstLane - 8);
        // The centre is the outer edge of the bracket, left on side A and right on side B, not the
        // middle of the bracket's rectangle.
        EXPECT_DOUBLE_EQ(layouts[i].nameLabelRectA.center().x(), layouts[i].bracketRectA.left());
        EXPECT_DOUBLE_EQ(layouts[i].nameLabelRectB.center().x(), layouts[i].bracketRectB.right());
        EXPECT_GT(layouts[i].nameLabelRectA.top(), laneY(static_cast<int>(2 * i) - 1));
    }

    // Lanes too close for a name between them: the names stack.
    std::vector<double> close;
    // Eight lanes, 20 apart, for nine wires: all group members keep a lane, but w8 gets none.
    for (int i = 0; i < 8; ++i) close.push_back(firstLaneY + i * 20);
    const auto stacked = wireGroupVisualLayouts(shieldLineY, DrawingTextCatalog::none(), groups,
                                                LengthDisplaySystem::metric, WireLabelMode::numbers, close, jacketLeft,
                                                jacketRight, wires);
    ASSERT_EQ(stacked.size(), 4u);
    // Each name must end strictly above the top of the one before it, so later groups stand higher
    // on the stack and names never touch.
    for (std::size_t i = 1; i < stacked.size(); ++i) {
        EXPECT_DOUBLE_EQ(stacked[i].nameLabelRectA.bottom() < stacked[i - 1].nameLabelRectA.top(), true) << i;
    }
}

// A group none of whose wires is drawn yields no layout, yet it still counts for groupIndex and
// for the number in generated names. Code that matches layouts to groups must use groupIndex, not
// the position in the result.
TEST(WireGroupVisualLayout, GroupsWithoutDrawnMembersKeepTheirIndexAndOrdinal) {
    const auto wires = makeWires(8);
    const auto pair1 = makeGroup({.wireIds = {QStringLiteral("w0"), QStringLiteral("w1")}});
    // Neither x1 nor x2 is among the wires, so this quad has no lane. It is still the first quad,
    // which makes the next one "Quad 2".
    const auto gone = makeGroup({.type = WireGroupType::quad,
                                 .shieldType = GroupShieldType::foil,
                                 .wireIds = {QStringLiteral("x1"), QStringLiteral("x2")}});
    const auto quad = makeGroup(
        {.type = WireGroupType::quad,
         .wireIds = {QStringLiteral("w2"), QStringLiteral("w3"), QStringLiteral("w4"), QStringLiteral("w5")}});
    const auto pair2 = makeGroup({.wireIds = {QStringLiteral("w6"), QStringLiteral("w7")}});
    const auto layouts = layoutsOf({pair1, gone, quad, pair2}, wires);
    ASSERT_EQ(layouts.size(), 3u);
    EXPECT_EQ(layouts[0].nameText, QStringLiteral("Pair 1"));
    EXPECT_EQ(layouts[1].nameText, QStringLiteral("Quad 2"));
    EXPECT_EQ(layouts[1].groupIndex, 2);
    EXPECT_EQ(layouts[2].nameText, QStringLiteral("Pair 2"));
    EXPECT_EQ(layouts[2].groupIndex, 3);

    // The empty group takes no lane.
    const auto without = layoutsOf({pair1, quad, pair2}, wires);
    // Only rectangles are compared, because the indices of the later groups do shift when the list
    // is one shorter.
    ASSERT_EQ(without.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(layouts[i].nameLabelRectA, without[i].nameLabelRectA) << i;
        EXPECT_EQ(layouts[i].bracketRectB, without[i].bracketRectB) << i;
    }

    // Members beyond the lanes drop out too.
    const auto partly =
        wireGroupVisualLayouts(shieldLineY, DrawingTextCatalog::none(), {pair2}, LengthDisplaySystem::metric,
                               WireLabelMode::numbers, layoutLanes(7), jacketLeft, jacketRight, wires);
    ASSERT_EQ(partly.size(), 1u);
    // Seven lanes cover w0 to w6, so w7 drops out and the pair keeps w6 alone.
    EXPECT_EQ(partly[0].memberYs, (std::vector<double>{laneY(6)}));
    // A single member: a bracket of zero height.
    EXPECT_EQ(partly[0].bracketRectA.height(), 0);
    EXPECT_EQ(partly[0].bracketRectA.width(), 12);
}

// A drain label appears only when the group is shielded and its drain is a known wire that is not
// one of its own members. The text, both rectangles and the lane of the drain must be present or
// absent together.
TEST(WireGroupVisualLayout, DrainLabelNeedsAShieldAndADrainOutsideTheGroup) {
    // Not const, because w3 gets a custom label. Its spaces must be trimmed in the label text.
    auto wires = makeWires(4);
    wires[3]->customLabel = QStringLiteral("  DRN ");
    const QString w0 = QStringLiteral("w0"), w1 = QStringLiteral("w1");
    struct Case {
        const char* name;
        GroupShieldType shield;
        std::optional<QString> drain;
        WireLabelMode mode;
        std::optional<QString> text;
    };
    // The first four cases each break one condition and expect no label. The last two name the
    // same wire in different modes: w3 is the fourth wire, so letters give D, while the custom
    // mode gives its own label.
    const Case cases[] = {
        {"own member", GroupShieldType::foil, w1, WireLabelMode::numbers, std::nullopt},
        {"no shield", GroupShieldType::none, QStringLiteral("w3"), WireLabelMode::numbers, std::nullopt},
        {"unknown wire", GroupShieldType::foil, QStringLiteral("x"), WireLabelMode::numbers, std::nullopt},
        {"no drain", GroupShieldType::foil, std::nullopt, WireLabelMode::numbers, std::nullopt},
        {"letters", GroupShieldType::foilAndBraid, QStringLiteral("w3"), WireLabelMode::letters,
         QStringLiteral("Drain: D")},
        {"custom", GroupShieldType::foil, QStringLiteral("w3"), WireLabelMode::custom, QStringLiteral("Drain: DRN")},
    };
    for (const Case& c : cases) {
        const auto group = makeGroup({.shieldType = c.shield, .drainWireId = c.drain, .wireIds = {w0, w1}});
        const auto layouts = layoutsOf({group}, wires, shieldLineY, c.mode);
        ASSERT_EQ(layouts.size(), 1u) << c.name;
        const WireGroupVisualLayout& layout = layouts[0];
        EXPECT_EQ(layout.drainText, c.text) << c.name;
        EXPECT_EQ(layout.drainLabelRectA.has_value(), c.text.has_value()) << c.name;
        EXPECT_EQ(layout.drainLabelRectB.has_value(), c.text.has_value()) << c.name;
        EXPECT_EQ(layout.drainWireY.has_value(), c.text.has_value()) << c.name;
        EXPECT_EQ(layout.shieldDimensionA.has_value(), c.shield != GroupShieldType::none) << c.name;
        // Without a drain label the shield dimension stands by the shield;
        // with one it stands on the stack, below the drain label.
        EXPECT_EQ(layout.shieldDimensionByShield, !c.text && c.shield != GroupShieldType::none) << c.name;
        // The position by the shield is only checked where the flag is set. The group sets no
        // shield length, so the 20 in the origin below comes from the default.
        if (layout.shieldDimensionByShield) {
            EXPECT_DOUBLE_EQ(layout.shieldDimensionA->lineY(), laneY(0) - 7 - 6) << c.name;
            EXPECT_EQ(layout.shieldDimensionA->startExtensionOrigin, QPointF(jacketLeft - 20, laneY(0) - 7))
                << c.name;
        }
    }
}

// The cut is made by the painter: the layout's nameText is still too long to fit, since a painter
// built from it reports a cut. The background must follow the cut text, so it is at most 120 + 6 =
// 126 wide.
TEST(WireGroupVisualLayout, LongNamesAreCutAndTheirBackgroundFollows) {
    const auto wires = makeWires(2);
    const auto group = makeGroup({.name = QString(60, QChar(u'W')), .wireIds = {QStringLiteral("w0")}});
    const auto layouts = layoutsOf({group}, wires);
    ASSERT_EQ(layouts.size(), 1u);
    const DrawingTextLayout name = wireGroupNameLabelPainter(layouts[0].nameText);
    EXPECT_TRUE(name.wasCut());
    EXPECT_TRUE(name.text().endsWith(QStringLiteral("\u2026")));
    EXPECT_LE(name.width(), 120);
    EXPECT_DOUBLE_EQ(layouts[0].nameLabelRectA.width(), name.width() + 6);
    EXPECT_EQ(name.style().color, QColor(0x45, 0x5A, 0x64));
    EXPECT_EQ(name.style().size, 11);
    EXPECT_EQ(name.style().weight, 600);
    const DrawingTextLayout drain = wireGroupDrainLabelPainter(QStringLiteral("Drain: 3"));
    EXPECT_EQ(drain.style().size, 10);
    EXPECT_EQ(drain.style().weight, 500);
}

// Checks the two helpers on their own with input that drawings rarely contain: unsorted and
// repeated lanes, no lanes at all, and lengths that are negative or not finite.
TEST(WireGroupVisualLayout, MemberRunsAndDrawnShieldLengths) {
    EXPECT_EQ(contiguousWireGroupMemberRuns({0, 1, 3, 4, 5, 7}),
              (std::vector<std::vector<int>>{{0, 1}, {3, 4, 5}, {7}}));
    // Lanes are sorted and duplicates removed before they are split, so 5, 3, 2, 3 becomes 2, 3, 5
    // and then two runs.
    EXPECT_EQ(contiguousWireGroupMemberRuns({5, 3, 2, 3}), (std::vector<std::vector<int>>{{2, 3}, {5}}));
    EXPECT_TRUE(contiguousWireGroupMemberRuns({}).empty());

    // Lengths are drawn as they are up to 70 and held there beyond it. Negative, infinite and NaN
    // lengths give 0, so infinity is treated as no length and not as a very long one.
    const std::pair<double, double> lengths[] = {
        {250, 70},
        {70, 70},
        {25, 25},
        {0, 0},
        {-4, 0},
        {std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [mm, drawn] : lengths) EXPECT_EQ(groupShieldVisualLength(mm), drawn) << mm;
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// The question the layout asks, answered by outlines as drawn.
GroupNameTaken takenBy(const std::vector<QPainterPath>& outlines) {
    // Holds a reference to the outlines, so the vector must outlive every call of the returned
    // function. The tests keep it in a local named obstacles for that reason. With no outlines the
    // answer is false.
    return [&outlines](const QRectF& grownLabel) {
        return std::any_of(outlines.begin(), outlines.end(),
                           [&](const QPainterPath& outline) { return outline.intersects(grownLabel); });
    };
}

// A connector reaching up past the wires would cover a long name on the
// stack centred on its brackets: the name moves towards the cable body
// until it is clear, on both sides alike.
TEST(WireGroupVisualLayout, ANameOnTheStackMovesOffAConnectorReachingUpToIt) {
    const auto wires = makeWires(2);
    const auto group = makeGroup({.mode = WireGroupConstructionMode::none,
                                  .name = QStringLiteral("Encoder feedback channel"),
                                  .wireIds = {QStringLiteral("w0"), QStringLiteral("w1")}});
    // Laid out once without obstacles to learn where the name would stand; the connector is then
    // placed relative to that rectangle.
    const auto free = layoutsOf({group}, wires);
    ASSERT_EQ(free.size(), 1u);
    const QRectF name = free[0].nameLabelRectB;
    QPainterPath connector;
    // The connector covers the last 10 of the name's width on side B and starts 40 above its top.
    // Side A stays clear, so any shift there comes from keeping the two ends alike.
    connector.addRect(QRectF(QPointF(name.right() - 10, name.top() - 40), QPointF(name.right() + 40, 900)));
    const std::vector<QPainterPath> obstacles{connector};
    const auto moved = wireGroupVisualLayouts(shieldLineY, DrawingTextCatalog::none(), {group},
                                              LengthDisplaySystem::metric, WireLabelMode::numbers,
                                              layoutLanes(2), jacketLeft, jacketRight, wires, takenBy(obstacles));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_FALSE(moved[0].nameBesideGroup);
    EXPECT_FALSE(connector.intersects(moved[0].nameLabelRectB));
    EXPECT_LT(moved[0].nameLabelRectB.center().x(), name.center().x());
    // Both names must lie equally far from their jacket edge, measured outwards on each side,
    // although only one side was blocked.
    EXPECT_DOUBLE_EQ(moved[0].nameLabelRectA.center().x() - jacketLeft, jacketRight - moved[0].nameLabelRectB.center().x());
    // The top stays the same: a sideways move that clears the connector is enough, and the name
    // does not rise.
    EXPECT_DOUBLE_EQ(moved[0].nameLabelRectB.top(), name.top());
}

// Covers the fallback when no sideways move helps: the name rises by a small amount, or stays
// where it was if that would not clear the housing.
TEST(WireGroupVisualLayout, ANameOnTheStackRisesAboveAConnectorNoMoveTowardsTheBodyClears) {
    const auto wires = makeWires(2);
    const auto group = makeGroup({.mode = WireGroupConstructionMode::none,
                                  .name = QStringLiteral("Encoder feedback channel"),
                                  .wireIds = {QStringLiteral("w0"), QStringLiteral("w1")}});
    const auto free = layoutsOf({group}, wires);
    ASSERT_EQ(free.size(), 1u);
    const QRectF name = free[0].nameLabelRectA;
    // A housing as wide as every move of the name, reaching up into it by
    // `reach`: a name rises by as little as clears the housing's outline
    // with its stroke; one reaching up too far leaves the name in its
    // place.
    struct Case {
        double reach;
        bool rises;
    };
    // With a reach of 0 the housing only touches the name's bottom edge, yet the name must rise,
    // because room for the stroke is needed too. The last case puts the housing's top 70 above the
    // name's top, which is too far to rise.
    for (const Case c : {Case{3, true}, Case{0, true}, Case{name.height() + 70, false}}) {
        SCOPED_TRACE(c.reach);
        QPainterPath housing;
        const double top = name.bottom() - c.reach;
        housing.addRect(QRectF(QPointF(jacketLeft - 300, top), QPointF(jacketLeft + 200, 900)));
        const std::vector<QPainterPath> obstacles{housing};
        const auto moved = wireGroupVisualLayouts(shieldLineY, DrawingTextCatalog::none(), {group},
                                                  LengthDisplaySystem::metric, WireLabelMode::numbers,
                                                  layoutLanes(2), jacketLeft, jacketRight, wires, takenBy(obstacles));
        ASSERT_EQ(moved.size(), 1u);
        const QRectF risen = moved[0].nameLabelRectA;
        EXPECT_EQ(risen.height(), name.height());
        EXPECT_EQ(risen.center().x(), name.center().x());
        if (c.rises) {
            // The bottom must end between 1 and 5 above the housing's top. For a reach of 3 that
            // is a rise of 4 to 8, for a reach of 0 a rise of 1 to 5.
            EXPECT_LE(risen.bottom(), top - 1);
            EXPECT_GE(risen.bottom(), top - 1 - 4);
        } else {
            EXPECT_EQ(risen, name);
        }
        // The housing stands on side A only, but the name on side B must rise with it so that both
        // stay level.
        EXPECT_EQ(moved[0].nameLabelRectB.top(), risen.top());
    }
}

}  // namespace
}  // namespace veltrion
