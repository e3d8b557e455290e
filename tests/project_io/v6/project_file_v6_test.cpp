/*
 * Checks that a format-6 manifest is read into typed data, written back unchanged and refused with
 * an exact error when broken. Text goes in through decode and a parsed tree through fromJson; both
 * give a ProjectFileV6, whose toJson leads back to JSON. The tests start from one stored manifest,
 * except the last, which needs text that does not parse. The broken manifests pin the order of the
 * checks as well as their messages.
 */
#include "project_io/v6/project_file_v6.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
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

static_assert(std::is_same_v<DecodedProjectFileV6::Bundle, ProjectFileBundleV6>);
static_assert(DecodedProjectFileV6::version == 6);

QString formatSixText() { return projectManifestFixture(QStringLiteral("format6_project.json")); }

// Parses the manifest anew on each call, so a caller may alter its tree without touching
// another's.
ordered_json formatSix() { return parseProjectJson(formatSixText()); }

TEST(ProjectFileV6Test, decodesTheFormatFiveBaseAndTheFormatSixData) {
    const ProjectFileV6 file = ProjectFileV6::decode(formatSixText());
    EXPECT_FALSE(file.writerVersion().has_value());
    const ProjectV5& base = file.project().base();
    EXPECT_EQ(base.base().projectV3().cableRuns()[0].id(), QStringLiteral("cableRun_4"));
    EXPECT_TRUE(base.extensions().engineeringReviews().empty());
    EXPECT_EQ(base.extensions().conductorPreparations().size(), 2u);

    const ProjectExtensionsV6& extensions = file.project().extensions();
    ASSERT_EQ(extensions.individualWireShields().size(), 2u);
    const IndividualWireShieldV6& second = extensions.individualWireShields()[1];
    EXPECT_EQ(second.material(), IndividualWireShieldMaterial::foilAndBraid);
    // The two ends of a shield are independent: side A is pulled back by 12.5 mm, while side B is
    // stored with a null length, which reads as no value and not as 0.
    EXPECT_EQ(second.sideA().toDomain(), IndividualWireShieldEnd(IndividualWireShieldMode::pulledBack, 12.5));
    EXPECT_FALSE(second.sideB().lengthMm().has_value());
    ASSERT_EQ(extensions.jacketWindows().size(), 1u);
    EXPECT_EQ(extensions.jacketWindows()[0],
              JacketWindowV6(QStringLiteral("cableRun_4"), QStringLiteral("jacketWindow_3"), 300.0, 40.0));
    ASSERT_EQ(extensions.drawingNotes().size(), 1u);
    EXPECT_EQ(extensions.drawingNotes()[0].textBoxOffsetXMm(), -60.0);
}

TEST(ProjectFileV6Test, manifestIsWrittenBackAsRead) {
    const ProjectFileV6 file = ProjectFileV6::decode(formatSixText());
    // The fixture is parsed and encoded again too, so its own spacing and line breaks play no part
    // in the comparison.
    EXPECT_EQ(encodeProjectJson(file.toJson()), encodeProjectJson(formatSix()));

    const ProjectFileV6 withWriter(file.project(), {.writerVersion = QStringLiteral("6.0.3")});
    const ordered_json written = withWriter.toJson();
    EXPECT_EQ(written.at("formatVersion"), 6);
    // ordered_json keeps members in the order they were added, so three steps from begin() reach
    // the fourth one, the place the writer version must take.
    EXPECT_EQ(std::next(written.begin(), 3).key(), "writerVersion");
    EXPECT_EQ(ProjectFileV6::fromJson(written).writerVersion(), QStringLiteral("6.0.3"));
}

TEST(ProjectFileV6Test, aProjectWithoutFormatSixDataWritesEmptyExtensions) {
    const ProjectFileV6 read = ProjectFileV6::decode(formatSixText());
    // Keeps the base that was read and swaps in three empty lists. Empty lists must be left out of
    // the JSON, yet the extensions object itself has to stay, because a project without it is
    // refused on reading.
    const ProjectFileV6 file(ProjectV6(read.project().base(), ProjectExtensionsV6({}, {}, {})));
    EXPECT_EQ(file.toJson().at("project").at("extensions"), ordered_json::object());
}

