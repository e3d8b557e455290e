/*
 * Checks how projects stored in formats 1 and 2, whose connectors sit inside the cable ends, turn
 * into a project that holds connectors of its own. The first group of tests sends a whole document
 * through the mapper, so the document check takes part as well as the migration. The second group
 * drives LegacyConnectorMigration directly, one cable end at a time. That object gathers state: an
 * end with a connector adds the connector and the ID it got, and associations find their owner
 * there, so the ends must be migrated first.
 */
#include "project_io/v3/project_file_migration_v3.h"

#include "models/purchased_part_association.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/single_wire.h"
#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/v1/base_project_document_fixtures.h"
#include "project_io/v3/project_file_mapper_v3.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::projectManifestFixture;
using testing_support::raisesProjectFileError;
using testing_support::sampleAssets;
using testing_support::sampleProjectJson;

// The format-1 sample: run "cableRun_1" (wire_1..wire_3) whose side A embeds
// connector_1 (cavity_1 with wire_1, cavity_2 with wire_2, cavity_3 empty,
// backshell_1) behind an enabled 30 mm jacket exposure; associations of
// connector_1 (by cable end a) and of the cable run.
ordered_json formatOneProject() { return sampleProjectJson(); }

std::unique_ptr<CableProject> migrateV1(const ordered_json& project) {
    return ProjectFileMapperV3::migrateV1(ProjectFileBundleV1(ProjectFileV1(ProjectV1::fromJson(project)), sampleAssets()));
}

// Format 2 reads its project object through the same ProjectV1 type as format 1, so one JSON
// document can go down both paths. The assets are a parameter because the format-2 sample brings
// its own logo.
std::unique_ptr<CableProject> migrateV2(const ordered_json& project, const ProjectAssetMap& assets = sampleAssets()) {
    return ProjectFileMapperV3::migrateV2(ProjectFileBundleV2(ProjectFileV2(ProjectV1::fromJson(project)), assets));
}

// The reference points into the document and must not be held while runs are added, since
// push_back can move the list.
ordered_json& runAt(ordered_json& project, std::size_t index = 0) { return project["cableRuns"][index]; }

// A second run "cableRun_2", a copy of the first.
void addSecondRun(ordered_json& project) {
    // A copy, not a reference, or the new ID would also rename the first run. Everything inside
    // keeps its IDs, so the second run embeds a connector_1 as well, and the two collide.
    ordered_json second = runAt(project);
    second["id"] = "cableRun_2";
    project["cableRuns"].push_back(second);
}

// A null pointer must not reach the string conversion, which would read through it.
ordered_json textOrNull(const char* text) { return text ? ordered_json(text) : ordered_json(nullptr); }

// Builds an association as formats 1 and 2 store it: a connector part is located by cable run and
// side, with no project connector ID. Only cableRunId and side may be null pointers.
ordered_json associationV3(const char* kind, const char* objectId, const char* cableRunId, const char* side) {
    return {{"source",
             {{"kind", kind}, {"objectId", objectId}, {"cableRunId", textOrNull(cableRunId)}, {"side", textOrNull(side)}}},
            {"assignedFingerprint", {{"schemaVersion", 1}, {"kind", kind}, {"values", ordered_json::array({1.5})}}},
            {"assignment",
             {{"productName", "Part"},
              {"manufacturer", ""},
              {"manufacturerPartNumber", ""},
              {"supplier", ""},
              {"supplierPartNumber", ""},
              {"internalPartNumber", "P-1"}}}};
}

