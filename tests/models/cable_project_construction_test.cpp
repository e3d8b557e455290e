/*
 * Builds cable projects from runs, single wires, connectors and splices, and checks what
 * construction accepts, rewrites or refuses. The successful cases read back both the project and
 * the run passed in, because construction also changes the run's ends: it refills wire ends, takes
 * over connectors and binds each end. The refused cases go through raisesArgumentError, which is
 * given the expected argument name, message and, where one applies, the offending value. Each test
 * makes its own runs and projects, so the tests can run in any order.
 */
#include "models/cable_project.h"

#include "models/project_fixtures.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veltrion {
namespace {

using namespace testing_support;

// Expected text for the accessors that need a primary run; the single-wire test passes it to
// raisesStateError for five of them.
const QString noRun = QStringLiteral("CableProject contains no CableRun.");

TEST(CableProjectConstruction, DefaultsAndBoundSynchronisedEnds) {
    const auto run = fixtureRun({.wireIds = fixtureWireIds(3)});
    // This has to come before fromCableRuns: with the list emptied, the three wire ends counted at
    // the end of the test can only have been made during construction.
    run->sideA()->wireEnds.clear();  // synchronisation gives one wire end per wire again
    const auto project = CableProject::fromCableRuns({run});

    EXPECT_EQ(project->generalNotes, QString());
    EXPECT_EQ(project->manufacturingNotes, QString());
    EXPECT_EQ(project->testSpecification, QString());
    EXPECT_EQ(project->documentMetadata.documentType, QStringLiteral("Cable Assembly Drawing"));
    EXPECT_EQ(project->documentMetadata.title, QString());
    EXPECT_EQ(project->companyIdentity.companyName(), QString());
    EXPECT_FALSE(project->companyIdentity.logo());
    EXPECT_EQ(project->professionalSheetFormat(), ProfessionalSheetFormat::a3Landscape);
    EXPECT_FALSE(project->showTitleBlock);
    EXPECT_EQ(project->titleBlockSize, TitleBlockSize::medium);
    EXPECT_EQ(project->drawingPresentation, DrawingPresentationSettings{});
    EXPECT_TRUE(project->singleWires().empty());
    EXPECT_TRUE(project->connectors().empty());
    EXPECT_TRUE(project->electricalSplices.empty());
    EXPECT_TRUE(project->drawingNotes().empty());
    EXPECT_TRUE(project->engineeringReviews().empty());
    EXPECT_TRUE(project->purchasedPartAssociations().empty());

    // These comparisons are by pointer, so the project must hold the caller's own run rather than
    // a copy. A change made through either handle is therefore visible through the other.
    EXPECT_EQ(project->primaryCableRun(), run);
    EXPECT_EQ(project->primaryCableRunOrNull(), run);
    EXPECT_EQ(project->cable(), run->cable());
    EXPECT_EQ(project->sideA(), run->sideA());
    EXPECT_EQ(project->endFor(CableSide::b), run->sideB());
    // Both ends are bound although the project has no connectors at all. Being bound means the end
    // is tied to a project that can look connectors up, not that a connector is attached.
    EXPECT_TRUE(run->sideA()->isConnectorBound());
    EXPECT_TRUE(run->sideB()->isConnectorBound());
    EXPECT_EQ(run->sideA()->wireEnds.size(), 3u);
}

// The notes, sheet format and title block values all differ from the defaults checked in the
// previous test, so an option lost on its way into the project shows up as a mismatch.
TEST(CableProjectConstruction, StoresTheGivenValues) {
    const auto project = fixtureProject(
        {.singleWireCount = 2,
         .project = {.generalNotes = QStringLiteral("g"),
                     .manufacturingNotes = QStringLiteral("m"),
                     .testSpecification = QStringLiteral("t"),
                     .documentMetadata = {.title = QStringLiteral("Title")},
                     .companyIdentity = CompanyIdentity(QStringLiteral("ACME")),
                     .professionalSheetFormat = ProfessionalSheetFormat::a4Portrait,
                     .showTitleBlock = true,
                     .titleBlockSize = TitleBlockSize::large,
                     .drawingPresentation = {.wireLabelMode = WireLabelMode::letters}}});
    EXPECT_EQ(project->generalNotes, QStringLiteral("g"));
    EXPECT_EQ(project->manufacturingNotes, QStringLiteral("m"));
    EXPECT_EQ(project->testSpecification, QStringLiteral("t"));
    EXPECT_EQ(project->documentMetadata.title, QStringLiteral("Title"));
    EXPECT_EQ(project->companyIdentity.companyName(), QStringLiteral("ACME"));
    EXPECT_EQ(project->professionalSheetFormat(), ProfessionalSheetFormat::a4Portrait);
    EXPECT_TRUE(project->showTitleBlock);
    EXPECT_EQ(project->titleBlockSize, TitleBlockSize::large);
    EXPECT_EQ(project->drawingPresentation.wireLabelMode, WireLabelMode::letters);
    // ASSERT rather than EXPECT, because the next line reads index 1 and would run past the end of
    // a shorter list. The fixture numbers its wires from S1, so index 1 holds S2.
    ASSERT_EQ(project->singleWires().size(), 2u);
    EXPECT_EQ(project->singleWires()[1]->id(), QStringLiteral("S2"));
}

// One single wire is enough for a valid project, so code that handles any project must allow for
// the absence of a run.
TEST(CableProjectConstruction, SingleWireProjectHasNoPrimaryRun) {
    const auto project = fixtureProject(
        {.withRun = false,
         .singleWireCount = 1,
         .project = {.electricalSplices = {ElectricalSplice(
                         {SpliceConnection(CableSide::a, QStringLiteral("w1")),
                          SpliceConnection(CableSide::a, QStringLiteral("w2"))},
                         QStringLiteral("SP1"))}}});

    // The OrNull form is the one to call when a run may be absent; the accessors below raise a
    // state error instead of returning null.
    EXPECT_EQ(project->primaryCableRunOrNull(), nullptr);
    EXPECT_TRUE(raisesStateError([&] { project->primaryCableRun(); }, noRun));
    EXPECT_TRUE(raisesStateError([&] { project->cable(); }, noRun));
    EXPECT_TRUE(raisesStateError([&] { project->sideA(); }, noRun));
    EXPECT_TRUE(raisesStateError([&] { project->sideB(); }, noRun));
    EXPECT_TRUE(raisesStateError([&] { project->endFor(CableSide::a); }, noRun));
    // Construction synchronised: without a run the splices go.
    EXPECT_TRUE(project->electricalSplices.empty());

    // Resolving a termination takes a side but does not raise here, unlike endFor with the same
    // side. Without a run there is no connector on side a, and that is reported as a result, even
    // for a free destination.
    const ShieldTermination free(ShieldTarget::overall(), ShieldContactMethod::cutBack,
                                 ShieldTerminationDestination::free());
    EXPECT_EQ(project->shieldTerminationResolution(CableSide::a, free),
              ShieldTerminationResolution::missingConnector);
    EXPECT_TRUE(project->drawingNoteValidation().isValid());
}

// Each case drops the fault reported by the case before it and, until the last, keeps a later one
// in place, so the error shows which check runs first. The order is: nothing physical, run IDs,
// single-wire IDs, splice endpoints, connector IDs. Reordering the checks in construction changes
// which error callers see.
TEST(CableProjectConstruction, FailuresInCheckOrder) {
    // This splice and the next share the connection (a, w2) but have the different IDs SP1 and
    // SP2. Each can be built alone; the conflict arises only when both are in one project.
    const ElectricalSplice splice({SpliceConnection(CableSide::a, QStringLiteral("w1")),
                                   SpliceConnection(CableSide::a, QStringLiteral("w2"))},
                                  QStringLiteral("SP"), {.id = QStringLiteral("SP1")});
    const ElectricalSplice overlapping({SpliceConnection(CableSide::a, QStringLiteral("w2")),
                                        SpliceConnection(CableSide::b, QStringLiteral("w2"))},
                                       QStringLiteral("SP"), {.id = QStringLiteral("SP2")});

    // Nothing physical, even with connectors and splices given.
    EXPECT_TRUE(raisesArgumentError(
        [&] {
            CableProject::fromCableRuns(
                {}, {.connectors = {fixtureConnector(QStringLiteral("X"), 1)},
                     .electricalSplices = {splice}});
        },
        std::nullopt, QStringLiteral("A project must contain at least one CableRun or SingleWire.")));

    // Repeated run IDs are reported before repeated single wires and splices.
    EXPECT_TRUE(raisesArgumentError(
        [&] {
            // The two fixtureRun calls give separate objects with the same default ID, so
            // uniqueness is judged by ID and not by pointer. The reported value lists every run ID
            // in order, repeats included: [R1, R1].
            CableProject::fromCableRuns(
                {fixtureRun(), fixtureRun()},
                {.singleWires = {fixtureSingleWire(QStringLiteral("S")),
                                 fixtureSingleWire(QStringLiteral("S"))},
                 .electricalSplices = {splice, overlapping}});
        },
        QStringLiteral("cableRuns"), QStringLiteral("CableRun IDs must be unique within a project."),
        QStringLiteral("[R1, R1]")));

    EXPECT_TRUE(raisesArgumentError(
        [&] {
            CableProject::fromCableRuns(
                {fixtureRun()}, {.singleWires = {fixtureSingleWire(QStringLiteral("S")),
                                                 fixtureSingleWire(QStringLiteral("S"))},
                                 .electricalSplices = {splice, overlapping}});
        },
        QStringLiteral("singleWires"),
        QStringLiteral("SingleWire IDs must be unique within a project."), QStringLiteral("[S, S]")));

    EXPECT_TRUE(raisesArgumentError(
        [&] {
            // The reported value names the splices that were given, SP1 and SP2, not the endpoint
            // they share.
            CableProject::fromCableRuns(
                {fixtureRun()},
                {.connectors = {fixtureConnector(QStringLiteral("X"), 1),
                                fixtureConnector(QStringLiteral("X"), 1)},
                 .electricalSplices = {splice, overlapping}});
        },
        QStringLiteral("electricalSplices"),
        QStringLiteral("An endpoint may participate in at most one electrical splice."),
        QStringLiteral("[SP1, SP2]")));

    EXPECT_TRUE(raisesArgumentError(
        [&] {
            CableProject::fromCableRuns({fixtureRun()},
                                        {.connectors = {fixtureConnector(QStringLiteral("X"), 1),
                                                        fixtureConnector(QStringLiteral("X"), 1)}});
        },
        QStringLiteral("connectors"), QStringLiteral("Connector IDs must be unique within a project."),
        QStringLiteral("[X, X]")));
}

TEST(CableProjectConstruction, ConnectorGraphFailures) {
    auto run = fixtureRun();
    // No connectors are given, so any ID set here is a dangling reference. An end without a
    // connector is fine, as the defaults test shows; an end naming an unknown one is refused.
    run->sideA()->connectorId = QStringLiteral("missing");
    EXPECT_TRUE(raisesArgumentError([&] { CableProject::fromCableRuns({run}); },
                                    QStringLiteral("CableEnd.connectorId"),
                                    QStringLiteral("Must resolve to a project connector."),
                                    QStringLiteral("\"missing\"")));

    // A cavity naming a wire that the run's cable lacks.
    EXPECT_TRUE(raisesArgumentError(
        [&] {
            // No cable end refers to X, yet its cavities are checked all the same. A connector
            // cannot be added with an endpoint that is meant to become resolvable later.
            CableProject::fromCableRuns(
                {fixtureRun()},
                {.connectors = {fixtureConnector(QStringLiteral("X"), {coreEnd(QStringLiteral("w9"))})}});
        },
        QStringLiteral("endpoint"), QStringLiteral("CableRun/core endpoint does not resolve.")));

    // One endpoint in two connectors.
    EXPECT_TRUE(raisesArgumentError(
        [&] {
            // The connectors have different IDs, X and Y, so the uniqueness check passes and the
            // rule about sharing an endpoint is the one reached.
            CableProject::fromCableRuns(
                {fixtureRun()},
                {.connectors = {fixtureConnector(QStringLiteral("X"), {coreEnd(QStringLiteral("w1"))}),
                                fixtureConnector(QStringLiteral("Y"), {coreEnd(QStringLiteral("w1"))})}});
        },
        QStringLiteral("connector.cavities"),
        QStringLiteral("An endpoint may occupy at most one connector cavity per project.")));
}

// Both ends carry an equal connector X. Adoption merges equal connectors with the same ID into
// one, which leaves sides A and B both pointing at that single X, and a connector may serve only
// one end.
TEST(CableProjectConstruction, EqualCarriedConnectorsBecomeOneAndThenFailTheGraph) {
    const Connector shared = fixtureConnector(QStringLiteral("X"), 2);
    const auto run = fixtureRun({.connectorA = shared, .connectorB = shared});
    EXPECT_TRUE(raisesArgumentError(
        [&] { CableProject::fromCableRuns({run}); }, QStringLiteral("CableEnd.connectorId"),
        QStringLiteral("A connector may be associated with at most one CableEnd."),
        QStringLiteral("\"X\"")));
    // The refused project leaves the run's ends as they were given.
    EXPECT_EQ(run->sideA()->carriedConnector(), shared);
    EXPECT_EQ(run->sideB()->carriedConnector(), shared);
    EXPECT_EQ(run->sideA()->connectorId, QStringLiteral("X"));
    // Binding is held back as well, so a run from a refused project is not left tied to it.
    EXPECT_FALSE(run->sideA()->isConnectorBound());
}

// A legacy endpoint names only a wire. When the project adopts a carried connector, it completes
// such endpoints with the run and the side of the carrying end: w1 in XA becomes w1 on side a, and
// w1 in XB becomes w1 on side b. Without the side, the two would claim the same endpoint.
TEST(CableProjectConstruction, AdoptionQualifiesLegacyEndpoints) {
    // Already qualified for side b although its connector sits on side A. It must come through
    // unchanged, which shows that adoption rewrites legacy endpoints only.
    const ConductorEndpointReference qualified = coreEnd(QStringLiteral("w2"), CableSide::b);
    const Connector carriedA = fixtureConnector(
        QStringLiteral("XA"), {ConductorEndpointReference::legacy(QStringLiteral("w1")), qualified});
    const Connector carriedB = fixtureConnector(
        QStringLiteral("XB"), {ConductorEndpointReference::legacy(QStringLiteral("w1")), std::nullopt});
    const auto run = fixtureRun({.connectorA = carriedA, .connectorB = carriedB});
    const auto project = CableProject::fromCableRuns({run});

    const auto connectors = project->connectors();
    ASSERT_EQ(connectors.size(), 2u);
    EXPECT_EQ(connectors[0].id(), QStringLiteral("XA"));
    EXPECT_EQ(connectors[0].cavities()[0].endpoint(), coreEnd(QStringLiteral("w1"), CableSide::a));
    // Replacing a cavity's endpoint keeps the cavity's ID.
    EXPECT_EQ(connectors[0].cavities()[0].id(), QStringLiteral("XA-1"));
    EXPECT_EQ(connectors[0].cavities()[1].endpoint(), qualified);
    EXPECT_EQ(connectors[1].cavities()[0].endpoint(), coreEnd(QStringLiteral("w1"), CableSide::b));

    EXPECT_EQ(run->sideA()->connectorId, QStringLiteral("XA"));
    // After adoption the end keeps just the connector ID and no longer carries a connector. Its
    // connector() then returns the project's version, with the completed endpoints, not the one
    // originally handed in.
    EXPECT_FALSE(run->sideA()->carriedConnector());
    EXPECT_EQ(run->sideA()->connector(), connectors[0]);
    EXPECT_EQ(project->connectorForCableEnd(*run->sideB()), connectors[1]);
}

TEST(CableProjectConstruction, CarriedConnectorConflictingWithAProjectConnector) {
    const Connector given = fixtureConnector(QStringLiteral("X"), 1);
    // Same ID as the given connector but built with 2 instead of 1, so the two are unequal and
    // neither can stand in for the other.
    const auto run = fixtureRun({.connectorA = fixtureConnector(QStringLiteral("X"), 2)});
    EXPECT_TRUE(raisesArgumentError(
        [&] { CableProject::fromCableRuns({run}, {.connectors = {given}}); },
        QStringLiteral("CableEnd.connector"),
        QStringLiteral("Conflicts with an existing project connector ID."), QStringLiteral("\"X\"")));

    // Equal to the given one: adopted without a second copy.
    const auto equalRun = fixtureRun({.id = QStringLiteral("R2"), .connectorA = given});
    // Only side A carries X here, so the merged connector serves a single end and the graph check
    // passes, unlike the case where both ends carry it.
    const auto project = CableProject::fromCableRuns({equalRun}, {.connectors = {given}});
    EXPECT_EQ(project->connectors(), std::vector<Connector>{given});
    EXPECT_EQ(equalRun->sideA()->connectorId, QStringLiteral("X"));
}

// A later association with the same source replaces the earlier one in its place. For first (R1),
// middle (S1), last (R1), the result is last at index 0 and middle at index 1.
TEST(CableProjectConstruction, RepeatedAssociationKeysKeepTheFirstPosition) {
    const auto source = MaterialRequirementSource::cableRun(QStringLiteral("R1"));
    const auto other = MaterialRequirementSource::singleWire(QStringLiteral("S1"));
    // All three associations share this fingerprint, yet middle survives beside last, so the
    // source alone decides what counts as a repeat.
    const auto fingerprint = MaterialRequirementFingerprint(1, QStringLiteral("cable"), {});
    const auto first = std::make_shared<PurchasedPartAssociation>(
        source, PurchasedPartAssignment({.productName = QStringLiteral("first")}), fingerprint);
    const auto middle = std::make_shared<PurchasedPartAssociation>(
        other, PurchasedPartAssignment({.productName = QStringLiteral("middle")}), fingerprint);
    const auto last = std::make_shared<PurchasedPartAssociation>(
        source, PurchasedPartAssignment({.productName = QStringLiteral("last")}), fingerprint);

    const auto project = fixtureProject(
        {.singleWireCount = 1, .project = {.purchasedPartAssociations = {first, middle, last}}});
    const auto associations = project->purchasedPartAssociations();
    ASSERT_EQ(associations.size(), 2u);
    EXPECT_EQ(associations[0], last);
    EXPECT_EQ(associations[1], middle);
    EXPECT_EQ(project->purchasedPartAssociationFor(source), last);
    // An unknown source gives null rather than an error.
    EXPECT_EQ(project->purchasedPartAssociationFor(
                  MaterialRequirementSource::cableRun(QStringLiteral("R9"))),
              nullptr);
}

TEST(CableProjectConstruction, ViewsAreCopies) {
    const auto project = fixtureProject({.connectorA = true});
    const auto connectors = project->connectors();
    const auto runs = project->cableRuns();
    // The lists above were taken before this call and do not follow the project: the old one still
    // has 1 connector, a fresh call gives 2. Callers must fetch the list again after a change.
    project->addProjectConnector(fixtureConnector(QStringLiteral("Y"), 1));
    EXPECT_EQ(connectors.size(), 1u);
    EXPECT_EQ(project->connectors().size(), 2u);
    EXPECT_EQ(runs.size(), 1u);
}

TEST(CableProjectConstruction, MemberQueries) {
    const auto project = fixtureProject({.singleWireCount = 1});
    const auto run = project->primaryCableRun();
    EXPECT_EQ(project->findCableRun(QStringLiteral("R1")), run);
    EXPECT_EQ(project->findCableRun(QStringLiteral("R2")), nullptr);
    EXPECT_EQ(project->findCableCore(QStringLiteral("R1"), QStringLiteral("w2")),
              run->cable()->wires[1]);
    // Both parts of the key have to match: here the run is unknown, on the next line the wire is.
    // Either way the result is null.
    EXPECT_EQ(project->findCableCore(QStringLiteral("R2"), QStringLiteral("w2")), nullptr);
    EXPECT_EQ(project->findCableCore(QStringLiteral("R1"), QStringLiteral("w3")), nullptr);
    const auto single = project->findSingleWire(QStringLiteral("S1"));
    // Stops the test early, since a null here would let the comparison with the resolved endpoint
    // below pass as null against null.
    ASSERT_NE(single, nullptr);

    // The side plays no part; a single-wire endpoint needs member = conductor.
    EXPECT_EQ(project->resolveSingleWireEndpoint(singleEnd(QStringLiteral("S1"), CableSide::b)),
              single);
    // The member still names S1, which exists, but the conductor now says S2, so the endpoint
    // contradicts itself and resolves to nothing.
    ConductorEndpointReference mismatched = singleEnd(QStringLiteral("S1"));
    mismatched.conductorId = QStringLiteral("S2");
    EXPECT_EQ(project->resolveSingleWireEndpoint(mismatched), nullptr);
    // Each resolver accepts its own kind of endpoint only; S1 exists, but not as a cable core.
    EXPECT_EQ(project->resolveCableCoreEndpoint(singleEnd(QStringLiteral("S1"))), nullptr);
    EXPECT_EQ(project->resolveCableCoreEndpoint(coreEnd(QStringLiteral("w1"), CableSide::b)),
              run->cable()->wires[0]);

    // This resolver takes both kinds and returns a variant, so the caller has to pick the right
    // alternative: std::get throws if the other one is held. The ASSERT comes first because an
    // empty result must not be dereferenced.
    const auto asWire = project->resolveConductorEndpoint(coreEnd(QStringLiteral("w1")));
    ASSERT_TRUE(asWire);
    EXPECT_EQ(std::get<std::shared_ptr<Wire>>(*asWire), run->cable()->wires[0]);
    const auto asSingle = project->resolveConductorEndpoint(singleEnd(QStringLiteral("S1")));
    ASSERT_TRUE(asSingle);
    EXPECT_EQ(std::get<std::shared_ptr<SingleWire>>(*asSingle), single);
    // Wire w1 exists in the only run, but a legacy endpoint does not say which run it belongs to,
    // and no guess is made. Such endpoints become resolvable once adoption has qualified them.
    EXPECT_FALSE(project->resolveConductorEndpoint(ConductorEndpointReference::legacy(QStringLiteral("w1"))));
}

}  // namespace
}  // namespace veltrion
