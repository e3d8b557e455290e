/*
 * Checks the mapping between version 3 manifests and the project model in both directions. JSON is
 * decoded to a file object, bundled with the sample assets and mapped to a CableProject by readV3,
 * while writtenV3 takes a project back to JSON, so that many tests edit the fixture, read it and
 * compare what is written. Failures come in two forms that the helpers tell apart: faults the
 * project model finds are wrapped under a common graph message, and faults the mapper finds itself
 * keep their own message and value. Other tests change the model after reading, to reach states
 * that the fixture does not hold.
 */
#include "project_io/v3/project_file_mapper_v3.h"

#include "models/purchased_part_association.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/connector.h"
#include "models/single_wire.h"
#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/v1/base_project_document_fixtures.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <functional>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::projectManifestFixture;
using testing_support::raisesProjectFileError;
using testing_support::sampleAssets;

// The sample format-3 manifest: run "cableRun_1" (wire_1..wire_3) with
// connector_1 (M12, cavities cavity_1..4, backshell_1) at side A and
// connector_2 (D-Sub, cavities cavity_5 and cavity_6, boot_1) at side B,
// single wire singleWire_1, splice electricalSplice_1, and associations of
// connector_1, boot_1 and the terminal of singleWire_1 at side b.
ordered_json formatThreeFixture() { return parseProjectJson(projectManifestFixture(QStringLiteral("format3_project.json"))); }

// With validateMaterialSources left at true, the read also fails when a connector part or terminal
// named by an association cannot be found. Pass false to load such a project anyway.
std::unique_ptr<CableProject> readV3(const ordered_json& manifest, bool validateMaterialSources = true) {
    return ProjectFileMapperV3::fromFile(ProjectFileBundleV3(ProjectFileV3::fromJson(manifest), sampleAssets()),
                                         validateMaterialSources);
}

// The manifest that toFile gives, as text and decoded again.
ordered_json writtenV3(const CableProject& project) {
    return parseProjectJson(encodeProjectJson(ProjectFileMapperV3::toFile(project).file().toJson()));
}

::testing::AssertionResult failsAsGraphError(const ordered_json& manifest) {
    // Handlers are tried in order, so the specific one has to stay ahead of std::exception. A
    // ProjectFileException of another shape counts as a failure here, which keeps the mapper's own
    // errors from passing as graph errors.
    try {
        readV3(manifest);
    } catch (const ProjectFileException& error) {
        // Kind, missing path, null value and prefix must all match. The rest of the message
        // depends on the model check that failed, so it is attached to the result and not
        // compared.
        if (error.kind() == ProjectFileErrorKind::invalidValue && !error.path() && error.value().is_null() &&
            error.message().startsWith(QStringLiteral("V3 project graph is invalid: ")))
            return ::testing::AssertionSuccess() << error.what();
        return ::testing::AssertionFailure() << "raised " << error.what();
    } catch (const std::exception& other) {
        return ::testing::AssertionFailure() << "raised another error: " << other.what();
    }
    return ::testing::AssertionFailure() << "raised nothing";
}

::testing::AssertionResult failsWithInvalidValue(const ordered_json& manifest, const QString& message,
                                                  const ordered_json& value = nullptr) {
    // The path is expected to be absent, and the value to be null unless the caller names the
    // offending one.
    return raisesProjectFileError([&] { readV3(manifest); }, ProjectFileErrorKind::invalidValue, std::nullopt, message,
                                  value);
}

// Returns a reference into the caller's manifest, so assigning through it edits that copy. The
// non-const operator[] of the JSON library creates what it does not find: an index past the end
// fills the array with nulls instead of failing, so keep to the two connectors of the fixture.
ordered_json& connectorJson(ordered_json& manifest, std::size_t index) {
    return manifest["project"]["connectors"][index];
}

// Also a reference into the manifest. Index 0 is the source of connector_1, 1 that of boot_1 and 2
// the terminal of singleWire_1; the tests below rely on this order.
ordered_json& sourceJson(ordered_json& manifest, std::size_t index) {
    return manifest["project"]["purchasedPartAssociations"][index]["source"];
}

