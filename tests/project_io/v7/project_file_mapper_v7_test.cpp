/*
 * Exercises the mapper between format-7 files and CableProject, first its own layer alone and then
 * the whole chain of formats. collectExtensions turns custom fields into entries keyed by an
 * association's position, and restoreExtensions puts them back by that position, so the
 * associations must already be in the project in the same order. toFile checks the electrical
 * splices before the lower layers write their data; fromFile rebuilds the project through the
 * layers. Round trips compare the project's data and the encoded text, and refusals compare the
 * error's path and message.
 */
#include "project_io/v7/project_file_mapper_v7.h"

#include "models/purchased_part_association.h"
#include "models/cable_project.h"
#include "models/project_fixtures.h"
#include "project_io/project_file_error_matchers.h"
#include "project_io/layered_project_fixtures.h"
#include "project_io/project_json.h"
#include "project_io/project_json_test_support.h"
#include "project_io/project_manifest_fixtures.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::fixtureProject;
using testing_support::layeredProject;
using testing_support::projectManifestFixture;
using testing_support::raisesProjectFileError;
using testing_support::saveAndReopen;


ProjectExtensionsV7 extensionsV7(const QString& text) {
    return ProjectExtensionsV7::fromJson(parseProjectJson(text), QStringLiteral("$.project.extensions"));
}

// Gives an equal fingerprint on each call, so a test can compare an association's fingerprint with
// a new one.
MaterialRequirementFingerprint fingerprint() {
    return MaterialRequirementFingerprint(1, QStringLiteral("cableRun"), {FingerprintValue(QStringLiteral("W200"))});
}

// Fills every text of the assignment and varies just the product name and the custom fields. With
// no text left empty, a restore that loses one while it replaces the fields shows up in the
// comparison.
std::shared_ptr<PurchasedPartAssociation> associationV7(MaterialRequirementSource source, const QString& product,
                                                      std::vector<CustomPartField> fields = {}) {
    return std::make_shared<PurchasedPartAssociation>(
        std::move(source),
        PurchasedPartAssignment({.productName = product,
                                 .manufacturer = QStringLiteral("Maker"),
                                 .manufacturerPartNumber = QStringLiteral("M-1"),
                                 .supplier = QStringLiteral("Shop"),
                                 .supplierPartNumber = QStringLiteral("S-1"),
                                 .internalPartNumber = QStringLiteral("I-1"),
                                 .customFields = std::move(fields)}),
        fingerprint());
}

// Run "R1", single wires S1 and S2, three associations: the run, S1, S2.
std::unique_ptr<CableProject> projectV7(std::vector<CustomPartField> secondFields = {}) {
    // secondFields goes to the association of S1, at position 1. It has neighbours on both sides,
    // so an index that is off by one, or that skips associations without fields, hits a wrong one.
    return fixtureProject(
        {.singleWireCount = 2,
         .project = {.purchasedPartAssociations = {
                         associationV7(MaterialRequirementSource::cableRun(QStringLiteral("R1")), QStringLiteral("Cable")),
                         associationV7(MaterialRequirementSource::singleWire(QStringLiteral("S1")), QStringLiteral("Wire"),
                                     std::move(secondFields)),
                         associationV7(MaterialRequirementSource::singleWire(QStringLiteral("S2")), QStringLiteral("Wire 2")),
                     }}});
}

std::vector<CustomPartField> twoFields() {
    return {CustomPartField(QStringLiteral("Colour code"), QStringLiteral("RD")),
            CustomPartField(QStringLiteral("Note"), QString())};
}

// ---- The layer's own data ----

TEST(ProjectFileMapperV7ExtensionsTest, indexesEntriesByPositionAmongAllAssociations) {
    // The cable run at position 0 has no custom fields and gets no entry, yet it is counted: S1 is
    // written as index 1. Counting just the associations with fields would give 0.
    const ProjectExtensionsV7 written = ProjectFileMapperV7::collectExtensions(*projectV7(twoFields()));
    EXPECT_EQ(written.toJson(), parseProjectJson(uR"({"assignmentCustomFields": [{"assignmentIndex": 1, "fields": [
        {"name": "Colour code", "value": "RD"}, {"name": "Note", "value": ""}]}]})"));
    EXPECT_EQ(ProjectFileMapperV7::collectExtensions(*projectV7()).toJson(), ordered_json::object());
}

