// The value types of the wiring table: their checks, keys and labels.

#include "wiring_table/wiring_conductor_row.h"
#include "wiring_table/wiring_shield_connection.h"
#include "wiring_table/wiring_splice_node.h"
#include "wiring_table/wiring_termination_label.h"
#include "wiring_table/wiring_unresolved_reference.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using testing_support::raisesArgumentError;

// The key is kind, owner and conductor joined by bars. A core is owned by its run; a single wire
// owns itself, so its id appears twice and the key still has three parts.
TEST(WiringTableValuesTest, ConductorReferences) {
    EXPECT_EQ(WiringConductorReference::cableCore(u"cable_run_1"_s, u"wire_3"_s).stableKey(),
              u"cableCore|cable_run_1|wire_3"_s);
    const auto single = WiringConductorReference::singleWire(u"single_wire_2"_s);
    EXPECT_EQ(single.stableKey(), u"singleWire|single_wire_2|single_wire_2"_s);
    EXPECT_EQ(single.ownerId(), single.conductorId());
    // Whitespace alone, even a line break, counts as blank, and the error names the parameter that
    // was wrong.
    EXPECT_TRUE(raisesArgumentError([] { WiringConductorReference::cableCore(u" "_s, u"w"_s); },
                                    u"cableRunId"_s, u"Must not be blank."_s));
    EXPECT_TRUE(raisesArgumentError([] { WiringConductorReference::cableCore(u"r"_s, u""_s); },
                                    u"wireId"_s, u"Must not be blank."_s));
    EXPECT_TRUE(raisesArgumentError([] { WiringConductorReference::singleWire(u"\n"_s); },
                                    u"singleWireId"_s, u"Must not be blank."_s));
}

// An endpoint needs at least one destination, and a free one must stand alone, so code that reads
// an endpoint can rely on the first entry and on free meaning unconnected.
TEST(WiringTableValuesTest, EndpointsAndDestinationsRefuseWhatCannotBe) {
    const auto end = ConductorEndpointReference::cableCore(u"R1"_s, u"w1"_s, CableSide::a);
    // The custom label may be empty, here even a null string; the display label may not.
    const auto splice =
        WiringEndpointDestination::electricalSplice(u"sp1"_s, QString(), u"Splice 1"_s);
    EXPECT_TRUE(raisesArgumentError([&] { WiringEndpoint(end, {}); }, u"destinations"_s,
                                    u"Must not be empty."_s));
    // No parameter name is expected here, since the list is wrong in its combination and not in a
    // single value.
    EXPECT_TRUE(raisesArgumentError(
        [&] { WiringEndpoint(end, {splice, WiringEndpointDestination::free()}); }, std::nullopt,
        u"A free endpoint cannot also have another destination."_s));
    // The same destination twice is accepted and kept twice; duplicates are not merged.
    EXPECT_EQ(WiringEndpoint(end, {splice, splice}).destinations().size(), 2u);

    EXPECT_TRUE(raisesArgumentError(
        [] { WiringEndpointDestination::electricalSplice(u"sp1"_s, u""_s, u" "_s); },
        u"spliceDisplayLabel"_s, u"Must not be blank."_s));
    EXPECT_TRUE(raisesArgumentError(
        [] { WiringEndpointDestination::electricalSplice(u" "_s, u""_s, u"S"_s); }, u"spliceId"_s,
        u"Must not be blank."_s));
    // The run id is optional, but once given it must not be blank. The other two ids are valid, so
    // the error can come from the run id alone.
    EXPECT_TRUE(raisesArgumentError(
        [] {
            WiringEndpointDestination::connectorCavity(
                {.cableRunId = u" "_s, .connectorId = u"X"_s, .cavityId = u"c"_s});
        },
        u"cableRunId"_s, u"Must not be blank."_s));
    EXPECT_TRUE(raisesArgumentError(
        [] { WiringEndpointDestination::connectorCavity({.connectorId = u""_s, .cavityId = u"c"_s}); },
        u"connectorId"_s, u"Must not be blank."_s));
    EXPECT_TRUE(raisesArgumentError(
        [] { WiringEndpointDestination::connectorCavity({.connectorId = u"X"_s, .cavityId = u" "_s}); },
        u"cavityId"_s, u"Must not be blank."_s));
    // A single wire's cavity has no run.
    const auto cavity = WiringEndpointDestination::connectorCavity(
        {.side = CableSide::b, .connectorId = u"X"_s, .cavityId = u"c"_s});
    EXPECT_FALSE(cavity.cableRunId());
    EXPECT_EQ(cavity.side(), CableSide::b);
    // Fields that belong to another kind of destination stay unset, so a cavity has no splice id.
    EXPECT_FALSE(cavity.spliceId());
}

