/*
 * Builds small cable projects from fixtures, runs the generator over them and checks the table
 * that comes out. The cases go from plain conductors with free ends, through cavities, splices and
 * groups, to shield terminations. Several projects hold references to wires, connectors or shields
 * that do not exist; these must turn up as unresolved references with a fixed text, key and order,
 * while the entry that made the reference stays in the table. The expected ids, such as R1, w1 or
 * XA-1, come from the fixtures or are set in the test, so changing a fixture's defaults can change
 * what is expected here.
 */
#include "wiring_table/wiring_table_generator.h"

#include "models/project_fixtures.h"
#include "models/shield_termination.h"
#include "models/wire_group.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using namespace testing_support;

// Takes the project by reference because the tests hold it behind a pointer and may still change
// it between building it and generating.
WiringTableResult generateTable(const CableProject& project) { return WiringTableGenerator::generate(project); }

// Returns a reference into the result, so the result must be kept in a variable for as long as the
// row is used. An unknown id throws, which fails the test at once instead of handing back some
// other row.
const WiringConductorRow& row(const WiringTableResult& result, const QString& conductorId) {
    for (const WiringConductorRow& row : result.conductors())
        if (row.conductor().conductorId() == conductorId) return row;
    throw std::logic_error("no such row");
}

// Keeps the order and any duplicates of the destinations, so a comparison with it also checks
// which destination comes first.
std::vector<WiringEndpointDestinationKind> kinds(const WiringEndpoint& end) {
    std::vector<WiringEndpointDestinationKind> result;
    for (const auto& destination : end.destinations()) result.push_back(destination.kind());
    return result;
}

// Texts in the order in which the generator reported the references, which the tests compare as a
// whole.
std::vector<QString> descriptions(const WiringTableResult& result) {
    std::vector<QString> texts;
    for (const auto& reference : result.unresolvedReferences()) texts.push_back(reference.description());
    return texts;
}

// A group that is unshielded and has no drain wire unless told otherwise. The drain is given apart
// from the member wires, so it need not be one of them.
std::shared_ptr<WireGroup> shieldedGroup(const QString& id, WireGroupType type, std::vector<QString> wireIds,
                                 GroupShieldType shield = GroupShieldType::none,
                                 std::optional<QString> drain = std::nullopt) {
    return std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, 30), std::move(drain),
        QString(), shield, type, std::move(wireIds), 0, 0, WireGroupOptions{.id = id});
}

// Cable cores come first in the order of the run, then single wires. With nothing connected, an
// end still has one destination, the free one, and both ends have a preparation.
TEST(WiringTableGeneratorTest, RowsOfCoresAndSingleWiresWithFreeEnds) {
    auto single = std::make_shared<SingleWire>(basicWireColor(u"Blue"), u"  "_s,
                                               std::make_shared<const WireEnd>(),
                                               std::make_shared<const WireEnd>(), 0.5, 300.0,
                                               SingleWireOptions{.id = u"S1"_s});
    auto run = fixtureRun({.wireIds = {u"w1"_s, u"w2"_s, u"w3"_s}});
    // Surrounding spaces must be trimmed from a label, while the single wire's label above is
    // nothing but spaces and must count as missing.
    run->cable()->wires[1]->customLabel = u" Signal "_s;
    // The gauge is set on the third core alone, so its row shows that the size is taken from the
    // wire itself.
    run->cable()->wires[2]->setUseAwg(true);
    run->cable()->wires[2]->setAwg(20);
    const auto project = CableProject::fromCableRuns({run}, {.singleWires = {single}});

    const WiringTableResult result = generateTable(*project);
    ASSERT_EQ(result.conductors().size(), 4u);
    const std::vector<QString> labels{result.conductors()[0].displayLabel(),
                                      result.conductors()[1].displayLabel(),
                                      result.conductors()[2].displayLabel(),
                                      result.conductors()[3].displayLabel()};
    // The default number is the wire's position, not a count of the unlabelled ones: w2 is called
    // Signal, yet w3 is still Core 3. Single wires are counted apart, so the fourth row is Single
    // wire 1.
    EXPECT_EQ(labels, (std::vector{u"Core 1"_s, u"Signal"_s, u"Core 3"_s, u"Single wire 1"_s}));
    EXPECT_EQ(result.conductors()[0].conductor(), WiringConductorReference::cableCore(u"R1"_s, u"w1"_s));
    EXPECT_EQ(result.conductors()[3].conductor(), WiringConductorReference::singleWire(u"S1"_s));
    EXPECT_EQ(result.conductors()[3].sideB().endpoint(), singleEnd(u"S1"_s, CableSide::b));
    EXPECT_EQ(result.conductors()[3].color(), basicWireColor(u"Blue"));
    EXPECT_EQ(result.conductors()[2].size().awg, 20);
    EXPECT_TRUE(result.conductors()[2].size().useAwg);
    for (const WiringConductorRow& row : result.conductors()) {
        // Comparing the whole list also rules out a second destination beside the free one.
        EXPECT_EQ(row.sideA().destinations(), std::vector{WiringEndpointDestination::free()});
        EXPECT_EQ(row.sideB().destinations(), std::vector{WiringEndpointDestination::free()});
        // Asserted, not just expected, because the next line dereferences the optional.
        ASSERT_TRUE(row.sideAPreparation());
        EXPECT_EQ(row.sideAPreparation()->side(), CableSide::a);
        ASSERT_TRUE(row.sideBPreparation());
    }
    EXPECT_TRUE(result.spliceNodes().empty());
    EXPECT_TRUE(result.shieldConnections().empty());
    EXPECT_TRUE(result.unresolvedReferences().empty());
    // Two runs over an unchanged project must give equal tables and equal hashes, so nothing in
    // the result may depend on object addresses or on an earlier run.
    EXPECT_EQ(result, generateTable(*project));
    EXPECT_EQ(hashValue(result), hashValue(generateTable(*project)));
}

