/*
 * Pins down how a format 1 manifest is decoded, given defaults, refused and written back. Most
 * tests begin with one complete sample, decoded as text or parsed to JSON and altered before
 * ProjectFileV1::fromJson reads it. Good input is checked through the accessors and through the
 * encoded output, so member order and the form of numbers count as part of the result. Bad input
 * comes from a table whose rows each damage a fresh copy of the sample and state the error
 * expected from both fromJson and decode.
 */
#include "project_io/v1/project_file_v1.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/project_json_test_support.h"
#include "project_io/project_manifest_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::projectManifestFixture;
using testing_support::raisesProjectFileError;

QString fullProjectText() { return projectManifestFixture(QStringLiteral("format1_full_project.json")); }

// Parses the text on each call and returns a separate tree, so a test can alter the result without
// touching what another test or the next table row starts from.
ordered_json fullProject() { return parseProjectJson(fullProjectText()); }

TEST(ProjectFileV1Test, decodesAFullFormatOneManifest) {
    const ProjectFileV1 file = ProjectFileV1::decode(fullProjectText());
    EXPECT_EQ(file.writerVersion(), QStringLiteral("1.4.2"));
    const ProjectV1& project = file.project();
    // The size checks use ASSERT because the indexing after them would be undefined behaviour on
    // an empty list; a wrong count ends the test here instead.
    ASSERT_EQ(project.cableRuns().size(), 1u);
    EXPECT_EQ(project.cableRuns()[0].id(), QStringLiteral("cableRun_1"));
    ASSERT_EQ(project.singleWires().size(), 1u);
    EXPECT_EQ(project.singleWires()[0].id(), QStringLiteral("singleWire_1"));
    ASSERT_EQ(project.electricalSplices().size(), 1u);
    EXPECT_EQ(project.electricalSplices()[0].values().json().at("reference"), "SP1");
    ASSERT_EQ(project.purchasedPartAssociations().size(), 2u);
    EXPECT_EQ(project.purchasedPartAssociations()[1].source().kind(), MaterialRequirementSourceKind::cableRun);
    EXPECT_EQ(project.generalNotes(), QStringLiteral("All dimensions in millimetres."));
    EXPECT_EQ(project.manufacturingNotes(),
              QStringLiteral("Twist the signal pair before stripping.\nCheck the shield continuity."));
    EXPECT_EQ(project.testSpecification(), QStringLiteral("Continuity and insulation test at 500 V."));
    EXPECT_EQ(project.document().metadata().documentNumber, QStringLiteral("DWG-2024-0117"));
    EXPECT_EQ(project.document().companyIdentity().logo()->pixelWidth(), 240);
    EXPECT_EQ(project.drawingPresentation(), DrawingPresentationV1(WireLabelMode::custom, true, true));
}

TEST(ProjectFileV1Test, fullManifestIsWrittenBackAsRead) {
    // The sample holds every member in written order, lengths as reals and
    // integers as integers, so the written text equals the sample's.
    const ProjectFileV1 file = ProjectFileV1::decode(fullProjectText());
    // Text is compared instead of JSON trees because nlohmann::json treats 1 and 1.0 as equal. A
    // length that came back as an integer would slip through a tree comparison but changes the
    // encoded text.
    EXPECT_EQ(encodeProjectJson(file.toJson()), encodeProjectJson(fullProject()));
}

TEST(ProjectFileV1Test, earlyWriterManifestGetsDefaultsAndLosesUnknownMembers) {
    const ProjectFileV1 file =
        ProjectFileV1::decode(projectManifestFixture(QStringLiteral("format1_early_writer.json")));
    EXPECT_FALSE(file.writerVersion().has_value());
    const ordered_json written = file.toJson();
    // Comparing the whole vector of names covers three things at once: no member is missing, none
    // is left over from the input, and the order is the written one.
    EXPECT_EQ(memberNames(written),
              (std::vector<std::string>{"format", "formatVersion", "application", "project"}));
    const ordered_json& project = written.at("project");
    EXPECT_EQ(memberNames(project),
              (std::vector<std::string>{"cableRuns", "singleWires", "electricalSplices", "purchasedPartAssociations",
                                        "generalNotes", "manufacturingNotes", "testSpecification", "document",
                                        "drawingPresentation"}));
    EXPECT_EQ(project.at("document").at("metadata").at("documentType"), "Cable Assembly Drawing");
    EXPECT_EQ(encodeProjectJson(project.at("document").at("companyIdentity")),
              QStringLiteral(R"({"companyName":"Workshop","logo":null})"));
    EXPECT_EQ(encodeProjectJson(project.at("drawingPresentation")),
              QStringLiteral(R"({"wireLabelMode":"numbers","showDimensionLabels":true,"showStripTinningLengths":false})"));
    // The authored fields of a single wire are kept as read; members beside
    // them are not.
    EXPECT_EQ(encodeProjectJson(project.at("singleWires")[0]),
              QStringLiteral(R"({"id":"singleWire_1","values":{"customLabel":"","color":{"name":"Red","argb":[4294901760]},)"
                             R"("lengthMm":200,"crossSectionMm2":0.75,"useAwg":false,"awg":18,)"
                             R"("sideA":{"terminationType":"stripped","insulated":false,"terminationLengthMm":7},)"
                             R"("sideB":{"terminationType":"stripped","insulated":false,"terminationLengthMm":7}}})"));
}