TEST(ProjectFileMapperV3Test, readsProjectConnectorsNamedByTheCableEnds) {
    const auto project = readV3(formatThreeFixture());

    ASSERT_EQ(project->cableRuns().size(), 1u);
    const auto run = project->cableRuns()[0];
    EXPECT_EQ(run->id(), QStringLiteral("cableRun_1"));
    EXPECT_EQ(run->cable()->cableId, QStringLiteral("W201"));
    EXPECT_EQ(run->sideA()->connectorId, QStringLiteral("connector_1"));
    EXPECT_EQ(run->sideB()->connectorId, QStringLiteral("connector_2"));
    EXPECT_EQ(run->sideA()->connector()->reference(), QStringLiteral("X1"));

    // The references m12 and dSub point into this local vector, so it has to live as long as they
    // do.
    const std::vector<Connector> connectors = project->connectors();
    ASSERT_EQ(connectors.size(), 2u);
    const Connector& m12 = connectors[0];
    EXPECT_EQ(m12.id(), QStringLiteral("connector_1"));
    EXPECT_EQ(m12.type().family(), ConnectorFamily::industrialCircular);
    EXPECT_EQ(m12.type().variant(), ConnectorVariant::mConnector);
    ASSERT_EQ(m12.cavities().size(), 4u);
    EXPECT_EQ(m12.cavities()[2].id(), QStringLiteral("cavity_3"));
    EXPECT_EQ(m12.cavities()[2].designation(), QStringLiteral("3"));
    EXPECT_EQ(m12.cavities()[2].endpoint(),
              ConductorEndpointReference::cableCore(QStringLiteral("cableRun_1"), QStringLiteral("wire_3"), CableSide::a));
    // The run has three wires and this connector four cavities, so the last cavity has no
    // endpoint. Later tests use it as a free place for a faulty one.
    EXPECT_FALSE(m12.cavities()[3].endpoint().has_value());
    EXPECT_FALSE(m12.cavities()[0].contact().has_value());
    EXPECT_EQ(m12.backshell(), ConnectorBackshell(22.5, {.id = QStringLiteral("backshell_1")}));
    EXPECT_FALSE(m12.boot().has_value());
    const Connector& dSub = connectors[1];
    EXPECT_EQ(dSub.type().family(), ConnectorFamily::dSub);
    EXPECT_EQ(dSub.type().variant(), ConnectorVariant::generic);
    EXPECT_EQ(dSub.cavities()[1].endpoint(),
              ConductorEndpointReference::singleWire(QStringLiteral("singleWire_1"), CableSide::a));
    EXPECT_EQ(dSub.boot(), ConnectorBoot(18.0, {.id = QStringLiteral("boot_1")}));
    // This is the lookup in reverse: from a connector to the run and side whose connectorId names
    // it.
    const auto association = project->cableEndAssociationForConnector(QStringLiteral("connector_2"));
    ASSERT_TRUE(association.has_value());
    EXPECT_EQ(association->cableRun, run);
    EXPECT_EQ(association->side, CableSide::b);

    const auto associations = project->purchasedPartAssociations();
    ASSERT_EQ(associations.size(), 3u);
    // For a connector source the object and its owner are the same connector. For the boot below
    // they differ: the object is boot_1 and the owner connector_2.
    EXPECT_EQ(associations[0]->source(),
              MaterialRequirementSource::connector(QStringLiteral("connector_1"),
                                                   {.projectConnectorId = QStringLiteral("connector_1")}));
    EXPECT_EQ(associations[1]->source(),
              MaterialRequirementSource::boot(QStringLiteral("boot_1"),
                                              {.projectConnectorId = QStringLiteral("connector_2")}));
    EXPECT_EQ(associations[2]->source(),
              MaterialRequirementSource::singleWireTerminal(QStringLiteral("singleWire_1"), CableSide::b));
    EXPECT_EQ(associations[0]->assignedFingerprint(),
              MaterialRequirementFingerprint(1, QStringLiteral("connector"),
                                             {"X1", "industrialCircular", 4, 22.5, true, nullptr}));
    // The first fingerprint has schema version 1 and this one 2, so the version belongs to the
    // single fingerprint and both can occur in one project.
    EXPECT_EQ(associations[2]->assignedFingerprint().schemaVersion(), 2);
    EXPECT_EQ(associations[0]->assignment().internalPartNumber(), QStringLiteral("KM-0042"));
    EXPECT_TRUE(associations[0]->assignment().customFields().empty());

    ASSERT_EQ(project->singleWires().size(), 1u);
    EXPECT_EQ(project->singleWires()[0]->customLabel(), QStringLiteral("Earth"));
    ASSERT_EQ(project->electricalSplices.size(), 1u);
    EXPECT_EQ(project->electricalSplices[0].reference(), QStringLiteral("SP1"));
    EXPECT_EQ(project->manufacturingNotes, QStringLiteral("Fit the boot before crimping the D-Sub contacts."));
    EXPECT_EQ(project->documentMetadata.documentNumber, QStringLiteral("DWG-2024-0230"));
    EXPECT_EQ(project->companyIdentity.logo()->pixelWidth(), 240);
    EXPECT_TRUE(project->showTitleBlock);
}

