/*
 * Exercises the cable end model: its wire ends, sleeves, shield terminations and jacket exposure,
 * and the connector that an end either carries itself or reaches through a binding. An end starts
 * unbound and holds its connector; after bindConnector reads and writes go to the binding, and
 * after unbindConnector the end holds its own again. Wire ends, terminations and the jacket
 * exposure are shared pointers to mutable objects, so many checks compare addresses to prove that
 * a copy shares none of them. The shield termination tests hold one rule throughout, at most one
 * termination per target, and check that a refused change leaves the list as it was.
 */
#include "models/cable_end.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

using testing_support::raisesArgumentError;
using Issue = ConductorPreparationIssue;

// Stands in for the project: holds one connector for every end it binds and
// records what the ends write.
class FakeBinding : public CableEndConnectorBinding {
public:
    // The answer to each read. Tests assign it directly to play a connector that changed in the
    // project without the end taking part.
    std::optional<Connector> stored;
    // One entry per write, in order. Clearing the connector is recorded as an empty entry, so the
    // size alone tells whether a setter call reached the binding.
    std::vector<std::optional<Connector>> writes;
    // Mutable because readConnector is const. It is used only to compare addresses, to see that
    // the end passes itself to the binding.
    mutable const CableEnd* lastReader = nullptr;

    std::optional<Connector> readConnector(const CableEnd& end) const override {
        lastReader = &end;
        return stored;
    }
    void writeConnector(CableEnd& end, const std::optional<Connector>& connector) override {
        writes.push_back(connector);
        stored = connector;
        // Keeps the ID on the end in step with the write: the connector's ID, or nothing when the
        // connector is cleared.
        end.connectorId = connector ? std::optional<QString>(connector->id()) : std::nullopt;
    }
};

// Tests that look a termination up by ID, or compare IDs, pass one; the others leave it empty.
ShieldTermination overallCutBack(std::optional<QString> id = std::nullopt) {
    return ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::cutBack,
                             ShieldTerminationDestination::free(), {.id = std::move(id)});
}

// The group is the shield target and the wire is only the destination. Two results with different
// groups and the same wire therefore do not conflict.
ShieldTermination groupToWire(const QString& groupId, const QString& wireId,
                              std::optional<QString> id = std::nullopt) {
    return ShieldTermination(ShieldTarget::group(groupId), ShieldContactMethod::conductor,
                             ShieldTerminationDestination::wire(wireId), {.id = std::move(id)});
}

TEST(CableEnd, ForWireCountGivesDefaultEnds) {
    const auto end = CableEnd::forWireCount(3);
    ASSERT_EQ(end->wireEnds.size(), 3u);
    for (const auto& wireEnd : end->wireEnds) {
        EXPECT_EQ(wireEnd->termination->type(), TerminationType::none);
        EXPECT_FALSE(wireEnd->termination->insulated());
        EXPECT_EQ(wireEnd->terminationLengthMm, 15.0);
        EXPECT_FALSE(wireEnd->stripLengthMm);
        EXPECT_FALSE(wireEnd->tinningLengthMm);
    }
    // These are shared pointers, so the comparison is by address. If two wires shared a wire end
    // or a termination, editing one wire would also change the other.
    EXPECT_NE(end->wireEnds[0], end->wireEnds[1]);
    EXPECT_NE(end->wireEnds[0]->termination, end->wireEnds[1]->termination);
    EXPECT_FALSE(end->jacketExposure->enabled);
    EXPECT_EQ(end->jacketExposure->lengthMm(), 20.0);
    EXPECT_TRUE(end->heatShrinks.empty());
    EXPECT_TRUE(end->identifications.empty());
    EXPECT_TRUE(end->markers.empty());
    EXPECT_TRUE(end->shieldTerminations().empty());
    EXPECT_FALSE(end->connectorId);
    EXPECT_FALSE(end->connector());
    EXPECT_FALSE(end->isConnectorBound());
}

TEST(CableEnd, ConstructorRejectsTwoTerminationsOfOneShield) {
    EXPECT_TRUE(raisesArgumentError(
        [] {
            // The IDs t1 and t2 differ, so the refusal can only come from the target that both
            // terminations share.
            CableEnd({}, {.shieldTerminations = {overallCutBack(QStringLiteral("t1")),
                                                 overallCutBack(QStringLiteral("t2"))}});
        },
        QStringLiteral("shieldTerminations"),
        QStringLiteral("A CableEnd may contain at most one termination per shield target.")));
    // Three different targets are accepted: the overall shield, g1 and g2. That g1 and g2 both end
    // on wire w1 does not matter.
    EXPECT_NO_THROW(CableEnd({}, {.shieldTerminations = {overallCutBack(), groupToWire("g1", "w1"),
                                                         groupToWire("g2", "w1")}}));
}

