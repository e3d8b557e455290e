/*
 * Checks how a CableProject brings connectors, splices, part associations and shield terminations
 * into line with the cable of its primary run. The tests hand runs to CableProject::fromCableRuns
 * and keep the shared pointers, so that they can edit a cable afterwards and see the effect on the
 * same objects. Creating the project already synchronises once; after a later edit,
 * synchronizeCableEnds has to be called. Two further tests ask about the present state: whether a
 * shield termination resolves on a side, and which splice endpoints occur more than once.
 */
#include "models/cable_project.h"

#include "models/project_fixtures.h"
#include "models/wire_group.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace testing_support;

SpliceConnection wireConnection(const char* wireId, CableSide side = CableSide::a) {
    return SpliceConnection(side, QString::fromUtf8(wireId));
}

// Associations made here differ only in their source. Vectors of shared pointers compare by
// address, so a test that compares lists checks that the project kept the very same object.
std::shared_ptr<PurchasedPartAssociation> terminalAssociation(const MaterialRequirementSource& source) {
    return std::make_shared<PurchasedPartAssociation>(
        source, PurchasedPartAssignment({.productName = QStringLiteral("P")}),
        MaterialRequirementFingerprint(1, QStringLiteral("terminal"), {}));
}

// Picks the contact method from the destination: wire("w3") gives conductor, free() gives cutBack.
// The kind is read in a statement of its own because the return line moves destination away.
ShieldTermination groupTermination(const QString& groupId, ShieldTerminationDestination destination) {
    const ShieldContactMethod method =
        destination.destinationKind() == ShieldTerminationDestinationKind::wire
            ? ShieldContactMethod::conductor
            : ShieldContactMethod::cutBack;
    return ShieldTermination(ShieldTarget::group(groupId), method, std::move(destination));
}

// The ID is fixed to G1 so that groupTermination can aim at the group by name. A drainWireId of
// std::nullopt makes a shielded pair without a drain wire.
std::shared_ptr<WireGroup> shieldedPair(std::vector<QString> members,
                                        std::optional<QString> drainWireId) {
    return std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::none, 0),
        std::move(drainWireId), QString(), GroupShieldType::foil, WireGroupType::pair,
        std::move(members), 10, 10, WireGroupOptions{.id = QStringLiteral("G1")});
}

// A wire that leaves the primary cable takes everything that named it along.
TEST(CableProjectSynchronization, LosingAWireCleansEverythingThatNamedIt) {
    const auto run = fixtureRun(
        {.wireIds = fixtureWireIds(3),
         .connectorA = fixtureConnector(QStringLiteral("XA"),
                                        {coreEnd(QStringLiteral("w1")), coreEnd(QStringLiteral("w3"))})});
    run->sideB()->addShieldTermination(
        ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::conductor,
                          ShieldTerminationDestination::wire(QStringLiteral("w3"))));
    const auto keptTerminal = terminalAssociation(MaterialRequirementSource::cableWireTerminal(
        QStringLiteral("R1"), QStringLiteral("w1"), CableSide::a));
    const auto lostTerminal = terminalAssociation(MaterialRequirementSource::cableWireTerminal(
        QStringLiteral("R1"), QStringLiteral("w3"), CableSide::b));
    // Without w3, SP1 shrinks from two connections to one and SP2 from three to two. One
    // connection joins nothing, so SP1 must go while SP2 stays.
    const auto project = CableProject::fromCableRuns(
        {run}, {.electricalSplices = {ElectricalSplice({wireConnection("w1"), wireConnection("w3")},
                                                       QStringLiteral("SP1"),
                                                       {.id = QStringLiteral("SP1")}),
                                      ElectricalSplice({wireConnection("w1", CableSide::b),
                                                        wireConnection("w2", CableSide::b),
                                                        wireConnection("w3", CableSide::b)},
                                                       QStringLiteral("SP2"),
                                                       {.id = QStringLiteral("SP2")})},
                .purchasedPartAssociations = {keptTerminal, lostTerminal}});

    // Removes w3, the last wire. The edit goes straight into the cable's own vector, so the
    // project can only find it in the call that follows.
    run->cable()->wires.pop_back();
    project->synchronizeCableEnds();

    EXPECT_EQ(run->sideA()->wireEnds.size(), 2u);
    EXPECT_EQ(run->sideB()->wireEnds.size(), 2u);
    const Connector connector = *project->connectorById(QStringLiteral("XA"));
    EXPECT_EQ(connector.cavities()[0].endpoint(), coreEnd(QStringLiteral("w1")));
    // The cavity of the lost wire stays in place and is only emptied.
    EXPECT_FALSE(connector.cavities()[1].endpoint());
    ASSERT_EQ(project->electricalSplices.size(), 1u);
    EXPECT_EQ(project->electricalSplices[0].id(), QStringLiteral("SP2"));
    EXPECT_EQ(project->electricalSplices[0].reference(), QStringLiteral("SP2"));
    EXPECT_EQ(project->electricalSplices[0].connections(),
              (std::vector<SpliceConnection>{wireConnection("w1", CableSide::b),
                                             wireConnection("w2", CableSide::b)}));
    EXPECT_EQ(project->purchasedPartAssociations(),
              (std::vector<std::shared_ptr<PurchasedPartAssociation>>{keptTerminal}));
    EXPECT_TRUE(run->sideB()->shieldTerminations().empty());
}

