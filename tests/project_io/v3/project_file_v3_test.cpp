/*
 * Pins down how a format-3 manifest is read into typed objects and written back as JSON. Most
 * tests take the sample manifest, change a few members, read it with decode or fromJson and
 * compare the result or its encoded text. Reading checks structure and enumerated names but leaves
 * some values, such as part lengths and the side of a material source, as stored. The table of
 * broken manifests at the end also fixes the order of the checks, because several rows hold two
 * faults and expect just one of them to be reported.
 */
#include "project_io/v3/project_file_v3.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/project_json_test_support.h"
#include "project_io/project_manifest_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::projectManifestFixture;
using testing_support::raisesProjectFileError;

QString formatThreeText() { return projectManifestFixture(QStringLiteral("format3_project.json")); }

// Parses the sample anew on each call, so a test can change its document without affecting
// another.
ordered_json formatThree() { return parseProjectJson(formatThreeText()); }

// Walks through the sample from the cable run to its connectors and back through the cavity
// endpoints. Connectors are held once, in the project's list; cable ends and material sources
// refer to them by ID.
TEST(ProjectFileV3Test, decodesProjectConnectorsAndTheirReferences) {
    const ProjectFileV3 file = ProjectFileV3::decode(formatThreeText());
    EXPECT_EQ(file.writerVersion(), QStringLiteral("1.6.0"));
    const ProjectV3& project = file.project();

    ASSERT_EQ(project.cableRuns().size(), 1u);
    const CableRunV3& run = project.cableRuns()[0];
    EXPECT_EQ(run.id(), QStringLiteral("cableRun_1"));
    EXPECT_EQ(run.cable().cableId(), QStringLiteral("W201"));
    EXPECT_EQ(run.sideA().connectorId(), QStringLiteral("connector_1"));
    EXPECT_EQ(run.sideB().connectorId(), QStringLiteral("connector_2"));
    EXPECT_EQ(run.sideA().wireEnds().size(), 3u);
    ASSERT_EQ(run.sideA().shieldTerminations().size(), 1u);
    // The termination's content stays JSON inside values(), so its reference to the backshell is
    // read by member name and not through a typed accessor.
    EXPECT_EQ(run.sideA().shieldTerminations()[0].values().json().at("referencedId"), "backshell_1");
    EXPECT_EQ(run.sideB().markers()[0].id(), QStringLiteral("cableEndMarker_1"));

    ASSERT_EQ(project.connectors().size(), 2u);
    const ConnectorV3& m12 = project.connectors()[0];
    EXPECT_EQ(m12.id(), QStringLiteral("connector_1"));
    EXPECT_EQ(m12.reference(), QStringLiteral("X1"));
    EXPECT_EQ(m12.family(), ConnectorFamily::industrialCircular);
    EXPECT_EQ(m12.variant(), ConnectorVariant::mConnector);
    ASSERT_EQ(m12.cavities().size(), 4u);
    // An endpoint needs four parts: the kind of member, the member's ID, the conductor within it
    // and the side. Here that is wire_2 of cableRun_1 at side a.
    EXPECT_EQ(m12.cavities()[1], ConnectorCavityV3(QStringLiteral("cavity_2"), QStringLiteral("2"),
                                                   ConductorEndpointV3{ProjectMemberKind::cableRun,
                                                                       QStringLiteral("cableRun_1"),
                                                                       QStringLiteral("wire_2"), CableSide::a}));
    EXPECT_FALSE(m12.cavities()[3].endpoint().has_value());
    ASSERT_TRUE(m12.backshell().has_value());
    EXPECT_EQ(m12.backshell()->id(), QStringLiteral("backshell_1"));
    EXPECT_EQ(m12.backshell()->values().json().at("lengthMm"), 22.5);
    EXPECT_FALSE(m12.boot().has_value());
    const ConnectorV3& dSub = project.connectors()[1];
    EXPECT_EQ(dSub.family(), ConnectorFamily::dSub);
    EXPECT_EQ(dSub.variant(), ConnectorVariant::generic);
    // A single wire is its own conductor, so member ID and conductor ID are the same.
    EXPECT_EQ(dSub.cavities()[1].endpoint(),
              (ConductorEndpointV3{ProjectMemberKind::singleWire, QStringLiteral("singleWire_1"),
                                   QStringLiteral("singleWire_1"), CableSide::a}));
    EXPECT_EQ(dSub.boot()->id(), QStringLiteral("boot_1"));

    ASSERT_EQ(project.purchasedPartAssociations().size(), 3u);
    // A part of a connector is located by projectConnectorId alone; cable run and side stay empty.
    EXPECT_EQ(project.purchasedPartAssociations()[1].source(),
              MaterialSourceV3(MaterialRequirementSourceKind::boot, QStringLiteral("boot_1"),
                               {.projectConnectorId = QStringLiteral("connector_2")}));
    EXPECT_EQ(project.purchasedPartAssociations()[2].source().side(), QStringLiteral("b"));
    EXPECT_EQ(project.purchasedPartAssociations()[2].assignment().internalPartNumber, QStringLiteral("KT-0103"));
    EXPECT_EQ(project.singleWires()[0].id(), QStringLiteral("singleWire_1"));
    EXPECT_EQ(project.electricalSplices()[0].values().json().at("reference"), "SP1");
    EXPECT_EQ(project.manufacturingNotes(), QStringLiteral("Fit the boot before crimping the D-Sub contacts."));
    EXPECT_EQ(project.document().metadata().documentNumber, QStringLiteral("DWG-2024-0230"));
    EXPECT_EQ(project.drawingPresentation(), DrawingPresentationV1(WireLabelMode::custom, true, false));
}

