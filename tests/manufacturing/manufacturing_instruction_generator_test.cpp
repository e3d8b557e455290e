/*
 * Runs the manufacturing instruction generator on small hand-built projects and checks what it
 * tells the workshop to do. Each test builds a project, often edits its model objects directly,
 * then derives cut list, wiring table and instructions from it. Instructions are grouped in
 * sections by category and carry a status, ready or blocked; objects whose references lead nowhere
 * end up in a separate unresolved list. Many checks use fixed indices, so the order of the output
 * is part of what is tested. The last test feeds one larger project through wiring table, design
 * rules and instructions together.
 */
#include "manufacturing/manufacturing_instruction_generator.h"

#include "cut_list/cut_list_generator.h"
#include "drc/design_rule_checker.h"
#include "manufacturing/manufacturing_fixtures.h"
#include "models/cable_jacket_marking.h"
#include "models/shield_termination.h"
#include "models/wire_group.h"
#include "wiring_table/wiring_table_generator.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using namespace testing_support;
using InstructionCategory = ManufacturingInstructionCategory;
using InstructionStatus = ManufacturingInstructionStatus;

// Cut list and wiring table are derived anew from the same project on each call. The three inputs
// therefore describe one state, and edits made to the project before the call are seen by all of
// them.
ManufacturingInstructionResult generateInstructions(const CableProject& project) {
    return ManufacturingInstructionGenerator::generateFrom(CutListGenerator::generate(project), project,
                                                           WiringTableGenerator::generate(project));
}

// Picks the section from Kind::category and keeps the entries that really are of that kind,
// because a section can mix kinds: terminationInstallation holds terminals, connectors and
// accessories. Entries keep their order. They are copied, so the function may be called on a
// temporary result.
template <typename Kind>
std::vector<Kind> all(const ManufacturingInstructionResult& result) {
    std::vector<Kind> found;
    for (const ManufacturingInstruction& instruction : result.section(Kind::category).instructions())
        if (const Kind* kind = instruction.template as<Kind>()) found.push_back(*kind);
    return found;
}

// Unlike all(), this keeps entries of each kind in the section, so it also shows how the kinds
// follow one another.
std::vector<InstructionStatus> statuses(const ManufacturingInstructionSection& section) {
    std::vector<InstructionStatus> result;
    for (const auto& instruction : section.instructions()) result.push_back(instruction.status());
    return result;
}

// The name stays empty so that the generator has to build a label such as "Pair 1" itself. The
// defaults describe a twisted group; tests pass another lay or mode to get a blocked group or
// none.
std::shared_ptr<WireGroup> constructedGroup(const QString& id, WireGroupType type, std::vector<QString> wireIds,
                                 double lay = 25, WireGroupConstructionMode mode = WireGroupConstructionMode::twisted) {
    return std::make_shared<WireGroup>(std::make_shared<WireGroupConstruction>(mode, lay), std::nullopt,
                                       QString(), GroupShieldType::foil, type, std::move(wireIds), 0, 0,
                                       WireGroupOptions{.id = id});
}

TEST(ManufacturingInstructionGeneratorTest, SingleWiresOnly) {
    // Side A asks for one strip, side B for a strip and a tinning, which makes the three
    // preparations expected below.
    auto wire = fixtureSingleWireWithEnds(
        u"S1"_s, {.type = TerminationType::ringTerminal, .stripLengthMm = 5.0},
        {.type = TerminationType::ringTerminal, .stripLengthMm = 6.0, .tinningLengthMm = 3.0}, u"Feed"_s);
    const auto project = CableProject::fromCableRuns(
        {}, {.singleWires = {wire},
             .connectors = {fixtureConnector(u"J1"_s, {singleEnd(u"S1"_s, CableSide::a)})}});
    const ManufacturingInstructionResult result = generateInstructions(*project);

    // Without a cable run there is nothing to twist, shield or mark, yet the sections can still be
    // queried and are merely empty.
    for (const InstructionCategory empty : {InstructionCategory::construction, InstructionCategory::shieldEmc, InstructionCategory::marking})
        EXPECT_TRUE(result.section(empty).instructions().empty()) << enumName(empty).toStdString();
    const auto prepare = all<PrepareConductorInstruction>(result);
    ASSERT_EQ(prepare.size(), 3u);
    EXPECT_EQ(prepare[0].source, ManufacturingSourceReference::conductor(singleEnd(u"S1"_s)));
    EXPECT_EQ(prepare[0].conductorLabel, u"Feed"_s);
    EXPECT_EQ(prepare[0].action, ConductorPreparationAction::strip);
    EXPECT_EQ(prepare[0].lengthMm, 5.0);
    EXPECT_EQ(prepare[0].connectorReference, u"J1"_s);
    EXPECT_EQ(prepare[0].cavityDesignation, u"1"_s);
    EXPECT_EQ(prepare[1].lengthMm, 6.0);
    // The B end sits in no cavity, so its instruction names no connector.
    EXPECT_FALSE(prepare[1].connectorReference);
    // Tinning is a separate step after the strip of the same end, as it needs the bare conductor:
    // first 6.0, then 3.0.
    EXPECT_EQ(prepare[2].action, ConductorPreparationAction::tin);
    EXPECT_EQ(prepare[2].lengthMm, 3.0);

    // The end in the cavity takes no terminal; the free end does.
    const auto terminations = all<InstallTerminationInstruction>(result);
    ASSERT_EQ(terminations.size(), 1u);
    EXPECT_EQ(terminations[0].conductorEndpoint, singleEnd(u"S1"_s, CableSide::b));
    EXPECT_EQ(terminations[0].terminationType, TerminationType::ringTerminal);
    // all() would hide entries of another kind. Counting the raw section proves that the loose
    // connector J1 adds no installation step of its own.
    ASSERT_EQ(result.section(InstructionCategory::terminationInstallation).instructions().size(), 1u);

    const auto cavities = all<AssignConnectorCavityInstruction>(result);
    ASSERT_EQ(cavities.size(), 1u);
    EXPECT_EQ(cavities[0].status, InstructionStatus::ready);
    // The reference has no run ID because J1 belongs to the project and not to a cable run; the
    // parent ID names the connector instead.
    EXPECT_EQ(cavities[0].source,
              ManufacturingSourceReference(ManufacturingSourceKind::connectorCavity, u"J1-1"_s, std::nullopt,
                                           {.side = CableSide::a, .parentId = u"J1"_s,
                                            .conductorEndpoint = singleEnd(u"S1"_s)}));
    EXPECT_TRUE(result.unresolved().empty());
    // Two separate runs over an unchanged project must agree, and equal results must have equal
    // hashes.
    EXPECT_EQ(result, generateInstructions(*project));
    EXPECT_EQ(hashValue(result), hashValue(generateInstructions(*project)));
}