TEST(ProjectFileMapperV7ExtensionsTest, restoresFieldsOnTheIndexedAssociationKeepingItsPlaceAndTexts) {
    // Starts with another field on S1, which must be gone afterwards: restoring replaces the list
    // and does not add to it.
    auto p = projectV7({CustomPartField(QStringLiteral("Old"), QStringLiteral("dropped"))});
    ProjectFileMapperV7::restoreExtensions(*p, ProjectFileMapperV7::collectExtensions(*projectV7(twoFields())));

    const auto associations = p->purchasedPartAssociations();
    ASSERT_EQ(associations.size(), 3u);
    EXPECT_TRUE(associations[0]->assignment().customFields().empty());
    EXPECT_EQ(associations[1]->source(), MaterialRequirementSource::singleWire(QStringLiteral("S1")));
    // The whole assignment is compared, since the six texts beside the custom fields must survive
    // the change.
    EXPECT_EQ(associations[1]->assignment(),
              PurchasedPartAssignment({.productName = QStringLiteral("Wire"),
                                       .manufacturer = QStringLiteral("Maker"),
                                       .manufacturerPartNumber = QStringLiteral("M-1"),
                                       .supplier = QStringLiteral("Shop"),
                                       .supplierPartNumber = QStringLiteral("S-1"),
                                       .internalPartNumber = QStringLiteral("I-1"),
                                       .customFields = twoFields()}));
    EXPECT_EQ(associations[1]->assignedFingerprint(), fingerprint());
    EXPECT_TRUE(associations[2]->assignment().customFields().empty());
}

TEST(ProjectFileMapperV7ExtensionsTest, refusesEntriesThatDoNotFitTheAssociations) {
    const QString prefix = QStringLiteral("V7 Custom Field data is invalid: ");
    const auto entry = [](int index, const char* fields) {
        return QStringLiteral(R"({"assignmentIndex": %1, "fields": [%2]})").arg(index).arg(QString::fromUtf8(fields));
    };
    const char* field = R"({"name": "A", "value": "1"})";
    struct Case {
        const char* name;
        QString extensions;
        QString message;
    };
    // The project has three associations, so 0 to 2 are valid and 3 is the first index past the
    // end. Index 0 is valid too, but may be used by one entry at most. Batch and BATCH count as
    // the same name, so a list may not hold both.
    const std::vector<Case> cases{
        {"the same index twice",
         QStringLiteral(R"({"assignmentCustomFields": [%1, %2]})").arg(entry(0, field), entry(0, field)),
         prefix + QStringLiteral("Invalid argument (assignmentCustomFields): Duplicate assignment index.: 0")},
        {"an index equal to the number of associations",
         QStringLiteral(R"({"assignmentCustomFields": [%1]})").arg(entry(3, field)),
         prefix + QStringLiteral("Invalid argument (assignmentCustomFields): Does not resolve to a purchased-part "
                                 "assignment.: 3")},
        {"names that differ in letter case only",
         QStringLiteral(R"({"assignmentCustomFields": [%1]})")
             .arg(entry(2, R"({"name": "Batch", "value": "1"}, {"name": "BATCH", "value": "2"})")),
         QString()},
    };
    for (const Case& c : cases) {
        auto p = projectV7();
        // Stands before the try block: these entries are well-formed by themselves, and an error
        // raised on reading them must not count as the refusal under test.
        const ProjectExtensionsV7 stored = extensionsV7(c.extensions);
        try {
            ProjectFileMapperV7::restoreExtensions(*p, stored);
            ADD_FAILURE() << c.name << ": nothing raised";
        } catch (const ProjectFileException& error) {
            EXPECT_EQ(error.kind(), invalid) << c.name;
            EXPECT_EQ(error.path(), QStringLiteral("$.project.extensions.assignmentCustomFields")) << c.name;
            // The error carries no value; an offending index stands in the message alone.
            EXPECT_TRUE(error.value().is_null()) << c.name;
            // An empty message in the table means that just the prefix is compared.
            if (c.message.isEmpty())
                EXPECT_TRUE(error.message().startsWith(prefix)) << c.name << ": " << error.what();
            else
                EXPECT_EQ(error.message(), c.message) << c.name;
        }
    }
}

