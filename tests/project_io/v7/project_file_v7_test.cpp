/*
 * Checks how a format-7 project file is read and written: one fixture manifest is decoded and
 * compared layer by layer, encoded again, and damaged in many ways. A format-7 project wraps a
 * format-6 base, which wraps a format-5 base and so on, so the expected error paths also record
 * how deep each layer sits. Apart from the check on text that is not JSON, the tests start from
 * the fixture, and those that edit JSON parse a copy of their own first. An expected error is
 * compared by kind, path and message, and in the table of broken manifests also by the value it
 * carries.
 */
#include "project_io/v7/project_file_v7.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/project_manifest_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::projectManifestFixture;
using testing_support::raisesProjectFileError;

// Both assertions fail at compile time, before a test runs, if the decoded file of format 7 is
// tied to another bundle type or version number.
static_assert(std::is_same_v<DecodedProjectFileV7::Bundle, ProjectFileBundleV7>);
static_assert(DecodedProjectFileV7::version == 7);

QString formatSevenText() { return projectManifestFixture(QStringLiteral("format7_full_project.json")); }

ordered_json formatSeven() { return parseProjectJson(formatSevenText()); }

TEST(ProjectFileV7Test, decodesEveryLayerDownToTheFormatThreeProject) {
    const ProjectFileV7 file = ProjectFileV7::decode(formatSevenText());
    EXPECT_FALSE(file.writerVersion().has_value());

    // Each step down peels off one format. Formats 7, 6 and 5 hand out their inner project through
    // base(), while format 4 has projectV3(), because its JSON holds the format-3 members in the
    // same object instead of under a further "base".
    const ProjectV6& v6 = file.project().base();
    const ProjectV5& v5 = v6.base();
    const ProjectV4& v4 = v5.base();
    const ProjectV3& v3 = v4.projectV3();
    // The size is asserted, not just expected, because indexing an empty vector below would be
    // undefined behavior; a failed ASSERT leaves the test at once.
    ASSERT_EQ(v3.cableRuns().size(), 1u);
    EXPECT_EQ(v3.cableRuns()[0].sideA().connectorId(), QStringLiteral("connector_1"));
    ASSERT_EQ(v3.connectors().size(), 1u);
    EXPECT_EQ(v3.connectors()[0].cavities().size(), 4u);
    EXPECT_EQ(v3.purchasedPartAssociations().size(), 2u);
    EXPECT_EQ(v3.singleWires()[0].id(), QStringLiteral("singleWire_1"));
    ASSERT_EQ(v4.contacts().size(), 1u);
    EXPECT_EQ(v4.contacts()[0][1]->id(), QStringLiteral("contact_2"));
    // A cavity without a contact keeps its place as an empty optional, so the positions in the
    // inner list still match the cavities: index 1 holds contact_2 and index 2 holds nothing.
    EXPECT_FALSE(v4.contacts()[0][2].has_value());

    ASSERT_EQ(v5.extensions().engineeringReviews().size(), 2u);
    EXPECT_EQ(v5.extensions().engineeringReviews()[1].sourceOwnerId(), QStringLiteral("cableRun_1"));
    EXPECT_EQ(v5.extensions().conductorPreparations().size(), 7u);
    EXPECT_EQ(v6.extensions().individualWireShields()[0].wireId(), QStringLiteral("wire_3"));
    EXPECT_EQ(v6.extensions().jacketWindows().size(), 2u);
    EXPECT_EQ(v6.extensions().drawingNotes()[0].anchorPositionMm(), 432.5);

    const std::vector<AssignmentCustomFieldsV7>& entries = file.project().extensions().assignmentCustomFields();
    ASSERT_EQ(entries.size(), 1u);
    // The index is stored data and not the position in this list: the sole entry sits at position
    // 0 but refers to assignment 1.
    EXPECT_EQ(entries[0].assignmentIndex(), 1);
    // Comparing whole vectors also fixes the order of the fields, which has to stay as it is in
    // the manifest.
    EXPECT_EQ(entries[0].fields(), (std::vector<CustomPartFieldV7>{
                                       CustomPartFieldV7(QStringLiteral("Jacket material"), QStringLiteral("PVC")),
                                       CustomPartFieldV7(QStringLiteral("Drum length"), QStringLiteral("500 m"))}));
}