TEST(ManufacturingInstructionGeneratorTest, ConductorEndStatuses) {
    // S1 covers two odd cases: a splice end with a strip length, and a tinned end with neither
    // strip nor tinning length.
    auto splice = fixtureSingleWireWithEnds(u"S1"_s, {.type = TerminationType::splice, .stripLengthMm = 4.0},
                                            {.type = TerminationType::tinned});
    // The B end of S2 is left untreated and produces nothing, so three preparations remain: both
    // ends of S1 and side A of S2.
    auto reviewed = fixtureSingleWireWithEnds(u"S2"_s, {.type = TerminationType::ferrule, .stripLengthMm = 8.0},
                                              {});
    const auto project = CableProject::fromCableRuns({}, {.singleWires = {splice, reviewed}});
    // The review names the A endpoint of S2; the otherwise complete ferrule end is blocked by it
    // alone.
    project->registerEngineeringReview(u"LEGACY_PREPARATION_LENGTH_CONFLICT"_s, u"Check."_s,
                                       EngineeringReviewSource::singleWire(u"S2"_s),
                                       {.endpoint = singleEnd(u"S2"_s)});
    const ManufacturingInstructionResult result = generateInstructions(*project);

    const auto prepare = all<PrepareConductorInstruction>(result);
    ASSERT_EQ(prepare.size(), 3u);
    // The legacy splice end is stripped but gets no terminal.
    EXPECT_EQ(prepare[0].conductorEndpoint, singleEnd(u"S1"_s));
    EXPECT_EQ(prepare[0].status, InstructionStatus::ready);
    // A tinned end without strip length: stripped by an unknown length, blocked.
    EXPECT_EQ(prepare[1].conductorEndpoint, singleEnd(u"S1"_s, CableSide::b));
    // An unknown length stays empty instead of becoming 0, and the step is kept and blocked rather
    // than dropped.
    EXPECT_FALSE(prepare[1].lengthMm);
    EXPECT_EQ(prepare[1].status, InstructionStatus::blocked);
    // An end under review is blocked, its terminal too.
    EXPECT_EQ(prepare[2].conductorEndpoint, singleEnd(u"S2"_s));
    EXPECT_EQ(prepare[2].status, InstructionStatus::blocked);
    const auto terminations = all<InstallTerminationInstruction>(result);
    // Neither the splice nor the tinned end installs a terminal, which leaves just the ferrule.
    ASSERT_EQ(terminations.size(), 1u);
    EXPECT_EQ(terminations[0].terminationType, TerminationType::ferrule);
    EXPECT_EQ(terminations[0].status, InstructionStatus::blocked);

    // The splice end appears here as well as among the ready strips: the strip can be done, but
    // the termination type has no instruction.
    ASSERT_EQ(result.unresolved().size(), 1u);
    EXPECT_EQ(result.unresolved()[0],
              (ManufacturingUnresolvedItem{ManufacturingSourceReference::conductor(singleEnd(u"S1"_s)),
                                           ManufacturingUnresolvedReason::unsupportedLegacyState}));
}