// An end may sit in a cavity and belong to a splice at once. Both destinations are then listed,
// the cavity first, and the other end of the same wire is not affected.
TEST(WiringTableGeneratorTest, CavitiesComeBeforeSplices) {
    const Connector connector(u"X1"_s, {.id = u"XA"_s,
                                        .cavities = {ConnectorCavity(u"1"_s, {.id = u"XA-1"_s,
                                                                              .endpoint = coreEnd(u"w1"_s)})}});
    // X1 belongs to the cable run and J1 to the project, since J1 takes the end of a single wire
    // that is part of no run.
    const auto project = CableProject::fromCableRuns(
        {fixtureRun({.wireIds = fixtureWireIds(3), .connectorA = connector})},
        {.singleWires = {fixtureSingleWire(u"S1"_s)},
         .connectors = {fixtureConnector(u"J1"_s, {singleEnd(u"S1"_s, CableSide::b)})}});
    project->addElectricalSplice(ElectricalSplice(
        {SpliceConnection(CableSide::a, u"w1"_s), SpliceConnection(CableSide::a, u"w2"_s)}, u" K1 "_s,
        {.id = u"sp1"_s}));
    // The empty label makes the generator fall back to a numbered name. This is the second splice,
    // so it becomes Splice 2 even though the first one has a label of its own.
    project->addElectricalSplice(ElectricalSplice(
        {SpliceConnection(CableSide::b, u"w2"_s), SpliceConnection(CableSide::b, u"w3"_s)}, u""_s,
        {.id = u"sp2"_s}));

    const WiringTableResult result = generateTable(*project);
    const WiringConductorRow& w1 = row(result, u"w1"_s);
    EXPECT_EQ(kinds(w1.sideA()), (std::vector{WiringEndpointDestinationKind::connectorCavity,
                                              WiringEndpointDestinationKind::electricalSplice}));
    // The cavity destination repeats the connector's id, reference and type along with the
    // cavity's, so a reader of the table need not look them up in the project.
    const WiringEndpointDestination& cavity = w1.sideA().destinations()[0];
    EXPECT_EQ(cavity.cableRunId(), u"R1"_s);
    EXPECT_EQ(cavity.side(), CableSide::a);
    EXPECT_EQ(cavity.connectorId(), u"XA"_s);
    EXPECT_EQ(cavity.connectorReference(), u"X1"_s);
    EXPECT_EQ(cavity.connectorType(), defaultConnectorType());
    EXPECT_EQ(cavity.cavityId(), u"XA-1"_s);
    EXPECT_EQ(cavity.cavityDesignation(), u"1"_s);
    // The label is trimmed from " K1 " and serves both as the custom label and as the display
    // label.
    EXPECT_EQ(w1.sideA().destinations()[1],
              WiringEndpointDestination::electricalSplice(u"sp1"_s, u"K1"_s, u"K1"_s));
    // With both a cavity and a splice on the end, the preparation reports the connector.
    EXPECT_EQ(w1.sideAPreparation()->connectionKind(), ConductorConnectionKind::connector);
    EXPECT_EQ(kinds(w1.sideB()), std::vector{WiringEndpointDestinationKind::free});
    // Without a label of its own, the splice keeps an empty custom label beside the generated
    // display label.
    EXPECT_EQ(row(result, u"w2"_s).sideB().destinations(),
              std::vector{WiringEndpointDestination::electricalSplice(u"sp2"_s, u""_s, u"Splice 2"_s)});

    const WiringEndpointDestination& single = row(result, u"S1"_s).sideB().destinations().at(0);
    EXPECT_EQ(single.kind(), WiringEndpointDestinationKind::connectorCavity);
    // No run owns the single wire, so the run id stays unset, but the side is still known.
    EXPECT_FALSE(single.cableRunId());
    EXPECT_EQ(single.side(), CableSide::b);

    ASSERT_EQ(result.spliceNodes().size(), 2u);
    // Members keep the order in which the splice lists them, and each carries the endpoint it was
    // resolved to.
    EXPECT_EQ(result.spliceNodes()[1],
              WiringSpliceNode(u"sp2"_s, u""_s, u"Splice 2"_s,
                               {{u"w2"_s, CableSide::b, coreEnd(u"w2"_s, CableSide::b)},
                                {u"w3"_s, CableSide::b, coreEnd(u"w3"_s, CableSide::b)}}));
    EXPECT_TRUE(result.unresolvedReferences().empty());
}