// The connector moves to the project's own list and the end keeps its ID. The test follows that
// link in both directions, then checks the data around it.
TEST(ProjectFileMigrationV3Test, embeddedConnectorBecomesAProjectConnectorOfItsEnd) {
    const auto project = migrateV1(formatOneProject());

    const std::vector<Connector> connectors = project->connectors();
    // An ASSERT, so that a short list ends the test before it is indexed.
    ASSERT_EQ(connectors.size(), 1u);
    const Connector& connector = connectors[0];
    EXPECT_EQ(connector.id(), QStringLiteral("connector_1"));
    EXPECT_EQ(connector.reference(), QStringLiteral("X1"));
    EXPECT_EQ(connector.type().family(), ConnectorFamily::industrialCircular);
    EXPECT_EQ(connector.type().variant(), ConnectorVariant::mConnector);
    ASSERT_EQ(connector.cavities().size(), 3u);
    EXPECT_EQ(connector.cavities()[1].id(), QStringLiteral("cavity_2"));
    EXPECT_EQ(connector.cavities()[1].designation(), QStringLiteral("2"));
    // The stored cavity names just wire_2. Away from its cable end that would be ambiguous, so the
    // endpoint also carries the run and side on which the connector was found.
    EXPECT_EQ(connector.cavities()[1].endpoint(),
              ConductorEndpointReference::cableCore(QStringLiteral("cableRun_1"), QStringLiteral("wire_2"), CableSide::a));
    EXPECT_FALSE(connector.cavities()[2].endpoint().has_value());
    EXPECT_FALSE(connector.cavities()[0].contact().has_value());
    EXPECT_EQ(connector.backshell(), ConnectorBackshell(22.5, {.id = QStringLiteral("backshell_1")}));
    EXPECT_FALSE(connector.boot().has_value());

    const auto mainRun = project->cableRuns()[0];
    EXPECT_EQ(mainRun->sideA()->connectorId, QStringLiteral("connector_1"));
    EXPECT_FALSE(mainRun->sideB()->connectorId.has_value());
    EXPECT_EQ(project->cableEndAssociationForConnector(QStringLiteral("connector_1"))->side, CableSide::a);

    // The connector's part comes back named by the new project connector;
    // the cable run's is carried over as stored.
    const auto associations = project->purchasedPartAssociations();
    ASSERT_EQ(associations.size(), 2u);
    EXPECT_EQ(associations[0]->source(),
              MaterialRequirementSource::connector(QStringLiteral("connector_1"),
                                                   {.projectConnectorId = QStringLiteral("connector_1")}));
    EXPECT_EQ(associations[0]->assignment().productName(), QStringLiteral("M12 female connector, 4-pole"));
    EXPECT_EQ(associations[0]->assignedFingerprint().values().size(), 6u);
    EXPECT_EQ(associations[1]->source(), MaterialRequirementSource::cableRun(QStringLiteral("cableRun_1")));

    EXPECT_EQ(project->singleWires().size(), 1u);
    EXPECT_EQ(project->electricalSplices.size(), 1u);
    EXPECT_TRUE(project->companyIdentity.logo().has_value());
}

// Format 1 adds the enabled jacket exposures of both ends to the stored cable length, while format
// 2 takes the stored length as it is.
TEST(ProjectFileMigrationV3Test, formatOneAndFormatTwoDifferOnlyInCableLength) {
    ordered_json document = formatOneProject();
    // Side B gets an exposure too, so that a sum over side A alone would show: 1510 instead of
    // 1522.5.
    runAt(document)["sideB"]["jacketExposure"] = {{"enabled", true}, {"lengthMm", 12.5}};
    const auto fromOne = migrateV1(document);
    const auto fromTwo = migrateV2(document);
    EXPECT_EQ(fromOne->cable()->length, 1480.0 + 30.0 + 12.5);
    EXPECT_EQ(fromTwo->cable()->length, 1480.0);

    // Apart from that the two write the same file.
    fromOne->cable()->length = 1480.0;
    EXPECT_EQ(encodeProjectJson(ProjectFileMapperV3::toFile(*fromOne).file().toJson()),
              encodeProjectJson(ProjectFileMapperV3::toFile(*fromTwo).file().toJson()));
}

// With nothing to lift out of the cable ends, the connector list stays empty and the association
// keeps its source and fingerprint version.
TEST(ProjectFileMigrationV3Test, fileWithoutEmbeddedConnectorsKeepsItsAssociations) {
    // The format-2 sample: single wire singleWire_4 with a terminal's
    // association and a 64 x 32 JPEG logo.
    const ordered_json document =
        parseProjectJson(projectManifestFixture(QStringLiteral("format2_project.json")))["project"];
    // The length is given because the data holds zero bytes; from the pointer alone, the array
    // would end at the first of them.
    QByteArray jpeg("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x20\x00\x40\x01\x01\x11\x00\xFF\xD9", 17);
    ProjectAssetMap assets;
    assets.insert(QStringLiteral("assets/company-logo.jpg"), jpeg);

    const auto project = migrateV2(document, assets);
    EXPECT_TRUE(project->connectors().empty());
    EXPECT_TRUE(project->cableRuns().empty());
    const auto associations = project->purchasedPartAssociations();
    ASSERT_EQ(associations.size(), 1u);
    EXPECT_EQ(associations[0]->source(),
              MaterialRequirementSource::singleWireTerminal(QStringLiteral("singleWire_4"), CableSide::b));
    EXPECT_EQ(associations[0]->assignedFingerprint().schemaVersion(), 2);
}