TEST(CableEnd, SynchronizeWithWireCountAppendsOrTrims) {
    const auto end = CableEnd::forWireCount(3);
    // Keeping the pointer lets the test see that the same object survives the resizing, with its
    // strip length, and not merely an equal one.
    const auto first = end->wireEnds[0];
    first->stripLengthMm = 8;
    // Going from 3 to 5 appends default ends at positions 3 and 4 and leaves the first three where
    // they are.
    end->synchronizeWithWireCount(5);
    ASSERT_EQ(end->wireEnds.size(), 5u);
    EXPECT_EQ(end->wireEnds[0], first);
    EXPECT_EQ(end->wireEnds[4]->terminationLengthMm, 15.0);
    // Trimming takes ends off the back: from 5 to 1 only position 0 is left, still the object
    // edited above.
    end->synchronizeWithWireCount(1);
    ASSERT_EQ(end->wireEnds.size(), 1u);
    EXPECT_EQ(end->wireEnds[0], first);
    EXPECT_EQ(first->stripLengthMm, 8.0);
    end->synchronizeWithWireCount(0);
    EXPECT_TRUE(end->wireEnds.empty());
}

TEST(CableEnd, SynchronizeHeatShrinksFollowsTheWires) {
    using T = HeatShrinkTargetType;
    // An end without wire ends is enough, because the sleeves are matched against the wire IDs
    // passed in and not against wireEnds.
    const auto end = CableEnd::forWireCount(0);
    const HeatShrink group({.targetType = T::group,
                            .wireIds = {"w1", "w2", "w3"},
                            .lengthMm = 30,
                            .color = HeatShrinkColor::red,
                            .label = QStringLiteral("L")});
    const HeatShrink wire({.targetType = T::wire, .wireIds = {"w2"}});
    // This sleeve names no wire, so it has to outlast each of the calls below, even the one with
    // an empty list.
    const HeatShrink cable({.offsetFromCableBodyMm = -4});
    const HeatShrink keptWire({.targetType = T::wire, .wireIds = {"w3"}});
    end->heatShrinks = {group, wire, cable, keptWire};

    // Wire w2 is gone and w4 is new. The group shrinks from w1, w2, w3 to w1, w3, the sleeve on w2
    // disappears, and w4 is not added to anything.
    end->synchronizeHeatShrinks({"w1", "w3", "w4"});
    ASSERT_EQ(end->heatShrinks.size(), 3u);
    // Comparing with a copy that differs only in its wire IDs shows that length, colour and label
    // stay as they were.
    EXPECT_EQ(end->heatShrinks[0], group.copyWith({.wireIds = std::vector<QString>{"w1", "w3"}}));
    EXPECT_EQ(end->heatShrinks[0].id(), group.id());
    EXPECT_EQ(end->heatShrinks[1], cable);
    EXPECT_EQ(end->heatShrinks[2], keptWire);

    // The group would be left with w3 alone and is dropped, although w3 still exists. The sleeve
    // made for the single wire w3 stays.
    end->synchronizeHeatShrinks({"w3"});
    ASSERT_EQ(end->heatShrinks.size(), 2u);
    EXPECT_EQ(end->heatShrinks[0], cable);
    EXPECT_EQ(end->heatShrinks[1], keptWire);

    end->synchronizeHeatShrinks({});
    EXPECT_EQ(end->heatShrinks, std::vector<HeatShrink>{cable});
}