// Cavities and a splice that point at missing cores are reported, cavities of side A before those
// of side B and splices last. The project is first built whole and then loses a wire, so the
// references are left dangling.
TEST(WiringTableGeneratorTest, ReferencesThatLeadNowhere) {
    const Connector named(u"X3"_s, {.id = u"XA"_s,
                                    .cavities = {ConnectorCavity(u"4"_s, {.id = u"XA-4"_s,
                                                                          .endpoint = coreEnd(u"w2"_s)})}});
    // A blank connector name and an empty cavity designation make the descriptions use their
    // fallback words.
    const Connector blank(u" "_s, {.id = u"XB"_s,
                                   .cavities = {ConnectorCavity(u""_s, {.id = u"XB-1"_s,
                                                                        .endpoint = coreEnd(u"w2"_s, CableSide::b)})}});
    auto second = fixtureRun({.id = u"R2"_s, .wireIds = {u"v1"_s}});
    const auto project = CableProject::fromCableRuns(
        {fixtureRun({.connectorA = named, .connectorB = blank}), second});
    // The splice belongs to the first run, while v1 is a core of the second. A member is looked up
    // in the splice's own run, so v1 counts as unavailable although the project has it.
    project->addElectricalSplice(ElectricalSplice(
        {SpliceConnection(CableSide::a, u"w1"_s), SpliceConnection(CableSide::a, u"v1"_s)}, u""_s,
        {.id = u"sp1"_s}));
    project->cable()->wires.pop_back();  // w2 removed behind the cavities' back

    const WiringTableResult result = generateTable(*project);
    // The named cavity reads "X3 / 4"; the blank one becomes "Connector / Undesignated cavity",
    // and the unlabelled splice becomes Splice 1.
    EXPECT_EQ(descriptions(result),
              (std::vector{u"X3 / 4 references an unavailable cable core."_s,
                           u"Connector / Undesignated cavity references an unavailable cable core."_s,
                           u"Splice 1 references an unavailable cable core."_s}));
    const auto& references = result.unresolvedReferences();
    EXPECT_EQ(references[0].kind(), WiringUnresolvedReferenceKind::connectorCavityWire);
    // The key joins kind, run, side, source id and missing id with bars. Here cavity XA-4 on side
    // a of R1 refers to w2.
    EXPECT_EQ(references[0].stableKey(), u"connectorCavityWire|R1|a|XA-4|w2"_s);
    EXPECT_EQ(references[1].side(), CableSide::b);
    EXPECT_EQ(references[2].stableKey(), u"electricalSpliceMember|R1|a|sp1|v1"_s);
    // The missing member stays in the node without an endpoint, so the splice still shows how many
    // wires it was meant to join.
    EXPECT_EQ(result.spliceNodes().at(0).members().at(1),
              (WiringSpliceMember{u"v1"_s, CableSide::a, std::nullopt}));
    EXPECT_EQ(result.conductors().size(), 2u);  // w1 and v1
}