TEST(ProjectFileV1Test, writesAnEmptyProjectWithMembersInOrder) {
    // DocumentMetadataV1{} is not wholly blank: its documentType is written as "Cable Assembly
    // Drawing". A company identity built without a logo writes logo as null, unlike an absent
    // writer version, which is left out.
    const DocumentSettingsV1 document(DocumentMetadataV1{}, ProfessionalSheetFormat::a3Landscape, true,
                                      TitleBlockSize::medium, CompanyIdentityV1(QString()));
    // The four empty braces are the lists, which are written as [] and not dropped. The notes are
    // g, m and t so that two swapped constructor arguments would show up in the expected text.
    const ProjectV1 project({}, {}, {}, {}, QStringLiteral("g"), QStringLiteral("m"), QStringLiteral("t"), document,
                            DrawingPresentationV1(WireLabelMode::numbers, false, false));
    EXPECT_EQ(encodeProjectJson(ProjectFileV1(project, {.writerVersion = QStringLiteral("2.0.0")}).toJson()),
              QStringLiteral(
                  R"({"format":"veltrion-project","formatVersion":1,"application":"Veltrion","writerVersion":"2.0.0",)"
                  R"("project":{"cableRuns":[],"singleWires":[],"electricalSplices":[],"purchasedPartAssociations":[],)"
                  R"("generalNotes":"g","manufacturingNotes":"m","testSpecification":"t","document":{"metadata":{)"
                  R"("title":"","documentNumber":"","legalOwner":"","revision":"","status":"","drawnBy":"",)"
                  R"("approvedBy":"","issueDate":"","documentType":"Cable Assembly Drawing"},)"
                  R"("sheetFormat":"a3Landscape","showTitleBlock":true,"titleBlockSize":"medium",)"
                  R"("companyIdentity":{"companyName":"","logo":null}},"drawingPresentation":{)"
                  R"("wireLabelMode":"numbers","showDimensionLabels":false,"showStripTinningLengths":false}}})"));
}

TEST(ProjectFileV1Test, nullWriterVersionIsNoWriterVersion) {
    ordered_json json = fullProject();
    // On reading, null and absence mean the same, and writing settles on absence. A manifest with
    // a null writer version therefore does not come back member for member.
    json["writerVersion"] = nullptr;
    const ProjectFileV1 file = ProjectFileV1::fromJson(json);
    EXPECT_FALSE(file.writerVersion().has_value());
    EXPECT_FALSE(file.toJson().contains("writerVersion"));
}

TEST(ProjectFileV1Test, textThatIsNotJsonIsAMalformedManifest) {
    try {
        // The text stops after the colon, so the parser fails before there is a tree to inspect.
        // FAIL is reached only if decode returns; an exception of another type leaves the test and
        // is reported by the test runner.
        ProjectFileV1::decode(u"{\"format\": ");
        FAIL() << "no error";
    } catch (const ProjectFileException& error) {
        EXPECT_EQ(error.kind(), ProjectFileErrorKind::malformedSchema);
        // Only the start is fixed, so the parser's own wording after the colon can change without
        // breaking the test. Path and value stay empty because no member was reached.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Manifest is not valid JSON: "))) << error.what();
        EXPECT_FALSE(error.path().has_value());
        EXPECT_TRUE(error.value().is_null());
    }
}

// One row of the failure table. change damages the sample in place, and the four members after it
// are compared with the error raised. The rows fill these members by position, so the order here
// must match them.
struct BrokenManifestV1 {
    const char* name;
    std::function<void(ordered_json&)> change;
    ProjectFileErrorKind kind;
    QString path;
    QString message;
    // A missing member is expected as JSON null, just like a member that holds null. The message
    // separates the two: a missing signature gives "Missing required format signature.", a null
    // one "Invalid project format signature."
    ordered_json value;
};

// The parent is looked up with at(), so a wrong pointer throws. Erasing a name that is not there
// does nothing, so the member name has to match the sample.
void erase(ordered_json& json, const std::string& parentPointer, const std::string& member) {
    json.at(ordered_json::json_pointer(parentPointer)).erase(member);
}

