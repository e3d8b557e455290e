/*
 * Exercises how a project manages its connectors: looking them up, adding, replacing and removing
 * them, tying them to cable ends, and placing endpoints and contacts in their cavities. Across the
 * project an endpoint may sit in one cavity only, and contact IDs are unique within a connector.
 * Refused calls raise an argument or state error and must leave the project as it was, so many
 * tests compare its contents before and after. A randomised test runs the batch installer against
 * a plain rendering of the same rules. The last tests reach the project through the connector
 * property of a bound cable end.
 */
#include "models/cable_project.h"

#include "models/project_fixtures.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <functional>
#include <random>

namespace veltrion {
namespace {

using namespace testing_support;

// Used for both ways of meeting the rule: adding a connector to the project and assigning one
// through a cable end.
const QString occupiedMessage =
    QStringLiteral("An endpoint may occupy at most one connector cavity per project.");

ConnectorContact contactWithId(const char* id) {
    return ConnectorContact(ContactSpecification(), {.id = QString::fromUtf8(id)});
}

// A connector whose cavities hold the given contacts (nothing: no contact).
Connector withContacts(const QString& id, std::vector<std::optional<ConnectorContact>> contacts,
                       ConnectorOptions options = {}) {
    std::vector<ConnectorCavity> cavities;
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        // Cavities are numbered from 1 and their IDs are built from the connector ID, so the
        // second cavity of Y is Y-2. The tests address cavities by these IDs.
        const QString number = QString::number(i + 1);
        cavities.emplace_back(number, ConnectorCavityOptions{.id = id + u'-' + number,
                                                             .contact = contacts[i]});
    }
    // The ID and the cavities of the given options are overwritten. Anything else in them, such as
    // a backshell or a boot, is passed on.
    options.id = id;
    options.cavities = std::move(cavities);
    return Connector(id, std::move(options));
}

// Product and fingerprint are the same for each association; only the source matters to these
// tests. They compare the resulting shared pointers, so it is the very same object that has to
// stay in the project.
std::shared_ptr<PurchasedPartAssociation> partAssociation(const MaterialRequirementSource& source) {
    return std::make_shared<PurchasedPartAssociation>(
        source, PurchasedPartAssignment({.productName = QStringLiteral("P")}),
        MaterialRequirementFingerprint(1, QStringLiteral("part"), {}));
}

TEST(CableProjectConnectors, Lookups) {
    const auto project = fixtureProject({.connectorA = true, .singleWireCount = 1});
    // The connector Y is in the project but on no cable end, in contrast to XA, which sits on side
    // A. The lookups below rely on that difference.
    project->addProjectConnector(withContacts(QStringLiteral("Y"), {std::nullopt, contactWithId("c1")}));
    project->reassignEndpointToConnectorCavity(QStringLiteral("XA"), QStringLiteral("XA-2"),
                                               singleEnd(QStringLiteral("S1")));

    EXPECT_EQ(project->connectorById(QStringLiteral("Y"))->id(), QStringLiteral("Y"));
    EXPECT_FALSE(project->connectorById(QStringLiteral("Z")));
    EXPECT_EQ(project->connectorForCableEnd(*project->sideA())->id(), QStringLiteral("XA"));
    EXPECT_FALSE(project->connectorForCableEnd(*project->sideB()));

    // The association leads back from a connector to its run and side. It is empty for Y, which
    // exists but is fitted to no end.
    const auto association = project->cableEndAssociationForConnector(QStringLiteral("XA"));
    ASSERT_TRUE(association);
    EXPECT_EQ(association->cableRun, project->primaryCableRun());
    EXPECT_EQ(association->side, CableSide::a);
    EXPECT_FALSE(project->cableEndAssociationForConnector(QStringLiteral("Y")));

    const auto place = project->cavityContainingEndpoint(singleEnd(QStringLiteral("S1")));
    ASSERT_TRUE(place);
    EXPECT_EQ(place->cavity.id(), QStringLiteral("XA-2"));
    EXPECT_EQ(place->connector.id(), QStringLiteral("XA"));
    // The two ends of one wire are different endpoints: only side A of S1 was placed in a cavity.
    EXPECT_FALSE(project->cavityContainingEndpoint(singleEnd(QStringLiteral("S1"), CableSide::b)));

    const auto contactPlace = project->cavityContainingContact(QStringLiteral("Y"), QStringLiteral("c1"));
    ASSERT_TRUE(contactPlace);
    EXPECT_EQ(contactPlace->cavity.id(), QStringLiteral("Y-2"));
    // An unknown connector gives an empty result and no error, like a contact that the connector
    // does not hold.
    EXPECT_FALSE(project->cavityContainingContact(QStringLiteral("Z"), QStringLiteral("c1")));
    EXPECT_EQ(project->contactById(QStringLiteral("Y"), QStringLiteral("c1")), contactWithId("c1"));
    EXPECT_FALSE(project->contactById(QStringLiteral("XA"), QStringLiteral("c1")));

    EXPECT_EQ(project->resolveContactMaterialSource(
                  MaterialRequirementSource::contact(QStringLiteral("c1"), QStringLiteral("Y"))),
              contactWithId("c1"));
    // The ID c1 and the connector Y would match, but the source is of the connector kind, so it
    // must not resolve to a contact.
    EXPECT_FALSE(project->resolveContactMaterialSource(MaterialRequirementSource::connector(
        QStringLiteral("c1"), {.projectConnectorId = QStringLiteral("Y")})));
}

TEST(CableProjectConnectors, ConnectorIdentity) {
    EXPECT_TRUE(raisesArgumentError(
        [] { CableProject::validateConnectorIdentity(fixtureConnector(QStringLiteral(" "), 1)); },
        QStringLiteral("connector.id"), QStringLiteral("Must not be blank."), QStringLiteral("\" \"")));
    // A tab alone also counts as blank, so the check has to do more than look for an empty string.
    const Connector blankCavity(
        QStringLiteral("X"),
        {.id = QStringLiteral("X"), .cavities = {ConnectorCavity(QStringLiteral("1"), {.id = QStringLiteral("\t")})}});
    EXPECT_TRUE(raisesArgumentError(
        [&] { CableProject::validateConnectorIdentity(blankCavity); },
        QStringLiteral("connector.cavities"),
        QStringLiteral("Cavity IDs must be nonblank and unique within a connector.")));
    // Valid input returns quietly; an exception here would fail the test.
    CableProject::validateConnectorIdentity(withContacts(QStringLiteral("X"), {contactWithId("c1")}));
}

TEST(CableProjectConnectors, EndpointsMustResolve) {
    const auto project = fixtureProject({.singleWireCount = 1});
    // The error must also carry the text form of the refused endpoint as its value.
    const auto rejects = [&](const ConductorEndpointReference& endpoint, const char* message) {
        return raisesArgumentError([&] { project->requireValidEndpoint(endpoint); },
                                   QStringLiteral("endpoint"), QString::fromUtf8(message),
                                   endpoint.toString());
    };
    // A reference that names a single wire and a cable core at the same time. S1 and w1 both
    // exist, but the mixture belongs to neither kind and must not resolve.
    ConductorEndpointReference crossed = singleEnd(QStringLiteral("S1"));
    crossed.conductorId = QStringLiteral("w1");
    EXPECT_TRUE(rejects(crossed, "SingleWire endpoint does not resolve."));
    EXPECT_TRUE(rejects(singleEnd(QStringLiteral("S2")), "SingleWire endpoint does not resolve."));
    EXPECT_TRUE(rejects(coreEnd(QStringLiteral("w3")), "CableRun/core endpoint does not resolve."));
    // The core ID w1 exists, but only in run R1. The run has to match as well.
    EXPECT_TRUE(rejects(coreEnd(QStringLiteral("w1"), CableSide::a, QStringLiteral("R2")),
                        "CableRun/core endpoint does not resolve."));
    // A legacy reference gives just the conductor, so it fails the check for blank IDs before
    // anything is looked up. It is usable only after being qualified, as when a connector is
    // assigned through a cable end.
    EXPECT_TRUE(rejects(ConductorEndpointReference::legacy(QStringLiteral("w1")),
                        "IDs must not be blank."));
    EXPECT_TRUE(rejects(coreEnd(QStringLiteral(" ")), "IDs must not be blank."));
    project->requireValidEndpoint(coreEnd(QStringLiteral("w2"), CableSide::b));
    project->requireValidEndpoint(singleEnd(QStringLiteral("S1"), CableSide::b));
}

TEST(CableProjectConnectors, AddAndUpdateCheckEndpointsAcrossTheProject) {
    const auto project = fixtureProject({.singleWireCount = 1});
    // X holds core w1 in its first cavity; the second stays free for the move further down.
    const Connector x = fixtureConnector(QStringLiteral("X"), {coreEnd(QStringLiteral("w1")), std::nullopt});
    project->addProjectConnector(x);

    EXPECT_TRUE(raisesArgumentError([&] { project->addProjectConnector(fixtureConnector(QStringLiteral("X"), 1)); },
                                    QStringLiteral("connector.id"),
                                    QStringLiteral("Must be unique within the project."),
                                    QStringLiteral("\"X\"")));
    // The ID Y is free, so this refusal comes from the endpoint w1, which X already holds.
    EXPECT_TRUE(raisesArgumentError(
        [&] { project->addProjectConnector(fixtureConnector(QStringLiteral("Y"), {coreEnd(QStringLiteral("w1"))})); },
        QStringLiteral("connector.cavities"), occupiedMessage));
    EXPECT_EQ(project->connectors().size(), 1u);

    // Its own old endpoints do not count as occupied.
    const Connector moved = fixtureConnector(QStringLiteral("X"), {std::nullopt, coreEnd(QStringLiteral("w1"))});
    project->updateProjectConnector(QStringLiteral("X"), moved);
    EXPECT_EQ(project->connectors(), std::vector<Connector>{moved});

    EXPECT_TRUE(raisesArgumentError([&] { project->updateProjectConnector(QStringLiteral("Z"), moved); },
                                    QStringLiteral("id"), QStringLiteral("Unknown connector ID."),
                                    QStringLiteral("\"Z\"")));
    // The replacement is valid in itself but has another ID. Accepting it would leave everything
    // that refers to X without its connector.
    EXPECT_TRUE(raisesArgumentError(
        [&] { project->updateProjectConnector(QStringLiteral("X"), fixtureConnector(QStringLiteral("Y"), 1)); },
        QStringLiteral("replacement.id"), QStringLiteral("Must preserve connector identity."),
        QStringLiteral("\"Y\"")));
    EXPECT_TRUE(raisesArgumentError(
        [&] {
            project->updateProjectConnector(
                QStringLiteral("X"), fixtureConnector(QStringLiteral("X"), {singleEnd(QStringLiteral("S9"))}));
        },
        QStringLiteral("endpoint"), QStringLiteral("SingleWire endpoint does not resolve.")));
    // The three refused updates above left the last accepted state in place.
    EXPECT_EQ(project->connectors(), std::vector<Connector>{moved});
}

TEST(CableProjectConnectors, ReplacingPrunesContactAssignmentsButInstallingDoesNot) {
    // All four associations name contacts: c1 stays in Y, c2 will be removed from it, c9 was not
    // there to begin with, and the last names a c2 that belongs to Z.
    const auto keep = partAssociation(MaterialRequirementSource::contact(QStringLiteral("c1"), QStringLiteral("Y")));
    const auto drop = partAssociation(MaterialRequirementSource::contact(QStringLiteral("c2"), QStringLiteral("Y")));
    const auto stray = partAssociation(MaterialRequirementSource::contact(QStringLiteral("c9"), QStringLiteral("Y")));
    const auto otherConnector =
        partAssociation(MaterialRequirementSource::contact(QStringLiteral("c2"), QStringLiteral("Z")));
    const auto project = fixtureProject(
        {.project = {.connectors = {withContacts(QStringLiteral("Y"), {contactWithId("c1"), contactWithId("c2"), std::nullopt}),
                                    withContacts(QStringLiteral("Z"), {contactWithId("c2")})},
                     .purchasedPartAssociations = {keep, drop, stray, otherConnector}}});

    // Installing never prunes: the assignment of the absent contact c9 stays.
    project->installContact(QStringLiteral("Y"), QStringLiteral("Y-3"), contactWithId("c3"));
    EXPECT_EQ(project->contactById(QStringLiteral("Y"), QStringLiteral("c3")), contactWithId("c3"));
    EXPECT_EQ(project->purchasedPartAssociations().size(), 4u);

    // This takes c2 and c3 out of the connector, but with pruning switched off their assignments
    // stay.
    project->updateProjectConnector(
        QStringLiteral("Y"), withContacts(QStringLiteral("Y"), {contactWithId("c1"), std::nullopt, std::nullopt}),
        {.pruneRemovedContactAssignments = false});
    EXPECT_EQ(project->purchasedPartAssociations().size(), 4u);

    // The same replacement again, now with pruning, which is the default. Contact c2 already went
    // in the previous call, so what counts is whether the contact exists in the replacement, not
    // what this call removes. That is also why the stray c9 goes.
    project->updateProjectConnector(QStringLiteral("Y"),
                                    withContacts(QStringLiteral("Y"), {contactWithId("c1"), std::nullopt, std::nullopt}));
    // The c2 assignment of Z survives: contact IDs are unique only within a connector, so pruning
    // has to look at the connector ID too.
    EXPECT_EQ(project->purchasedPartAssociations(),
              (std::vector<std::shared_ptr<PurchasedPartAssociation>>{keep, otherConnector}));
}

TEST(CableProjectConnectors, RemovingTakesOnlyItsOwnAssignments) {
    const Connector xa = withContacts(
        QStringLiteral("XA"), {contactWithId("c1")},
        {.backshell = ConnectorBackshell(10, {.id = QStringLiteral("bs")}),
         .boot = ConnectorBoot(10, {.id = QStringLiteral("boot")})});
    const Connector y = withContacts(QStringLiteral("Y"), {contactWithId("c1")});
    // Builds a source that is located by cable run and side. The factory is passed as a function
    // pointer, so one helper serves connectors, backshells and boots.
    const auto byEnd = [](const char* id, MaterialRequirementSource (*make)(const QString&, const ConnectorMaterialSourceOptions&), CableSide side) {
        return partAssociation(make(QString::fromUtf8(id),
                                {.cableRunId = QStringLiteral("R1"), .side = side}));
    };
    // Builds a source that is located by the project connector instead. Both forms can mean the
    // same part, so removal has to recognise both.
    const auto byProject = [](const char* id, MaterialRequirementSource (*make)(const QString&, const ConnectorMaterialSourceOptions&), const char* connectorId) {
        return partAssociation(make(QString::fromUtf8(id), {.projectConnectorId = QString::fromUtf8(connectorId)}));
    };
    // All of these belong to XA, some through its connector ID and some through side A of R1, the
    // end it is fitted to.
    const std::vector<std::shared_ptr<PurchasedPartAssociation>> gone = {
        byProject("XA", &MaterialRequirementSource::connector, "XA"),
        partAssociation(MaterialRequirementSource::contact(QStringLiteral("c1"), QStringLiteral("XA"))),
        byProject("bs", &MaterialRequirementSource::backshell, "XA"),
        byEnd("XA", &MaterialRequirementSource::connector, CableSide::a),
        byEnd("boot", &MaterialRequirementSource::boot, CableSide::a),
    };
    // Near misses that must stay: the same contact ID and backshell ID in Y, the same connector ID
    // on side B, and the run itself.
    const std::vector<std::shared_ptr<PurchasedPartAssociation>> kept = {
        partAssociation(MaterialRequirementSource::contact(QStringLiteral("c1"), QStringLiteral("Y"))),
        byEnd("XA", &MaterialRequirementSource::connector, CableSide::b),
        byProject("bs", &MaterialRequirementSource::backshell, "Y"),
        partAssociation(MaterialRequirementSource::cableRun(QStringLiteral("R1"))),
    };
    // The doomed associations come first and the others keep their order, so the remaining list
    // can be compared with kept directly.
    std::vector<std::shared_ptr<PurchasedPartAssociation>> all = gone;
    all.insert(all.end(), kept.begin(), kept.end());
    // Connector XA enters the project through the end of its run, while Y is handed over as a
    // project connector without an end.
    const auto run = fixtureRun({.connectorA = xa});
    const auto project = CableProject::fromCableRuns(
        {run}, {.connectors = {y}, .purchasedPartAssociations = all});

    // Removal must also clear the ID on the cable end. Otherwise the end would name a connector
    // that the project no longer has.
    project->removeProjectConnector(QStringLiteral("XA"));
    EXPECT_FALSE(run->sideA()->connectorId);
    EXPECT_FALSE(run->sideA()->connector());
    EXPECT_EQ(project->connectors(), std::vector<Connector>{y});
    EXPECT_EQ(project->purchasedPartAssociations(), kept);

    project->removeProjectConnector(QStringLiteral("XA"));  // unknown: nothing happens
    EXPECT_EQ(project->connectors(), std::vector<Connector>{y});
}

TEST(CableProjectConnectors, AssociatingWithACableEnd) {
    const auto project = fixtureProject({.connectorA = true});
    project->addProjectConnector(fixtureConnector(QStringLiteral("Y"), 1));

    EXPECT_TRUE(raisesArgumentError(
        [&] { project->associateConnectorWithCableEnd(QStringLiteral("R9"), QStringLiteral("Y"), CableSide::b); },
        QStringLiteral("cableRunId"), QStringLiteral("Unknown CableRun."), QStringLiteral("\"R9\"")));
    EXPECT_TRUE(raisesArgumentError(
        [&] { project->associateConnectorWithCableEnd(QStringLiteral("R1"), QStringLiteral("Z"), CableSide::b); },
        QStringLiteral("connectorId"), QStringLiteral("Unknown project connector."), QStringLiteral("\"Z\"")));
    // XA already sits on side A. It is not moved to side B implicitly; the call is refused and
    // side B stays empty.
    EXPECT_TRUE(raisesStateError(
        [&] { project->associateConnectorWithCableEnd(QStringLiteral("R1"), QStringLiteral("XA"), CableSide::b); },
        QStringLiteral("A project connector may be associated with one CableEnd.")));
    EXPECT_FALSE(project->sideB()->connectorId);

    // Naming the end where the connector already sits is accepted and changes nothing, so the rule
    // of one end per connector does not count that end itself.
    project->associateConnectorWithCableEnd(QStringLiteral("R1"), QStringLiteral("XA"), CableSide::a);
    EXPECT_EQ(project->sideA()->connectorId, QStringLiteral("XA"));

    // The connector named before stays in the project without a cable end.
    project->associateConnectorWithCableEnd(QStringLiteral("R1"), QStringLiteral("Y"), CableSide::a);
    EXPECT_EQ(project->sideA()->connectorId, QStringLiteral("Y"));
    EXPECT_TRUE(project->connectorById(QStringLiteral("XA")));
    // The earlier connector loses only its place on the cable. Assigning through the end's
    // connector property is different: there the old connector leaves the project.
    EXPECT_FALSE(project->cableEndAssociationForConnector(QStringLiteral("XA")));
}

TEST(CableProjectConnectors, ReassigningEndpoints) {
    const auto project = fixtureProject({.singleWireCount = 2});
    const auto s1 = singleEnd(QStringLiteral("S1"));
    project->addProjectConnector(fixtureConnector(QStringLiteral("O"), {s1, std::nullopt}));
    // S2 fills T-2, which makes that cavity the occupied target below, and T-1 is left free.
    project->addProjectConnector(fixtureConnector(QStringLiteral("T"), {std::nullopt, singleEnd(QStringLiteral("S2"))}));
    const auto before = project->connectors();

    EXPECT_TRUE(raisesArgumentError(
        [&] { project->reassignEndpointToConnectorCavity(QStringLiteral("Q"), QStringLiteral("T-1"), s1); },
        QStringLiteral("connectorId"), QStringLiteral("Unknown connector."), QStringLiteral("\"Q\"")));
    // The cavity O-1 exists, but in O. It is looked up only in the connector named by the call, so
    // it is unknown in T.
    EXPECT_TRUE(raisesArgumentError(
        [&] { project->reassignEndpointToConnectorCavity(QStringLiteral("T"), QStringLiteral("O-1"), s1); },
        QStringLiteral("cavityId"), QStringLiteral("Unknown cavity."), QStringLiteral("\"O-1\"")));
    EXPECT_TRUE(raisesArgumentError(
        [&] { project->reassignEndpointToConnectorCavity(QStringLiteral("T"), QStringLiteral("T-1"), singleEnd(QStringLiteral("S3"))); },
        QStringLiteral("endpoint"), QStringLiteral("SingleWire endpoint does not resolve.")));
    // The occupant S2 is not pushed out. The endpoint s1 also stays in O-1, since the comparison
    // with the earlier list below covers this call too.
    EXPECT_TRUE(raisesStateError(
        [&] { project->reassignEndpointToConnectorCavity(QStringLiteral("T"), QStringLiteral("T-2"), s1); },
        QStringLiteral("The connector cavity is already occupied.")));
    // The cavity that already holds it: nothing changes.
    project->reassignEndpointToConnectorCavity(QStringLiteral("O"), QStringLiteral("O-1"), s1);
    EXPECT_EQ(project->connectors(), before);

    // From O to T in one step; both keep their positions.
    project->reassignEndpointToConnectorCavity(QStringLiteral("T"), QStringLiteral("T-1"), s1);
    // The list is fetched anew after each change, because the one held here shows the state at the
    // time of the call.
    auto connectors = project->connectors();
    ASSERT_EQ(connectors.size(), 2u);
    EXPECT_EQ(connectors[0].id(), QStringLiteral("O"));
    EXPECT_FALSE(connectors[0].cavities()[0].endpoint());
    EXPECT_EQ(connectors[1].cavities()[0].endpoint(), s1);

    // Within T: out of the old cavity, into the new one.
    project->disconnectEndpoint(singleEnd(QStringLiteral("S2")));
    // Cavity T-2 was emptied just before; without that the call would be refused as above.
    project->reassignEndpointToConnectorCavity(QStringLiteral("T"), QStringLiteral("T-2"), s1);
    connectors = project->connectors();
    EXPECT_FALSE(connectors[1].cavities()[0].endpoint());
    EXPECT_EQ(connectors[1].cavities()[1].endpoint(), s1);

    project->disconnectEndpoint(s1);
    project->disconnectEndpoint(s1);  // held nowhere: nothing happens
    EXPECT_FALSE(project->cavityContainingEndpoint(s1));
}

TEST(CableProjectConnectors, InstallingContacts) {
    const auto project = fixtureProject(
        {.project = {.connectors = {withContacts(QStringLiteral("Y"), {contactWithId("c1"), std::nullopt})}}});
    EXPECT_TRUE(raisesArgumentError(
        [&] { project->installContact(QStringLiteral("Z"), QStringLiteral("Y-2"), contactWithId("c2")); },
        QStringLiteral("connectorId"), QStringLiteral("Unknown connector."), QStringLiteral("\"Z\"")));
    // Y has only the cavities Y-1 and Y-2.
    EXPECT_TRUE(raisesArgumentError(
        [&] { project->installContact(QStringLiteral("Y"), QStringLiteral("Y-3"), contactWithId("c2")); },
        QStringLiteral("cavityId"), QStringLiteral("Unknown cavity."), QStringLiteral("\"Y-3\"")));
    // An occupied cavity is refused even though the contact ID is new; a contact is not replaced
    // by installing another.
    EXPECT_TRUE(raisesStateError(
        [&] { project->installContact(QStringLiteral("Y"), QStringLiteral("Y-1"), contactWithId("c2")); },
        QStringLiteral("The connector cavity already contains a Contact.")));
    // The cavity Y-2 is free, so the refusal comes from the ID c1, which is already in Y-1.
    EXPECT_TRUE(raisesArgumentError(
        [&] { project->installContact(QStringLiteral("Y"), QStringLiteral("Y-2"), contactWithId("c1")); },
        QStringLiteral("contact.id"), QStringLiteral("Must be unique within the connector."),
        QStringLiteral("\"c1\"")));
    project->installContact(QStringLiteral("Y"), QStringLiteral("Y-2"), contactWithId("c2"));
    const auto cavity = project->connectorById(QStringLiteral("Y"))->cavities()[1];
    EXPECT_EQ(cavity.contact(), contactWithId("c2"));
    // Installing replaces the cavity's contact only; its designation stays the same.
    EXPECT_EQ(cavity.designation(), QStringLiteral("2"));
}

TEST(CableProjectConnectors, InstallingSeveralContactsAtOnce) {
    const auto project = fixtureProject(
        {.project = {.connectors = {withContacts(QStringLiteral("Y"), {contactWithId("c1"), std::nullopt, std::nullopt})}}});
    // Returns an action that the matchers can run later. The inner lambda copies the
    // installations, because the parameter is gone by the time the action runs.
    const auto install = [&](std::vector<ContactInstallation> installations) {
        return [&project, installations] { project->installContacts(QStringLiteral("Y"), installations); };
    };
    // Each contact is checked against those before it; a refusal changes nothing.
    EXPECT_TRUE(raisesStateError(install({{QStringLiteral("Y-2"), contactWithId("c2")}, {QStringLiteral("Y-2"), contactWithId("c3")}}),
                                 QStringLiteral("The connector cavity already contains a Contact.")));
    // Neither installation conflicts with the connector as it stands. Only the pair does, as the
    // first one has brought in c2 when the second is checked.
    EXPECT_TRUE(raisesArgumentError(
        install({{QStringLiteral("Y-2"), contactWithId("c2")}, {QStringLiteral("Y-3"), contactWithId("c2")}}),
        QStringLiteral("contact.id"), QStringLiteral("Must be unique within the connector."), QStringLiteral("\"c2\"")));
    EXPECT_TRUE(raisesArgumentError(install({{QStringLiteral("Y-2"), contactWithId("c2")}, {QStringLiteral("Y-9"), contactWithId("c3")}}),
                                    QStringLiteral("cavityId"), QStringLiteral("Unknown cavity."),
                                    QStringLiteral("\"Y-9\"")));
    // All three refused batches began with a valid installation of c2 into Y-2. None of it may
    // remain.
    EXPECT_FALSE(project->connectorById(QStringLiteral("Y"))->cavities()[1].contact());

    // The batch names Y-3 before Y-2; each contact goes to the cavity it names, whatever the
    // order.
    project->installContacts(QStringLiteral("Y"), {{QStringLiteral("Y-3"), contactWithId("c3")}, {QStringLiteral("Y-2"), contactWithId("c2")}});
    const auto cavities = project->connectorById(QStringLiteral("Y"))->cavities();
    EXPECT_EQ(cavities[0].contact(), contactWithId("c1"));
    EXPECT_EQ(cavities[1].contact(), contactWithId("c2"));
    EXPECT_EQ(cavities[2].contact(), contactWithId("c3"));
}

// installContact as its rules read, one contact at a time, through the
// connector lookups and updateProjectConnector: the reference for the
// installer, which checks against one shared index instead.
void installByRules(CableProject& project, const QString& connectorId, const ContactInstallation& installation) {
    // A copy that has to live until the end of the function: cavities refers into it and target
    // points into it.
    const std::optional<Connector> connector = project.connectorById(connectorId);
    // The order of the checks decides which error is raised when several rules are broken:
    // connector, cavity, occupied cavity, then contact ID. The installer is compared by the error
    // it raises, so it has to follow the same order.
    if (!connector) throw ArgumentError(QStringLiteral("connectorId"), QStringLiteral("Unknown connector."), connectorId);
    const auto& cavities = connector->cavities();
    const auto target = std::find_if(cavities.begin(), cavities.end(),
                                     [&](const ConnectorCavity& c) { return c.id() == installation.cavityId; });
    if (target == cavities.end())
        throw ArgumentError(QStringLiteral("cavityId"), QStringLiteral("Unknown cavity."), installation.cavityId);
    if (target->contact()) throw StateError(QStringLiteral("The connector cavity already contains a Contact."));
    // Looks through all cavities of this connector, not only the target. The same contact ID in
    // another connector is no conflict.
    if (std::any_of(cavities.begin(), cavities.end(),
                    [&](const ConnectorCavity& c) { return c.contact() && c.contact()->id() == installation.contact.id(); }))
        throw ArgumentError(QStringLiteral("contact.id"), QStringLiteral("Must be unique within the connector."),
                            installation.contact.id());
    std::vector<ConnectorCavity> updated;
    // The cavities are rebuilt in their order. The target is recognised by address, which works
    // because the loop runs by reference over the same vector that was searched. Its designation,
    // ID and endpoint are carried over and only the contact is new.
    for (const ConnectorCavity& cavity : cavities)
        updated.push_back(&cavity != &*target ? cavity
                                               : ConnectorCavity(cavity.designation(),
                                                                 {.id = cavity.id(),
                                                                  .endpoint = cavity.endpoint(),
                                                                  .contact = installation.contact}));
    // The update checks the endpoints of the connector as well, so an installation can still be
    // refused here when an endpoint no longer resolves. Pruning is off because installing must not
    // drop assignments.
    project.updateProjectConnector(connectorId, connector->copyWith({.cavities = std::move(updated)}),
                                   {.pruneRemovedContactAssignments = false});
}

// The kind, text and value of what an action raised; empty when nothing.
QString raised(const std::function<void()>& action) {
    // Only the two expected error types are turned into text. Anything else passes through and
    // fails the test.
    try {
        action();
    } catch (const ArgumentError& error) {
        return QStringLiteral("argument: ") + error.toString();
    } catch (const StateError& error) {
        return QStringLiteral("state: ") + error.toString();
    }
    return {};
}

// The installations for one connector, handed to the installer in a single call. The reference
// goes through them one by one.
struct InstallBatch {
    QString connectorId;
    std::vector<ContactInstallation> installations;
};

// A random project of four connectors over the cores of R1 and three single
// wires, some cavities holding contacts already, and random installations
// into known and unknown connectors and cavities with repeating contact IDs.
// Some projects lose a wire behind the project's back (as the main page's
// direct edits of the cable do before synchronising), so that an endpoint
// no longer resolves; some connectors are named twice.
struct InstallCase {
    std::unique_ptr<CableProject> project;
    std::vector<InstallBatch> batches;
};

// The generator is taken by value, so the caller's copy does not advance and a second call with it
// builds an equal case.
InstallCase randomInstallCase(std::mt19937 random) {
    // A number from 0 to count - 1; count must not be 0.
    const auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    // Holds each endpoint once. Endpoints are taken off the back as they are used, so no two
    // cavities start with the same one and the project accepts the connectors.
    std::vector<ConductorEndpointReference> pool;
    // Odd cores use side A and even ones side B, so w1 and w3 are on A and w2 is on B.
    for (int i = 1; i <= 6; ++i) pool.push_back(coreEnd(QStringLiteral("w%1").arg(i), i % 2 ? CableSide::a : CableSide::b));
    for (int i = 1; i <= 3; ++i) pool.push_back(singleEnd(QStringLiteral("S%1").arg(i), CableSide::b));
    std::shuffle(pool.begin(), pool.end(), random);

    std::vector<Connector> connectors;
    for (int k = 1; k <= 4; ++k) {
        const QString id = QStringLiteral("K%1").arg(k);
        std::vector<ConnectorCavity> cavities;
        const std::size_t count = 1 + pick(4);
        // The contact IDs already given out in this connector, so that the starting state keeps
        // them unique. Repeats across connectors are allowed.
        QSet<QString> used;
        for (std::size_t c = 1; c <= count; ++c) {
            std::optional<ConductorEndpointReference> endpoint;
            if (!pool.empty() && pick(2) == 0) {
                endpoint = pool.back();
                pool.pop_back();
            }
            std::optional<ConnectorContact> present;
            // Drawn from c1 to c8. The installations below draw from c1 to c12, so some meet an ID
            // that is present and others bring a new one.
            const QString contactId = QStringLiteral("c%1").arg(1 + pick(8));
            if (pick(6) == 0 && !used.contains(contactId)) {
                present = contactWithId(contactId.toUtf8().constData());
                used.insert(contactId);
            }
            cavities.emplace_back(QString::number(c), ConnectorCavityOptions{.id = id + u'-' + QString::number(c),
                                                                            .endpoint = endpoint,
                                                                            .contact = present});
        }
        connectors.emplace_back(id, ConnectorOptions{.id = id, .cavities = std::move(cavities)});
    }

    InstallCase result;
    const std::size_t batchCount = 1 + pick(2);
    for (std::size_t b = 0; b < batchCount; ++b) {
        // A number from 0 to 12. The value 12 stands for the unknown connector K9; the other
        // twelve fall evenly on the four connectors, so 5 gives 5 % 4 = 1 and thus K2. Two batches
        // may pick the same connector.
        const std::size_t k = pick(13);
        InstallBatch batch{.connectorId = k == 12 ? QStringLiteral("K9") : connectors[k % 4].id(), .installations = {}};
        const std::size_t cavityCount = k == 12 ? 1 : connectors[k % 4].cavities().size();
        const std::size_t installationCount = 1 + pick(2);
        for (std::size_t i = 0; i < installationCount; ++i) {
            // About one in twelve goes to cavity 9, which does not exist because a connector has
            // four cavities at most. The others go to an existing cavity, free or not.
            const std::size_t cavity = pick(12) == 0 ? 9 : 1 + pick(cavityCount);
            batch.installations.push_back(
                {.cavityId = batch.connectorId + u'-' + QString::number(cavity),
                 .contact = contactWithId(QStringLiteral("c%1").arg(1 + pick(12)).toUtf8().constData())});
        }
        result.batches.push_back(std::move(batch));
    }
    // The connectors are moved away here, so the batches, which read their IDs and cavity counts,
    // have to be drawn first.
    result.project = fixtureProject({.wireCount = 6, .singleWireCount = 3, .project = {.connectors = std::move(connectors)}});
    // This has to follow the construction, which needs w1 while connectors may still refer to it.
    // The loss matters only in cases where a cavity holds an endpoint of w1.
    if (pick(3) == 0)
        std::erase_if(result.project->cable()->wires, [](const auto& wire) { return wire->id() == QStringLiteral("w1"); });
    return result;
}

TEST(CableProjectConnectors, TheInstallerRaisesAndInstallsWhatTheRulesDo) {
    int installed = 0;
    QSet<QString> refusals;
    for (int round = 0; round < 400; ++round) {
        // Two equal projects with the same installations.
        const std::mt19937 random(static_cast<std::mt19937::result_type>(round));
        // Both calls copy the same generator state, so the two cases are equal but share no
        // project. Each side can then be changed on its own.
        InstallCase byRules = randomInstallCase(random);
        InstallCase byInstaller = randomInstallCase(random);
        SCOPED_TRACE(round);

        // Stops at the first refusal. Earlier installations have been written to this project by
        // then, so after a refusal it is no reference for the final state, only for the error.
        const QString expected = raised([&] {
            for (const InstallBatch& batch : byRules.batches)
                for (const ContactInstallation& installation : batch.installations)
                    installByRules(*byRules.project, batch.connectorId, installation);
        });
        // Taken before the installer exists, to prove later that a refused run left nothing
        // behind.
        const std::vector<Connector> before = byInstaller.project->connectors();
        const QString actual = raised([&] {
            // One installer serves all batches and the project is to change in commit. If install
            // raises, commit is not reached.
            ProjectContactInstaller installer(*byInstaller.project);
            for (const InstallBatch& batch : byInstaller.batches)
                if (!batch.installations.empty()) installer.install(batch.connectorId, batch.installations);
            installer.commit();
        });
        // Compares type, text and value of the error, or two empty strings when both sides
        // succeed. A different order of checks would show up here.
        EXPECT_EQ(actual, expected);
        if (expected.isEmpty()) {
            // On success the connectors must match completely, including the endpoints and
            // contacts that were there before.
            EXPECT_EQ(byInstaller.project->connectors(), byRules.project->connectors());
            ++installed;
        } else {
            EXPECT_EQ(byInstaller.project->connectors(), before) << "a refused install changes nothing";
            // Keeps the parts up to the third colon and cuts off whatever follows, so that
            // refusals differing only there count once.
            refusals.insert(expected.section(u':', 0, 2));
        }
    }
    // Both outcomes occur often enough to mean something, and every kind of
    // refusal that such a project can meet.
    EXPECT_GT(installed, 100);
    // Four refusals come from the checks in installByRules: unknown connector, unknown cavity,
    // occupied cavity and repeated contact ID. The fifth comes from updateProjectConnector, when
    // an endpoint no longer resolves.
    EXPECT_EQ(refusals.size(), 5) << refusals.values().join(u'\n').toStdString();
}

// --- The connector property of bound cable ends ---

TEST(CableProjectEndBinding, AssigningThroughTheEnd) {
    // The ends of a project are bound to it, so the calls on the end below change the project's
    // own list of connectors.
    const auto project = fixtureProject({.wireCount = 1, .connectorA = true});
    const auto end = project->sideA();
    EXPECT_EQ(end->connector(), project->connectorById(QStringLiteral("XA")));

    // The same ID: an update in place, legacy endpoints qualified.
    end->setConnector(fixtureConnector(QStringLiteral("XA"), {ConductorEndpointReference::legacy(QStringLiteral("w1"))}));
    EXPECT_EQ(project->connectors().size(), 1u);
    // The legacy reference named only w1. The end it was assigned through supplies what was
    // missing, run R1 and side A.
    EXPECT_EQ(project->connectorById(QStringLiteral("XA"))->cavities()[0].endpoint(), coreEnd(QStringLiteral("w1")));

    // Another ID: the old connector goes, the new one is fitted.
    end->setConnector(fixtureConnector(QStringLiteral("XN"), 2));
    EXPECT_EQ(end->connectorId, QStringLiteral("XN"));
    // XA is gone from the project and not just from the end, so the list holds XN alone.
    EXPECT_EQ(project->connectors(), std::vector<Connector>{fixtureConnector(QStringLiteral("XN"), 2)});

    // Clearing the property takes the connector out of the project as well.
    end->setConnector(std::nullopt);
    EXPECT_FALSE(end->connectorId);
    EXPECT_TRUE(project->connectors().empty());
    EXPECT_FALSE(end->connector());
}

// A refused replacement must not cost the user the connector that was there
// and its parts-list assignments.
TEST(CableProjectEndBinding, RefusedReplacementLeavesTheProjectAsItWas) {
    // The two assignments are tied to XA in different ways, one by connector ID and one by run and
    // side. A removal of XA that was carried out too early would lose both.
    const auto contactAssignment =
        partAssociation(MaterialRequirementSource::contact(QStringLiteral("c1"), QStringLiteral("XA")));
    const auto connectorAssignment = partAssociation(MaterialRequirementSource::connector(
        QStringLiteral("XA"), {.cableRunId = QStringLiteral("R1"), .side = CableSide::a}));
    const Connector xa = withContacts(QStringLiteral("XA"), {contactWithId("c1")});
    const auto project = CableProject::fromCableRuns(
        {fixtureRun({.connectorA = xa})},
        {.singleWires = {fixtureSingleWire(QStringLiteral("S1"))},
         .connectors = {fixtureConnector(QStringLiteral("Y"), {singleEnd(QStringLiteral("S1"))})},
         .purchasedPartAssociations = {contactAssignment, connectorAssignment}});
    // Assigning another ID removes the old connector and adds the new one. The new one therefore
    // has to be checked completely before XA is touched.
    const auto end = project->sideA();
    const auto connectorsBefore = project->connectors();
    // Compared below as shared pointers, so the original association objects have to be there, not
    // rebuilt ones.
    const auto associationsBefore = project->purchasedPartAssociations();

    // Its ID is taken by another project connector.
    EXPECT_TRUE(raisesArgumentError([&] { end->setConnector(fixtureConnector(QStringLiteral("Y"), 1)); },
                                    QStringLiteral("connector.id"),
                                    QStringLiteral("Must be unique within the project.")));
    EXPECT_EQ(project->connectors(), connectorsBefore);
    EXPECT_EQ(project->purchasedPartAssociations(), associationsBefore);
    // The end must still name XA. With the ID already changed or cleared, the connector would
    // remain in the project but be lost to the cable.
    EXPECT_EQ(end->connectorId, QStringLiteral("XA"));
    EXPECT_EQ(end->connector(), xa);

    // It holds an endpoint that another connector's cavity holds.
    EXPECT_TRUE(raisesArgumentError(
        [&] { end->setConnector(fixtureConnector(QStringLiteral("XN"), {singleEnd(QStringLiteral("S1"))})); },
        QStringLiteral("connector.cavities"), occupiedMessage));
    // The ID XN was free this time, so the refusal came only from the check of the endpoints. That
    // check, too, has to run before XA is removed.
    EXPECT_EQ(project->connectors(), connectorsBefore);
    EXPECT_EQ(project->purchasedPartAssociations(), associationsBefore);
    EXPECT_EQ(end->connectorId, QStringLiteral("XA"));
}

TEST(CableProjectEndBinding, EndsOutlivingTheirProject) {
    auto project = fixtureProject({.connectorA = true});
    // Shares ownership of the end, which therefore lives on when the project is destroyed.
    const auto end = project->sideA();
    ASSERT_TRUE(end->connector());
    // The end's binding leads to a project that is now gone. It has to notice this instead of
    // reaching into the destroyed object.
    project.reset();
    // Reading then gives no connector, while writing raises an error, even when the write would
    // only clear the connector. A silent write would suggest that something had been stored.
    EXPECT_FALSE(end->connector());
    EXPECT_TRUE(raisesStateError(
        [&] { end->setConnector(std::nullopt); },
        QStringLiteral("The project that this CableEnd belonged to no longer exists.")));
}

}  // namespace
}  // namespace veltrion