// With no run there are no cores at all, so both members stay in the node unresolved and each
// gives a reference of its own, which names no run.
TEST(WiringTableGeneratorTest, SplicesWithoutACableRun) {
    const auto project = fixtureProject({.withRun = false, .singleWireCount = 1});
    project->addElectricalSplice(ElectricalSplice(
        {SpliceConnection(CableSide::a, u"w1"_s), SpliceConnection(CableSide::a, u"w2"_s)}, u"J"_s,
        {.id = u"sp1"_s}));
    const WiringTableResult result = generateTable(*project);
    ASSERT_EQ(result.spliceNodes().size(), 1u);
    for (const auto& member : result.spliceNodes()[0].members()) EXPECT_FALSE(member.endpoint);
    ASSERT_EQ(result.unresolvedReferences().size(), 2u);
    EXPECT_FALSE(result.unresolvedReferences()[0].cableRunId());
    EXPECT_EQ(result.unresolvedReferences()[1].description(), u"J references an unavailable cable core."_s);
}

// A wire learns its groups from two places: membership fills groupIds, the drain fills
// drainForGroupIds. w5 drains g1 without being a member, and w4 is in no group, so its list is
// empty.
TEST(WiringTableGeneratorTest, GroupsAndDrainWires) {
    auto run = fixtureRun({.wireIds = fixtureWireIds(5)});
    run->cable()->wireGroups = {
        shieldedGroup(u"g1"_s, WireGroupType::pair, {u"w1"_s, u"w2"_s}, GroupShieldType::foil, u"w5"_s),
        shieldedGroup(u"g2"_s, WireGroupType::custom, {u"w3"_s}),
    };
    const auto project = CableProject::fromCableRuns({run});
    const WiringTableResult result = generateTable(*project);
    EXPECT_EQ(row(result, u"w1"_s).groupIds(), std::vector{u"g1"_s});
    EXPECT_EQ(row(result, u"w2"_s).groupIds(), std::vector{u"g1"_s});
    EXPECT_EQ(row(result, u"w3"_s).groupIds(), std::vector{u"g2"_s});
    EXPECT_TRUE(row(result, u"w4"_s).groupIds().empty());
    EXPECT_EQ(row(result, u"w5"_s).drainForGroupIds(), std::vector{u"g1"_s});
}