TEST(ProjectFileMapperV3Test, writesTheFileItWasReadFrom) {
    ordered_json manifest = formatThreeFixture();
    ordered_json expected = manifest;
    // The writer version is not carried through the project, so it is the one member that a read
    // followed by a write loses. ordered_json compares objects with their members in order, so the
    // order written must match the fixture too.
    expected.erase("writerVersion");
    EXPECT_EQ(writtenV3(*readV3(manifest)), expected);
}

TEST(ProjectFileMapperV3Test, cableEndWithoutConnectorIdHasNoConnectorAndIsWrittenWithNull) {
    // An absent connectorId and an explicit null must read alike. In both cases connector_2 stays
    // in the project without a cable end. The read still succeeds with material sources checked,
    // because boot_1 is owned by connector_2 itself and not by the end of a run.
    for (const bool removeMember : {false, true}) {
        ordered_json manifest = formatThreeFixture();
        ordered_json& sideB = manifest["project"]["cableRuns"][0]["sideB"];
        if (removeMember)
            sideB.erase("connectorId");
        else
            sideB["connectorId"] = nullptr;
        const auto project = readV3(manifest);
        EXPECT_FALSE(project->cableRuns()[0]->sideB()->connectorId.has_value());
        EXPECT_FALSE(project->cableEndAssociationForConnector(QStringLiteral("connector_2")).has_value());
        EXPECT_TRUE(writtenV3(*project)["project"]["cableRuns"][0]["sideB"]["connectorId"].is_null());
    }
}

TEST(ProjectFileMapperV3Test, ignoresUnknownMembersAndNeverWritesThem) {
    ordered_json manifest = formatThreeFixture();
    // Taken before the extra members go in. They are then added at several depths, from the root
    // down to a cavity endpoint and a material source, and one that survived the read and write
    // would make the comparison fail.
    ordered_json expected = writtenV3(*readV3(manifest));
    manifest["extra"] = 1;
    manifest["project"]["extra"] = "x";
    manifest["project"]["cableRuns"][0]["sideA"]["connector"] = {{"id", "ignored"}};
    connectorJson(manifest, 0)["colour"] = "red";
    // A contact counts as an unknown member of a cavity in this format, even though the model can
    // hold one.
    connectorJson(manifest, 0)["cavities"][0]["contact"] = {{"id", "contact_9"}};
    connectorJson(manifest, 0)["cavities"][0]["endpoint"]["note"] = true;
    sourceJson(manifest, 0)["comment"] = "kept nowhere";
    EXPECT_EQ(writtenV3(*readV3(manifest)), expected);
}

TEST(ProjectFileMapperV3Test, refusesConnectorTypesOutsideTheCatalogue) {
    ordered_json manifest = formatThreeFixture();
    // The second connector is dSub with variant generic. Changing the family alone gives generic
    // with generic, a pair the catalogue does not have. The mapper reports it under its own
    // message, not as a graph error.
    connectorJson(manifest, 1)["family"] = "generic";
    EXPECT_TRUE(failsWithInvalidValue(manifest, QStringLiteral("Unsupported connector family/variant combination.")));
}