TEST(ManufacturingInstructionGeneratorTest, JacketConstructionAndHeatShrink) {
    auto run = fixtureRun({.wireIds = fixtureWireIds(7), .lengthMm = 1000});
    // The exposure is switched on with length 0 to get a blocked removal; side B is switched off
    // and must give none.
    run->sideA()->jacketExposure->enabled = true;
    run->sideA()->jacketExposure->setLengthMm(0);
    run->sideB()->jacketExposure->enabled = false;
    // The second run shows that jacket removal is generated for further runs too, while the
    // groups, coverings and sleeves below belong to the first run.
    auto second = fixtureRun({.id = u"R2"_s, .wireIds = {u"v1"_s}});
    second->sideB()->jacketExposure->enabled = true;
    const auto project = CableProject::fromCableRuns({run, second});
    auto& groups = project->cable()->wireGroups;
    // Each group tests one case. g1 is a valid pair, g2 is a pair with three wires, and g3 has a
    // lay of 0; the last two are blocked. g4 has construction mode none and g5 holds a single
    // wire, so neither gives a twist instruction.
    groups = {constructedGroup(u"g1"_s, WireGroupType::pair, {u"w1"_s, u"w2"_s}),
              constructedGroup(u"g2"_s, WireGroupType::pair, {u"w3"_s, u"w4"_s, u"w5"_s}),
              constructedGroup(u"g3"_s, WireGroupType::pair, {u"w6"_s, u"w7"_s}, 0),
              constructedGroup(u"g4"_s, WireGroupType::pair, {u"w6"_s, u"w7"_s}, 25, WireGroupConstructionMode::none),
              constructedGroup(u"g5"_s, WireGroupType::custom, {u"w1"_s})};
    // The first covering runs from 50 to 150 on the 1000 mm cable. The second starts at 950 and
    // would end at 1050, so it is blocked.
    project->cable()->harnessCoverings = {
        HarnessCovering(HarnessCoveringType::conduit, 100, 50, {.id = u"hc1"_s}),
        HarnessCovering(HarnessCoveringType::spiralWrap, 100, 950, {.id = u"hc2"_s})};
    // hs1 names no target and falls to the whole cable. hs2 points at w9, which is not among the
    // seven cores, and becomes an unresolved item instead of a blocked instruction. hs3 lists its
    // cores in reverse to show that the order is kept.
    project->sideB()->heatShrinks = {
        HeatShrink({.id = u"hs1"_s, .label = u" L1 "_s}),
        HeatShrink({.id = u"hs2"_s, .targetType = HeatShrinkTargetType::wire, .wireIds = {u"w9"_s}}),
        HeatShrink({.id = u"hs3"_s, .targetType = HeatShrinkTargetType::group, .wireIds = {u"w2"_s, u"w1"_s}})};
    const ManufacturingInstructionResult result = generateInstructions(*project);

    const auto jackets = all<RemoveJacketInstruction>(result);
    ASSERT_EQ(jackets.size(), 2u);
    EXPECT_EQ(jackets[0].status, InstructionStatus::blocked);
    // An exposure gets an object ID made from its side, so the instruction can still be traced to
    // a source.
    EXPECT_EQ(jackets[0].source.objectId(), u"jacket-exposure-a"_s);
    EXPECT_EQ(jackets[1].cableRunId, u"R2"_s);
    // The key starts with kind, run, side, parent and object ID. Missing parts keep their
    // separators, so the fields stay at fixed places: here the parent is empty.
    EXPECT_EQ(jackets[1].source.stableKey(), u"jacketExposure|R2|b||jacket-exposure-b|||"_s);
    EXPECT_EQ(jackets[1].status, InstructionStatus::ready);

    const auto twists = all<TwistGroupInstruction>(result);
    // Three of the five groups appear, and the labels number them by their place in the list.
    ASSERT_EQ(twists.size(), 3u);
    EXPECT_EQ(twists[0].groupLabel, u"Pair 1"_s);
    EXPECT_EQ(twists[0].conductors, (std::vector{WiringConductorReference::cableCore(u"R1"_s, u"w1"_s),
                                                 WiringConductorReference::cableCore(u"R1"_s, u"w2"_s)}));
    EXPECT_EQ(twists[1].groupLabel, u"Pair 2"_s);
    EXPECT_EQ(twists[2].groupLabel, u"Pair 3"_s);
    // Groups, coverings (the second ends beyond the body), then heat shrinks.
    EXPECT_EQ(statuses(result.section(InstructionCategory::construction)),
              (std::vector{InstructionStatus::ready, InstructionStatus::blocked, InstructionStatus::blocked, InstructionStatus::ready, InstructionStatus::blocked,
                           InstructionStatus::ready, InstructionStatus::ready}));

    const auto sleeves = all<InstallHeatShrinkInstruction>(result);
    ASSERT_EQ(sleeves.size(), 2u);
    EXPECT_EQ(sleeves[0].targetKind, ManufacturingHeatShrinkTargetKind::cable);
    // The label is trimmed, from " L1 " to "L1".
    EXPECT_EQ(sleeves[0].label, u"L1"_s);
    EXPECT_EQ(sleeves[1].targetKind, ManufacturingHeatShrinkTargetKind::group);
    // Labels come from the position of the core in the cable, so w2 is "Core 2" even though it is
    // listed first.
    EXPECT_EQ(sleeves[1].conductorLabels, (std::vector{u"Core 2"_s, u"Core 1"_s}));
    ASSERT_EQ(result.unresolved().size(), 1u);
    EXPECT_EQ(result.unresolved()[0].source.objectId(), u"hs2"_s);
    EXPECT_EQ(result.unresolved()[0].reason, ManufacturingUnresolvedReason::unresolvedTarget);
}

