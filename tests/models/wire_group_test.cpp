/*
 * Checks the rules for grouping wires of a cable: which members a type accepts, how member lists
 * are normalized, how groups are named and numbered, when a construction counts as twisted, and
 * what a copy shares with its source. The membership checks work on plain ID lists in cable order,
 * while the others build whole groups, mostly through one helper that fills in what a test does
 * not care about.
 */
#include "models/wire_group.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

// Each call makes its own construction object, so changing one group's lay length cannot reach
// another group. No ID is passed, so the group takes a generated one, and there is no drain wire
// and no shield.
std::shared_ptr<WireGroup> makeGroup(WireGroupType type, std::vector<QString> members = {},
                                     QString name = {},
                                     WireGroupConstructionMode mode = WireGroupConstructionMode::none,
                                     double layLength = 25) {
    return std::make_shared<WireGroup>(std::make_shared<WireGroupConstruction>(mode, layLength), std::nullopt,
                                       std::move(name), GroupShieldType::none, type, std::move(members), 10,
                                       12);
}

const std::vector<QString> threeWires{QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3")};
const std::vector<QString> fiveWires{QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3"),
                                     QStringLiteral("w4"), QStringLiteral("w5")};

TEST(WireGroupMembership, ChecksCountAdjacencyAndExistence) {
    struct Case {
        const char* label;
        // Held by reference, so a case must name a vector that outlives the table, as the two
        // constants above do.
        const std::vector<QString>& wires;
        std::vector<QString> members;
        WireGroupType type;
        bool valid;
    };
    // A pair needs two different wires next to each other in the cable, a quad four, and a custom
    // group at least one wire with no need for adjacency. Repeats are dropped before counting: w2,
    // w2, w3 is the valid pair w2, w3. An ID the cable lacks makes the membership invalid instead
    // of being ignored, so w1, w2, x is no pair.
    const std::vector<Case> cases{
        {"pair of 1 and 3", threeWires, {"w1", "w3"}, WireGroupType::pair, false},
        {"pair of 2 and 3", threeWires, {"w2", "w3"}, WireGroupType::pair, true},
        {"pair in reverse order", threeWires, {"w3", "w2"}, WireGroupType::pair, true},
        {"pair of one wire", threeWires, {"w2"}, WireGroupType::pair, false},
        {"pair duplicates collapse", threeWires, {"w2", "w2", "w3"}, WireGroupType::pair, true},
        {"quad of 3", fiveWires, {"w1", "w2", "w3"}, WireGroupType::quad, false},
        {"quad of 2 to 5", fiveWires, {"w5", "w3", "w4", "w2"}, WireGroupType::quad, true},
        {"quad with gap", fiveWires, {"w1", "w2", "w3", "w5"}, WireGroupType::quad, false},
        {"empty custom", threeWires, {}, WireGroupType::custom, false},
        {"custom of 1 and 3", threeWires, {"w1", "w3"}, WireGroupType::custom, true},
        {"custom with unknown wire", threeWires, {"w1", "x"}, WireGroupType::custom, false},
        {"pair with unknown wire", threeWires, {"w1", "w2", "x"}, WireGroupType::pair, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(isValidWireGroupMembership(c.wires, c.members, c.type), c.valid);
    }
}

TEST(WireGroupMembership, NormalizeKeepsCableOrderAndDropsUnavailable) {
    // The result follows the cable and not the request: w4, x, w1, w4, w2 loses the unknown x and
    // the second w4, then comes out as w1, w2, w4.
    EXPECT_EQ(normalizeWireGroupMemberIds(fiveWires, {"w4", "x", "w1", "w4", "w2"}),
              (std::vector<QString>{"w1", "w2", "w4"}));
    // The third argument names wires that may not be used; w2 is dropped although the cable has
    // it.
    EXPECT_EQ(normalizeWireGroupMemberIds(fiveWires, {"w4", "w1", "w2"}, {QStringLiteral("w2")}),
              (std::vector<QString>{"w1", "w4"}));
}

TEST(WireGroup, OrdinalsAndDisplayNames) {
    const std::vector<std::shared_ptr<WireGroup>> groups{
        makeGroup(WireGroupType::pair), makeGroup(WireGroupType::custom), makeGroup(WireGroupType::pair),
        makeGroup(WireGroupType::quad)};
    const std::vector<QString> expected{"Pair 1", "Group 1", "Pair 2", "Quad 1"};
    for (std::size_t i = 0; i < groups.size(); ++i)
        EXPECT_EQ(groups[i]->displayName(wireGroupTypeOrdinal(groups, i)), expected[i]);
    // The ordinal starts at 1 and counts groups of the same type only: index 2 is the second pair,
    // and the custom group at index 1 does not count.
    EXPECT_EQ(wireGroupTypeOrdinal(groups, 2), 2);

    // A given name is trimmed and wins over the ordinal; one of nothing but spaces counts as no
    // name.
    EXPECT_EQ(makeGroup(WireGroupType::pair, {}, QStringLiteral("  Signal \t"))->displayName(3),
              QStringLiteral("Signal"));
    EXPECT_EQ(makeGroup(WireGroupType::quad, {}, QStringLiteral("   "))->displayName(3),
              QStringLiteral("Quad 3"));
}

TEST(WireGroup, TwistedConstructionNeedsPairOrQuadAndAFinitePositiveLayLength) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const auto twisted = WireGroupConstructionMode::twisted;
    EXPECT_TRUE(makeGroup(WireGroupType::pair, {}, {}, twisted, 25)->hasTwistedConstruction());
    EXPECT_TRUE(makeGroup(WireGroupType::quad, {}, {}, twisted, 25)->hasTwistedConstruction());
    EXPECT_FALSE(makeGroup(WireGroupType::custom, {}, {}, twisted, 25)->hasTwistedConstruction());
    EXPECT_FALSE(makeGroup(WireGroupType::pair, {}, {}, WireGroupConstructionMode::none, 25)
                     ->hasTwistedConstruction());
    // NaN fails every ordered comparison, so a plain test for zero or less would let it through;
    // infinity is positive and needs the finite check.
    for (double lay : {0.0, -5.0, inf, nan})
        EXPECT_FALSE(makeGroup(WireGroupType::pair, {}, {}, twisted, lay)->hasTwistedConstruction()) << lay;
}

TEST(WireGroup, CopyKeepsIdAndOwnsItsListAndConstruction) {
    const auto group = std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, 30.0),
        QStringLiteral("w3"), QStringLiteral("Pair A"), GroupShieldType::foil, WireGroupType::pair,
        std::vector<QString>{"w1", "w2"}, 10, 12, WireGroupOptions{.id = QStringLiteral("wire_group_7")});
    const std::shared_ptr<WireGroup> copy = group->copy();
    EXPECT_NE(copy, group);
    EXPECT_EQ(copy->id(), QStringLiteral("wire_group_7"));
    EXPECT_EQ(copy->name, QStringLiteral("Pair A"));
    EXPECT_EQ(copy->type, WireGroupType::pair);
    EXPECT_EQ(copy->wireIds, group->wireIds);
    EXPECT_EQ(copy->shieldType, GroupShieldType::foil);
    EXPECT_EQ(copy->shieldLengthLeft, 10);
    EXPECT_EQ(copy->shieldLengthRight, 12);
    EXPECT_EQ(copy->drainWireId, QStringLiteral("w3"));
    EXPECT_NE(copy->construction, group->construction);
    EXPECT_EQ(copy->construction->mode, WireGroupConstructionMode::twisted);
    EXPECT_EQ(copy->construction->layLengthMm, 30.0);

    // Changing the copy must leave the source alone. A copied pointer to the construction would
    // turn the source's 30 into 40 here.
    copy->wireIds.push_back(QStringLiteral("w4"));
    copy->construction->layLengthMm = 40;
    EXPECT_EQ(group->wireIds.size(), 2u);
    EXPECT_EQ(group->construction->layLengthMm, 30.0);
    // The given wire_group_7 does not move the numbering on, so the first generated ID is still
    // number 1.
    EXPECT_EQ(makeGroup(WireGroupType::pair)->id(), QStringLiteral("wire_group_1"));
}

}  // namespace
}  // namespace veltrion