TEST(CableEnd, ShieldTerminationListOperations) {
    const QString perTarget =
        QStringLiteral("A CableEnd may contain at most one termination per shield target.");
    const auto end = CableEnd::forWireCount(1);
    const auto overall = overallCutBack(QStringLiteral("t1"));
    end->addShieldTermination(overall);
    end->addShieldTermination(groupToWire("g1", "w1", QStringLiteral("t2")));
    // A copy of the list by value, used below to show that refused calls change nothing.
    const auto snapshot = end->shieldTerminations();
    EXPECT_TRUE(raisesArgumentError(
        [&] { end->addShieldTermination(overallCutBack(QStringLiteral("t3"))); },
        QStringLiteral("termination"), perTarget));
    EXPECT_EQ(end->shieldTerminations(), snapshot);

    // Unknown ID first, then a changed ID, then a target conflict.
    EXPECT_TRUE(raisesArgumentError([&] { end->updateShieldTermination("nope", overall); },
                                    QStringLiteral("id"), QStringLiteral("Unknown termination."),
                                    QStringLiteral("\"nope\"")));
    EXPECT_TRUE(raisesArgumentError(
        [&] { end->updateShieldTermination("t2", overallCutBack(QStringLiteral("t9"))); },
        QStringLiteral("replacement"),
        QStringLiteral("Replacement must preserve the termination ID."), QStringLiteral("\"t9\"")));
    // The ID is right this time, but the new target is the overall shield, which t1 already holds.
    EXPECT_TRUE(raisesArgumentError(
        [&] { end->updateShieldTermination("t2", overallCutBack(QStringLiteral("t2"))); },
        QStringLiteral("replacement"), perTarget));
    EXPECT_EQ(end->shieldTerminations(), snapshot);

    // Replacing a termination by one for the same target is no conflict.
    const ShieldTermination shell(ShieldTarget::overall(), ShieldContactMethod::circumferential,
                                  ShieldTerminationDestination::connectorShell("c1"),
                                  {.id = QStringLiteral("t1")});
    end->updateShieldTermination("t1", shell);
    // The target may change along with the replacement, here from g1 to g2, as long as no other
    // termination holds the new one.
    end->updateShieldTermination("t2", groupToWire("g2", "w1", QStringLiteral("t2")));
    ASSERT_EQ(end->shieldTerminations().size(), 2u);
    EXPECT_EQ(end->shieldTerminations()[0], shell);
    EXPECT_EQ(end->shieldTerminations()[1].target(), ShieldTarget::group("g2"));
    // The earlier snapshot is unaffected.
    EXPECT_EQ(snapshot[0], overall);

    // Removing an unknown ID is silently ignored, whereas updating one raises an error.
    end->removeShieldTermination("unknown");
    EXPECT_EQ(end->shieldTerminations().size(), 2u);
    end->removeShieldTermination("t1");
    ASSERT_EQ(end->shieldTerminations().size(), 1u);
    EXPECT_EQ(end->shieldTerminations()[0].id(), QStringLiteral("t2"));

    // With t1 removed the overall shield is free again, so the same termination can be added once
    // more. The list is now t2, t1, t4.
    end->addShieldTermination(overall);
    end->addShieldTermination(groupToWire("g3", "w1", QStringLiteral("t4")));
    // The predicate names what to keep, not what to remove. Only t1 has the overall target, so t2
    // and t4 remain, in their order.
    end->retainShieldTerminations([](const ShieldTermination& t) {
        return t.target().targetKind() == ShieldTargetKind::group;
    });
    ASSERT_EQ(end->shieldTerminations().size(), 2u);
    EXPECT_EQ(end->shieldTerminations()[0].id(), QStringLiteral("t2"));
    EXPECT_EQ(end->shieldTerminations()[1].id(), QStringLiteral("t4"));
}

TEST(WireEnd, CopyWithHasThreeStatesForLengths) {
    const WireEnd wireEnd({.termination = std::make_shared<WireTermination>(WireTerminationOptions{
                               .type = TerminationType::ferrule, .insulated = true}),
                           .stripLengthMm = 8,
                           .tinningLengthMm = 4});
    const auto kept = wireEnd.copyWith();
    EXPECT_EQ(kept->stripLengthMm, 8.0);
    EXPECT_EQ(kept->tinningLengthMm, 4.0);
    EXPECT_EQ(kept->terminationLengthMm, 15.0);
    // The termination is cloned along with the wire end. With a shared one, changing its type on
    // the copy would change the original too.
    EXPECT_NE(kept->termination, wireEnd.termination);
    EXPECT_EQ(kept->termination->type(), TerminationType::ferrule);
    EXPECT_TRUE(kept->termination->insulated());

    // Leaving a length out keeps it, while passing an empty one clears it. Here 8 becomes empty
    // and the unnamed tinning length stays 4.
    const auto cleared = wireEnd.copyWith({.stripLengthMm = std::nullopt});
    EXPECT_FALSE(cleared->stripLengthMm);
    EXPECT_EQ(cleared->tinningLengthMm, 4.0);

    const auto given =
        std::make_shared<WireTermination>(WireTerminationOptions{.type = TerminationType::tinned});
    const auto changed = wireEnd.copyWith({.termination = given,
                                           .terminationLengthMm = 7,
                                           .stripLengthMm = 10.0,
                                           .tinningLengthMm = std::nullopt});
    // A termination passed in is cloned as well, so the caller can go on editing its own object
    // without touching the copy.
    EXPECT_NE(changed->termination, given);
    EXPECT_EQ(changed->termination->type(), TerminationType::tinned);
    EXPECT_EQ(changed->terminationLengthMm, 7.0);
    EXPECT_EQ(changed->stripLengthMm, 10.0);
    EXPECT_FALSE(changed->tinningLengthMm);
    // The type is now tinned and the tinning length was cleared, so exactly that length is
    // reported. The strip length of 10 raises no issue.
    EXPECT_EQ(changed->preparationValidation().issues(),
              std::vector<Issue>{Issue::positiveTinningLengthRequired});
}