// Replaces only what exists: at() throws when the pointer leads nowhere, so this cannot add a
// member. A number in the pointer picks a list entry, as in /project/singleWires/0.
void set(ordered_json& json, const std::string& pointer, ordered_json value) {
    json.at(ordered_json::json_pointer(pointer)) = std::move(value);
}

TEST(ProjectFileV1Test, brokenManifestsFailWithTheirFirstFault) {
    const auto malformed = ProjectFileErrorKind::malformedSchema;
    const auto invalid = ProjectFileErrorKind::invalidValue;
    const auto enumKey = ProjectFileErrorKind::invalidEnumKey;
    const QString positive = QStringLiteral("formatVersion must be a positive integer.");
    // The signature is checked first, then the format version, then the application; the empty
    // object lacks them all and reports only the signature. Inside the project, a missing list or
    // object is reported at its own path, such as $.project.singleWires, while a missing plain
    // value is reported at its owner: without generalNotes the path is $.project and the message
    // names the field.
    const BrokenManifestV1 cases[] = {
        {"root a list", [](ordered_json& m) { m = ordered_json::array(); }, invalid, "$", "Expected an object.",
         ordered_json::array()},
        {"empty object", [](ordered_json& m) { m = ordered_json::object(); }, malformed, "$.format",
         "Missing required format signature.", nullptr},
        {"other signature", [](ordered_json& m) { m["format"] = "cable-project"; }, malformed, "$.format",
         "Invalid project format signature.", "cable-project"},
        {"signature null", [](ordered_json& m) { m["format"] = nullptr; }, malformed, "$.format",
         "Invalid project format signature.", nullptr},
        {"version missing", [](ordered_json& m) { m.erase("formatVersion"); }, malformed, "$.formatVersion",
         "Missing required formatVersion.", nullptr},
        {"version a text", [](ordered_json& m) { m["formatVersion"] = "1"; }, malformed, "$.formatVersion", positive,
         "1"},
        {"version zero", [](ordered_json& m) { m["formatVersion"] = 0; }, malformed, "$.formatVersion", positive, 0},
        {"version negative", [](ordered_json& m) { m["formatVersion"] = -1; }, malformed, "$.formatVersion",
         positive, -1},
        {"version a real", [](ordered_json& m) { m["formatVersion"] = 1.0; }, malformed, "$.formatVersion", positive,
         1.0},
        {"version 2", [](ordered_json& m) { m["formatVersion"] = 2; },
         ProjectFileErrorKind::unsupportedFormatVersion, "$.formatVersion",
         "Unsupported project format version 2.", 2},
        {"version 8 and no application",
         [](ordered_json& m) {
             m["formatVersion"] = 8;
             // Two faults at once: the version is reported and not the application, so a manifest
             // of another format is named as unsupported before its other members are held to the
             // rules of format 1.
             m.erase("application");
         },
         ProjectFileErrorKind::unsupportedFormatVersion, "$.formatVersion",
         "Unsupported project format version 8.", 8},
        {"application missing", [](ordered_json& m) { m.erase("application"); }, malformed, "$.application",
         "Invalid application identifier.", nullptr},
        {"application in lower case", [](ordered_json& m) { m["application"] = "veltrion"; }, malformed,
         "$.application", "Invalid application identifier.", "veltrion"},
        {"writer version a number", [](ordered_json& m) { m["writerVersion"] = 5; }, invalid, "$.writerVersion",
         "Expected a string or null.", 5},
        {"project missing", [](ordered_json& m) { m.erase("project"); }, invalid, "$.project", "Expected an object.",
         nullptr},
        {"project a text", [](ordered_json& m) { m["project"] = "p"; }, invalid, "$.project", "Expected an object.",
         "p"},
        {"singleWires missing", [](ordered_json& m) { erase(m, "/project", "singleWires"); }, invalid,
         "$.project.singleWires", "Expected a list.", nullptr},
        // The lists are read one after another, each completely.
        {"faulty cable run and singleWires missing",
         [](ordered_json& m) {
             set(m, "/project/cableRuns/0/cable/length", "100");
             // If the presence of the lists were checked up front, this row would report "Expected
             // a list." at $.project.singleWires instead of the faulty length in cable run 0.
             erase(m, "/project", "singleWires");
         },
         invalid, "$.project.cableRuns[0].cable.length", "Expected a number.", "100"},
        {"deep colour value", [](ordered_json& m) { set(m, "/project/cableRuns/0/cable/wires/1/color/argb/1", 1.5); },
         invalid, "$.project.cableRuns[0].cable.wires[1].color.argb[1]", "Expected a 32-bit integer.", 1.5},
        {"cable-end markers missing", [](ordered_json& m) { erase(m, "/project/cableRuns/0/sideB", "markers"); },
         invalid, "$.project.cableRuns[0].sideB.markers", "Expected a list.", nullptr},
        {"single wire a number", [](ordered_json& m) { set(m, "/project/singleWires/0", 3); }, invalid,
         "$.project.singleWires[0]", "Expected an object.", 3},
        {"single wire without values", [](ordered_json& m) { erase(m, "/project/singleWires/0", "values"); },
         invalid, "$.project.singleWires[0].values", "Expected an object.", nullptr},
        {"splice without id", [](ordered_json& m) { erase(m, "/project/electricalSplices/0", "id"); }, invalid,
         "$.project.electricalSplices[0]", "Missing required field \"id\".", nullptr},
        {"association source kind",
         [](ordered_json& m) { set(m, "/project/purchasedPartAssociations/1/source/kind", "CableRun"); }, enumKey,
         "$.project.purchasedPartAssociations[1].source.kind", "Unknown material requirement source kind key.",
         "CableRun"},
        {"associations missing after faulty splice",
         [](ordered_json& m) {
             set(m, "/project/electricalSplices/0/values", nullptr);
             erase(m, "/project", "purchasedPartAssociations");
         },
         invalid, "$.project.electricalSplices[0].values", "Expected an object.", nullptr},
        {"general notes missing", [](ordered_json& m) { erase(m, "/project", "generalNotes"); }, invalid,
         "$.project", "Missing required field \"generalNotes\".", nullptr},
        {"test specification a number", [](ordered_json& m) { set(m, "/project/testSpecification", 1); }, invalid,
         "$.project.testSpecification", "Expected a string.", 1},
        {"sheet format", [](ordered_json& m) { set(m, "/project/document/sheetFormat", "a4"); }, enumKey,
         "$.project.document.sheetFormat", "Unknown professional sheet format key.", "a4"},
        {"document missing", [](ordered_json& m) { erase(m, "/project", "document"); }, invalid,
         "$.project.document", "Expected an object.", nullptr},
        {"presentation missing", [](ordered_json& m) { erase(m, "/project", "drawingPresentation"); }, invalid,
         "$.project.drawingPresentation", "Expected an object.", nullptr},
        {"wire label mode", [](ordered_json& m) { set(m, "/project/drawingPresentation/wireLabelMode", "Numbers"); },
         enumKey, "$.project.drawingPresentation.wireLabelMode", "Unknown wire label mode key.", "Numbers"},
        {"dimension labels missing",
         [](ordered_json& m) { erase(m, "/project/drawingPresentation", "showDimensionLabels"); }, invalid,
         "$.project.drawingPresentation", "Missing required field \"showDimensionLabels\".", nullptr},
        {"strip lengths null",
         [](ordered_json& m) { set(m, "/project/drawingPresentation/showStripTinningLengths", nullptr); }, invalid,
         "$.project.drawingPresentation.showStripTinningLengths", "Expected a boolean.", nullptr},
    };
    for (const BrokenManifestV1& c : cases) {
        ordered_json json = fullProject();
        c.change(json);
        // Both entry points must agree on all four parts of the error. The second check also needs
        // encodeProjectJson to keep 1.0 apart from 1, or the row with a real version would decode
        // as a valid format 1.
        EXPECT_TRUE(raisesProjectFileError([&] { ProjectFileV1::fromJson(json); }, c.kind, c.path, c.message, c.value))
            << c.name;
        // decode gives the same error for the same text.
        EXPECT_TRUE(raisesProjectFileError([&] { ProjectFileV1::decode(encodeProjectJson(json)); }, c.kind, c.path,
                                           c.message, c.value))
            << c.name;
    }
}

