/*
 * Checks that a Cable takes over the wires and groups it is given, passes jacket colour and shield
 * type on to its construction, and tidies its groups in synchronizeWireGroups. That call lets
 * earlier groups claim wires first, rewrites the wireIds and drainWireId of the shared WireGroup
 * objects in place and drops groups that no longer form a valid set, so the tests look at the
 * cable's list as well as at the group pointers they kept. The last test compares the result with
 * a plain restatement of the rules on random cables.
 */
#include "models/cable.h"

#include <gtest/gtest.h>

#include <QSet>

#include <random>

namespace veltrion {
namespace {

std::shared_ptr<Wire> makeWire(const QString& id) {
    return std::make_shared<Wire>(basicWireColor(u"Black"), 15, 15, 80, 80, WireOptions{.id = id});
}

std::shared_ptr<WireGroup> makeCableGroup(WireGroupType type, std::vector<QString> members,
                                     GroupShieldType shield = GroupShieldType::none,
                                     std::optional<QString> drain = std::nullopt) {
    return std::make_shared<WireGroup>(std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::none, 25.0),
                                       std::move(drain), QString(), shield, type, std::move(members), 10, 10);
}

// A cable of the wires w1..wN with the given groups.
std::unique_ptr<Cable> makeCable(int wireCount, std::vector<std::shared_ptr<WireGroup>> groups) {
    std::vector<std::shared_ptr<Wire>> wires;
    // Wire wN sits at index N - 1. The order matters, since a pair must be adjacent in it and
    // members are sorted by it.
    for (int i = 1; i <= wireCount; ++i) wires.push_back(makeWire(QStringLiteral("w%1").arg(i)));
    return std::make_unique<Cable>(basicWireColor(u"Black"), ShieldMode::none, std::move(wires), 1000, 20, 20,
                                   CableOptions{.wireGroups = std::move(groups)});
}

TEST(Cable, DefaultsOfTheOptionalValues) {
    const Cable cable(basicWireColor(u"Blue"), ShieldMode::both, {}, 1500, 30, 40);
    EXPECT_EQ(cable.length, 1500);
    EXPECT_EQ(cable.shieldMode, ShieldMode::both);
    EXPECT_EQ(cable.shieldLeftLength, 30);
    EXPECT_EQ(cable.shieldRightLength, 40);
    EXPECT_EQ(cable.cableId, QString());
    EXPECT_TRUE(cable.showCableIdOnDrawing);
    EXPECT_FALSE(cable.wiresAreShielded);
    EXPECT_TRUE(cable.jacketMarkings.empty());
    EXPECT_TRUE(cable.harnessCoverings.empty());
    EXPECT_TRUE(cable.wireGroups.empty());

    const CableConstruction& construction = *cable.construction();
    EXPECT_EQ(construction.outerJacket->color, basicWireColor(u"Blue"));
    EXPECT_EQ(construction.overallShield->type, OverallShieldType::braid);
    EXPECT_FALSE(construction.innerJacket->enabled);
    EXPECT_EQ(construction.innerJacket->color, WireColor(QStringLiteral("Grey"), {0xFF808080}));
    EXPECT_TRUE(construction.internalElements.empty());
}

TEST(Cable, TakesOverWiresAndGroupsAndSetsTheLayers) {
    const auto wire = makeWire(QStringLiteral("w1"));
    const auto group = makeCableGroup(WireGroupType::custom, {"w1"});
    const auto marking = std::make_shared<CableJacketMarking>();
    Cable cable(basicWireColor(u"Red"), ShieldMode::normal, {wire}, 800, 0, 0,
                {.cableId = QStringLiteral("C-1"),
                 .harnessCoverings = {HarnessCovering(HarnessCoveringType::conduit, 100, 10)},
                 .jacketMarkings = {marking},
                 .overallShieldType = OverallShieldType::none,
                 .showCableIdOnDrawing = false,
                 .wireGroups = {group},
                 .wiresAreShielded = true});
    // Vectors of shared pointers compare by address, so these lines check that the cable holds the
    // given objects and not copies.
    EXPECT_EQ(cable.wires, std::vector<std::shared_ptr<Wire>>{wire});
    EXPECT_EQ(cable.wireGroups, std::vector<std::shared_ptr<WireGroup>>{group});
    EXPECT_EQ(cable.jacketMarkings, std::vector<std::shared_ptr<CableJacketMarking>>{marking});
    EXPECT_EQ(cable.harnessCoverings.size(), 1u);
    EXPECT_EQ(cable.cableId, QStringLiteral("C-1"));
    EXPECT_FALSE(cable.showCableIdOnDrawing);
    EXPECT_TRUE(cable.wiresAreShielded);
    EXPECT_EQ(cable.construction()->overallShield->type, OverallShieldType::none);

    cable.setJacketColor(basicWireColor(u"Violet"));
    cable.setOverallShieldType(OverallShieldType::foilAndBraid);
    EXPECT_EQ(cable.construction()->outerJacket->color, basicWireColor(u"Violet"));
    EXPECT_EQ(cable.construction()->overallShield->type, OverallShieldType::foilAndBraid);
}

TEST(CableConstruction, InnerJacketAndInternalElementCopies) {
    const InnerJacket jacket({.enabled = true, .color = basicWireColor(u"Red")});
    const auto jacketCopy = jacket.copyWith();
    EXPECT_NE(jacketCopy.get(), &jacket);
    EXPECT_TRUE(jacketCopy->enabled);
    EXPECT_EQ(jacketCopy->color, basicWireColor(u"Red"));

    const CableInternalElement element;
    EXPECT_EQ(element.id(), QStringLiteral("cable_internal_element_1"));
    EXPECT_EQ(element.type, CableInternalElementType::filler);
    EXPECT_EQ(element.color, basicWireColor(u"Grey"));
    // A copy keeps the ID of its source and draws no new number, which is why nextNumber below is
    // still 2 after one element and two copies.
    const auto member = element.copyWith({.type = CableInternalElementType::strengthMember});
    EXPECT_EQ(member->id(), element.id());
    EXPECT_EQ(member->type, CableInternalElementType::strengthMember);
    EXPECT_EQ(member->color, basicWireColor(u"Grey"));
    EXPECT_EQ(element.copyWith({.color = basicWireColor(u"White")})->color, basicWireColor(u"White"));
    EXPECT_EQ(CableInternalElement::ids().nextNumber(), 2);
}

TEST(CableSynchronizeWireGroups, EarlierGroupsClaimWiresFirst) {
    const auto first = makeCableGroup(WireGroupType::pair, {"w2", "w1"});
    const auto second = makeCableGroup(WireGroupType::pair, {"w2", "w3"});
    const auto third = makeCableGroup(WireGroupType::custom, {"w4", "w1", "w3"});
    auto cable = makeCable(4, {first, second, third});
    cable->synchronizeWireGroups();
    // The first group takes w1 and w2, which leaves the second with w3 alone, too few for a pair.
    // A dropped group claims nothing, so w3 is still free for the third, which loses only w1.
    EXPECT_EQ(cable->wireGroups, (std::vector<std::shared_ptr<WireGroup>>{first, third}));
    // Members end up in the order of the cable's wires, whatever order they were given in.
    EXPECT_EQ(first->wireIds, (std::vector<QString>{"w1", "w2"}));
    // The dropped group is rewritten as well.
    EXPECT_EQ(second->wireIds, (std::vector<QString>{"w3"}));
    EXPECT_EQ(third->wireIds, (std::vector<QString>{"w3", "w4"}));
}

TEST(CableSynchronizeWireGroups, DropsPairsThatAreNoLongerAdjacentOrComplete) {
    const auto pair = makeCableGroup(WireGroupType::pair, {"w1", "w2"});
    auto cable = makeCable(3, {pair});
    // The wires now run w1, w9, w2, w3: both members are still there, but no longer side by side.
    cable->wires.insert(cable->wires.begin() + 1, makeWire(QStringLiteral("w9")));
    cable->synchronizeWireGroups();
    EXPECT_TRUE(cable->wireGroups.empty());

    const auto quad = makeCableGroup(WireGroupType::quad, {"w1", "w2", "w3", "w4"});
    const auto custom = makeCableGroup(WireGroupType::custom, {"w5", "w6"});
    auto other = makeCable(6, {quad, custom});
    // The higher index goes first, so that erasing it does not shift the position of w2.
    other->wires.erase(other->wires.begin() + 5);  // w6
    other->wires.erase(other->wires.begin() + 1);  // w2
    other->synchronizeWireGroups();
    // A quad with three members is dropped, while a custom group goes on with the one wire it has
    // left.
    EXPECT_EQ(other->wireGroups, std::vector<std::shared_ptr<WireGroup>>{custom});
    EXPECT_EQ(quad->wireIds, (std::vector<QString>{"w1", "w3", "w4"}));
    EXPECT_EQ(custom->wireIds, std::vector<QString>{"w5"});
}

TEST(CableSynchronizeWireGroups, KeepsOnlyDrainWiresThatAreUngroupedAndUnshared) {
    const auto foil = GroupShieldType::foil;
    const auto memberDrain = makeCableGroup(WireGroupType::pair, {"w1", "w2"}, foil, QStringLiteral("w3"));
    const auto grouped = makeCableGroup(WireGroupType::pair, {"w3", "w4"}, foil, QStringLiteral("w5"));
    const auto shared = makeCableGroup(WireGroupType::custom, {"w6"}, foil, QStringLiteral("w5"));
    const auto unshielded = makeCableGroup(WireGroupType::custom, {"w7"}, GroupShieldType::none, QStringLiteral("w8"));
    const auto unknown = makeCableGroup(WireGroupType::custom, {"w9"}, foil, QStringLiteral("w99"));
    // Nine wires leave w5 and w8 outside every group. w8 is thus a possible drain that is refused
    // only because its group has no shield, whereas w99 is no wire of the cable at all.
    auto cable = makeCable(9, {memberDrain, grouped, shared, unshielded, unknown});
    cable->synchronizeWireGroups();
    // A group that loses its drain wire is itself kept. Memberships must be settled for all groups
    // before drains are tested, or w3 would still look free when memberDrain is handled.
    ASSERT_EQ(cable->wireGroups.size(), 5u);
    EXPECT_EQ(memberDrain->drainWireId, std::nullopt);  // w3 belongs to a later kept group
    EXPECT_EQ(grouped->drainWireId, QStringLiteral("w5"));
    EXPECT_EQ(shared->drainWireId, std::nullopt);  // already the drain of an earlier group
    EXPECT_EQ(unshielded->drainWireId, std::nullopt);
    EXPECT_EQ(unknown->drainWireId, std::nullopt);
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// The synchronisation as the membership rules state it, one group at a time
// over the whole wire list; the cable's own version must agree with it.
std::vector<std::vector<QString>> synchronizedByTheRules(const std::vector<QString>& wireIds,
                                                         std::vector<std::vector<QString>> groups,
                                                         const std::vector<WireGroupType>& types) {
    QSet<QString> claimed;
    std::vector<std::vector<QString>> kept;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Passing claimed in leaves out the wires that earlier kept groups hold, so each group is
        // judged by what remains for it.
        std::vector<QString> members = normalizeWireGroupMemberIds(wireIds, groups[i], claimed);
        // The group is skipped before its members are claimed, so a dropped group leaves them free
        // for later ones.
        if (!isValidWireGroupMembership(wireIds, members, types[i])) continue;
        // The claims must be entered before the next line moves members away.
        for (const QString& member : members) claimed.insert(member);
        kept.push_back(std::move(members));
    }
    return kept;
}

TEST(CableSynchronizeWireGroups, AgreesWithTheMembershipRulesOnRandomCables) {
    // A fixed seed, with plain remainders instead of a library distribution, gives the same cables
    // on every platform, so a reported round can be repeated.
    std::mt19937 random(20261214);
    for (int round = 0; round < 400; ++round) {
        // Wire IDs from a small alphabet, so that repeated IDs and members
        // that are not wires of the cable both occur.
        const int wireCount = static_cast<int>(random() % 9);
        std::vector<std::shared_ptr<Wire>> wires;
        std::vector<QString> wireIds;
        for (int i = 0; i < wireCount; ++i) {
            // Wire IDs run from w0 to w9 and group members from w0 to w10, so w10 is never a wire
            // of the cable.
            const QString id = QStringLiteral("w%1").arg(random() % 10);
            wireIds.push_back(id);
            wires.push_back(makeWire(id));
        }
        std::vector<std::shared_ptr<WireGroup>> groups;
        std::vector<std::vector<QString>> members;
        std::vector<WireGroupType> types;
        for (int g = static_cast<int>(random() % 5); g > 0; --g) {
            std::vector<QString> groupMembers;
            // Zero members are possible too, so empty groups take part.
            for (int m = static_cast<int>(random() % 5); m > 0; --m)
                groupMembers.push_back(QStringLiteral("w%1").arg(random() % 11));
            const auto type = static_cast<WireGroupType>(random() % 3);
            // The group gets a copy of the list. synchronizeWireGroups rewrites the group's own
            // wireIds, and the rules must start from the members as they were drawn.
            groups.push_back(makeCableGroup(type, groupMembers));
            members.push_back(groupMembers);
            types.push_back(type);
        }
        Cable cable(basicWireColor(u"Black"), ShieldMode::none, std::move(wires), 1000, 20, 20,
                    CableOptions{.wireGroups = groups});
        cable.synchronizeWireGroups();

        const auto expected = synchronizedByTheRules(wireIds, members, types);
        // Equal sizes are asserted first because the loop indexes both lists by i.
        ASSERT_EQ(cable.wireGroups.size(), expected.size()) << "round " << round;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(cable.wireGroups[i]->wireIds, expected[i]) << "round " << round;
    }
}

}  // namespace
}  // namespace veltrion