// Three ends embed a connector_1. Runs are taken in order, side A before side B, so cableRun_1
// side a keeps the ID, cableRun_1 side b gets connector_migrated_1 and cableRun_2 side a gets
// connector_migrated_2.
TEST(ProjectFileMigrationV3Test, repeatedConnectorIdsAreReplacedAcrossTheFile) {
    ordered_json document = formatOneProject();
    // The run is copied before side B gets its connector, so the copy has one at side A alone. In
    // the other order there would be a fourth connector and the expected IDs would not match.
    addSecondRun(document);
    runAt(document)["sideB"]["connector"] = runAt(document)["sideA"]["connector"];
    // Parts of the connectors at side B of both runs name their cable end.
    document["purchasedPartAssociations"].push_back(associationV3("connector", "connector_1", "cableRun_1", "b"));
    // Each of the three connectors has a backshell_1, so the object ID cannot tell which is meant.
    // Run and side decide: cableRun_2 side a leads to connector_migrated_2.
    document["purchasedPartAssociations"].push_back(associationV3("backshell", "backshell_1", "cableRun_2", "a"));

    const auto project = migrateV2(document);
    std::vector<QString> ids;
    for (const Connector& connector : project->connectors()) ids.push_back(connector.id());
    EXPECT_EQ(ids, (std::vector<QString>{QStringLiteral("connector_1"), QStringLiteral("connector_migrated_1"),
                                         QStringLiteral("connector_migrated_2")}));
    const auto runs = project->cableRuns();
    EXPECT_EQ(runs[0]->sideA()->connectorId, QStringLiteral("connector_1"));
    EXPECT_EQ(runs[0]->sideB()->connectorId, QStringLiteral("connector_migrated_1"));
    EXPECT_EQ(runs[1]->sideA()->connectorId, QStringLiteral("connector_migrated_2"));
    // Equal embedded connectors stay separate, each with its own endpoints.
    const Connector sideB = *project->connectorById(QStringLiteral("connector_migrated_1"));
    // The data was copied from side A, yet the endpoint names side b: the side comes from the end
    // being migrated, not from the connector.
    EXPECT_EQ(sideB.cavities()[0].endpoint(),
              ConductorEndpointReference::cableCore(QStringLiteral("cableRun_1"), QStringLiteral("wire_1"), CableSide::b));
    const Connector second = *project->connectorById(QStringLiteral("connector_migrated_2"));
    EXPECT_EQ(second.cavities()[0].endpoint()->memberId, QStringLiteral("cableRun_2"));

    const auto associations = project->purchasedPartAssociations();
    ASSERT_EQ(associations.size(), 4u);
    // The connector is named by its new ID, as object and as owner.
    EXPECT_EQ(associations[2]->source(),
              MaterialRequirementSource::connector(QStringLiteral("connector_migrated_1"),
                                                   {.projectConnectorId = QStringLiteral("connector_migrated_1")}));
    // Other parts keep their own ID.
    EXPECT_EQ(associations[3]->source(),
              MaterialRequirementSource::backshell(QStringLiteral("backshell_1"),
                                                   {.projectConnectorId = QStringLiteral("connector_migrated_2")}));
}

// Takes a migrated project, including one replaced ID, to format-3 text and back. Writing the
// reread project must give the same text, so a member lost or moved on the way would show.
TEST(ProjectFileMigrationV3Test, migratedProjectIsWrittenAndReadAsFormatThree) {
    ordered_json document = formatOneProject();
    runAt(document)["sideB"]["connector"] = runAt(document)["sideA"]["connector"];
    const auto migrated = migrateV1(document);
    const ProjectFileBundleV3 written = ProjectFileMapperV3::toFile(*migrated);
    const QString text = encodeProjectJson(written.file().toJson());
    const auto read = ProjectFileMapperV3::fromFile(ProjectFileBundleV3(ProjectFileV3::decode(text), written.assets()));
    EXPECT_EQ(read->connectors(), migrated->connectors());
    EXPECT_EQ(read->cableRuns()[0]->sideB()->connectorId, QStringLiteral("connector_migrated_1"));
    EXPECT_EQ(encodeProjectJson(ProjectFileMapperV3::toFile(*read).file().toJson()), text);
}