TEST(ManufacturingInstructionGeneratorTest, ConnectorsCavitiesAndSplices) {
    // The cavities are faulty on purpose: the first two share the designation "1", the third has a
    // blank one, and the fourth is sound by itself but holds w4, which is also spliced below.
    const Connector atA(u" P1 "_s,
                        {.id = u"XA"_s,
                         .cavities = {ConnectorCavity(u"1"_s, {.id = u"XA-1"_s, .endpoint = coreEnd(u"w1"_s)}),
                                      ConnectorCavity(u"1"_s, {.id = u"XA-2"_s, .endpoint = coreEnd(u"w2"_s)}),
                                      ConnectorCavity(u" "_s, {.id = u"XA-3"_s, .endpoint = coreEnd(u"w3"_s)}),
                                      ConnectorCavity(u"4"_s, {.id = u"XA-4"_s, .endpoint = coreEnd(u"w4"_s)})},
                         .backshell = ConnectorBackshell(15, {.id = u"bs1"_s}),
                         .boot = ConnectorBoot(30, {.id = u"bt1"_s})});
    const auto project = CableProject::fromCableRuns(
        {fixtureRun({.wireIds = fixtureWireIds(6), .connectorA = atA})},
        {.connectors = {fixtureConnector(u"J9"_s, 2)}});  // not installed at any end
    // sp1 joins w4 and w5 at side A and collides with cavity XA-4. sp2 joins two free ends at side
    // B and is the valid case. sp3 mixes sides B and A, which one splice cannot do.
    project->addElectricalSplice(ElectricalSplice(
        {SpliceConnection(CableSide::a, u"w4"_s), SpliceConnection(CableSide::a, u"w5"_s)}, u"K1"_s,
        {.id = u"sp1"_s}));
    project->addElectricalSplice(ElectricalSplice(
        {SpliceConnection(CableSide::b, u"w5"_s), SpliceConnection(CableSide::b, u"w6"_s)}, u""_s,
        {.id = u"sp2"_s}));
    project->addElectricalSplice(ElectricalSplice(
        {SpliceConnection(CableSide::b, u"w1"_s), SpliceConnection(CableSide::a, u"w6"_s)}, u""_s,
        {.id = u"sp3"_s}));
    const ManufacturingInstructionResult result = generateInstructions(*project);

    const auto& installation = result.section(InstructionCategory::terminationInstallation).instructions();
    // Three entries also prove that J9, which is installed at no cable end, gives no instruction.
    // The connector comes first, then its backshell and boot.
    ASSERT_EQ(installation.size(), 3u);
    const auto* connector = installation[0].as<InstallConnectorInstruction>();
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->connectorReference, u"P1"_s);
    EXPECT_EQ(connector->source.stableKey(), u"connector|R1|a||XA|||"_s);
    const auto* backshell = installation[1].as<InstallConnectorAccessoryInstruction>();
    ASSERT_NE(backshell, nullptr);
    EXPECT_EQ(backshell->accessoryKind, ConnectorAccessoryKind::backshell);
    // An accessory carries its connector as parent: XA stands before bs1. The connector's own key
    // above leaves that place empty.
    EXPECT_EQ(backshell->source.stableKey(), u"backshell|R1|a|XA|bs1|||"_s);
    EXPECT_EQ(backshell->lengthMm, 15);
    const auto* boot = installation[2].as<InstallConnectorAccessoryInstruction>();
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(boot->accessoryKind, ConnectorAccessoryKind::bootStrainRelief);
    EXPECT_EQ(boot->source.kind(), ManufacturingSourceKind::boot);

    // Two cavities "1", one undesignated, and w4 both in a cavity and a splice.
    const auto cavities = all<AssignConnectorCavityInstruction>(result);
    ASSERT_EQ(cavities.size(), 4u);
    std::vector<InstructionStatus> cavityStatuses;
    for (const auto& cavity : cavities) cavityStatuses.push_back(cavity.status);
    // Written with parentheses, this is a vector of four equal values, so each of the four
    // assignments must be blocked.
    EXPECT_EQ(cavityStatuses, std::vector(4, InstructionStatus::blocked));
    EXPECT_EQ(cavities[3].conductorLabel, u"Core 4"_s);
    // The assignment keeps the reference as stored, with its spaces, while the installation step
    // above shows it trimmed as "P1".
    EXPECT_EQ(cavities[3].connectorReference, u" P1 "_s);

    const auto splices = all<JoinSpliceInstruction>(result);
    ASSERT_EQ(splices.size(), 3u);
    EXPECT_EQ(splices[0].status, InstructionStatus::blocked);  // w4 A is also in a cavity
    EXPECT_EQ(splices[1].status, InstructionStatus::ready);
    // The splice has no label of its own, so it is numbered by its place among the splices: sp2 is
    // the second.
    EXPECT_EQ(splices[1].spliceDisplayLabel, u"Splice 2"_s);
    EXPECT_EQ(splices[1].members,
              (std::vector<ManufacturingSpliceMember>{
                  {CableSide::b, coreEnd(u"w5"_s, CableSide::b), u"Core 5"_s},
                  {CableSide::b, coreEnd(u"w6"_s, CableSide::b), u"Core 6"_s}}));
    // Run and splice ID identify the splice. The side stays empty in the key; it is given per
    // member instead.
    EXPECT_EQ(splices[1].source.stableKey(), u"electricalSplice|R1|||sp2|||"_s);
    EXPECT_EQ(splices[2].status, InstructionStatus::blocked);  // both sides
    // Splices follow the cavity assignments.
    EXPECT_NE(result.section(InstructionCategory::connectivity).instructions()[4].as<JoinSpliceInstruction>(), nullptr);
}