TEST(CableProjectSynchronization, ShieldTerminationsMustFitTheShields) {
    const auto run = fixtureRun({.wireIds = fixtureWireIds(3)});
    run->cable()->wireGroups.push_back(
        shieldedPair({QStringLiteral("w1"), QStringLiteral("w2")}, QStringLiteral("w3")));
    const auto toDrain =
        groupTermination(QStringLiteral("G1"), ShieldTerminationDestination::wire(QStringLiteral("w3")));
    const auto toMember =
        groupTermination(QStringLiteral("G1"), ShieldTerminationDestination::wire(QStringLiteral("w1")));
    const auto overall = ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::cutBack,
                                           ShieldTerminationDestination::free());
    run->sideA()->addShieldTermination(toDrain);
    run->sideA()->addShieldTermination(overall);
    run->sideB()->addShieldTermination(toMember);

    // No call of synchronizeCableEnds comes before the checks: fromCableRuns itself has to drop
    // toMember.
    const auto project = CableProject::fromCableRuns({run});
    EXPECT_EQ(run->sideA()->shieldTerminations(), (std::vector<ShieldTermination>{toDrain, overall}));
    // Only the group's drain wire can take its shield.
    EXPECT_TRUE(run->sideB()->shieldTerminations().empty());

    // With no overall shield left, a termination of it has no target, while G1 still has its foil
    // and its drain, so toDrain stays.
    run->cable()->setOverallShieldType(OverallShieldType::none);
    project->synchronizeCableEnds();
    EXPECT_EQ(run->sideA()->shieldTerminations(), std::vector<ShieldTermination>{toDrain});
}

// The groups are brought up to date before the terminations are tested:
// a pair that loses a member disappears, and its termination with it.
TEST(CableProjectSynchronization, GroupsAreUpdatedBeforeTerminationsAreTested) {
    const auto run = fixtureRun({.wireIds = fixtureWireIds(3)});
    run->cable()->wireGroups.push_back(
        shieldedPair({QStringLiteral("w1"), QStringLiteral("w2")}, std::nullopt));
    // A free end names no wire, so if this termination goes, it can only be because its group is
    // gone.
    const auto cutBack =
        groupTermination(QStringLiteral("G1"), ShieldTerminationDestination::free());
    run->sideA()->addShieldTermination(cutBack);
    const auto project = CableProject::fromCableRuns({run});
    // Shows that the termination outlived the creation of the project, so the empty list at the
    // end is the work of the second synchronisation.
    ASSERT_EQ(run->sideA()->shieldTerminations().size(), 1u);

    std::erase_if(run->cable()->wires, [](const auto& wire) { return wire->id() == u"w2"; });
    project->synchronizeCableEnds();
    EXPECT_TRUE(run->cable()->wireGroups.empty());
    EXPECT_TRUE(run->sideA()->shieldTerminations().empty());
}

