/*
 * Checks the edits that change a project's members: cable runs, single wires, connectors, drawing
 * notes and purchased part assignments, together with the lookups by ID. Each test builds a
 * project from shared fixtures, applies edits and reads the state back through the project, so
 * both what an edit takes along and what it leaves alone are checked. Some tests empty a cable
 * end's wireEnds by hand first; whether the list is filled again tells if synchronisation ran.
 * Refused edits are checked by kind of error and message, except in the lookup test, where any
 * exception will do.
 */
#include "models/cable_project.h"

#include "models/project_fixtures.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace testing_support;

// Removing a run and removing a single wire refuse with this same text, since either may be the
// last member left.
const QString lastMember = QStringLiteral("Cannot remove the last physical project member.");

using Associations = std::vector<std::shared_ptr<PurchasedPartAssociation>>;

// Returns a shared pointer because the expected lists compare by pointer: the same object must
// still be in the project after an edit, and an equal copy would not match.
std::shared_ptr<PurchasedPartAssociation> productAssociation(const MaterialRequirementSource& source,
                                                      const char* product = "P") {
    // The fingerprint is the same for each source, so it cannot be what decides which associations
    // survive an edit.
    return std::make_shared<PurchasedPartAssociation>(
        source, PurchasedPartAssignment({.productName = QString::fromUtf8(product)}),
        MaterialRequirementFingerprint(1, QStringLiteral("part"), {}));
}

// Joins the side A end of the first core to the side B end of the second. No splice ID is given,
// as the tests here only count the splices.
ElectricalSplice splice(const char* first, const char* second) {
    return ElectricalSplice({SpliceConnection(CableSide::a, QString::fromUtf8(first)),
                             SpliceConnection(CableSide::a, QString::fromUtf8(second))},
                            QStringLiteral("SP"));
}

// Each note names R1, so it fits a project whose primary run is R1 and raises an issue in a
// project without runs.
DrawingNote note(const char* id, const char* text = "text") {
    return DrawingNote(QStringLiteral("R1"),
                       {.id = QString::fromUtf8(id), .text = QString::fromUtf8(text)});
}

// The only run may go when a single wire remains as a physical member. Whatever refers to the run
// goes with it: splices, cavity endpoints and terminal assignments.
TEST(CableProjectEdits, RemovingTheOnlyRunLeavesASingleWireProject) {
    const auto onEnd = productAssociation(MaterialRequirementSource::connector(
        QStringLiteral("XA"), {.cableRunId = QStringLiteral("R1"), .side = CableSide::a}));
    // XA sits on side A of R1. A source that names side B therefore matches no connector of the
    // project and is dropped, while the side A one above is kept.
    const auto offEnd = productAssociation(MaterialRequirementSource::connector(
        QStringLiteral("XA"), {.cableRunId = QStringLiteral("R1"), .side = CableSide::b}));
    const auto terminal = productAssociation(MaterialRequirementSource::cableWireTerminal(
        QStringLiteral("R1"), QStringLiteral("w1"), CableSide::a));
    const auto single = productAssociation(MaterialRequirementSource::singleWire(QStringLiteral("S1")));
    const auto project = fixtureProject(
        {.connectorA = true,
         .singleWireCount = 1,
         .project = {.electricalSplices = {splice("w1", "w2")},
                     .purchasedPartAssociations = {onEnd, offEnd, terminal, single}}});
    // XA-1 gets a core end of the run and XA-2 an end of the single wire, so the same connector
    // has one endpoint to lose and one to keep.
    project->reassignEndpointToConnectorCavity(QStringLiteral("XA"), QStringLiteral("XA-1"),
                                               coreEnd(QStringLiteral("w1")));
    project->reassignEndpointToConnectorCavity(QStringLiteral("XA"), QStringLiteral("XA-2"),
                                               singleEnd(QStringLiteral("S1")));
    // Held here so that the run can still be read after the project has dropped it.
    const auto run = project->primaryCableRun();
    // Serves as a marker: a synchronisation would fill the list again. With no run left to become
    // primary, it has to stay empty.
    run->sideA()->wireEnds.clear();

    project->removeCableRun(QStringLiteral("R1"));
    EXPECT_TRUE(project->cableRuns().empty());
    EXPECT_TRUE(project->electricalSplices.empty());
    EXPECT_TRUE(run->sideA()->wireEnds.empty());  // no synchronisation ran
    // The connector stays, without the run's endpoints and with its own assignment.
    const Connector xa = *project->connectorById(QStringLiteral("XA"));
    EXPECT_FALSE(xa.cavities()[0].endpoint());
    EXPECT_EQ(xa.cavities()[1].endpoint(), singleEnd(QStringLiteral("S1")));
    // The survivors keep their order. The terminal assignment goes because its core belongs to R1.
    EXPECT_EQ(project->purchasedPartAssociations(), (Associations{onEnd, single}));
    // The removed run's ends stay bound to this project.
    EXPECT_EQ(run->sideA()->connector(), xa);
    // With no runs left, primaryCableRun() throws instead of returning null, so a caller has to
    // look at cableRuns() first.
    EXPECT_TRUE(raisesStateError([&] { project->primaryCableRun(); },
                                 QStringLiteral("CableProject contains no CableRun.")));
}