// Splice nodes, shield connections and unresolved references also refuse blank ids and texts when
// they are built. Their messages cover two fields at once, so no single parameter is named.
TEST(WiringTableValuesTest, NodesConnectionsAndUnresolvedReferences) {
    EXPECT_TRUE(raisesArgumentError([] { WiringSpliceNode(u" "_s, u""_s, u"Splice 1"_s, {}); },
                                    std::nullopt, u"Splice ID and display label must not be blank."_s));
    // The blank id and the blank label are tried one at a time, because both give the same
    // message.
    EXPECT_TRUE(raisesArgumentError([] { WiringSpliceNode(u"sp"_s, u""_s, u""_s, {}); }, std::nullopt,
                                    u"Splice ID and display label must not be blank."_s));
    EXPECT_TRUE(raisesArgumentError(
        [] { WiringShieldConnection({.cableRunId = u" "_s, .terminationId = u"t"_s}); }, std::nullopt,
        u"Run and termination IDs must not be blank."_s));
    // Both ids are valid here, so the refusal comes from the missing group id, which a target of
    // kind group cannot do without.
    EXPECT_TRUE(raisesArgumentError(
        [] {
            WiringShieldConnection(
                {.cableRunId = u"R1"_s, .terminationId = u"t"_s, .targetKind = ShieldTargetKind::group});
        },
        std::nullopt, u"A group shield target requires a group ID."_s));
    // Here the source id t1 is valid and the description is blank.
    EXPECT_TRUE(raisesArgumentError(
        [] {
            WiringUnresolvedReference(WiringUnresolvedReferenceKind::shieldTarget, u"t1"_s, u" "_s,
                                      u"overall"_s, u"R1"_s, CableSide::a);
        },
        std::nullopt, u"Source ID and description must not be blank."_s));

    // The run is missing, as for a splice in a project without a cable run.
    const WiringUnresolvedReference splice(WiringUnresolvedReferenceKind::electricalSpliceMember,
                                           u"sp1"_s, u"Splice 1 references an unavailable cable core."_s,
                                           u"w9"_s, std::nullopt, CableSide::b);
    // A missing run leaves its place in the key empty, seen as two bars in a row, so the later
    // parts keep their positions.
    EXPECT_EQ(splice.stableKey(), u"electricalSpliceMember||b|sp1|w9"_s);

    // referencedId gives the id of whatever the shield is joined to: XA for the shell, but bs1 for
    // the backshell, although the backshell also knows its connector XA.
    const auto shell = WiringShieldDestination::connectorShell(u"XA"_s, u"X1"_s, defaultConnectorType());
    EXPECT_EQ(shell.referencedId(), u"XA"_s);
    EXPECT_EQ(shell.connectorId(), u"XA"_s);
    const auto backshell =
        WiringShieldDestination::backshell(u"bs1"_s, u"XA"_s, u"X1"_s, defaultConnectorType());
    EXPECT_EQ(backshell.referencedId(), u"bs1"_s);
    EXPECT_EQ(backshell.backshellId(), u"bs1"_s);
    // Same connector, reference and type, yet the two must not compare equal.
    EXPECT_NE(shell, backshell);
    EXPECT_EQ(WiringShieldDestination::free().kind(), WiringShieldDestinationKind::free);
    // A free shield end is joined to nothing and so refers to no id.
    EXPECT_FALSE(WiringShieldDestination::free().referencedId());
}

// The labels are fixed English texts, spelled out here so that a changed word shows up. A
// preparation of type none and no preparation at all read the same.
TEST(WiringTableValuesTest, TerminationLabels) {
    const std::pair<TerminationType, const char*> cases[] = {
        {TerminationType::none, "Not specified"},
        {TerminationType::stripped, "Stripped"},
        {TerminationType::ringTerminal, "Ring Terminal"},
        {TerminationType::femaleReceptacle, "Female Receptacle"},
        {TerminationType::bulletMale, "Bullet Male"},
    };
    for (const auto& [type, label] : cases)
        EXPECT_EQ(wiringTerminationLabel(EndPreparation({.terminationType = type})), QString::fromUtf8(label));
    EXPECT_EQ(wiringTerminationLabel(std::nullopt), u"Not specified"_s);
}

// Gauge and cross-section are checked separately and dropped when out of range, without an error.
TEST(WiringTableValuesTest, ConductorSizesKeepOnlyUsableValues) {
    // With useAwg false the given 0.75 is also the effective cross-section; the gauge 18 is kept
    // but has no effect on it.
    const WiringConductorSize metric = WiringConductorSize::of(false, 18, 0.75);
    EXPECT_EQ(metric.crossSectionMm2, 0.75);
    EXPECT_EQ(metric.awg, 18);
    EXPECT_EQ(metric.effectiveCrossSectionMm2, 0.75);
    // Gauge 41 and cross-section -1 are both refused, which leaves nothing to work out an
    // effective value from. The choice of gauge over cross-section is still remembered.
    const WiringConductorSize broken = WiringConductorSize::of(true, 41, -1);
    EXPECT_FALSE(broken.crossSectionMm2);
    EXPECT_FALSE(broken.awg);
    EXPECT_FALSE(broken.effectiveCrossSectionMm2);
    EXPECT_TRUE(broken.useAwg);
    // A row must have a visible label, so the fallback names have to be worked out before the row
    // is built.
    EXPECT_TRUE(raisesArgumentError(
        [] {
            const auto end = ConductorEndpointReference::singleWire(u"S1"_s, CableSide::a);
            WiringConductorRow({.conductor = WiringConductorReference::singleWire(u"S1"_s),
                                .displayLabel = u"  "_s,
                                .color = basicWireColor(u"Red"),
                                .size = {},
                                .sideA = WiringEndpoint(end, {WiringEndpointDestination::free()}),
                                .sideB = WiringEndpoint(end, {WiringEndpointDestination::free()})});
        },
        u"displayLabel"_s, u"Must not be blank."_s));
}

}  // namespace
}  // namespace veltrion