TEST(WireEnd, PreparationValidationFollowsTheTermination) {
    WireEnd wireEnd;
    EXPECT_TRUE(wireEnd.preparationValidation().isValid());
    // The wire end itself is untouched; only its termination changes. The next validation must
    // reflect that, so it has to work from the current state and not from an earlier result.
    wireEnd.termination->setType(TerminationType::stripped);
    EXPECT_EQ(wireEnd.preparationValidation().issues(),
              std::vector<Issue>{Issue::positiveStripLengthRequired});
    wireEnd.stripLengthMm = 6;
    EXPECT_TRUE(wireEnd.preparationValidation().isValid());
}

TEST(JacketExposure, LengthIsNormalised) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    JacketExposure exposure;
    // The setter returns the object itself, so calls can be chained. Negative lengths become 0.
    EXPECT_EQ(&exposure.setLengthMm(-3), &exposure);
    EXPECT_EQ(exposure.lengthMm(), 0.0);
    exposure.setLengthMm(12.5);
    EXPECT_EQ(exposure.lengthMm(), 12.5);
    // NaN replaces the 12.5 set before with 0; the old value is not kept.
    exposure.setLengthMm(nan);
    EXPECT_EQ(exposure.lengthMm(), 0.0);
    // The constructor applies the same rule as the setter. Infinity becomes 0 too and is not cut
    // to some largest length.
    EXPECT_EQ(JacketExposure({.lengthMm = inf}).lengthMm(), 0.0);
    EXPECT_EQ(JacketExposure({.lengthMm = -1}).lengthMm(), 0.0);

    const JacketExposure enabled({.enabled = true, .lengthMm = 35});
    const auto copy = enabled.copyWith();
    EXPECT_NE(copy.get(), &enabled);
    EXPECT_TRUE(copy->enabled);
    EXPECT_EQ(copy->lengthMm(), 35.0);
}

TEST(CableEnd, UnboundEndCarriesItsConnector) {
    const auto end = CableEnd::forWireCount(1);
    const Connector connector(QStringLiteral("X1"));
    // Without a binding the end stores the connector itself and takes over its ID, so all three
    // ways of reading agree.
    end->setConnector(connector);
    EXPECT_EQ(end->connectorId, connector.id());
    EXPECT_EQ(end->connector(), connector);
    EXPECT_EQ(end->carriedConnector(), connector);
    end->setConnector(std::nullopt);
    EXPECT_FALSE(end->connectorId);
    EXPECT_FALSE(end->connector());

    end->setConnector(connector);
    // Taking the seed hands the carried connector out and empties the end, which is why a second
    // call below returns nothing.
    EXPECT_EQ(end->takeConnectorSeed(), connector);
    EXPECT_FALSE(end->carriedConnector());
    EXPECT_FALSE(end->connector());
    // The ID stays: the project names its own connector by it.
    EXPECT_EQ(end->connectorId, connector.id());
    EXPECT_FALSE(end->takeConnectorSeed());
}