// A project keeps at least one run or single wire. An unknown ID is ignored even when only one
// member is left, so the ID has to be looked up before the last-member rule is applied: R9 must
// not raise the error that R1 does.
TEST(CableProjectEdits, LastPhysicalMemberCannotBeRemoved) {
    const auto runOnly = fixtureProject();
    EXPECT_TRUE(raisesStateError([&] { runOnly->removeCableRun(QStringLiteral("R1")); }, lastMember));
    EXPECT_EQ(runOnly->cableRuns().size(), 1u);
    runOnly->removeCableRun(QStringLiteral("R9"));

    const auto wireOnly = fixtureProject({.withRun = false, .singleWireCount = 1});
    EXPECT_TRUE(raisesStateError([&] { wireOnly->removeSingleWire(QStringLiteral("S1")); }, lastMember));
    EXPECT_EQ(wireOnly->singleWires().size(), 1u);
    wireOnly->removeSingleWire(QStringLiteral("S9"));
}

// The first run is the primary one, and its position decides what a removal does. Splices belong
// to the primary run and go with it; the run that moves up is then synchronised. Removing a run
// further back does neither.
TEST(CableProjectEdits, RemovingRunsBehindAndAtThePrimaryPosition) {
    const auto primary = fixtureRun();
    // The three wires give the count expected at the end, one side A wire end for each wire.
    const auto second = fixtureRun({.id = QStringLiteral("R2"), .wireIds = fixtureWireIds(3)});
    const auto third = fixtureRun({.id = QStringLiteral("R3")});
    const auto project = CableProject::fromCableRuns(
        {primary, second, third}, {.electricalSplices = {splice("w1", "w2")}});
    // Emptied so that the two removals below can be told apart: the first must leave it empty, the
    // second must fill it.
    second->sideA()->wireEnds.clear();

    project->removeCableRun(QStringLiteral("R3"));
    EXPECT_EQ(project->electricalSplices.size(), 1u);
    EXPECT_TRUE(second->sideA()->wireEnds.empty());

    // R2 moves from index 1 to index 0 and becomes primary, so its side A goes from 0 wire ends
    // back to 3.
    project->removeCableRun(QStringLiteral("R1"));
    EXPECT_EQ(project->primaryCableRun(), second);
    EXPECT_TRUE(project->electricalSplices.empty());
    EXPECT_EQ(second->sideA()->wireEnds.size(), 3u);
}