// Target and destination of a termination are resolved separately, so either can fail while the
// other is found. Side A has three terminations and side B two, and each gives one connection and,
// in this project, one unresolved reference.
TEST(WiringTableGeneratorTest, ShieldConnections) {
    const Connector withBackshell(
        u"X1"_s, {.id = u"XA"_s, .cavities = {}, .backshell = ConnectorBackshell(20, {.id = u"bs1"_s})});
    // The two sides get different connectors, which the termination on side B needs in order to
    // name the one at the wrong end.
    auto run = fixtureRun({.wireIds = fixtureWireIds(4), .connectorA = withBackshell,
                           .connectorB = fixtureConnector(u"XB"_s, 0)});
    run->cable()->wireGroups = {
        // g1 has a shield and g2 has none, so a termination on g2 names a group that exists but a
        // shield that does not.
        shieldedGroup(u"g1"_s, WireGroupType::pair, {u"w1"_s, u"w2"_s}, GroupShieldType::braid),
        shieldedGroup(u"g2"_s, WireGroupType::pair, {u"w3"_s, u"w4"_s}),
    };
    const auto project = CableProject::fromCableRuns({run});
    // Takes away the overall shield, so tA1 has a missing target but a backshell that can be
    // found.
    project->cable()->setOverallShieldType(OverallShieldType::none);
    const auto sideA = project->sideA();
    const auto sideB = project->sideB();
    sideA->addShieldTermination(ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::circumferential,
                                                  ShieldTerminationDestination::backshell(u"bs1"_s),
                                                  {.id = u"tA1"_s}));
    // The reverse of tA1: g1 has a braid to connect, but the cable has no wire w9.
    sideA->addShieldTermination(ShieldTermination(ShieldTarget::group(u"g1"_s), ShieldContactMethod::conductor,
                                                  ShieldTerminationDestination::wire(u"w9"_s),
                                                  {.id = u"tA2"_s}));
    sideA->addShieldTermination(ShieldTermination(ShieldTarget::group(u"g2"_s), ShieldContactMethod::conductor,
                                                  ShieldTerminationDestination::wire(u"w3"_s),
                                                  {.id = u"tA3"_s}));
    sideB->addShieldTermination(ShieldTermination(ShieldTarget::group(u"g1"_s),
                                                  ShieldContactMethod::circumferential,
                                                  ShieldTerminationDestination::connectorShell(u"XA"_s),
                                                  {.id = u"tB1"_s}));
    // No group g7 exists; the destination is free and so cannot fail.
    sideB->addShieldTermination(ShieldTermination(ShieldTarget::group(u"g7"_s), ShieldContactMethod::cutBack,
                                                  ShieldTerminationDestination::free(), {.id = u"tB2"_s}));

    const WiringTableResult result = generateTable(*project);
    const auto& connections = result.shieldConnections();
    // The indexes below follow the order of adding, side A first: 0 to 2 are tA1 to tA3, 3 and 4
    // are tB1 and tB2.
    ASSERT_EQ(connections.size(), 5u);
    // The termination names just the backshell; the generator adds the connector that carries it.
    EXPECT_EQ(connections[0].destination(),
              WiringShieldDestination::backshell(u"bs1"_s, u"XA"_s, u"X1"_s, defaultConnectorType()));
    EXPECT_FALSE(connections[0].targetShieldPresent());
    EXPECT_EQ(connections[1].groupDisplayName(), u"Pair 1"_s);
    EXPECT_TRUE(connections[1].targetShieldPresent());
    // An unresolved destination keeps the id that was asked for next to the text, so the bad
    // reference can be traced.
    EXPECT_EQ(connections[1].destination(),
              WiringShieldDestination::unresolved(u"Unavailable conductor"_s, u"w9"_s));
    EXPECT_EQ(connections[2].groupDisplayName(), u"Pair 2"_s);
    EXPECT_EQ(connections[2].destination(),
              WiringShieldDestination::conductor(WiringConductorReference::cableCore(u"R1"_s, u"w3"_s),
                                                 u"w3"_s));
    // The shell of a connector that exists, but at the other end.
    EXPECT_EQ(connections[3].destination(),
              WiringShieldDestination::unresolved(u"Unavailable connector"_s, u"XA"_s));
    EXPECT_EQ(connections[3].side(), CableSide::b);
    EXPECT_EQ(connections[4].groupId(), u"g7"_s);
    // The id of the unknown group is kept, but there is no group to take a name from.
    EXPECT_FALSE(connections[4].groupDisplayName());
    EXPECT_EQ(connections[4].destination(), WiringShieldDestination::free());
    EXPECT_EQ(connections[4].contactMethod(), ShieldContactMethod::cutBack);

    std::vector<QString> keys;
    for (const auto& reference : result.unresolvedReferences()) keys.push_back(reference.stableKey());
    // The kind at the start of a key tells which half failed: shieldTarget for tA1, tA3 and tB2,
    // shieldConductor and shieldConnector for the destinations of tA2 and tB1. The overall shield
    // has no id, so its key ends in the word overall.
    EXPECT_EQ(keys, (std::vector{u"shieldTarget|R1|a|tA1|overall"_s, u"shieldConductor|R1|a|tA2|w9"_s,
                                 u"shieldTarget|R1|a|tA3|g2"_s, u"shieldConnector|R1|b|tB1|XA"_s,
                                 u"shieldTarget|R1|b|tB2|g7"_s}));
    EXPECT_EQ(result.unresolvedReferences()[0].description(),
              u"Shield termination target is unavailable."_s);
    EXPECT_EQ(result.unresolvedReferences()[3].description(),
              u"Shield termination references an unavailable connector."_s);
}

// Connector XA is there but has no backshell. The overall shield is left as the fixture makes it
// and counts as present, so the destination is the one thing reported.
TEST(WiringTableGeneratorTest, MissingBackshell) {
    auto run = fixtureRun({.connectorA = fixtureConnector(u"XA"_s, 0)});
    const auto project = CableProject::fromCableRuns({run});
    project->sideA()->addShieldTermination(
        ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::circumferential,
                          ShieldTerminationDestination::backshell(u"bs1"_s), {.id = u"t1"_s}));
    const WiringTableResult result = generateTable(*project);
    EXPECT_EQ(result.shieldConnections().at(0).destination(),
              WiringShieldDestination::unresolved(u"Unavailable backshell"_s, u"bs1"_s));
    EXPECT_EQ(descriptions(result),
              std::vector{u"Shield termination references an unavailable backshell."_s});
}

}  // namespace
}  // namespace veltrion