TEST(ProjectFileV7Test, encodesTheManifestAsCompactTextWrittenBackAsRead) {
    const ProjectFileV7 file = ProjectFileV7::decode(formatSevenText());
    const QString text = file.encode();
    // The expected text comes from parsing the fixture into ordered_json, which keeps members in
    // the order read, and dumping it again. Text equality therefore catches a member that is lost,
    // added, moved or written with another number form, whatever white space the fixture has.
    EXPECT_EQ(text, encodeProjectJson(formatSeven()));
    // The comparison above takes its order from the fixture; this literal states it outright. It
    // also shows that an absent writer version is left out and not written as null, since
    // "project" follows "application" directly.
    EXPECT_TRUE(text.startsWith(
        QStringLiteral(R"({"format":"veltrion-project","formatVersion":7,"application":"Veltrion","project":{"base":)")));
    EXPECT_EQ(ProjectFileV7::decode(text).encode(), text);
}

TEST(ProjectFileV7Test, aProjectWithoutCustomFieldsWritesEmptyExtensions) {
    const ProjectFileV7 read = ProjectFileV7::decode(formatSevenText());
    // The format-6 base is reused as read, and just the format-7 extensions are replaced by an
    // empty list.
    const ProjectFileV7 file(ProjectV7(read.project().base(), ProjectExtensionsV7({})));
    // An empty list drops the member instead of writing an empty array, which the reader would
    // have no need of, as absence reads as none. After the empty object, one brace closes the
    // project and the other the root.
    EXPECT_TRUE(file.encode().endsWith(QStringLiteral(R"("extensions":{}}})")));
}

TEST(ProjectFileV7Test, encodingRefusesNumbersThatJsonCannotHold) {
    const ProjectFileV7 read = ProjectFileV7::decode(formatSevenText());
    const ProjectV6& v6 = read.project().base();
    // JSON has no notation for infinity, and nlohmann::json would quietly dump it as null, so the
    // encoder has to raise an error itself. The model accepts the value, which lets the fault
    // reach encode().
    const ProjectExtensionsV6 windows(
        {}, {JacketWindowV6(QStringLiteral("cableRun_1"), QStringLiteral("jacketWindow_9"), 10.0,
                            std::numeric_limits<double>::infinity())},
        {});
    const ProjectFileV7 file(ProjectV7(ProjectV6(v6.base(), windows), read.project().extensions()));
    try {
        file.encode();
        // Without this line the test would pass if encode() raised nothing, since the expectations
        // stand in the handler.
        FAIL() << "no error";
    } catch (const ProjectFileException& error) {
        EXPECT_EQ(error.kind(), ProjectFileErrorKind::invalidValue);
        // The window is nested in the format-6 layer, so the path leads through one "base", and it
        // is the first in its list, hence index 0.
        EXPECT_EQ(error.path(), QStringLiteral("$.project.base.extensions.jacketWindows[0].lengthMm")) << error.what();
    }
}