TEST(CableProjectSynchronization, OnlyThePrimaryRunIsSynchronised) {
    const auto primary = fixtureRun();
    const auto second = fixtureRun({.id = QStringLiteral("R2"), .wireIds = fixtureWireIds(3)});
    // Three wires against no wire ends is a mismatch that creating the project must leave as it
    // is, because this run comes second in the list.
    second->sideA()->wireEnds.clear();
    const auto project = CableProject::fromCableRuns({primary, second});
    EXPECT_TRUE(second->sideA()->wireEnds.empty());
    EXPECT_TRUE(second->sideA()->isConnectorBound());
}

TEST(CableProjectSynchronization, ShieldTerminationResolution) {
    const Connector withBackshell = fixtureConnector(
        QStringLiteral("XA"), {std::nullopt},
        {.backshell = ConnectorBackshell(20, {.id = QStringLiteral("BS")})});
    const auto project = CableProject::fromCableRuns(
        {fixtureRun({.connectorA = withBackshell,
                     .connectorB = fixtureConnector(QStringLiteral("XB"), 1)})});
    // The termination is only passed to the query and not added to a side, so the cases do not
    // affect one another.
    const auto terminate = [&](CableSide side, ShieldTerminationDestination destination) {
        const ShieldContactMethod method =
            destination.destinationKind() == ShieldTerminationDestinationKind::free
                ? ShieldContactMethod::cutBack
                : ShieldContactMethod::circumferential;
        return project->shieldTerminationResolution(
            side, ShieldTermination(ShieldTarget::overall(), method, std::move(destination)));
    };
    using R = ShieldTerminationResolution;
    EXPECT_EQ(terminate(CableSide::a, ShieldTerminationDestination::connectorShell(QStringLiteral("XA"))),
              R::resolved);
    // XA exists in the project, but on side A. Connectors are looked up on the side asked about,
    // and the same goes for backshells below.
    EXPECT_EQ(terminate(CableSide::b, ShieldTerminationDestination::connectorShell(QStringLiteral("XA"))),
              R::missingConnector);
    EXPECT_EQ(terminate(CableSide::a, ShieldTerminationDestination::backshell(QStringLiteral("BS"))),
              R::resolved);
    EXPECT_EQ(terminate(CableSide::a, ShieldTerminationDestination::backshell(QStringLiteral("other"))),
              R::missingBackshell);
    EXPECT_EQ(terminate(CableSide::b, ShieldTerminationDestination::backshell(QStringLiteral("BS"))),
              R::missingBackshell);

    // The answer follows the present state: after side B loses XB, a shell of XB can no longer be
    // found, while a free end needs no connector.
    project->sideB()->setConnector(std::nullopt);
    EXPECT_EQ(terminate(CableSide::b, ShieldTerminationDestination::free()), R::resolved);
    EXPECT_EQ(terminate(CableSide::b, ShieldTerminationDestination::connectorShell(QStringLiteral("XB"))),
              R::missingConnector);
}

TEST(CableProjectSynchronization, DuplicateSpliceEndpointsInOrderOfSecondOccurrence) {
    const auto project = fixtureProject({.wireCount = 4});
    project->electricalSplices = {
        ElectricalSplice({wireConnection("w1"), wireConnection("w2")}, QStringLiteral("A")),
        ElectricalSplice({wireConnection("w3"), wireConnection("w2")}, QStringLiteral("B")),
        ElectricalSplice({wireConnection("w2"), wireConnection("w1"), wireConnection("w4")}, QStringLiteral("C")),
    };
    // Reading the splices in order, w2 occurs a second time in B and w1 in C, so w2 comes first
    // although w1 was seen earlier. The third w2 adds nothing, and w3 and w4 occur once.
    const auto duplicates = project->duplicateElectricalSpliceEndpoints();
    EXPECT_EQ(duplicates.values(), (std::vector<SpliceConnection>{wireConnection("w2"), wireConnection("w1")}));
    project->electricalSplices.clear();
    // The result is a collection of its own, not a view: it keeps both endpoints after the splices
    // are cleared, while a new call finds none.
    EXPECT_EQ(duplicates.size(), 2u);
    EXPECT_TRUE(project->duplicateElectricalSpliceEndpoints().empty());
}

}  // namespace
}  // namespace veltrion