TEST(ProjectFileV1Test, missingStripTinningLengthsReadsAsFalse) {
    // The leniency is narrow: the failure table refuses a presentation without
    // showDimensionLabels, and also refuses null for showStripTinningLengths. "$.p" is the prefix
    // for error paths and plays no part in a successful read.
    const DrawingPresentationV1 presentation = DrawingPresentationV1::fromJson(
        ordered_json::parse(R"({"wireLabelMode": "letters", "showDimensionLabels": true})"), QStringLiteral("$.p"));
    EXPECT_EQ(presentation, DrawingPresentationV1(WireLabelMode::letters, true, false));
}

TEST(ProjectFileV1Test, emptyListsAreAccepted) {
    ordered_json json = fullProject();
    // With all four lists emptied there is no physical member left. Reading still succeeds, since
    // the rule that a project needs a cable run or a single wire is enforced by
    // ProjectFileMapperV1::validateProjectData and not by fromJson.
    for (const char* member : {"cableRuns", "singleWires", "electricalSplices", "purchasedPartAssociations"})
        json["project"][member] = ordered_json::array();
    const ProjectFileV1 file = ProjectFileV1::fromJson(json);
    EXPECT_TRUE(file.project().cableRuns().empty());
    EXPECT_TRUE(file.project().singleWires().empty());
}

}  // namespace
}  // namespace veltrion