TEST(ProjectFileMapperV3Test, backshellAndBootLengthsMustBeFiniteNumbers) {
    struct Case {
        std::size_t connector;
        const char* member;
        ordered_json length;
        QString message;
    };
    // The first connector has the backshell and the second the boot, so the index and the member
    // name have to fit together. The text "22.5" is refused like null or a list: a length is not
    // converted from text.
    const std::vector<Case> cases{
        {0, "backshell", "22.5", QStringLiteral("backshell.lengthMm must be finite.")},
        {0, "backshell", nullptr, QStringLiteral("backshell.lengthMm must be finite.")},
        {1, "boot", ordered_json::array(), QStringLiteral("boot.lengthMm must be finite.")},
    };
    for (const Case& c : cases) {
        ordered_json manifest = formatThreeFixture();
        connectorJson(manifest, c.connector)[c.member]["values"]["lengthMm"] = c.length;
        EXPECT_TRUE(failsWithInvalidValue(manifest, c.message)) << c.member << " " << c.length.dump();
    }
    ordered_json missing = formatThreeFixture();
    // A missing length gives the same message as a null one.
    connectorJson(missing, 1)["boot"]["values"].erase("lengthMm");
    EXPECT_TRUE(failsWithInvalidValue(missing, QStringLiteral("boot.lengthMm must be finite.")));

    // A finite length passes this check and meets the model's own.
    ordered_json zero = formatThreeFixture();
    // Zero is finite, so the mapper lets it through and the model refuses it. That is why the
    // expected failure changes from an invalid value with its own message to a graph error.
    connectorJson(zero, 0)["backshell"]["values"]["lengthMm"] = 0;
    EXPECT_TRUE(failsAsGraphError(zero));
    ordered_json whole = formatThreeFixture();
    // A length stored as an integer is accepted and read as a real: 20 becomes 20.0.
    connectorJson(whole, 0)["backshell"]["values"]["lengthMm"] = 20;
    EXPECT_EQ(readV3(whole)->connectors()[0].backshell()->lengthMm(), 20.0);
}

TEST(ProjectFileMapperV3Test, projectChecksOfConnectorsBecomeGraphErrors) {
    // These faults leave the manifest well formed and break only relations between its objects, so
    // they surface as graph errors. In the second one connector_2 loses its cable end, which is
    // allowed by itself; the fault is that connector_1 is named twice.
    const std::vector<std::function<void(ordered_json&)>> faults{
        // A cable end naming no connector of the project.
        [](ordered_json& m) { m["project"]["cableRuns"][0]["sideA"]["connectorId"] = "connector_9"; },
        // Two ends naming the same connector.
        [](ordered_json& m) { m["project"]["cableRuns"][0]["sideB"]["connectorId"] = "connector_1"; },
        // Two connectors with one ID.
        [](ordered_json& m) { connectorJson(m, 1)["id"] = "connector_1"; },
        // One endpoint in two cavities.
        [](ordered_json& m) { connectorJson(m, 0)["cavities"][3]["endpoint"] = connectorJson(m, 0)["cavities"][0]["endpoint"]; },
        // A cavity endpoint naming a wire the run lacks.
        [](ordered_json& m) {
            // The free fourth cavity gets a copy of the first cavity's endpoint, and then only the
            // conductor is changed. Run and side remain valid, so the unknown wire_9 is what the
            // check meets. Without that last change this would be the duplicate endpoint of the
            // fault above.
            ordered_json& cavity = connectorJson(m, 0)["cavities"][3];
            cavity["endpoint"] = connectorJson(m, 0)["cavities"][0]["endpoint"];
            cavity["endpoint"]["conductorId"] = "wire_9";
        },
        // Two cavities of one connector with one ID.
        [](ordered_json& m) { connectorJson(m, 0)["cavities"][1]["id"] = "cavity_1"; },
    };
    // The faults have no names, so the failure text gives the index in the list.
    for (std::size_t i = 0; i < faults.size(); ++i) {
        ordered_json manifest = formatThreeFixture();
        faults[i](manifest);
        EXPECT_TRUE(failsAsGraphError(manifest)) << "fault " << i;
    }
}

TEST(ProjectFileMapperV3Test, failuresOfTheBaseMappingPassUnchanged) {
    ordered_json manifest = formatThreeFixture();
    // Drops the first wire end at side A, a fault that the mapping below the version 3 layer
    // detects.
    manifest["project"]["cableRuns"][0]["sideA"]["wireEnds"].erase(0);
    try {
        readV3(manifest);
        FAIL() << "raised nothing";
    } catch (const ProjectFileException& error) {
        // The error must still be a ProjectFileException, but without the graph prefix: it was
        // already in its final form and is not wrapped again. An exception of another type would
        // leave this handler unused and fail the test.
        EXPECT_FALSE(error.message().startsWith(QStringLiteral("V3 project graph is invalid: "))) << error.what();
    }
}

