/*
 * Checks the project's splice list and the three sets derived from it: connections to unknown
 * wires, connections whose core end also sits in a connector, and endpoints used more than once.
 * Adding a splice with such a problem is not refused; it only shows when the sets are read, and
 * they reflect the project as it is then. Values come in the order of the splices and their
 * connections, each listed once.
 */
#include "models/cable_project.h"

#include "models/project_fixtures.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace testing_support;

SpliceConnection at(CableSide side, const char* wireId) {
    return SpliceConnection(side, QString::fromUtf8(wireId));
}

using Connections = std::vector<SpliceConnection>;

// Without a run no wire is known, so each connection counts as unknown. Side B of w1 is used by
// both splices: it appears once among the unknown ones and is the only duplicate, as side A of w1
// is a different endpoint.
TEST(CableProjectSplices, IssueSetsWithoutACableRun) {
    const auto project = fixtureProject({.withRun = false, .singleWireCount = 1});
    project->addElectricalSplice(
        ElectricalSplice({at(CableSide::a, "w1"), at(CableSide::b, "w1")}, QStringLiteral("A")));
    project->addElectricalSplice(
        ElectricalSplice({at(CableSide::b, "w1"), at(CableSide::a, "w2")}, QStringLiteral("B")));
    EXPECT_EQ(project->unknownElectricalSpliceConnections().values(),
              (Connections{at(CableSide::a, "w1"), at(CableSide::b, "w1"), at(CableSide::a, "w2")}));
    EXPECT_TRUE(project->connectorElectricalSpliceConflicts().empty());
    EXPECT_EQ(project->duplicateElectricalSpliceEndpoints().values(),
              Connections{at(CableSide::b, "w1")});
}

TEST(CableProjectSplices, UnknownWiresOfThePrimaryRun) {
    const auto project = fixtureProject({.wireCount = 2});
    // The run has w1 and w2 only. Both ends of w3 are reported, since a connection is a side
    // together with a wire.
    project->addElectricalSplice(ElectricalSplice(
        {at(CableSide::a, "w1"), at(CableSide::b, "w3"), at(CableSide::a, "w3")}, QStringLiteral("A")));
    EXPECT_EQ(project->unknownElectricalSpliceConnections().values(),
              (Connections{at(CableSide::b, "w3"), at(CableSide::a, "w3")}));
}

TEST(CableProjectSplices, ConflictsWithConnectorCavitiesAtTheSameEnd) {
    const auto project = fixtureProject({.wireCount = 3, .connectorA = true});
    project->reassignEndpointToConnectorCavity(QStringLiteral("XA"), QStringLiteral("XA-1"),
                                               coreEnd(QStringLiteral("w1")));
    project->reassignEndpointToConnectorCavity(QStringLiteral("XA"), QStringLiteral("XA-2"),
                                               coreEnd(QStringLiteral("w2"), CableSide::b));
    project->addElectricalSplice(ElectricalSplice(
        {at(CableSide::a, "w1"), at(CableSide::b, "w1"), at(CableSide::a, "w2"), at(CableSide::a, "w3")},
        QStringLiteral("A")));
    // w1 at side A sits in the side-A connector. w1 at side B does not, and
    // side B has no connector; w2 sits in the side-A connector with its side-B end.
    EXPECT_EQ(project->connectorElectricalSpliceConflicts().values(),
              Connections{at(CableSide::a, "w1")});

    // A connector on side B that holds the side B end of w1 adds the second conflict, without any
    // change to the splice.
    project->sideB()->setConnector(fixtureConnector(QStringLiteral("XB"), {coreEnd(QStringLiteral("w1"), CableSide::b)}));
    EXPECT_EQ(project->connectorElectricalSpliceConflicts().values(),
              (Connections{at(CableSide::a, "w1"), at(CableSide::b, "w1")}));
}

TEST(CableProjectSplices, ListEdits) {
    const auto project = fixtureProject({.wireCount = 3});
    const ElectricalSplice first({at(CableSide::a, "w1"), at(CableSide::a, "w2")}, QStringLiteral("A"),
                                 {.id = QStringLiteral("SP1")});
    const ElectricalSplice second({at(CableSide::b, "w1"), at(CableSide::b, "w2")}, QStringLiteral("B"),
                                  {.id = QStringLiteral("SP2")});
    project->addElectricalSplice(first);
    project->addElectricalSplice(second);

    // The copy keeps the ID SP1 and changes only the reference.
    const ElectricalSplice changed = first.copyWith({.reference = QStringLiteral("A2")});
    project->updateElectricalSplice(QStringLiteral("SP1"), changed);
    // An unknown ID is ignored and nothing is added; otherwise the second splice would be in the
    // list twice.
    project->updateElectricalSplice(QStringLiteral("SP9"), second);
    EXPECT_EQ(project->electricalSplices, (std::vector<ElectricalSplice>{changed, second}));

    project->removeElectricalSplice(QStringLiteral("SP1"));
    project->removeElectricalSplice(QStringLiteral("SP9"));
    EXPECT_EQ(project->electricalSplices, std::vector<ElectricalSplice>{second});
}

}  // namespace
}  // namespace veltrion