TEST(ManufacturingInstructionGeneratorTest, SpliceMembersThatDoNotResolve) {
    // The cable has two cores, so w9 in the splice below does not exist.
    const auto project = fixtureProject({.wireCount = 2});
    project->addElectricalSplice(ElectricalSplice(
        {SpliceConnection(CableSide::a, u"w1"_s), SpliceConnection(CableSide::a, u"w9"_s)}, u"K"_s,
        {.id = u"sp1"_s}));
    const auto splices = all<JoinSpliceInstruction>(generateInstructions(*project));
    ASSERT_EQ(splices.size(), 1u);
    EXPECT_EQ(splices[0].status, InstructionStatus::blocked);
    // The member that cannot be found is kept with its side but without endpoint or label. The
    // list thus still has both members, and the splice is blocked rather than left out.
    EXPECT_EQ(splices[0].members[1], (ManufacturingSpliceMember{CableSide::a, std::nullopt, std::nullopt}));
}

TEST(ManufacturingInstructionGeneratorTest, ShieldTerminationsAndUnresolvedItems) {
    // The connector needs no cavities here; it only has to exist as a shell that a shield can be
    // connected to.
    auto run = fixtureRun({.wireIds = fixtureWireIds(3), .connectorA = fixtureConnector(u"XA"_s, 0)});
    const auto project = CableProject::fromCableRuns({run});
    project->cable()->wireGroups = {constructedGroup(u"g1"_s, WireGroupType::pair, {u"w1"_s, u"w2"_s})};
    const auto sideA = project->sideA();
    sideA->addShieldTermination(ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::circumferential,
                                                  ShieldTerminationDestination::connectorShell(u"XA"_s),
                                                  {.id = u"t1"_s}));
    // A group shield led to a core: the group has to be found by ID for its display name, and the
    // core for the destination label.
    sideA->addShieldTermination(ShieldTermination(ShieldTarget::group(u"g1"_s), ShieldContactMethod::conductor,
                                                  ShieldTerminationDestination::wire(u"w3"_s), {.id = u"t2"_s}));
    const auto sideB = project->sideB();
    sideB->addShieldTermination(ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::cutBack,
                                                  ShieldTerminationDestination::free(), {.id = u"t3"_s}));
    // Two terminations under one ID, both for groups that do not exist: one item.
    sideB->addShieldTermination(ShieldTermination(ShieldTarget::group(u"g8"_s), ShieldContactMethod::cutBack,
                                                  ShieldTerminationDestination::free(), {.id = u"t4"_s}));
    sideB->addShieldTermination(ShieldTermination(ShieldTarget::group(u"g9"_s), ShieldContactMethod::cutBack,
                                                  ShieldTerminationDestination::free(), {.id = u"t4"_s}));
    // The group exists here but w7 does not, as the cable has three cores. This checks the
    // destination apart from the target.
    sideB->addShieldTermination(ShieldTermination(ShieldTarget::group(u"g1"_s), ShieldContactMethod::conductor,
                                                  ShieldTerminationDestination::wire(u"w7"_s), {.id = u"t5"_s}));
    const ManufacturingInstructionResult result = generateInstructions(*project);

    const auto shields = all<TerminateShieldInstruction>(result);
    std::vector<QString> labels;
    for (const auto& shield : shields) labels.push_back(shield.destinationLabel);
    // Side A comes before side B. Exactly t1, t2 and t3 become instructions; t4 and t5 lead
    // nowhere and are left to the unresolved list.
    EXPECT_EQ(labels, (std::vector{u"XA"_s, u"Core 3"_s, u"Free"_s}));
    EXPECT_EQ(shields[1].groupDisplayName, u"Pair 1"_s);
    EXPECT_EQ(shields[0].source.stableKey(), u"shieldTermination|R1|a||t1|||"_s);

    // The two t4 terminations name different groups, but the item records neither, so both
    // describe the same item and it is listed once. t5 is the second one.
    ASSERT_EQ(result.unresolved().size(), 2u);
    EXPECT_EQ(result.unresolved()[0],
              (ManufacturingUnresolvedItem{ManufacturingSourceReference(ManufacturingSourceKind::shieldTermination,
                                                                        u"t4"_s, u"R1"_s, {.side = CableSide::b}),
                                           ManufacturingUnresolvedReason::unresolvedTarget}));
    EXPECT_EQ(result.unresolved()[1].detail, u"w7"_s);
}