// ---- Splices that the reader would refuse ----

TEST(ProjectFileMapperV7SpliceCheckTest, acceptsSoundSplicesAndNamesEveryProblemOfOthers) {
    auto p = fixtureProject({.wireCount = 3});
    const auto connection = [](const char* wire, CableSide side) { return SpliceConnection(side, QString::fromUtf8(wire)); };
    p->addElectricalSplice(ElectricalSplice({connection("w1", CableSide::a), connection("w2", CableSide::a)},
                                            QStringLiteral("SP1"), {.id = QStringLiteral("sp1")}));
    EXPECT_NO_THROW(ProjectFileMapperV7::checkElectricalSplices(*p));

    // Breaks three rules at once: side A of w2 is already used by SP1, the run has no wire w9, and
    // sp1 is taken as an ID.
    p->addElectricalSplice(ElectricalSplice({connection("w2", CableSide::a), connection("w9", CableSide::b)},
                                            QStringLiteral("SP2"), {.id = QStringLiteral("sp1")}));
    // Joins both sides of w3. Side A and side B are different connections, so neither counts as
    // used twice, and the blank ID is the one problem here.
    p->addElectricalSplice(ElectricalSplice({connection("w3", CableSide::a), connection("w3", CableSide::b)},
                                            QStringLiteral("SP3"), {.id = QStringLiteral(" ")}));
    // All four problems come in one error, grouped by kind and in a fixed order, and the quotes
    // keep a blank ID visible. The last argument is the null value expected in the error.
    EXPECT_TRUE(raisesProjectFileError(
        [&] { ProjectFileMapperV7::checkElectricalSplices(*p); }, invalid,
        QStringLiteral("$.project.base.base.base.electricalSplices"),
        QStringLiteral("Project contains invalid electrical-splice data: connections used more than once "
                       "{SpliceConnection(w2, CableSide.a)}; connections to wires that are not in the primary cable "
                       "run {SpliceConnection(w9, CableSide.b)}; blank splice IDs {\" \"}; repeated splice IDs "
                       "{\"sp1\"}."),
        ordered_json()));
}

// ---- The whole chain ----