TEST(ProjectFileMapperV3Test, convertsStoredSourcesOfEveryKind) {
    // Calls the conversion of a single source without a project, so the short IDs below need not
    // exist anywhere. Whether a source resolves is a separate check, made when a project is read.
    const auto source = [](MaterialRequirementSourceKind kind, const char* objectId, MaterialSourceV3Options options) {
        return ProjectFileMapperV3::sourceFromV3(MaterialSourceV3(kind, QString::fromUtf8(objectId), std::move(options)));
    };
    using K = MaterialRequirementSourceKind;
    const QString run = QStringLiteral("R1");
    const QString connector = QStringLiteral("X1");
    // Members a kind does not use are dropped.
    EXPECT_EQ(source(K::cableRun, "R1", {.cableRunId = run, .projectConnectorId = connector, .side = QStringLiteral("a")}),
              MaterialRequirementSource::cableRun(run));
    EXPECT_EQ(source(K::singleWire, "S1", {.cableRunId = run}), MaterialRequirementSource::singleWire(QStringLiteral("S1")));
    // A connector source keeps run and side when no project connector is given. This is the older
    // way to name a connector, by the cable end it sits on.
    EXPECT_EQ(source(K::connector, "X1", {.cableRunId = run, .side = QStringLiteral("b")}),
              MaterialRequirementSource::connector(connector, {.cableRunId = run, .side = CableSide::b}));
    EXPECT_EQ(source(K::contact, "C1", {.cableRunId = run, .projectConnectorId = connector, .side = QStringLiteral("a")}),
              MaterialRequirementSource::contact(QStringLiteral("C1"), connector));
    // Backshell and contact differ in what they keep: a contact takes its owner alone and drops
    // run and side, while a backshell receives its owner as an option.
    EXPECT_EQ(source(K::backshell, "B1", {.projectConnectorId = connector}),
              MaterialRequirementSource::backshell(QStringLiteral("B1"), {.projectConnectorId = connector}));
    EXPECT_EQ(source(K::heatShrink, "H1", {.cableRunId = run, .projectConnectorId = connector, .side = QStringLiteral("b")}),
              MaterialRequirementSource::heatShrink(run, QStringLiteral("H1"), CableSide::b));
    EXPECT_EQ(source(K::harnessCovering, "C1", {.cableRunId = run, .side = QStringLiteral("a")}),
              MaterialRequirementSource::harnessCovering(run, QStringLiteral("C1")));
    // One stored kind covers two sources, and cableRunId decides between them. Without a run the
    // object ID names a single wire, as S1 does here. With a run, as in the next check, it names a
    // wire of that run: w1 in R1.
    EXPECT_EQ(source(K::terminal, "S1", {.side = QStringLiteral("a")}),
              MaterialRequirementSource::singleWireTerminal(QStringLiteral("S1"), CableSide::a));
    EXPECT_EQ(source(K::terminal, "w1", {.cableRunId = run, .projectConnectorId = connector, .side = QStringLiteral("b")}),
              MaterialRequirementSource::cableWireTerminal(run, QStringLiteral("w1"), CableSide::b));

    // The side is converted first, whatever the kind.
    EXPECT_TRUE(raisesProjectFileError([&] { source(K::cableRun, "R1", {.side = QStringLiteral("left")}); },
                                       ProjectFileErrorKind::invalidValue, std::nullopt,
                                       QStringLiteral("Invalid cable side."), "left"));
    // Members a kind needs.
    EXPECT_TRUE(testing_support::raisesArgumentError([&] { source(K::contact, "C1", {}); },
                                                     QStringLiteral("projectConnectorId"), QStringLiteral("Must not be null")));
    // Here a missing member raises a plain argument error that names it. During a read the same
    // sort of error is turned into a graph error, as the contact without an owner shows in the
    // next test.
    EXPECT_TRUE(testing_support::raisesArgumentError([&] { source(K::heatShrink, "H1", {.side = QStringLiteral("a")}); },
                                                     QStringLiteral("cableRunId"), QStringLiteral("Must not be null")));
    // The run is given, so the missing side is the fault that is reported.
    EXPECT_TRUE(testing_support::raisesArgumentError([&] { source(K::terminal, "w1", {.cableRunId = run}); },
                                                     QStringLiteral("side"), QStringLiteral("Must not be null")));
}