TEST(CableEnd, BoundEndGoesThroughTheBinding) {
    // Declared before the end and so destroyed after it. The end is given a plain pointer, which
    // has to stay valid while it is bound.
    FakeBinding binding;
    const Connector carried(QStringLiteral("old"));
    const auto end = std::make_shared<CableEnd>(
        std::vector<std::shared_ptr<WireEnd>>{},
        CableEndOptions{.connectorId = carried.id(), .connector = carried});
    // Binding discards the carried connector. From here on the binding answers, and as it holds
    // nothing yet, connector() is empty although the end was built with one.
    end->bindConnector(&binding);
    EXPECT_TRUE(end->isConnectorBound());
    EXPECT_FALSE(end->carriedConnector());
    EXPECT_FALSE(end->connector());
    EXPECT_EQ(binding.lastReader, end.get());

    const Connector project(QStringLiteral("X1"));
    // Changed behind the end's back, yet the next read sees it, so the end must not keep a
    // connector of its own while bound.
    binding.stored = project;
    EXPECT_EQ(end->connector(), project);

    const Connector replacement(QStringLiteral("X2"));
    end->setConnector(replacement);
    ASSERT_EQ(binding.writes.size(), 1u);
    EXPECT_EQ(binding.writes[0], replacement);
    EXPECT_FALSE(end->carriedConnector());
    EXPECT_EQ(end->connectorId, replacement.id());
    // Clearing also goes through the binding and counts as a second write, with an empty value.
    end->setConnector(std::nullopt);
    ASSERT_EQ(binding.writes.size(), 2u);
    EXPECT_FALSE(binding.writes[1]);

    // The seed is read through the binding; nothing is carried afterwards.
    binding.stored = project;
    EXPECT_EQ(end->takeConnectorSeed(), project);

    end->unbindConnector();
    EXPECT_FALSE(end->isConnectorBound());
    EXPECT_FALSE(end->connector());
    // After unbinding the connector is carried by the end again, and the number of writes stays at
    // 2.
    end->setConnector(replacement);
    EXPECT_EQ(binding.writes.size(), 2u);
    EXPECT_EQ(end->carriedConnector(), replacement);
}

TEST(CableEnd, CopyIsDeepAndUnbound) {
    FakeBinding binding;
    const auto end = CableEnd::forWireCount(2);
    end->wireEnds[0]->termination->setType(TerminationType::ringTerminal);
    end->wireEnds[0]->termination->setInsulated(true);
    end->wireEnds[1]->stripLengthMm = 9;
    end->heatShrinks = {HeatShrink({.label = QStringLiteral("S")})};
    end->identifications = {CableEndIdentification(QStringLiteral("-W1"))};
    end->markers = {CableEndMarker({.text = QStringLiteral("M")})};
    end->addShieldTermination(overallCutBack());
    end->jacketExposure->enabled = true;
    end->jacketExposure->setLengthMm(30);
    const Connector project(QStringLiteral("X1"),
                            {.cavities = {ConnectorCavity("1", {.wireId = QStringLiteral("w1")})}});
    // The ID and the stored connector are set by hand here, so that binding starts from a
    // consistent state without a recorded write.
    end->connectorId = project.id();
    binding.stored = project;
    end->bindConnector(&binding);

    // The copy has no binding to ask, so copy() has to read the connector through the original's
    // binding and let the copy carry it.
    const auto copy = end->copy();
    EXPECT_FALSE(copy->isConnectorBound());
    EXPECT_EQ(copy->connectorId, project.id());
    // The bound end's project connector travels with the copy.
    EXPECT_EQ(copy->carriedConnector(), project);
    EXPECT_EQ(copy->connector(), project);

    ASSERT_EQ(copy->wireEnds.size(), 2u);
    // Pointers must differ while the contents checked below agree; together this makes the copy a
    // deep one.
    EXPECT_NE(copy->wireEnds[0], end->wireEnds[0]);
    EXPECT_NE(copy->wireEnds[0]->termination, end->wireEnds[0]->termination);
    EXPECT_EQ(copy->wireEnds[0]->termination->type(), TerminationType::ringTerminal);
    EXPECT_TRUE(copy->wireEnds[0]->termination->insulated());
    EXPECT_EQ(copy->wireEnds[1]->stripLengthMm, 9.0);
    // Sleeves, identifications and markers are held by value, so equal lists are enough here.
    EXPECT_EQ(copy->heatShrinks, end->heatShrinks);
    EXPECT_EQ(copy->identifications, end->identifications);
    EXPECT_EQ(copy->markers, end->markers);
    EXPECT_EQ(copy->shieldTerminations(), end->shieldTerminations());
    EXPECT_NE(copy->jacketExposure, end->jacketExposure);
    EXPECT_TRUE(copy->jacketExposure->enabled);
    EXPECT_EQ(copy->jacketExposure->lengthMm(), 30.0);

    // Editing the copy leaves the original alone.
    copy->wireEnds[0]->termination->setType(TerminationType::none);
    copy->jacketExposure->enabled = false;
    EXPECT_EQ(end->wireEnds[0]->termination->type(), TerminationType::ringTerminal);
    EXPECT_TRUE(end->jacketExposure->enabled);

    // An unbound end's carried connector is copied as well.
    const auto carrying = CableEnd::forWireCount(0);
    carrying->setConnector(project);
    EXPECT_EQ(carrying->copy()->carriedConnector(), project);
}

}  // namespace
}  // namespace veltrion