// Both sides of the comparison go through the same encoder, so the whitespace of the sample does
// not matter. Member order does, because ordered_json keeps members as they were inserted.
TEST(ProjectFileV3Test, manifestIsWrittenBackAsRead) {
    // The sample holds every member in written order, lengths as reals and
    // integers as integers, so the written text equals the sample's.
    EXPECT_EQ(encodeProjectJson(ProjectFileV3::decode(formatThreeText()).toJson()),
              encodeProjectJson(formatThree()));
}

// Puts extra members at many levels, from the root down to an endpoint, and expects the text of
// the untouched sample. A reader that passed objects through whole would fail here.
TEST(ProjectFileV3Test, unknownMembersAreIgnoredAndNeverWritten) {
    ordered_json json = formatThree();
    json["exportedBy"] = "someone";
    // Taken after the root has received its new member. ordered_json stores members in a vector,
    // so an insertion can move the others and leave earlier references to them dangling. The same
    // rule places the reference to the cable end after the insertion of drawingNotes.
    ordered_json& project = json["project"];
    project["drawingNotes"] = ordered_json::array({1, 2});
    ordered_json& end = project["cableRuns"][0]["sideA"];
    // A format-3 end has no embedded connector; the member is not read.
    end["connector"] = {{"id", "connector_9"}, {"values", 3}};
    // Adding to the run can move its sides, so end must not be used from here on.
    project["cableRuns"][0]["extra"] = true;
    ordered_json& connector = project["connectors"][0];
    connector["color"] = "red";
    // Format 4 adds contacts to the cavities; format 3 skips them unread.
    connector["cavities"][0]["contact"] = {{"id", "  "}, {"specification", nullptr}};
    connector["cavities"][0]["endpoint"]["note"] = "x";
    // Even the values of a backshell are not copied whole: material is dropped while lengthMm
    // stays.
    connector["backshell"]["values"]["material"] = "zinc";
    connector["backshell"]["supplier"] = "";
    project["purchasedPartAssociations"][0]["source"]["ownerLabel"] = "X1";
    project["purchasedPartAssociations"][0]["comment"] = "";

    EXPECT_EQ(encodeProjectJson(ProjectFileV3::fromJson(json).toJson()), encodeProjectJson(formatThree()));
}