TEST(ProjectFileMapperV3Test, faultyStoredSourcesFailTheRead) {
    ordered_json contactWithoutOwner = formatThreeFixture();
    // The conversion needs projectConnectorId for a contact. Its argument error must not leave the
    // read as it is, so the caller sees a graph error.
    sourceJson(contactWithoutOwner, 1) = {{"kind", "contact"}, {"objectId", "contact_1"}, {"cableRunId", nullptr},
                                          {"projectConnectorId", nullptr}, {"side", nullptr}};
    EXPECT_TRUE(failsAsGraphError(contactWithoutOwner));

    ordered_json twoOwners = formatThreeFixture();
    // The source already names connector_1 as its owner, and the run gives it a second one.
    sourceJson(twoOwners, 0)["cableRunId"] = "cableRun_1";
    EXPECT_TRUE(failsAsGraphError(twoOwners));

    ordered_json badSide = formatThreeFixture();
    sourceJson(badSide, 2)["side"] = "left";
    // The mapper raises this error itself, so it keeps its message and the value "left" and does
    // not get the graph prefix.
    EXPECT_TRUE(failsWithInvalidValue(badSide, QStringLiteral("Invalid cable side."), "left"));
}

// Every save checks that fingerprint values are plain (null, text, boolean,
// integer, finite real); a file holding any other value is refused when it
// is opened rather than becoming a project that can never be saved.
TEST(ProjectFileMapperV3Test, refusesFingerprintValuesThatNoSaveCouldWrite) {
    // A list and an object, each appended to the valid values of the boot's fingerprint, so that
    // the added value is the only fault.
    for (const ordered_json& value : {ordered_json::array({1, 2}), ordered_json({{"a", 1}})}) {
        ordered_json manifest = formatThreeFixture();
        manifest["project"]["purchasedPartAssociations"][1]["assignedFingerprint"]["values"].push_back(value);
        // The error carries the refused element alone, not the whole list of values.
        EXPECT_TRUE(failsWithInvalidValue(manifest, QStringLiteral("Unsupported material fingerprint value type."), value));
    }

    // What the reader accepts, the writer writes back unchanged.
    ordered_json plain = formatThreeFixture();
    ordered_json& values = plain["project"]["purchasedPartAssociations"][1]["assignedFingerprint"]["values"];
    // Replaces the whole list with plain values at the edges: null, a negative integer, the
    // largest unsigned 64-bit integer and a very large real.
    values = ordered_json::array({nullptr, "text", false, -7, 18446744073709551615u, 0.25, 1e300});
    const auto project = readV3(plain);
    const std::vector<FingerprintValue>& stored = project->purchasedPartAssociations()[1]->assignedFingerprint().values();
    // Integers and reals stay distinct in the model: -7 at index 3 is an integer and 0.25 at index
    // 5 a real.
    EXPECT_EQ(stored[3].type(), FingerprintValueType::integer);
    EXPECT_EQ(stored[5].type(), FingerprintValueType::real);
    const ordered_json again = writtenV3(*project)["project"]["purchasedPartAssociations"][1]["assignedFingerprint"]["values"];
    // 18446744073709551615 is 2^64 - 1, beyond the signed 64-bit range, and is compared as a real
    // here. The nearest double to it is 2^64.
    EXPECT_EQ(again, ordered_json::array({nullptr, "text", false, -7, 18446744073709551615.0, 0.25, 1e300}));
}

TEST(ProjectFileMapperV3Test, writerRefusesFingerprintValuesThatAreNotPlain) {
    const auto project = readV3(formatThreeFixture());
    const auto source = MaterialRequirementSource::singleWire(QStringLiteral("singleWire_1"));
    // The model accepts a list as a fingerprint value, so nothing fails yet. The refusal comes
    // from the mapper when the project is written.
    project->storePurchasedPartAssignment(
        source, PurchasedPartAssignment({.productName = QStringLiteral("H07V-K")}),
        MaterialRequirementFingerprint(1, QStringLiteral("singleWire"), {FingerprintValue::List{1, 2}}));
    EXPECT_TRUE(raisesProjectFileError([&] { ProjectFileMapperV3::toFile(*project); }, ProjectFileErrorKind::invalidValue,
                                       std::nullopt, QStringLiteral("Unsupported material fingerprint value type."),
                                       ordered_json::array({1, 2})));
    // associationToV3 refuses the same association when called alone, so the check is made for
    // each association it converts and does not depend on writing the whole file.
    const auto association = project->purchasedPartAssociationFor(source);
    EXPECT_TRUE(raisesProjectFileError([&] { ProjectFileMapperV3::associationToV3(*project, *association); },
                                       ProjectFileErrorKind::invalidValue, std::nullopt,
                                       QStringLiteral("Unsupported material fingerprint value type."),
                                       ordered_json::array({1, 2})));
}