// Where a run lands decides how much is done to it. In a project without runs it becomes primary,
// and its wire ends are rebuilt and bound; behind a primary run it is only adopted.
TEST(CableProjectEdits, AddingRuns) {
    const auto project = fixtureProject({.withRun = false, .singleWireCount = 1});
    const auto first = fixtureRun({.wireIds = fixtureWireIds(3)});
    // Adding the run as the first one must bring this list from 0 back to 3 entries.
    first->sideB()->wireEnds.clear();
    project->addCableRun(first);
    EXPECT_EQ(project->primaryCableRun(), first);
    EXPECT_EQ(first->sideB()->wireEnds.size(), 3u);
    EXPECT_TRUE(first->sideB()->isConnectorBound());

    // The fixture run has the ID R1 by default and so collides with the run added above. The value
    // in the error is the ID with its quotation marks.
    EXPECT_TRUE(raisesArgumentError([&] { project->addCableRun(fixtureRun()); },
                                    QStringLiteral("run.id"), QStringLiteral("Must be unique"),
                                    QStringLiteral("\"R1\"")));

    // Behind the primary run: adopted and bound, not synchronised.
    const auto behind = fixtureRun({.id = QStringLiteral("R2"),
                                    .connectorA = fixtureConnector(
                                        QStringLiteral("X2"),
                                        {ConductorEndpointReference::legacy(QStringLiteral("w2"))})});
    behind->sideA()->wireEnds.clear();
    project->addCableRun(behind);
    EXPECT_TRUE(behind->sideA()->wireEnds.empty());
    // The legacy reference named only w2. Adoption completes it with the side and the run that
    // carried the connector, here side A of R2.
    EXPECT_EQ(project->connectorById(QStringLiteral("X2"))->cavities()[0].endpoint(),
              coreEnd(QStringLiteral("w2"), CableSide::a, QStringLiteral("R2")));
    EXPECT_EQ(behind->sideA()->connector(), project->connectorById(QStringLiteral("X2")));
}

// A refused run must leave the project as it was and keep the connectors it
// carries: rolling back only the project would destroy them.
TEST(CableProjectEdits, RefusedRunChangesNothing) {
    const auto project = fixtureProject({.connectorA = true});
    // A copy from before both refusals; each of them is compared with it.
    const auto connectorsBefore = project->connectors();

    // Uses the ID XA, which the project already holds for its own connector.
    const Connector conflicting = fixtureConnector(QStringLiteral("XA"), 5);
    const auto clash = fixtureRun({.id = QStringLiteral("R2"), .connectorA = conflicting});
    EXPECT_TRUE(raisesArgumentError([&] { project->addCableRun(clash); },
                                    QStringLiteral("CableEnd.connector"),
                                    QStringLiteral("Conflicts with an existing project connector ID."),
                                    QStringLiteral("\"XA\"")));
    EXPECT_EQ(project->cableRuns().size(), 1u);
    EXPECT_EQ(project->connectors(), connectorsBefore);
    EXPECT_EQ(clash->sideA()->carriedConnector(), conflicting);
    EXPECT_EQ(clash->sideA()->connectorId, QStringLiteral("XA"));

    // Side A is adopted, side B then fails the graph check: both roll back.
    const Connector good = fixtureConnector(QStringLiteral("Y"), 1);
    // The cavity refers to core w7 of R2, which the run does not have, so the endpoint cannot
    // resolve once the run is in the project.
    const Connector unresolved =
        fixtureConnector(QStringLiteral("Z"), {coreEnd(QStringLiteral("w7"), CableSide::b, QStringLiteral("R2"))});
    const auto failing =
        fixtureRun({.id = QStringLiteral("R2"), .connectorA = good, .connectorB = unresolved});
    EXPECT_TRUE(raisesArgumentError([&] { project->addCableRun(failing); },
                                    QStringLiteral("endpoint"),
                                    QStringLiteral("CableRun/core endpoint does not resolve.")));
    EXPECT_EQ(project->connectors(), connectorsBefore);
    EXPECT_EQ(project->cableRuns().size(), 1u);
    EXPECT_EQ(failing->sideA()->carriedConnector(), good);
    EXPECT_EQ(failing->sideB()->carriedConnector(), unresolved);
    EXPECT_EQ(failing->sideB()->connectorId, QStringLiteral("Z"));
    // An end either carries its connector itself or is bound to the project's one. After the
    // rollback it must carry it again, or the run could not be offered a second time.
    EXPECT_FALSE(failing->sideA()->isConnectorBound());

    // Once mended, the same run is accepted.
    failing->sideB()->setConnector(std::nullopt);
    // The retry brings in Y, which side A got back from the rollback, so the project ends with XA
    // and Y.
    project->addCableRun(failing);
    EXPECT_EQ(project->connectors().size(), 2u);
}

