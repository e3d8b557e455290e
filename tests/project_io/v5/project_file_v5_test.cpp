/*
 * Reads format-5 manifests from text and from JSON, writes them back, and fixes which fault a
 * broken one reports. The tests stay with the file types and build no project model: ProjectFileV5
 * holds the envelope and a ProjectV5, which pairs the format-4 base with the extensions. Most
 * tests start from the sample manifest and change a copy of its JSON. Where a manifest has more
 * than one fault, the result depends on the reading order, which is signature, version, base and
 * then extensions.
 */
#include "project_io/v5/project_file_v5.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/project_json_test_support.h"
#include "project_io/project_manifest_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::projectManifestFixture;
using testing_support::raisesProjectFileError;

// Checked while compiling, so a wrong bundle type or version number stops the build of this test
// instead of failing a run.
static_assert(std::is_same_v<DecodedProjectFileV5::Bundle, ProjectFileBundleV5>);
static_assert(DecodedProjectFileV5::version == 5);

QString formatFiveText() { return projectManifestFixture(QStringLiteral("format5_project.json")); }

// Returns a newly parsed tree, which the caller may change freely.
ordered_json formatFive() { return parseProjectJson(formatFiveText()); }

TEST(ProjectFileV5Test, decodesTheFormatFourBaseAndTheExtensions) {
    const ProjectFileV5 file = ProjectFileV5::decode(formatFiveText());
    EXPECT_EQ(file.writerVersion(), QStringLiteral("5.2.0"));
    // The layers are nested: the format-4 base holds a format-3 project and keeps the contacts
    // beside it, which is why runs and contacts are reached by different ways. The reference
    // points into file.
    const ProjectV3& base = file.project().base().projectV3();
    ASSERT_EQ(base.cableRuns().size(), 1u);
    EXPECT_EQ(base.cableRuns()[0].sideA().connectorId(), QStringLiteral("connector_1"));
    ASSERT_EQ(file.project().base().contacts().size(), 1u);
    // The outer index follows the connectors and the inner one their cavities, in step with the
    // path connectors[0].cavities[0].contact used in the failure table.
    EXPECT_EQ(file.project().base().contacts()[0][0]->id(), QStringLiteral("contact_1"));

    const ProjectExtensionsV5& extensions = file.project().extensions();
    ASSERT_EQ(extensions.engineeringReviews().size(), 1u);
    EXPECT_EQ(extensions.engineeringReviews()[0].code(), QStringLiteral("LEGACY_REQUIRED_STRIP_LENGTH_UNKNOWN"));
    ASSERT_EQ(extensions.conductorPreparations().size(), 3u);
    // The middle entry has a strip length of 7.0 and a stored null for tinning, which must arrive
    // as nullopt and not as zero.
    EXPECT_EQ(extensions.conductorPreparations()[1],
              ConductorPreparationV5(ConductorEndpointReference::cableCore(QStringLiteral("cableRun_1"),
                                                                           QStringLiteral("wire_1"), CableSide::b),
                                     7.0, std::nullopt));
}

TEST(ProjectFileV5Test, manifestIsWrittenBackAsRead) {
    const ProjectFileV5 file = ProjectFileV5::decode(formatFiveText());
    // Both sides pass through the same encoder, so the layout of the sample text does not matter,
    // but members, their order and the writer version do.
    EXPECT_EQ(encodeProjectJson(file.toJson()), encodeProjectJson(formatFive()));
}

TEST(ProjectFileV5Test, writesTheEnvelopeTheProjectPairAndEmptyExtensionsAsAnEmptyObject) {
    const ProjectFileV5 read = ProjectFileV5::decode(formatFiveText());
    const ProjectFileV5 file(ProjectV5(read.project().base(), ProjectExtensionsV5({}, {})));
    const ordered_json written = file.toJson();
    // The file was built without a writer version. The member is then left out, not written as
    // null.
    EXPECT_EQ(memberNames(written), (std::vector<std::string>{"format", "formatVersion", "application", "project"}));
    EXPECT_EQ(written.at("formatVersion"), 5);
    EXPECT_EQ(memberNames(written.at("project")), (std::vector<std::string>{"base", "extensions"}));
    // The object is written even when it holds nothing, because reading refuses a project without
    // extensions.
    EXPECT_EQ(written.at("project").at("extensions"), ordered_json::object());
}

TEST(ProjectFileV5Test, ignoresMembersOfTheManifestAndTheProjectThatItDoesNotKnow) {
    ordered_json json = formatFive();
    json["comment"] = "exported by hand";
    json["formatVersion"] = 5.0;  // compared as a number
    json["project"]["notes"] = ordered_json::array();
    const ProjectFileV5 file = ProjectFileV5::fromJson(json);
    EXPECT_EQ(file.project().extensions().conductorPreparations().size(), 3u);
    // Ignored members are also dropped, so reading and writing a file loses them. The extensions
    // object is stricter: a notes member there is an error, as the table below shows.
    EXPECT_FALSE(file.project().toJson().contains("notes"));
}