TEST(ProjectFileMapperV3Test, materialSourcesAreCheckedOnlyWhenAsked) {
    ordered_json manifest = formatThreeFixture();
    // The owner of this source is still connector_2, which exists. Only the object is unknown, so
    // the message speaks of the object and not of the owner.
    sourceJson(manifest, 1)["objectId"] = "boot_9";
    EXPECT_TRUE(failsWithInvalidValue(manifest, QStringLiteral("Connector material source object does not exist.")));
    // Without the check the association is kept with its unresolved source, so the project still
    // has three.
    EXPECT_EQ(readV3(manifest, false)->purchasedPartAssociations().size(), 3u);
}

TEST(ProjectFileMapperV3Test, writesConnectorsWithoutContacts) {
    const auto project = readV3(formatThreeFixture());
    // Puts a contact into the model that the fixture does not have. The format has no place for
    // it, so it is lost on writing and the cavity comes out exactly as it was read.
    project->installContact(QStringLiteral("connector_1"), QStringLiteral("cavity_1"),
                            ConnectorContact(ContactSpecification(), {.id = QStringLiteral("contact_1")}));
    const ordered_json cavity = writtenV3(*project)["project"]["connectors"][0]["cavities"][0];
    EXPECT_FALSE(cavity.contains("contact"));
    EXPECT_EQ(cavity, formatThreeFixture()["project"]["connectors"][0]["cavities"][0]);
}

// Sources of connector parts that name the cable end rather than the
// project connector are written qualified by the connector at that end.
TEST(ProjectFileMapperV3Test, writingRequalifiesConnectorPartsByTheirProjectConnector) {
    const auto project = readV3(formatThreeFixture());
    // Names the backshell by run and side. Side a of cableRun_1 holds connector_1, which is how
    // the writer can find the owner.
    const auto legacy = MaterialRequirementSource::backshell(
        QStringLiteral("backshell_1"), {.cableRunId = QStringLiteral("cableRun_1"), .side = CableSide::a});
    project->storePurchasedPartAssignment(legacy, PurchasedPartAssignment({.productName = QStringLiteral("Backshell")}),
                                          MaterialRequirementFingerprint(1, QStringLiteral("backshell"), {22.5}));
    // The check refuses this form in a project as it stands, while toFile accepts it and converts
    // it first. A project can therefore be writable although this check fails on it.
    EXPECT_TRUE(raisesProjectFileError([&] { ProjectFileMapperV3::validateMaterialSourcesForProject(*project); },
                                       ProjectFileErrorKind::invalidValue, std::nullopt,
                                       QStringLiteral("V3 connector material source must be project-Connector-qualified.")));

    const ordered_json manifest = writtenV3(*project);
    // The fixture has three associations, so the added one is at index 3. Its run and side have
    // become null, and projectConnectorId has taken their place.
    EXPECT_EQ(manifest["project"]["purchasedPartAssociations"][3]["source"],
              ordered_json({{"kind", "backshell"}, {"objectId", "backshell_1"}, {"cableRunId", nullptr},
                            {"projectConnectorId", "connector_1"}, {"side", nullptr}}));
    // This read checks material sources, so the converted source has to resolve to the backshell
    // of connector_1.
    const auto reread = readV3(manifest);
    EXPECT_TRUE(reread->purchasedPartAssociationFor(MaterialRequirementSource::backshell(
        QStringLiteral("backshell_1"), {.projectConnectorId = QStringLiteral("connector_1")})));
}

TEST(ProjectFileMapperV3Test, writingRefusesConnectorPartsOfAnEndWithoutConnector) {
    const auto project = readV3(formatThreeFixture());
    const auto legacy = MaterialRequirementSource::connector(
        QStringLiteral("connector_2"), {.cableRunId = QStringLiteral("cableRun_1"), .side = CableSide::b});
    // Emptying the end also clears its connectorId, leaving nothing by which run and side could be
    // turned into an owner. The assertion below makes sure of this state before the write is
    // tried.
    project->cableRuns()[0]->sideB()->setConnector(std::nullopt);
    ASSERT_FALSE(project->cableRuns()[0]->sideB()->connectorId.has_value());
    project->storePurchasedPartAssignment(legacy, PurchasedPartAssignment({.productName = QStringLiteral("D-Sub")}),
                                          MaterialRequirementFingerprint(1, QStringLiteral("connector"), {}));
    // The write fails although the source's object ID is itself connector_2: the owner is looked
    // up through the cable end and is not taken from the object ID.
    EXPECT_TRUE(raisesProjectFileError([&] { ProjectFileMapperV3::toFile(*project); }, ProjectFileErrorKind::invalidValue,
                                       std::nullopt,
                                       QStringLiteral("Legacy connector material source has no owning project connector.")));
}