// The document check comes before the migration, and its errors must arrive with their own kind,
// message and offending ID.
TEST(ProjectFileMigrationV3Test, failuresOfTheDocumentCheckPassUnchanged) {
    ordered_json document = formatOneProject();
    // Index 2 is the unwired cavity_3. The run has wire_1 to wire_3, so wire_9 resolves to
    // nothing.
    runAt(document)["sideA"]["connector"]["values"]["cavities"][2]["wireId"] = "wire_9";
    EXPECT_TRUE(raisesProjectFileError([&] { migrateV1(document); }, ProjectFileErrorKind::danglingReference,
                                       std::nullopt,
                                       QStringLiteral("connector cavity cavity_3 references unknown ID \"wire_9\"."),
                                       "wire_9"));

    // A connector part whose cable end has no connector.
    ordered_json orphan = formatOneProject();
    // Side b has no connector. The document check calls this a dangling reference; given straight
    // to LegacyConnectorMigration, the same situation is an invalidValue error with another
    // message.
    orphan["purchasedPartAssociations"].push_back(associationV3("boot", "boot_1", "cableRun_1", "b"));
    EXPECT_TRUE(raisesProjectFileError([&] { migrateV1(orphan); }, ProjectFileErrorKind::danglingReference,
                                       std::nullopt, QStringLiteral("Purchased-part source does not resolve."),
                                       "boot_1"));
}

// ---- One migration's state, end by end ----

ConnectorV1 embedded(const char* id, ordered_json values = nullptr) {
    // Null, the default, stands for an ordinary connector: k1 is wired to w3, k2 has no wireId,
    // the backshell is null and the boot is absent.
    if (values.is_null())
        values = {{"reference", "X"},
                  {"family", "dSub"},
                  {"variant", "generic"},
                  {"cavities", ordered_json::array({{{"id", "k1"}, {"designation", "1"}, {"wireId", "w3"}},
                                                    {{"id", "k2"}, {"designation", "2"}}})},
                  {"backshell", nullptr}};
    return ConnectorV1(QString::fromUtf8(id), AuthoredFieldsV1(std::move(values)));
}

// One object is fed five ends, so each ID is judged against those taken before. At r2 side b
// connector_1 is taken, and so is connector_migrated_1, by the very first end, so the number 2 is
// used; r3 then gets 3.
TEST(LegacyConnectorMigrationTest, choosesReplacementIdsThatNoEarlierEndTook) {
    LegacyConnectorMigration migration;
    const QString r1 = QStringLiteral("r1");
    const QString r2 = QStringLiteral("r2");
    EXPECT_EQ(migration.migrateCableEnd(r1, CableSide::a, embedded("connector_migrated_1")),
              QStringLiteral("connector_migrated_1"));
    EXPECT_EQ(migration.migrateCableEnd(r1, CableSide::b, embedded("connector_1")), QStringLiteral("connector_1"));
    // An end without a connector yields none and uses up no number: the next replacement is still
    // 2.
    EXPECT_EQ(migration.migrateCableEnd(r2, CableSide::a, std::nullopt), std::nullopt);
    EXPECT_EQ(migration.migrateCableEnd(r2, CableSide::b, embedded("connector_1")), QStringLiteral("connector_migrated_2"));
    EXPECT_EQ(migration.migrateCableEnd(QStringLiteral("r3"), CableSide::a, embedded("connector_1")),
              QStringLiteral("connector_migrated_3"));

    // The keys are run ID, bar and side; the values are the IDs finally given. Five calls leave
    // four entries, as the empty end records nothing.
    ASSERT_EQ(migration.occurrences().size(), 4u);
    EXPECT_EQ(*migration.occurrences().find(QStringLiteral("r1|b")), QStringLiteral("connector_1"));
    EXPECT_EQ(*migration.occurrences().find(QStringLiteral("r2|b")), QStringLiteral("connector_migrated_2"));
    EXPECT_FALSE(migration.occurrences().contains(QStringLiteral("r2|a")));
    ASSERT_EQ(migration.connectors().size(), 4u);
    EXPECT_EQ(migration.connectors()[2].id(), QStringLiteral("connector_migrated_2"));
    // The cavity's wire is qualified by the end it sits on.
    EXPECT_EQ(migration.connectors()[2].cavities()[0].endpoint(),
              ConductorEndpointReference::cableCore(r2, QStringLiteral("w3"), CableSide::b));
    EXPECT_FALSE(migration.connectors()[2].cavities()[1].endpoint().has_value());
}