// An absent member and an explicit null both read as none. Writing then settles on one form, null,
// with the exception of writerVersion, which is left out.
TEST(ProjectFileV3Test, absentOptionalMembersReadAsNoneAndAreWrittenAsNull) {
    ordered_json json = formatThree();
    ordered_json& project = json["project"];
    project["cableRuns"][0]["sideB"].erase("connectorId");
    project["connectors"][0]["cavities"][0].erase("endpoint");
    project["connectors"][0].erase("backshell");
    // The one case here with an explicit null; the other optional members are erased.
    project["connectors"][1]["boot"] = nullptr;
    project["purchasedPartAssociations"][0]["source"].erase("projectConnectorId");
    // Erasing from the root can shift the members behind it, so this comes after the last use of
    // project.
    json.erase("writerVersion");

    const ProjectFileV3 file = ProjectFileV3::fromJson(json);
    EXPECT_FALSE(file.writerVersion().has_value());
    EXPECT_FALSE(file.project().cableRuns()[0].sideB().connectorId().has_value());
    EXPECT_FALSE(file.project().connectors()[0].cavities()[0].endpoint().has_value());
    EXPECT_FALSE(file.project().connectors()[0].backshell().has_value());
    EXPECT_FALSE(file.project().connectors()[1].boot().has_value());
    EXPECT_FALSE(file.project().purchasedPartAssociations()[0].source().projectConnectorId().has_value());

    const ordered_json written = file.toJson();
    // The exact list shows both the order and that no writerVersion appears, not even as null.
    EXPECT_EQ(memberNames(written), (std::vector<std::string>{"format", "formatVersion", "application", "project"}));
    const ordered_json& writtenProject = written.at("project");
    EXPECT_TRUE(writtenProject.at("cableRuns")[0].at("sideB").at("connectorId").is_null());
    EXPECT_TRUE(writtenProject.at("connectors")[0].at("cavities")[0].at("endpoint").is_null());
    EXPECT_TRUE(writtenProject.at("connectors")[0].at("backshell").is_null());
    EXPECT_TRUE(writtenProject.at("connectors")[1].at("boot").is_null());
    EXPECT_TRUE(writtenProject.at("purchasedPartAssociations")[0].at("source").at("projectConnectorId").is_null());
}

// A wrong length is no error at this stage: text in place of a number is kept and written back as
// it came.
TEST(ProjectFileV3Test, backshellAndBootLengthsAreKeptUncheckedForTheMapping) {
    ordered_json json = formatThree();
    json["project"]["connectors"][0]["backshell"]["values"]["lengthMm"] = "22.5";
    // The member is called length here, not lengthMm. The unknown name is dropped and the missing
    // one is not made up, so the values are written as an empty object rather than with a null.
    json["project"]["connectors"][1]["boot"]["values"] = {{"length", 18.0}};
    const ProjectFileV3 file = ProjectFileV3::fromJson(json);
    EXPECT_EQ(encodeProjectJson(file.project().connectors()[0].backshell()->toJson()),
              QStringLiteral(R"({"id":"backshell_1","values":{"lengthMm":"22.5"}})"));
    EXPECT_EQ(encodeProjectJson(file.project().connectors()[1].boot()->toJson()),
              QStringLiteral(R"({"id":"boot_1","values":{}})"));
}

// Unlike the side of a cavity endpoint, which must be valid when read, the side of a material
// source is plain text here. A word such as left survives reading.
TEST(ProjectFileV3Test, sourceSideIsKeptAsTextUnchecked) {
    ordered_json json = formatThree();
    json["project"]["purchasedPartAssociations"][2]["source"]["side"] = "left";
    const ProjectFileV3 file = ProjectFileV3::fromJson(json);
    EXPECT_EQ(file.project().purchasedPartAssociations()[2].source().side(), QStringLiteral("left"));
}