TEST(ProjectFileMapperV3Test, checksConnectorAndTerminalSourcesInProjectOrder) {
    using K = MaterialRequirementSourceKind;
    struct Case {
        MaterialSourceV3 source;
        QString message;
    };
    const QString ownerMissing = QStringLiteral("Connector material source owner does not exist.");
    const QString objectMissing = QStringLiteral("Connector material source object does not exist.");
    const QString endpointMissing = QStringLiteral("Terminal material source endpoint does not exist.");
    const QString x1 = QStringLiteral("connector_1");
    // The owner is looked up before the object: connector_9 is missing as both, and the owner is
    // reported. An object must belong to the owner named, so boot_1 fails under connector_1
    // although connector_2 has it. For terminals the run decides where to look: wire_1 without a
    // run is sought among the single wires, singleWire_1 with a run among the wires of cableRun_1,
    // and neither is there.
    const std::vector<Case> cases{
        {MaterialSourceV3(K::connector, QStringLiteral("connector_9"), {.projectConnectorId = QStringLiteral("connector_9")}),
         ownerMissing},
        {MaterialSourceV3(K::connector, QStringLiteral("connector_2"), {.projectConnectorId = x1}), objectMissing},
        {MaterialSourceV3(K::backshell, QStringLiteral("backshell_9"), {.projectConnectorId = x1}), objectMissing},
        {MaterialSourceV3(K::boot, QStringLiteral("boot_1"), {.projectConnectorId = x1}), objectMissing},
        {MaterialSourceV3(K::contact, QStringLiteral("contact_1"), {.projectConnectorId = x1}), objectMissing},
        {MaterialSourceV3(K::terminal, QStringLiteral("wire_1"), {.side = QStringLiteral("a")}), endpointMissing},
        {MaterialSourceV3(K::terminal, QStringLiteral("singleWire_1"),
                          {.cableRunId = QStringLiteral("cableRun_1"), .side = QStringLiteral("a")}),
         endpointMissing},
        {MaterialSourceV3(K::terminal, QStringLiteral("wire_1"),
                          {.cableRunId = QStringLiteral("cableRun_9"), .side = QStringLiteral("a")}),
         endpointMissing},
    };
    for (const Case& c : cases) {
        ordered_json manifest = formatThreeFixture();
        // Placed before a faulty one, so the first failure must be this.
        ordered_json& associations = manifest["project"]["purchasedPartAssociations"];
        // Only the source is replaced. The fingerprint stored for the boot stays beside it, and
        // the read does not object to the pair, as the resolving sources at the end show.
        associations[1]["source"] = c.source.toJson();
        // This later fault would give the terminal message. A connector message for the row
        // therefore shows that the associations are checked in their stored order and that the
        // check stops at the first failure.
        associations[2]["source"]["objectId"] = "singleWire_9";
        EXPECT_TRUE(failsWithInvalidValue(manifest, c.message)) << c.source.toJson().dump();
    }

    // The sources that do resolve: a cable wire's terminal and the
    // kinds this check leaves alone.
    ordered_json manifest = formatThreeFixture();
    ordered_json& associations = manifest["project"]["purchasedPartAssociations"];
    // wire_2 belongs to cableRun_1, so run, wire and side lead to an existing terminal.
    associations[1]["source"] = MaterialSourceV3(K::terminal, QStringLiteral("wire_2"),
                                                 {.cableRunId = QStringLiteral("cableRun_1"), .side = QStringLiteral("b")})
                                    .toJson();
    // A harness covering is not looked up by this check, so the read does not depend on whether
    // harnessCovering_9 exists. It also replaces the terminal source at index 2, which the loop
    // above made faulty in its own copies.
    associations[2]["source"] =
        MaterialSourceV3(K::harnessCovering, QStringLiteral("harnessCovering_9"), {.cableRunId = QStringLiteral("cableRun_1")})
            .toJson();
    EXPECT_EQ(readV3(manifest)->purchasedPartAssociations().size(), 3u);
}

}  // namespace
}  // namespace veltrion