TEST(ProjectFileMapperV7Test, readsTheSampleThroughEveryLayerAndWritesItAgain) {
    const ProjectFileBundleV7 stored = testing_support::formatSevenSample();
    const auto p = ProjectFileMapperV7::fromFile(stored);

    const auto associations = p->purchasedPartAssociations();
    ASSERT_EQ(associations.size(), 2u);
    // The sample's custom fields belong to the second of two associations, so the first must come
    // back without any.
    EXPECT_TRUE(associations[0]->assignment().customFields().empty());
    EXPECT_EQ(associations[1]->assignment().customFields(),
              (std::vector<CustomPartField>{CustomPartField(QStringLiteral("Jacket material"), QStringLiteral("PVC")),
                                            CustomPartField(QStringLiteral("Drum length"), QStringLiteral("500 m"))}));
    EXPECT_EQ(associations[1]->assignment().internalPartNumber(), QStringLiteral("KB-0007"));
    EXPECT_EQ(p->drawingNotes().size(), 1u);
    EXPECT_EQ(p->cableRuns()[0]->jacketWindows().size(), 2u);
    // The two stored reviews, and the legacy shield reviews of wire_1 and
    // wire_2, whose legacy shield lengths differ from the default.
    EXPECT_EQ(p->engineeringReviews().size(), 4u);

    const ProjectFileBundleV7 written = ProjectFileMapperV7::toFile(*p);
    EXPECT_EQ(written.assets(), stored.assets());
    ordered_json manifest = parseProjectJson(written.file().encode());
    ordered_json expected = parseProjectJson(projectManifestFixture(QStringLiteral("format7_full_project.json")));
    // A reference into manifest, so the assignment further down changes the tree that is compared
    // at the end. The two base steps lead from format 7 through format 6 to the format-5
    // extensions, which hold the reviews.
    ordered_json& writtenReviews = manifest["project"]["base"]["base"]["extensions"]["engineeringReviews"];
    const ordered_json& storedReviews = expected["project"]["base"]["base"]["extensions"]["engineeringReviews"];
    ASSERT_EQ(writtenReviews.size(), 4u);
    // The reviews added on reading stand between the two stored ones: positions 0 and 3 are the
    // stored reviews, and 1 and 2 are the additions.
    EXPECT_EQ(writtenReviews[0], storedReviews[0]);
    EXPECT_EQ(writtenReviews[3], storedReviews[1]);
    EXPECT_EQ(writtenReviews[1]["code"], "LEGACY_INDIVIDUAL_SHIELD_AMBIGUOUS");
    // The added reviews are the expected difference; putting the stored two back lets the rest of
    // the manifest be compared as a whole.
    writtenReviews = storedReviews;
    // A cable-run source names its run as owner too.
    expected["project"]["base"]["base"]["base"]["purchasedPartAssociations"][1]["source"]["cableRunId"] = "cableRun_1";
    EXPECT_EQ(manifest, expected);

    // Reopened, the project writes the same text again.
    const auto reopened =
        ProjectFileMapperV7::fromFile(ProjectFileBundleV7(ProjectFileV7::decode(written.file().encode()), written.assets()));
    // The two added reviews are now stored ones. Were they added again on this second reading, the
    // texts would differ.
    EXPECT_EQ(ProjectFileMapperV7::toFile(*reopened).file().encode(), written.file().encode());
}

TEST(ProjectFileMapperV7Test, aRealisticProjectComesBackWithEveryLayersData) {
    const auto project = layeredProject();
    const auto trip = saveAndReopen(*project);
    const CableProject& read = *trip.reopened;

    EXPECT_EQ(read.engineeringReviews(), project->engineeringReviews());
    EXPECT_EQ(read.drawingNotes(), project->drawingNotes());
    EXPECT_EQ(read.electricalSplices, project->electricalSplices);
    EXPECT_EQ(read.connectors(), project->connectors());
    EXPECT_EQ(read.companyIdentity, project->companyIdentity);
    ASSERT_EQ(read.cableRuns().size(), 2u);
    for (std::size_t r = 0; r < 2; ++r) {
        const auto expected = project->cableRuns()[r];
        const auto actual = read.cableRuns()[r];
        EXPECT_EQ(actual->jacketWindows(), expected->jacketWindows());
        for (std::size_t w = 0; w < expected->cable()->wires.size(); ++w) {
            EXPECT_EQ(actual->cable()->wires[w]->individualShield, expected->cable()->wires[w]->individualShield);
            // Pairs each side that was read with the same side of the original, so both ends of a
            // wire go through the same two checks.
            for (const auto& [a, b] : {std::pair(actual->sideA(), expected->sideA()), std::pair(actual->sideB(), expected->sideB())}) {
                EXPECT_EQ(a->wireEnds[w]->stripLengthMm, b->wireEnds[w]->stripLengthMm);
                EXPECT_EQ(a->wireEnds[w]->tinningLengthMm, b->wireEnds[w]->tinningLengthMm);
            }
        }
    }
    // Single wires are not among the cable runs of the loop above, so a tinning length on S2 is
    // checked by itself.
    EXPECT_EQ(read.findSingleWire(QStringLiteral("S2"))->sideB()->tinningLengthMm, 3.0);
    const auto expectedAssociations = project->purchasedPartAssociations();
    const auto actualAssociations = read.purchasedPartAssociations();
    ASSERT_EQ(actualAssociations.size(), expectedAssociations.size());
    for (std::size_t i = 0; i < expectedAssociations.size(); ++i) {
        EXPECT_EQ(actualAssociations[i]->source(), expectedAssociations[i]->source());
        EXPECT_EQ(actualAssociations[i]->assignment(), expectedAssociations[i]->assignment());
        EXPECT_EQ(actualAssociations[i]->assignedFingerprint(), expectedAssociations[i]->assignedFingerprint());
    }

    // Only format 7 is written, without writer version, and the reopened
    // project writes the same bytes.
    const ordered_json manifest = parseProjectJson(trip.manifest);
    EXPECT_EQ(manifest["formatVersion"], 7);
    EXPECT_FALSE(manifest.contains("writerVersion"));
    // An entry's place in the list and the index in it differ: entries 0 and 1 belong to the
    // associations at positions 1 and 3.
    EXPECT_EQ(manifest["project"]["extensions"]["assignmentCustomFields"][0]["assignmentIndex"], 1);
    EXPECT_EQ(manifest["project"]["extensions"]["assignmentCustomFields"][1]["assignmentIndex"], 3);
    EXPECT_EQ(ProjectFileMapperV7::toFile(read).file().encode(), trip.manifest);
    EXPECT_EQ(trip.written.assets().keys(), std::vector<QString>{QStringLiteral("assets/company-logo.png")});
}