// Separates two kinds of failure: faults in the legacy structure are reported as project file
// errors, while a value refused as an argument raises ArgumentError.
TEST(LegacyConnectorMigrationTest, refusesConnectorsItCannotBuild) {
    const auto failsWith = [](const ConnectorV1& connector, const QString& message) {
        LegacyConnectorMigration migration;
        return raisesProjectFileError([&] { migration.migrateCableEnd(QStringLiteral("r1"), CableSide::a, connector); },
                                      ProjectFileErrorKind::invalidValue, std::nullopt, message);
    };
    // Replaces one member of the ordinary connector, or adds it where it is absent, as with boot,
    // so that each case has a single fault.
    const auto changed = [](const char* member, const ordered_json& value) {
        ordered_json values = embedded("x").values().json();
        values[member] = value;
        return embedded("connector_1", values);
    };
    EXPECT_TRUE(failsWith(embedded("  "), QStringLiteral("Connector ID must not be blank.")));
    EXPECT_TRUE(failsWith(changed("family", "generic"), QStringLiteral("Unsupported legacy connector type.")));
    EXPECT_TRUE(failsWith(changed("variant", 3), QStringLiteral("Unsupported legacy connector type.")));
    // The braces form a pair with a text key, so this value is an object and not a list.
    EXPECT_TRUE(failsWith(changed("cavities", {{"id", "k1"}}), QStringLiteral("Legacy connector cavities are invalid.")));
    // Text is not converted: "20" fails the same test as the missing lengthMm of the boot in the
    // next case.
    EXPECT_TRUE(failsWith(changed("backshell", {{"id", "b1"}, {"lengthMm", "20"}}),
                          QStringLiteral("backshell.lengthMm must be finite.")));
    EXPECT_TRUE(failsWith(changed("boot", {{"id", "b1"}}), QStringLiteral("boot.lengthMm must be finite.")));

    // Not file errors, but failures all the same.
    LegacyConnectorMigration migration;
    EXPECT_TRUE(testing_support::raisesArgumentError(
        [&] { migration.migrateCableEnd(QStringLiteral("r1"), CableSide::a, changed("reference", 7)), void(); },
        QStringLiteral("reference"), QStringLiteral("Must be a text.")));
    // 0 is finite, so it passes the test above and is refused later, as an argument.
    EXPECT_THROW(migration.migrateCableEnd(QStringLiteral("r1"), CableSide::b,
                                           changed("backshell", {{"id", "b1"}, {"lengthMm", 0}})),
                 ArgumentError);
}

// Connector parts are readdressed from run and side to the connector recorded for that end. A
// heatShrink needs no such record: hs1 at r1 side b passes although no connector was migrated
// there.
TEST(LegacyConnectorMigrationTest, connectorPartsNeedTheConnectorOfTheirEnd) {
    LegacyConnectorMigration migration;
    // Records r1 side a as connector_1. The associations below are resolved against this record,
    // so it has to exist first.
    migration.migrateCableEnd(QStringLiteral("r1"), CableSide::a, embedded("connector_1"));
    const auto migrate = [&](const ordered_json& stored) {
        return migration.migrateAssociation(PurchasedPartAssociationV1::fromJson(stored, QStringLiteral("$")));
    };
    EXPECT_EQ(migrate(associationV3("boot", "bt1", "r1", "a"))->source(),
              MaterialRequirementSource::boot(QStringLiteral("bt1"), {.projectConnectorId = QStringLiteral("connector_1")}));
    // An unknown side is reported together with its text; the null side in the next case gives the
    // same message without a value.
    EXPECT_TRUE(raisesProjectFileError([&] { migrate(associationV3("boot", "bt1", "r1", "left")); },
                                       ProjectFileErrorKind::invalidValue, std::nullopt,
                                       QStringLiteral("Invalid cable side."), "left"));
    EXPECT_TRUE(raisesProjectFileError([&] { migrate(associationV3("connector", "connector_1", "r1", nullptr)); },
                                       ProjectFileErrorKind::invalidValue, std::nullopt,
                                       QStringLiteral("Invalid cable side.")));
    // Three ways to have no owner: r1 side b has no recorded connector, r2 was not migrated, and
    // the last source names no run. They share one message.
    for (const ordered_json& stored : {associationV3("backshell", "bs1", "r1", "b"), associationV3("connector", "c", "r2", "a"),
                                       associationV3("contact", "c1", nullptr, "a")})
        EXPECT_TRUE(raisesProjectFileError([&] { migrate(stored); }, ProjectFileErrorKind::invalidValue, std::nullopt,
                                           QStringLiteral("Legacy connector material source has no owning connector.")))
            << stored.dump();
    // Other kinds keep run and side as stored.
    EXPECT_EQ(migrate(associationV3("heatShrink", "hs1", "r1", "b"))->source(),
              MaterialRequirementSource::heatShrink(QStringLiteral("r1"), QStringLiteral("hs1"), CableSide::b));
}

}  // namespace
}  // namespace veltrion