TEST(ManufacturingInstructionGeneratorTest, ShellWithoutReferenceIsNamedBySide) {
    // The reference consists of blanks, so it cannot serve as a label.
    auto run = fixtureRun({.connectorB = Connector(u"  "_s, {.id = u"XB"_s})});
    const auto project = CableProject::fromCableRuns({run});
    project->sideB()->addShieldTermination(
        ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::circumferential,
                          ShieldTerminationDestination::connectorShell(u"XB"_s), {.id = u"t1"_s}));
    const auto shields = all<TerminateShieldInstruction>(generateInstructions(*project));
    ASSERT_EQ(shields.size(), 1u);
    // The text falls back to the cable end, since a blank destination would tell the worker
    // nothing.
    EXPECT_EQ(shields[0].destinationLabel, u"Side B connector"_s);
}

TEST(ManufacturingInstructionGeneratorTest, CavitiesOfRemovedWires) {
    const auto project = fixtureProject({.wireCount = 2, .connectorA = true});
    // The core is assigned to the cavity while it exists. Taking it straight out of the wire list
    // afterwards leaves the cavity's endpoint behind, and that stale reference is what the test
    // needs.
    project->reassignEndpointToConnectorCavity(u"XA"_s, u"XA-2"_s, coreEnd(u"w2"_s));
    project->cable()->wires.pop_back();
    const ManufacturingInstructionResult result = generateInstructions(*project);
    ASSERT_EQ(result.unresolved().size(), 1u);
    // The detail holds the ID of the lost wire, so the item names both the cavity and what it is
    // looking for.
    EXPECT_EQ(result.unresolved()[0],
              (ManufacturingUnresolvedItem{ManufacturingSourceReference(ManufacturingSourceKind::connectorCavity,
                                                                        u"XA-2"_s, u"R1"_s, {.side = CableSide::a}),
                                           ManufacturingUnresolvedReason::missingReference, u"w2"_s}));
}