TEST(ProjectFileV7Test, brokenManifestsFailWithTheirFirstFault) {
    struct Case {
        const char* name;
        // Edits the parsed fixture in place; it may also replace the root itself, as the first
        // case does with null.
        std::function<void(ordered_json&)> change;
        ProjectFileErrorKind kind;
        QString path;
        QString message;
        // The JSON value expected with the error, type included: a version of 6 is reported as a
        // number, a version given as text as the string "7", though both messages print bare
        // digits.
        ordered_json value;
    };
    const auto malformed = ProjectFileErrorKind::malformedSchema;
    const auto invalid = ProjectFileErrorKind::invalidValue;
    const QString unsupported = QStringLiteral("V7 project data contains unsupported fields.");
    const QString signature = QStringLiteral("Invalid project format signature.");
    // Cases with two faults fix the order of checks: the signature is judged before the version,
    // and the base before the extensions. Each "base" in a path is one format down, so format 5
    // sits at $.project.base.base and formats 4 and 3 share $.project.base.base.base. A missing
    // object is reported like a null one, with "Expected an object."
    const Case cases[] = {
        {"root null", [](ordered_json& m) { m = nullptr; }, invalid, "$", "Expected an object.", nullptr},
        {"top-level comment", [](ordered_json& m) { m["comment"] = "draft"; }, malformed, "$", unsupported, "comment"},
        {"format a number", [](ordered_json& m) { m["format"] = 7; }, malformed, "$", signature, nullptr},
        {"other application and version 6",
         [](ordered_json& m) { m["application"] = "Veltrion Viewer"; m["formatVersion"] = 6; }, malformed, "$",
         signature, nullptr},
        {"version 6", [](ordered_json& m) { m["formatVersion"] = 6; }, ProjectFileErrorKind::unsupportedFormatVersion,
         "$.formatVersion", "Unsupported project format version 6.", 6},
        {"version a text", [](ordered_json& m) { m["formatVersion"] = "7"; },
         ProjectFileErrorKind::unsupportedFormatVersion, "$.formatVersion", "Unsupported project format version 7.",
         "7"},
        {"writer version a boolean", [](ordered_json& m) { m["writerVersion"] = true; }, invalid, "$.writerVersion",
         "Expected a string or null.", true},
        {"project missing", [](ordered_json& m) { m.erase("project"); }, invalid, "$.project", "Expected an object.",
         nullptr},
        {"project with another member", [](ordered_json& m) { m["project"]["customFields"] = 1; }, malformed,
         "$.project", unsupported, "customFields"},
        // The base is read, all the way down, before the extensions.
        {"base null and extensions missing",
         [](ordered_json& m) { m["project"]["base"] = nullptr; m["project"].erase("extensions"); }, invalid,
         "$.project.base", "Expected an object.", nullptr},
        {"format-6 extensions with another member",
         [](ordered_json& m) { m["project"]["base"]["extensions"]["assignmentCustomFields"] = ordered_json::array(); },
         malformed, "$.project.base.extensions", "V6 project data contains unsupported fields.",
         "assignmentCustomFields"},
        {"format-5 review without explanation",
         [](ordered_json& m) { m["project"]["base"]["base"]["extensions"]["engineeringReviews"][1].erase("explanation"); },
         invalid, "$.project.base.base.extensions.engineeringReviews[1]", "Missing required field \"explanation\".",
         nullptr},
        {"format-4 contact technology",
         [](ordered_json& m) {
             m["project"]["base"]["base"]["base"]["connectors"][0]["cavities"][1]["contact"]["specification"]
              ["technology"] = "Crimp";
         },
         invalid, "$.project.base.base.base.connectors[0].cavities[1].contact.specification.technology",
         "Unknown Contact technology.", "Crimp"},
        {"format-3 cable end", [](ordered_json& m) { m["project"]["base"]["base"]["base"]["cableRuns"][0].erase("sideB"); },
         invalid, "$.project.base.base.base.cableRuns[0].sideB", "Expected an object.", nullptr},
        {"extensions missing", [](ordered_json& m) { m["project"].erase("extensions"); }, invalid,
         "$.project.extensions", "Expected an object.", nullptr},
        {"extensions with another member", [](ordered_json& m) { m["project"]["extensions"]["drawingNotes"] = nullptr; },
         malformed, "$.project.extensions", unsupported, "drawingNotes"},
        {"entry with an empty field list",
         [](ordered_json& m) { m["project"]["extensions"]["assignmentCustomFields"][0]["fields"] = ordered_json::array(); },
         invalid, "$.project.extensions.assignmentCustomFields[0].fields", "Custom Field list must not be empty.",
         ordered_json::array()},
        {"field name with a leading space",
         [](ordered_json& m) { m["project"]["extensions"]["assignmentCustomFields"][0]["fields"][1]["name"] = " Drum"; },
         invalid, "$.project.extensions.assignmentCustomFields[0].fields[1].name",
         "Custom Field name must be nonblank and trimmed.", " Drum"},
    };
    for (const Case& c : cases) {
        // Parsed anew for each case, because the change would otherwise carry over and a later
        // case would report an earlier fault.
        ordered_json json = formatSeven();
        c.change(json);
        EXPECT_TRUE(raisesProjectFileError([&] { ProjectFileV7::fromJson(json); }, c.kind, c.path, c.message, c.value))
            << c.name;
    }
}

TEST(ProjectFileV7Test, absentOrNullCustomFieldsReadAsNone) {
    // Leniency covers the member inside the extensions, not the extensions object: leaving that
    // out altogether is an error in the table above.
    for (const ordered_json& extensions :
         {ordered_json::object(), ordered_json({{"assignmentCustomFields", nullptr}})}) {
        ordered_json json = formatSeven();
        json["project"]["extensions"] = extensions;
        EXPECT_TRUE(ProjectFileV7::fromJson(json).project().extensions().assignmentCustomFields().empty())
            << extensions.dump();
    }
}

TEST(ProjectFileV7Test, textThatIsNotJsonIsAMalformedManifest) {
    try {
        // Goes through decode() and not fromJson(), because the fault arises while parsing, before
        // there is any JSON value.
        ProjectFileV7::decode(u"not json");
        FAIL() << "no error";
    } catch (const ProjectFileException& error) {
        EXPECT_EQ(error.kind(), ProjectFileErrorKind::malformedSchema);
        // Just the start is compared, as the rest is the parser's own wording. There is no path,
        // since text that did not parse has no members to point to.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Manifest is not valid JSON: "))) << error.what();
        EXPECT_FALSE(error.path().has_value());
    }
}

}  // namespace
}  // namespace veltrion