// IDs are unique among the single wires, and an update swaps the object at its place without
// changing the ID.
TEST(CableProjectEdits, SingleWires) {
    const auto project = fixtureProject({.singleWireCount = 2});
    EXPECT_TRUE(raisesArgumentError([&] { project->addSingleWire(fixtureSingleWire(QStringLiteral("S1"))); },
                                    QStringLiteral("wire.id"), QStringLiteral("Must be unique"),
                                    QStringLiteral("\"S1\"")));

    const auto replacement = fixtureSingleWire(QStringLiteral("S2"));
    project->updateSingleWire(QStringLiteral("S2"), replacement);
    EXPECT_EQ(project->singleWires()[1], replacement);
    // S8 differs from S9, yet nothing is raised: an unknown ID ends the update before the rule
    // about keeping the identity is applied.
    project->updateSingleWire(QStringLiteral("S9"), fixtureSingleWire(QStringLiteral("S8")));
    EXPECT_EQ(project->singleWires().size(), 2u);
    // S1 is known, so the identity rule applies here. The error quotes the offered ID S2, not the
    // requested one.
    EXPECT_TRUE(raisesArgumentError(
        [&] { project->updateSingleWire(QStringLiteral("S1"), replacement); },
        QStringLiteral("replacement.id"), QStringLiteral("Must preserve identity"), QStringLiteral("\"S2\"")));

    project->addSingleWire(fixtureSingleWire(QStringLiteral("S3")));
    EXPECT_EQ(project->singleWires().back()->id(), QStringLiteral("S3"));
}

// Only assignments whose source is the wire itself or one of its terminals go with it.
TEST(CableProjectEdits, RemovingASingleWireTakesItsEndpointsAndAssignments) {
    const auto wire = productAssociation(MaterialRequirementSource::singleWire(QStringLiteral("S1")));
    const auto terminal = productAssociation(
        MaterialRequirementSource::singleWireTerminal(QStringLiteral("S1"), CableSide::b));
    const auto other = productAssociation(MaterialRequirementSource::singleWire(QStringLiteral("S2")));
    // This source belongs to run R1 and merely has S1 in its wire position. Matching by wire ID
    // alone would remove it by mistake.
    const auto byRun = productAssociation(MaterialRequirementSource::heatShrink(
        QStringLiteral("R1"), QStringLiteral("S1"), CableSide::a));
    const auto project = fixtureProject(
        {.singleWireCount = 2,
         .project = {.connectors = {fixtureConnector(
                         QStringLiteral("X"), {singleEnd(QStringLiteral("S1")), singleEnd(QStringLiteral("S2"))})},
                     .purchasedPartAssociations = {wire, terminal, other, byRun}}});

    project->removeSingleWire(QStringLiteral("S1"));
    EXPECT_FALSE(project->findSingleWire(QStringLiteral("S1")));
    const Connector x = *project->connectorById(QStringLiteral("X"));
    // The cavity is emptied but not taken out, so S2 stays at index 1.
    EXPECT_FALSE(x.cavities()[0].endpoint());
    EXPECT_EQ(x.cavities()[1].endpoint(), singleEnd(QStringLiteral("S2")));
    EXPECT_EQ(project->purchasedPartAssociations(), (Associations{other, byRun}));
}