TEST(ProjectFileMapperV7Test, customFieldFailuresOfAFileCarryTheirPathWhateverItsWriterVersion) {
    ordered_json manifest = parseProjectJson(projectManifestFixture(QStringLiteral("format7_full_project.json")));
    // An arbitrary writer version must neither stop the reading nor change the error.
    manifest["writerVersion"] = "9.9.9";
    // The sample has two associations, at positions 0 and 1, so 2 is one past the end. As a
    // nonnegative integer it still passes the reader, and the mapper refuses it once it looks for
    // the association.
    manifest["project"]["extensions"]["assignmentCustomFields"][0]["assignmentIndex"] = 2;
    EXPECT_TRUE(raisesProjectFileError(
        [&] {
            ProjectFileMapperV7::fromFile(
                ProjectFileBundleV7(ProjectFileV7::fromJson(manifest), testing_support::pngSampleAssets()));
        },
        invalid, QStringLiteral("$.project.extensions.assignmentCustomFields"),
        QStringLiteral("V7 Custom Field data is invalid: Invalid argument (assignmentCustomFields): Does not resolve "
                       "to a purchased-part assignment.: 2")));
}

TEST(ProjectFileMapperV7Test, aProjectWithInvalidSplicesIsRefusedBeforeTheLowerLayersRun) {
    auto p = layeredProject();
    // Side B of w1 is already joined by a splice in the layered project, so this one uses it a
    // second time; side A of w3 is still free.
    p->addElectricalSplice(ElectricalSplice(
        {SpliceConnection(CableSide::b, QStringLiteral("w1")), SpliceConnection(CableSide::a, QStringLiteral("w3"))},
        QStringLiteral("SP2")));
    // Invalid notes would be refused too, further down the chain.
    p->addDrawingNote(DrawingNote(QStringLiteral("R2"), {.id = QStringLiteral("n9"), .text = QStringLiteral("x")}));
    // Two faults are present and the splice error must win, which holds just as long as toFile
    // checks the splices before it calls the lower layers.
    EXPECT_TRUE(raisesProjectFileError(
        [&] { ProjectFileMapperV7::toFile(*p); }, invalid, QStringLiteral("$.project.base.base.base.electricalSplices"),
        QStringLiteral("Project contains invalid electrical-splice data: connections used more than once "
                       "{SpliceConnection(w1, CableSide.b)}.")));
}

}  // namespace
}  // namespace veltrion