TEST(ProjectFileV5Test, brokenManifestsFailWithTheirFirstFault) {
    struct Case {
        const char* name;
        // Gets the whole manifest by reference, so a case can erase members deep inside it or
        // replace the root itself.
        std::function<void(ordered_json&)> change;
        ProjectFileErrorKind kind;
        QString path;
        QString message;
        // The offending value, or null when a member is absent or the signature as a whole fails.
        // For an unsupported member it is the member's name.
        ordered_json value;
    };
    const auto malformed = ProjectFileErrorKind::malformedSchema;
    const auto invalid = ProjectFileErrorKind::invalidValue;
    const QString signature = QStringLiteral("Invalid project format signature.");
    // Absent and null are different things for a preparation length: null is a valid stored value,
    // while erasing tinningLengthMm makes the schema malformed. In the case with the extra notes
    // member the empty review list is allowed, so notes is the only fault.
    const Case cases[] = {
        {"root a list", [](ordered_json& m) { m = ordered_json::array(); }, invalid, "$", "Expected an object.",
         ordered_json::array()},
        // The signature is tested before the version, and as one test.
        {"other application and version", [](ordered_json& m) { m["application"] = "Other"; m["formatVersion"] = 9; },
         malformed, "$", signature, nullptr},
        {"format missing", [](ordered_json& m) { m.erase("format"); }, malformed, "$", signature, nullptr},
        {"version 4", [](ordered_json& m) { m["formatVersion"] = 4; }, ProjectFileErrorKind::unsupportedFormatVersion,
         "$.formatVersion", "Unsupported project format version 4.", 4},
        {"writer version a number", [](ordered_json& m) { m["writerVersion"] = 5; }, invalid, "$.writerVersion",
         "Expected a string or null.", 5},
        {"project missing", [](ordered_json& m) { m.erase("project"); }, invalid, "$.project", "Expected an object.",
         nullptr},
        // The base is read before the extensions.
        {"base and extensions missing", [](ordered_json& m) { m["project"] = ordered_json::object(); }, invalid,
         "$.project.base", "Expected an object.", nullptr},
        {"format-4 contact of the base",
         [](ordered_json& m) { m["project"]["base"]["connectors"][0]["cavities"][0]["contact"]["id"] = " "; }, invalid,
         "$.project.base.connectors[0].cavities[0].contact.id", "Contact ID must not be blank.", " "},
        {"extensions missing", [](ordered_json& m) { m["project"].erase("extensions"); }, invalid,
         "$.project.extensions", "Expected an object.", nullptr},
        {"extensions with another member",
         [](ordered_json& m) { m["project"]["extensions"] = {{"engineeringReviews", ordered_json::array()}, {"notes", 1}}; },
         malformed, "$.project.extensions", "V5 project extensions contain unsupported fields.", "notes"},
        {"review with an unknown side",
         [](ordered_json& m) { m["project"]["extensions"]["engineeringReviews"][0]["side"] = "c"; }, invalid,
         "$.project.extensions.engineeringReviews[0].side", "Unknown enum value.", "c"},
        {"preparation without tinning length",
         [](ordered_json& m) { m["project"]["extensions"]["conductorPreparations"][2].erase("tinningLengthMm"); },
         malformed, "$.project.extensions.conductorPreparations[2].tinningLengthMm",
         "Missing nullable conductor preparation value.", nullptr},
    };
    for (const Case& c : cases) {
        // Parsed anew for each case, so the change made by one cannot leak into the next.
        ordered_json json = formatFive();
        c.change(json);
        EXPECT_TRUE(raisesProjectFileError([&] { ProjectFileV5::fromJson(json); }, c.kind, c.path, c.message, c.value))
            << c.name;
    }
}

TEST(ProjectFileV5Test, projectObjectReportsPathsBelowTheGivenPath) {
    // Takes the project object out of the manifest and reads it under a path other than its usual
    // one. The given path must come back as the prefix of the error's path, which would not happen
    // if the reader assumed $.project.
    ordered_json project = formatFive().at("project");
    project["extensions"]["conductorPreparations"][0]["stripLengthMm"] = -0.5;
    EXPECT_TRUE(raisesProjectFileError([&] { ProjectV5::fromJson(project, QStringLiteral("$.project.base")); },
                                       ProjectFileErrorKind::invalidValue,
                                       QStringLiteral("$.project.base.extensions.conductorPreparations[0].stripLengthMm"),
                                       QStringLiteral("Preparation length must be null or finite and nonnegative."),
                                       -0.5));
}

TEST(ProjectFileV5Test, textThatIsNotJsonIsAMalformedManifest) {
    // Caught by hand because the end of the message comes from the JSON parser and only its
    // beginning can be compared. There is no path, since text that fails to parse gives no tree to
    // point into.
    try {
        ProjectFileV5::decode(u"{\"format\": ");
        // Without this line the test would pass if decode accepted the cut-off text.
        FAIL() << "no error";
    } catch (const ProjectFileException& error) {
        EXPECT_EQ(error.kind(), ProjectFileErrorKind::malformedSchema);
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Manifest is not valid JSON: "))) << error.what();
        EXPECT_FALSE(error.path().has_value());
    }
}

TEST(ProjectFileV5Test, mappingFailuresOfTheExtensionsUseFixedPaths) {
    // These paths carry no index. Faults found while mapping are reported for the extensions or
    // the review list as a whole, unlike reading faults, which point to one entry such as
    // conductorPreparations[0].
    EXPECT_EQ(projectExtensionsV5ErrorPath(), QStringLiteral("$.project.extensions"));
    EXPECT_EQ(engineeringReviewsV5ErrorPath(), QStringLiteral("$.project.extensions.engineeringReviews"));
}

}  // namespace
}  // namespace veltrion