// Notes are kept sorted by ID, and an ID may occur more than once.
TEST(CableProjectEdits, DrawingNotes) {
    const auto project = fixtureProject();
    project->addDrawingNote(note("n3"));
    project->addDrawingNote(note("N2"));
    project->addDrawingNote(note("n1"));
    // The second n3 neither replaces the first nor raises an error; it is placed behind it. Adding
    // n3, N2, n1, n3 thus gives N2, n1, n3, n3.
    project->addDrawingNote(note("n3", "again"));
    std::vector<QString> ids;
    for (const DrawingNote& stored : project->drawingNotes()) ids.push_back(stored.id());
    // Code units: upper-case letters come before lower-case ones.
    EXPECT_EQ(ids, (std::vector<QString>{QStringLiteral("N2"), QStringLiteral("n1"),
                                         QStringLiteral("n3"), QStringLiteral("n3")}));

    // An unknown ID is an error here, unlike in updateSingleWire, which ignores it.
    EXPECT_TRUE(raisesArgumentError([&] { project->updateDrawingNote(QStringLiteral("n9"), note("n9")); },
                                    QStringLiteral("id"), QStringLiteral("Unknown note."),
                                    QStringLiteral("\"n9\"")));
    EXPECT_TRUE(raisesArgumentError([&] { project->updateDrawingNote(QStringLiteral("n1"), note("n2")); },
                                    QStringLiteral("replacement"),
                                    QStringLiteral("Replacement must preserve the note ID."),
                                    QStringLiteral("\"n2\"")));
    // Of the two notes with this ID only the first changes: index 2 gets the new text and index 3
    // keeps "again".
    project->updateDrawingNote(QStringLiteral("n3"), note("n3", "changed"));
    EXPECT_EQ(project->drawingNotes()[2].text(), QStringLiteral("changed"));
    EXPECT_EQ(project->drawingNotes()[3].text(), QStringLiteral("again"));

    // Removal takes both notes called n3, unlike the update above, so four notes become two. The
    // unknown n9 is ignored.
    project->removeDrawingNote(QStringLiteral("n3"));
    project->removeDrawingNote(QStringLiteral("n9"));
    EXPECT_EQ(project->drawingNotes().size(), 2u);
    EXPECT_TRUE(project->drawingNoteValidation().isValid());
}

// A missing run does not stop a note from being added; it shows only in the validation. There is
// then no primary run to match R1, and no finite cable length.
TEST(CableProjectEdits, DrawingNotesWithoutACableRun) {
    const auto project = fixtureProject({.withRun = false, .singleWireCount = 1});
    project->addDrawingNote(note("n1"));
    const auto issues = project->drawingNoteValidation().issues();
    EXPECT_TRUE(issues.contains(DrawingNoteValidationIssue::cableRunIsNotPrimary));
    EXPECT_TRUE(issues.contains(DrawingNoteValidationIssue::rawCableLengthNotFinite));
}

// There is at most one association for each source. Storing again replaces it, and storing a blank
// assignment deletes it.
TEST(CableProjectEdits, StoringPurchasedPartAssignments) {
    const auto project = fixtureProject({.singleWireCount = 2});
    const auto first = MaterialRequirementSource::singleWire(QStringLiteral("S1"));
    const auto second = MaterialRequirementSource::singleWire(QStringLiteral("S2"));
    const MaterialRequirementFingerprint fingerprint(1, QStringLiteral("wire"), {1.5});
    const PurchasedPartAssignment assignment({.productName = QStringLiteral("A")});
    project->storePurchasedPartAssignment(first, assignment, fingerprint);
    project->storePurchasedPartAssignment(second, assignment, fingerprint);
    // A supplier without a product name is enough to count as an assignment. The entry for S1 is
    // replaced at index 0, before S2, and not added at the end.
    project->storePurchasedPartAssignment(
        first, PurchasedPartAssignment({.supplier = QStringLiteral("B")}), fingerprint);

    auto stored = project->purchasedPartAssociations();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]->source(), first);
    EXPECT_EQ(stored[0]->assignment().supplier(), QStringLiteral("B"));
    EXPECT_EQ(stored[0]->assignedFingerprint(), fingerprint);
    EXPECT_EQ(project->purchasedPartAssociationFor(second), stored[1]);

    // A name made of spaces counts as blank, so this call removes the association of S1 and leaves
    // S2 alone.
    project->storePurchasedPartAssignment(first, PurchasedPartAssignment({.productName = QStringLiteral("  ")}),
                                          fingerprint);
    stored = project->purchasedPartAssociations();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->source(), second);
}