TEST(ManufacturingInstructionGeneratorTest, Markings) {
    const auto project = fixtureProject();
    auto& markings = project->cable()->jacketMarkings;
    // A jacket marking with blank text gives no instruction at all, so m2 becomes the first entry.
    markings.push_back(std::make_shared<CableJacketMarking>(CableJacketMarkingOptions{.id = u"m1"_s, .text = u" "_s}));
    markings.push_back(std::make_shared<CableJacketMarking>(CableJacketMarkingOptions{
        .id = u"m2"_s, .text = u" W-1 "_s, .placementMode = CableJacketMarkingPlacementMode::exact,
        .positionMm = 2000}));
    // This marking repeats from 0 at intervals of 100 and has no single exact position that could
    // block it.
    markings.push_back(std::make_shared<CableJacketMarking>(CableJacketMarkingOptions{
        .id = u"m3"_s, .text = u"W-1"_s, .placementMode = CableJacketMarkingPlacementMode::repeated,
        .repeatStartMm = 0, .repeatDistanceMm = 100}));
    // Side B is filled before side A to show that the output follows the sides and not the order
    // of the edits.
    project->sideB()->markers = {CableEndMarker({.id = u"e2"_s, .text = u"B"_s})};
    // An end marker without text still gives an instruction, unlike a blank jacket marking,
    // because its type is worth stating.
    project->sideA()->markers = {CableEndMarker({.id = u"e1"_s, .type = CableEndMarkerType::tag})};
    const ManufacturingInstructionResult result = generateInstructions(*project);

    const auto marks = all<ApplyMarkingInstruction>(result);
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[0].text, u"W-1"_s);
    EXPECT_EQ(marks[0].status, InstructionStatus::blocked);
    EXPECT_EQ(marks[0].positionMm, 2000);
    // Side and marker colour belong to end markers and stay empty for jacket markings; in turn,
    // the end marker below has no placement mode.
    EXPECT_FALSE(marks[0].side);
    EXPECT_FALSE(marks[0].markerColor);
    EXPECT_EQ(marks[1].status, InstructionStatus::ready);
    EXPECT_EQ(marks[1].placementMode, CableJacketMarkingPlacementMode::repeated);
    EXPECT_EQ(marks[2].markingKind, ManufacturingMarkingKind::endMarker);
    EXPECT_EQ(marks[2].text, QString());
    EXPECT_EQ(marks[2].side, CableSide::a);
    EXPECT_EQ(marks[2].markerType, CableEndMarkerType::tag);
    EXPECT_FALSE(marks[2].placementMode);
    EXPECT_EQ(marks[3].source.stableKey(), u"endMarker|R1|b||e2|||"_s);
    // The fixture sets no colour, so this pins the default of an end marker.
    EXPECT_EQ(marks[3].markerColor, basicWireColor(u"White"));
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// A realistic project: a run with connectors at both ends (a backshell at
// side A), a shielded twisted pair, a splice, shield terminations, a loose
// single wire in a project connector, and a few broken references (a cavity
// whose core was removed, a shell termination naming the other end's
// connector, a marking off the cable).
TEST(ManufacturingDataOfARealisticProject, ComeOutCompleteAndInOrder) {
    // Cavities XA-1 to XA-4 hold cores w1 to w4. The last one becomes the broken reference once w4
    // is removed.
    std::vector<ConnectorCavity> cavitiesA;
    for (int i = 1; i <= 4; ++i)
        cavitiesA.emplace_back(QString::number(i),
                               ConnectorCavityOptions{.id = u"XA-"_s + QString::number(i),
                                                      .endpoint = coreEnd(u"w"_s + QString::number(i))});
    // Reference X1 and ID XA differ on purpose, so the expectations below show where a label is
    // used and where an ID.
    const Connector xa(u"X1"_s, {.id = u"XA"_s, .cavities = cavitiesA,
                                 .backshell = ConnectorBackshell(15, {.id = u"bs1"_s})});
    const Connector xb = fixtureConnector(u"XB"_s, {coreEnd(u"w1"_s, CableSide::b), coreEnd(u"w2"_s, CableSide::b),
                                                    coreEnd(u"w3"_s, CableSide::b)});
    auto run = fixtureRun({.wireIds = fixtureWireIds(6), .connectorA = xa, .connectorB = xb});
    // w5 is given as the group's drain wire, beside the twisted cores w1 and w2. The wiring table
    // has to report this on the row of w5.
    run->cable()->wireGroups = {std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, 25), u"w5"_s, QString(),
        GroupShieldType::foil, WireGroupType::pair, std::vector{u"w1"_s, u"w2"_s}, 10, 10,
        WireGroupOptions{.id = u"g1"_s})};
    // S2 is stripped by 250.0 at both ends, together the whole 500.0 of the fixture wire, which
    // the design rules must report.
    const auto project = CableProject::fromCableRuns(
        {run},
        {.singleWires = {fixtureSingleWire(u"S1"_s),
                         fixtureSingleWireWithEnds(u"S2"_s, {.stripLengthMm = 250.0}, {.stripLengthMm = 250.0})},
         .connectors = {fixtureConnector(u"J1"_s, {singleEnd(u"S1"_s)})},
         .electricalSplices = {ElectricalSplice(
             {SpliceConnection(CableSide::a, u"w5"_s), SpliceConnection(CableSide::a, u"w6"_s)}, u"K1"_s,
             {.id = u"sp1"_s})}});
    const auto sideA = project->sideA();
    sideA->addShieldTermination(ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::circumferential,
                                                  ShieldTerminationDestination::backshell(u"bs1"_s),
                                                  {.id = u"t1"_s}));
    // t3 is attached at side A but names XB, which sits at side B. The ID exists in the project,
    // so the lookup has to respect the side.
    sideA->addShieldTermination(ShieldTermination(ShieldTarget::group(u"g1"_s), ShieldContactMethod::circumferential,
                                                  ShieldTerminationDestination::connectorShell(u"XB"_s),
                                                  {.id = u"t3"_s}));
    project->sideB()->addShieldTermination(
        ShieldTermination(ShieldTarget::group(u"g1"_s), ShieldContactMethod::conductor,
                          ShieldTerminationDestination::wire(u"w5"_s), {.id = u"t2"_s}));
    // Position -1 lies before the start of the cable; the design rules report it and the
    // instruction is blocked.
    project->cable()->jacketMarkings.push_back(std::make_shared<CableJacketMarking>(CableJacketMarkingOptions{
        .id = u"m1"_s, .text = u"W1"_s, .placementMode = CableJacketMarkingPlacementMode::exact, .positionMm = -1}));
    auto& wires = project->cable()->wires;
    // The removal comes after everything else has been set up, so the terminations, the splice and
    // cavity XA-4 keep the IDs they were given. Labels count positions, so w5 is now "Core 4" and
    // w6 "Core 5".
    wires.erase(wires.begin() + 3);  // w4, still named by cavity XA-4

    // Wiring table.
    const WiringTableResult wiring = WiringTableGenerator::generate(*project);
    std::vector<QString> rows;
    for (const auto& row : wiring.conductors())
        rows.push_back(row.conductor().stableKey() + u' ' + row.displayLabel());
    // Cable cores come first, then single wires. S2 has no label and is named by its place among
    // the single wires.
    EXPECT_EQ(rows, (std::vector{u"cableCore|R1|w1 Core 1"_s, u"cableCore|R1|w2 Core 2"_s,
                                 u"cableCore|R1|w3 Core 3"_s, u"cableCore|R1|w5 Core 4"_s,
                                 u"cableCore|R1|w6 Core 5"_s, u"singleWire|S1|S1 S1"_s,
                                 u"singleWire|S2|S2 Single wire 2"_s}));
    // Row 3 is w5, because w4 is gone.
    EXPECT_EQ(wiring.conductors()[3].sideA().destinations(),
              std::vector{WiringEndpointDestination::electricalSplice(u"sp1"_s, u"K1"_s, u"K1"_s)});
    EXPECT_EQ(wiring.conductors()[3].drainForGroupIds(), std::vector{u"g1"_s});
    std::vector<QString> unresolvedWiring;
    for (const auto& reference : wiring.unresolvedReferences()) unresolvedWiring.push_back(reference.stableKey());
    // The stale cavity and the wrong shell are reported here, each with the ID that could not be
    // found at the end of its key.
    EXPECT_EQ(unresolvedWiring,
              (std::vector{u"connectorCavityWire|R1|a|XA-4|w4"_s, u"shieldConnector|R1|a|t3|XB"_s}));
    // t3 is counted although its connector cannot be found; an unresolved destination does not
    // remove the shield connection.
    EXPECT_EQ(wiring.shieldConnections().size(), 3u);

    // Design rule issues.
    std::vector<QString> issues;
    for (const auto& issue : DesignRuleChecker::check(*project))
        issues.push_back(issue.code() + u" @ "_s + issue.primaryLocation().stableKey());
    // The code and the primary location are compared together, so an issue raised on the wrong
    // object fails too. The stale cavity is not among these issues; it shows up in both unresolved
    // lists.
    EXPECT_EQ(issues, (std::vector{
                          u"SHIELD_DESTINATION_MISSING_CONNECTOR @ shieldTermination|R1||t3|a||||"_s,
                          u"MARK_EXACT_POSITION_INVALID @ jacketMarking|R1||m1|||||"_s,
                          u"SINGLE_WIRE_STRIP_EQUALS_LENGTH @ singleWire|||S2|||||"_s,
                      }));

    // Manufacturing instructions.
    const ManufacturingInstructionResult result = generateInstructions(*project);
    // One number per section, in the order of the sections. The seven cavities are w1 to w3 at
    // both ends and S1 in J1; XA-4 gives no assignment.
    std::vector<std::size_t> counts;
    for (const auto& section : result.sections()) counts.push_back(section.instructions().size());
    // 9 strips; the twist; connector XA, backshell, XB; 7 cavities and the
    // splice; 2 shields; the marking.
    EXPECT_EQ(counts, (std::vector<std::size_t>{9, 1, 3, 8, 2, 1}));
    const auto shields = all<TerminateShieldInstruction>(result);
    // The shield goes to backshell bs1, but the label is the reference of the connector that
    // carries it.
    EXPECT_EQ(shields[0].destinationLabel, u"X1"_s);
    // This is t2 at side B, led to w5. t3 has no instruction, so t2 follows t1 directly.
    EXPECT_EQ(shields[1].destinationLabel, u"Core 4"_s);
    // Neither w5 nor w6 sits in a cavity at side A, so nothing competes for these ends.
    EXPECT_EQ(all<JoinSpliceInstruction>(result).at(0).status, InstructionStatus::ready);
    EXPECT_EQ(all<ApplyMarkingInstruction>(result).at(0).status, InstructionStatus::blocked);
    std::vector<QString> unresolved;
    // Source, reason and detail are joined into one string, with an empty detail where there is
    // none, so a failure shows the whole item at once.
    for (const auto& item : result.unresolved())
        unresolved.push_back(item.source.stableKey() + u' ' + enumName(item.reason) + u' ' +
                             item.detail.value_or(QString()));
    // Shield terminations come before cavities here, the reverse of the wiring table's list above.
    EXPECT_EQ(unresolved, (std::vector{u"shieldTermination|R1|a||t3||| unresolvedTarget XB"_s,
                                       u"connectorCavity|R1|a||XA-4||| missingReference w4"_s}));

    // Wiring table, design rules and instructions have all run by now. Equal results on a second
    // pass show that none of them changed the project in a way that affects the output.
    EXPECT_EQ(WiringTableGenerator::generate(*project), wiring);
    EXPECT_EQ(generateInstructions(*project), result);
}

}  // namespace
}  // namespace veltrion