// Builds objects in code instead of reading them, so the expected text shows what the writer does
// by itself: empty optionals become null, empty lists become [] and the members come in a fixed
// order.
TEST(ProjectFileV3Test, writesBuiltValuesWithEveryMemberInOrder) {
    const ConnectorV3 connector(
        QStringLiteral("connector_7"), QStringLiteral("X7"), ConnectorFamily::dSub, ConnectorVariant::generic,
        {ConnectorCavityV3(QStringLiteral("cavity_1"), QStringLiteral("1"), std::nullopt),
         ConnectorCavityV3(QStringLiteral("cavity_2"), QStringLiteral("2"),
                           ConductorEndpointV3{ProjectMemberKind::singleWire, QStringLiteral("sw"),
                                               QStringLiteral("sw"), CableSide::b})},
        ConnectorV3::connectorPart(QStringLiteral("backshell_3"), 20), std::nullopt);
    // The backshell length is a real even when it is whole.
    EXPECT_EQ(encodeProjectJson(connector.toJson()),
              QStringLiteral(R"({"id":"connector_7","reference":"X7","family":"dSub","variant":"generic","cavities":[)"
                             R"({"id":"cavity_1","designation":"1","endpoint":null},{"id":"cavity_2","designation":"2",)"
                             R"("endpoint":{"memberKind":"singleWire","memberId":"sw","conductorId":"sw","side":"b"}}],)"
                             R"("backshell":{"id":"backshell_3","values":{"lengthMm":20.0}},"boot":null})"));

    // Just cableRunId is set; the owner fields left out of the braces stay empty and must still be
    // written, as null.
    const MaterialSourceV3 source(MaterialRequirementSourceKind::harnessCovering, QStringLiteral("harnessCovering_1"),
                                  {.cableRunId = QStringLiteral("cableRun_1")});
    EXPECT_EQ(encodeProjectJson(source.toJson()),
              QStringLiteral(R"({"kind":"harnessCovering","objectId":"harnessCovering_1","cableRunId":"cableRun_1",)"
                             R"("projectConnectorId":null,"side":null})"));

    const CableEndV3 end(std::nullopt, CableEndEntriesV1({}, {}, {}, {}, {},
                                                         AuthoredFieldsV1(ordered_json{{"enabled", false},
                                                                                       {"lengthMm", 0.0}})));
    EXPECT_EQ(encodeProjectJson(end.toJson()),
              QStringLiteral(R"({"connectorId":null,"wireEnds":[],"heatShrinks":[],"identifications":[],"markers":[],)"
                             R"("shieldTerminations":[],"jacketExposure":{"enabled":false,"lengthMm":0.0}})"));

    // Held by value, because the decoded file is a temporary that ends with this statement.
    const ProjectV3 project = ProjectFileV3::decode(formatThreeText()).project();
    EXPECT_EQ(memberNames(project.toJson()),
              (std::vector<std::string>{"cableRuns", "singleWires", "connectors", "electricalSplices",
                                        "purchasedPartAssociations", "generalNotes", "manufacturingNotes",
                                        "testSpecification", "document", "drawingPresentation"}));
}

// ProjectV3 can be read from a place other than the manifest's root. The caller's path is put in
// front of the paths in its errors, so a fault in the second connector is reported below
// $.project.base.
TEST(ProjectFileV3Test, projectObjectReportsPathsBelowTheGivenPath) {
    ordered_json project = formatThree().at("project");
    project["connectors"][1]["family"] = "dsub";
    EXPECT_TRUE(raisesProjectFileError([&] { ProjectV3::fromJson(project, QStringLiteral("$.project.base")); },
                                       ProjectFileErrorKind::invalidValue, QStringLiteral("$.project.base.connectors[1].family"),
                                       QStringLiteral("Invalid connector family."), ordered_json("dsub")));
}

// Caught by hand because the message ends in the JSON parser's own wording, so just its beginning
// can be compared. With no parsed document, the error has neither a path nor a value.
TEST(ProjectFileV3Test, textThatIsNotJsonIsAMalformedManifest) {
    try {
        ProjectFileV3::decode(u"{\"format\": \"veltrion-project\",");
        FAIL() << "no error";
    } catch (const ProjectFileException& error) {
        EXPECT_EQ(error.kind(), ProjectFileErrorKind::malformedSchema);
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Manifest is not valid JSON: "))) << error.what();
        EXPECT_FALSE(error.path().has_value());
        EXPECT_TRUE(error.value().is_null());
    }
}