// The lookups by ID follow every change of the member lists: each answer
// matches a search of the project's own views, the first member of an ID.
TEST(CableProjectEdits, LookupsByIdFollowEveryChangeOfTheMemberLists) {
    const auto project = fixtureProject({.connectorA = true, .singleWireCount = 2});
    // Compares each lookup with a plain search from the front of the list. The IDs include some
    // that are not there yet or no longer there, for which nullopt or a null pointer is expected.
    const auto expectLookupsMatchTheLists = [&](const char* step) {
        SCOPED_TRACE(step);
        for (const QString& id : {QStringLiteral("XA"), QStringLiteral("Y"), QStringLiteral("Z")}) {
            const auto connectors = project->connectors();
            const auto found = std::find_if(connectors.begin(), connectors.end(),
                                            [&](const Connector& c) { return c.id() == id; });
            EXPECT_EQ(project->connectorById(id), found == connectors.end() ? std::nullopt : std::optional(*found));
        }
        for (const QString& id : {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}) {
            const auto wires = project->singleWires();
            const auto found = std::find_if(wires.begin(), wires.end(), [&](const auto& w) { return w->id() == id; });
            EXPECT_EQ(project->findSingleWire(id), found == wires.end() ? nullptr : *found);
        }
        for (const QString& id : {QStringLiteral("R1"), QStringLiteral("R2")}) {
            const auto runs = project->cableRuns();
            const auto found = std::find_if(runs.begin(), runs.end(), [&](const auto& r) { return r->id() == id; });
            EXPECT_EQ(project->findCableRun(id), found == runs.end() ? nullptr : *found);
        }
    };
    expectLookupsMatchTheLists("built");
    project->addProjectConnector(fixtureConnector(QStringLiteral("Y"), 1));
    project->addProjectConnector(fixtureConnector(QStringLiteral("Z"), 1));
    expectLookupsMatchTheLists("connectors added");
    // Y stands before Z, so Z moves forward by one place. A lookup that kept its old position
    // would now miss it.
    project->removeProjectConnector(QStringLiteral("Y"));
    expectLookupsMatchTheLists("a connector removed before another");
    // The project already has a connector Z, and the end refuses this one. The lookups must also
    // follow the list on its way back to the earlier state.
    EXPECT_ANY_THROW(project->sideA()->setConnector(fixtureConnector(QStringLiteral("Z"), 1)));
    expectLookupsMatchTheLists("a refused cable-end connector put back");
    // Removing S1 moves S2 from index 1 to index 0, and S3 is then added behind it.
    project->removeSingleWire(QStringLiteral("S1"));
    project->addSingleWire(fixtureSingleWire(QStringLiteral("S3")));
    expectLookupsMatchTheLists("single wires removed and added");
    project->addCableRun(fixtureRun({.id = QStringLiteral("R2")}));
    expectLookupsMatchTheLists("a run added");
    // The refused run brings its own connector called Z; the lookup must still return the one the
    // project had.
    EXPECT_ANY_THROW(project->addCableRun(fixtureRun({.id = QStringLiteral("R3"),
                                                      .connectorA = fixtureConnector(QStringLiteral("Z"), 3)})));
    expectLookupsMatchTheLists("a refused run");
    // R2 moves to index 0, and the lookup of R1 must give a null pointer.
    project->removeCableRun(QStringLiteral("R1"));
    expectLookupsMatchTheLists("the first run removed");
}

}  // namespace
}  // namespace veltrion