TEST(ProjectFileV6Test, brokenManifestsFailWithTheirFirstFault) {
    struct Case {
        const char* name;
        std::function<void(ordered_json&)> change;
        ProjectFileErrorKind kind;
        QString path;
        QString message;
        // The value the error carries: the offending value itself, the name of an unknown member,
        // or null where a member is missing or there is no single value to show.
        ordered_json value;
    };
    const auto malformed = ProjectFileErrorKind::malformedSchema;
    const auto invalid = ProjectFileErrorKind::invalidValue;
    const QString unsupported = QStringLiteral("V6 project data contains unsupported fields.");
    // Where a case holds two faults, the expected error shows which check comes first. A wrong
    // application together with version 7 gives the signature error, and version 7 alone the
    // unsupported-version error. A missing base or extensions counts as null and fails as a
    // non-object, whereas a missing shield length has an error of its own, since null is a valid
    // length.
    const Case cases[] = {
        {"root a text", [](ordered_json& m) { m = "manifest"; }, invalid, "$", "Expected an object.", "manifest"},
        // Unknown members are refused before the signature is looked at.
        {"extra member and other application",
         [](ordered_json& m) { m["application"] = "Other"; m["comment"] = "x"; }, malformed, "$", unsupported,
         "comment"},
        {"other application and version", [](ordered_json& m) { m["application"] = "Other"; m["formatVersion"] = 7; },
         malformed, "$", QStringLiteral("Invalid project format signature."), nullptr},
        {"version 7", [](ordered_json& m) { m["formatVersion"] = 7; }, ProjectFileErrorKind::unsupportedFormatVersion,
         "$.formatVersion", "Unsupported project format version 7.", 7},
        {"writer version a list", [](ordered_json& m) { m["writerVersion"] = ordered_json::array(); }, invalid,
         "$.writerVersion", "Expected a string or null.", ordered_json::array()},
        {"project a list", [](ordered_json& m) { m["project"] = ordered_json::array(); }, invalid, "$.project",
         "Expected an object.", ordered_json::array()},
        {"project with another member", [](ordered_json& m) { m["project"]["extensionsV7"] = ordered_json::object(); },
         malformed, "$.project", unsupported, "extensionsV7"},
        {"base missing", [](ordered_json& m) { m["project"].erase("base"); }, invalid, "$.project.base",
         "Expected an object.", nullptr},
        {"format-5 extensions with another member",
         [](ordered_json& m) { m["project"]["base"]["extensions"]["jacketWindows"] = ordered_json::array(); }, malformed,
         "$.project.base.extensions", "V5 project extensions contain unsupported fields.", "jacketWindows"},
        {"format-3 data of the base", [](ordered_json& m) { m["project"]["base"]["base"].erase("generalNotes"); },
         invalid, "$.project.base.base", "Missing required field \"generalNotes\".", nullptr},
        {"extensions missing", [](ordered_json& m) { m["project"].erase("extensions"); }, invalid,
         "$.project.extensions", "Expected an object.", nullptr},
        {"extensions with another member",
         [](ordered_json& m) { m["project"]["extensions"]["engineeringReviews"] = ordered_json::array(); }, malformed,
         "$.project.extensions", unsupported, "engineeringReviews"},
        {"first note blank", [](ordered_json& m) { m["project"]["extensions"]["drawingNotes"][0]["text"] = "   "; },
         invalid, "$.project.extensions.drawingNotes[0]", "Drawing-note IDs and text must not be blank.", nullptr},
        {"shield end without length",
         [](ordered_json& m) { m["project"]["extensions"]["individualWireShields"][1]["sideB"].erase("lengthMm"); },
         malformed, "$.project.extensions.individualWireShields[1].sideB.lengthMm",
         "Missing nullable individual shield length.", nullptr},
    };
    for (const Case& c : cases) {
        // A fresh tree for each case, so that no change leaks into the next one.
        ordered_json json = formatSix();
        // Must run before the expected value is taken, because the blank note's value has to
        // contain the blanked text.
        c.change(json);
        // The value of the blank note is the whole note object.
        const ordered_json expectedValue =
            c.path.endsWith(QStringLiteral("drawingNotes[0]")) ? json["project"]["extensions"]["drawingNotes"][0] : c.value;
        EXPECT_TRUE(
            raisesProjectFileError([&] { ProjectFileV6::fromJson(json); }, c.kind, c.path, c.message, expectedValue))
            << c.name;
    }
}

TEST(ProjectFileV6Test, textThatIsNotJsonIsAMalformedManifest) {
    try {
        ProjectFileV6::decode(u"{\"format\": \"veltrion-project\",}");
        FAIL() << "no error";
    } catch (const ProjectFileException& error) {
        EXPECT_EQ(error.kind(), ProjectFileErrorKind::malformedSchema);
        // Just the prefix is compared, so the detail after it may change.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Manifest is not valid JSON: "))) << error.what();
        // A path names a place in a parsed tree, and here no tree came about.
        EXPECT_FALSE(error.path().has_value());
    }
}

}  // namespace
}  // namespace veltrion