// One row of the table below: change damages a fresh copy of the sample, and the remaining fields
// are the error expected from reading it. The name appears in the output when a row fails.
struct BrokenManifestV3 {
    const char* name;
    std::function<void(ordered_json&)> change;
    ProjectFileErrorKind kind;
    QString path;
    QString message;
    // The offending JSON as found in the document. It is null where a member is missing, and also
    // for a wrong signature, whatever was stored.
    ordered_json value;
};

const auto unsupportedVersion = ProjectFileErrorKind::unsupportedFormatVersion;

// On a non-const value, operator[] adds a missing key as null and extends a list that is too
// short. A mistyped name or index would therefore change the document instead of failing, and the
// row would test something else.
ordered_json& connectorAt(ordered_json& m, int i) { return m["project"]["connectors"][i]; }
ordered_json& endpointAt(ordered_json& m, int connector, int cavity) {
    return m["project"]["connectors"][connector]["cavities"][cavity]["endpoint"];
}

// Reading stops at the first fault, so each row expects one error. Rows with two faults fix which
// check comes first; reordering the reader's checks can break them even though the manifest is
// still refused.
TEST(ProjectFileV3Test, brokenManifestsFailWithTheirFirstFault) {
    const QString signature = QStringLiteral("Invalid project format signature.");
    // A missing plain field is reported at the object that should hold it, as with id at
    // $.project.cableRuns[0]. A missing list or object is reported at its own path, as with
    // $.project.cableRuns, because it is read as null and fails the type test.
    const QString missingId = QStringLiteral("Missing required field \"id\".");
    const QString c0 = QStringLiteral("$.project.connectors[0]");
    const QString c1 = QStringLiteral("$.project.connectors[1]");
    const QString sideA = QStringLiteral("$.project.cableRuns[0].sideA");
    const QString source = QStringLiteral("$.project.purchasedPartAssociations[0].source");
    const BrokenManifestV3 cases[] = {
        // Envelope.
        {"root a list", [](ordered_json& m) { m = ordered_json::array(); }, invalid, "$", "Expected an object.",
         ordered_json::array()},
        {"format missing", [](ordered_json& m) { m.erase("format"); }, malformed, "$", signature, nullptr},
        {"application another, version wrong too",
         [](ordered_json& m) {
             // The signature is tested before the version: with both wrong, the unsupported
             // version 4 is not mentioned.
             m["application"] = "Other";
             m["formatVersion"] = 4;
         },
         malformed, "$", signature, nullptr},
        {"application a number", [](ordered_json& m) { m["application"] = 1; }, malformed, "$", signature, nullptr},
        {"version 4", [](ordered_json& m) { m["formatVersion"] = 4; }, unsupportedVersion, "$.formatVersion",
         "Unsupported project format version 4.", 4},
        {"version a real", [](ordered_json& m) { m["formatVersion"] = 3.5; }, unsupportedVersion, "$.formatVersion",
         "Unsupported project format version 3.5.", 3.5},
        {"version missing", [](ordered_json& m) { m.erase("formatVersion"); }, unsupportedVersion, "$.formatVersion",
         "Unsupported project format version null.", nullptr},
        {"writer version a number", [](ordered_json& m) { m["writerVersion"] = 2; }, invalid, "$.writerVersion",
         "Expected a string or null.", 2},
        {"project missing", [](ordered_json& m) { m.erase("project"); }, invalid, "$.project", "Expected an object.",
         nullptr},
        // Project object.
        {"cable runs missing", [](ordered_json& m) { m["project"].erase("cableRuns"); }, invalid,
         "$.project.cableRuns", "Expected a list.", nullptr},
        {"connectors an object, notes missing too",
         [](ordered_json& m) {
             // Connectors are read before the general notes, so the wrong type wins over the
             // missing field.
             m["project"]["connectors"] = ordered_json::object();
             m["project"].erase("generalNotes");
         },
         invalid, "$.project.connectors", "Expected a list.", ordered_json::object()},
        {"single wire without values", [](ordered_json& m) { m["project"]["singleWires"][0].erase("values"); },
         invalid, "$.project.singleWires[0].values", "Expected an object.", nullptr},
        {"general notes missing", [](ordered_json& m) { m["project"].erase("generalNotes"); }, invalid, "$.project",
         "Missing required field \"generalNotes\".", nullptr},
        {"drawing presentation missing", [](ordered_json& m) { m["project"].erase("drawingPresentation"); }, invalid,
         "$.project.drawingPresentation", "Expected an object.", nullptr},
        // Cable runs and ends.
        {"run without id", [](ordered_json& m) { m["project"]["cableRuns"][0].erase("id"); }, invalid,
         "$.project.cableRuns[0]", missingId, nullptr},
        {"connector id a number", [](ordered_json& m) { m["project"]["cableRuns"][0]["sideA"]["connectorId"] = 5; },
         invalid, sideA + ".connectorId", "Expected a string or null.", 5},
        {"wire ends missing", [](ordered_json& m) { m["project"]["cableRuns"][0]["sideA"].erase("wireEnds"); },
         invalid, sideA + ".wireEnds", "Expected a list.", nullptr},
        {"shield termination without id",
         [](ordered_json& m) { m["project"]["cableRuns"][0]["sideA"]["shieldTerminations"][0].erase("id"); }, invalid,
         sideA + ".shieldTerminations[0]", missingId, nullptr},
        {"jacket exposure null", [](ordered_json& m) { m["project"]["cableRuns"][0]["sideB"]["jacketExposure"] = nullptr; },
         invalid, "$.project.cableRuns[0].sideB.jacketExposure", "Expected an object.", nullptr},
        // Connectors: the cavity list is tested before anything else.
        {"connector a text", [](ordered_json& m) { connectorAt(m, 0) = "X1"; }, invalid, c0, "Expected an object.",
         "X1"},
        {"cavities missing, id missing too",
         [](ordered_json& m) {
             // With both members gone, the missing list is reported and not the missing ID.
             connectorAt(m, 0).erase("cavities");
             connectorAt(m, 0).erase("id");
         },
         invalid, c0 + ".cavities", "Expected a list.", nullptr},
        {"connector without id", [](ordered_json& m) { connectorAt(m, 0).erase("id"); }, invalid, c0, missingId,
         nullptr},
        {"reference null", [](ordered_json& m) { connectorAt(m, 0)["reference"] = nullptr; }, invalid,
         c0 + ".reference", "Expected a string.", nullptr},
        {"family in other case", [](ordered_json& m) { connectorAt(m, 1)["family"] = "dsub"; }, invalid,
         c1 + ".family", "Invalid connector family.", "dsub"},
        {"family a number", [](ordered_json& m) { connectorAt(m, 1)["family"] = 1; }, invalid, c1 + ".family",
         "Expected a string.", 1},
        {"family and variant unknown",
         [](ordered_json& m) {
             // Both names are unknown here, and the family is the one reported.
             connectorAt(m, 1)["family"] = "sub";
             connectorAt(m, 1)["variant"] = "dsub";
         },
         invalid, c1 + ".family", "Invalid connector family.", "sub"},
        {"variant unknown, cavity broken too",
         [](ordered_json& m) {
             // That cavities is a list is tested first, but its entries are read after the
             // variant. The broken entry is therefore not reached.
             connectorAt(m, 1)["variant"] = "Generic";
             connectorAt(m, 1)["cavities"][0] = 1;
         },
         invalid, c1 + ".variant", "Invalid connector variant.", "Generic"},
        {"cavity a number, backshell broken too",
         [](ordered_json& m) {
             // Cavity entries come before the backshell. The index in the path, 2, is the position
             // in the list.
             connectorAt(m, 0)["cavities"][2] = 1;
             connectorAt(m, 0)["backshell"] = 1;
         },
         invalid, c0 + ".cavities[2]", "Expected an object.", 1},
        {"cavity without designation", [](ordered_json& m) { connectorAt(m, 0)["cavities"][1].erase("designation"); },
         invalid, c0 + ".cavities[1]", "Missing required field \"designation\".", nullptr},
        {"endpoint a list", [](ordered_json& m) { endpointAt(m, 0, 0) = ordered_json::array(); }, invalid,
         c0 + ".cavities[0].endpoint", "Expected an object.", ordered_json::array()},
        {"endpoint side c", [](ordered_json& m) { endpointAt(m, 0, 0)["side"] = "c"; }, invalid,
         c0 + ".cavities[0].endpoint.side", "Invalid endpoint side.", "c"},
        {"endpoint kind wire, member id missing",
         [](ordered_json& m) {
             // The unknown kind is reported although memberId is missing, so the kind is resolved
             // before the member ID is asked for.
             endpointAt(m, 0, 1)["memberKind"] = "wire";
             endpointAt(m, 0, 1).erase("memberId");
         },
         invalid, c0 + ".cavities[1].endpoint.memberKind", "Unknown endpoint member kind.", "wire"},
        {"endpoint kind wire, side missing",
         [](ordered_json& m) {
             // Here the missing side wins over the same unknown kind: its presence is tested
             // before the kind is resolved.
             endpointAt(m, 0, 1)["memberKind"] = "wire";
             endpointAt(m, 0, 1).erase("side");
         },
         invalid, c0 + ".cavities[1].endpoint", "Missing required field \"side\".", nullptr},
        {"endpoint side c, conductor missing",
         [](ordered_json& m) {
             // The side is present but invalid, and the missing conductorId is reported first.
             // Together with the two rows above this gives the order: side present, kind valid,
             // IDs present, side valid.
             endpointAt(m, 1, 0)["side"] = "c";
             endpointAt(m, 1, 0).erase("conductorId");
         },
         invalid, c1 + ".cavities[0].endpoint", "Missing required field \"conductorId\".", nullptr},
        {"backshell a number", [](ordered_json& m) { connectorAt(m, 0)["backshell"] = 22.5; }, invalid,
         c0 + ".backshell", "Expected an object.", 22.5},
        {"boot without values", [](ordered_json& m) { connectorAt(m, 1)["boot"].erase("values"); }, invalid,
         c1 + ".boot.values", "Expected an object.", nullptr},
        // Purchased-part associations.
        {"source kind unknown", [](ordered_json& m) { m["project"]["purchasedPartAssociations"][0]["source"]["kind"] = "wire"; },
         invalid, source + ".kind", "Unknown material source kind.", "wire"},
        {"source kind missing", [](ordered_json& m) { m["project"]["purchasedPartAssociations"][0]["source"].erase("kind"); },
         invalid, source, "Missing required field \"kind\".", nullptr},
        {"project connector id a number",
         [](ordered_json& m) { m["project"]["purchasedPartAssociations"][0]["source"]["projectConnectorId"] = 1; },
         invalid, source + ".projectConnectorId", "Expected a string or null.", 1},
        {"fingerprint missing",
         [](ordered_json& m) { m["project"]["purchasedPartAssociations"][0].erase("assignedFingerprint"); }, invalid,
         "$.project.purchasedPartAssociations[0].assignedFingerprint", "Expected an object.", nullptr},
    };
    // Each row starts from a newly parsed sample, so damage does not carry over. EXPECT rather
    // than ASSERT lets the remaining rows run after a failure.
    for (const BrokenManifestV3& c : cases) {
        ordered_json json = formatThree();
        c.change(json);
        EXPECT_TRUE(raisesProjectFileError([&] { ProjectFileV3::fromJson(json); }, c.kind, c.path, c.message, c.value))
            << c.name;
    }
}

}  // namespace
}  // namespace veltrion
