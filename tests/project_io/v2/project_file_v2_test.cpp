/*
 * Checks how the version 2 manifest envelope is decoded, written back and refused. Most of the
 * tests begin with the same fixture text: it is decoded directly, or parsed to JSON, edited in one
 * or two members and passed to fromJson. Results are compared through toJson, and failures by
 * kind, path, message and offending value. Text that is not JSON fails before there is a member to
 * point at, so that error carries no path.
 */
#include "project_io/v2/project_file_v2.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/project_manifest_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::projectManifestFixture;
using testing_support::raisesProjectFileError;

QString formatTwoText() { return projectManifestFixture(QStringLiteral("format2_project.json")); }

TEST(ProjectFileV2Test, decodesTheBaseProjectUnderAVersionTwoManifest) {
    const ProjectFileV2 file = ProjectFileV2::decode(formatTwoText());
    EXPECT_FALSE(file.writerVersion().has_value());
    EXPECT_TRUE(file.project().cableRuns().empty());
    ASSERT_EQ(file.project().singleWires().size(), 1u);
    ASSERT_EQ(file.project().purchasedPartAssociations().size(), 1u);
    EXPECT_EQ(file.project().purchasedPartAssociations()[0].source().side(), QStringLiteral("b"));
    EXPECT_EQ(file.project().document().companyIdentity().logo()->format(), CompanyLogoFormat::jpeg);
    EXPECT_EQ(file.project().drawingPresentation().wireLabelMode(), WireLabelMode::letters);
    // Both sides go through the same parser or encoder, so the layout of the fixture text does not
    // affect the comparison.
    EXPECT_EQ(encodeProjectJson(file.toJson()), encodeProjectJson(parseProjectJson(formatTwoText())));
}

TEST(ProjectFileV2Test, writesVersionTwoAndTheWriterVersionOnlyWhenSet) {
    ordered_json json = parseProjectJson(formatTwoText());
    json["writerVersion"] = "1.1.0";
    json["exportedBy"] = "someone";  // no unknown-member test at this level
    const ordered_json written = ProjectFileV2::fromJson(json).toJson();
    // ordered_json iterates in insertion order, so this list pins the order of the members as well
    // as their names. writerVersion was appended to the input after project but is expected before
    // it, which shows that the writer sets its own order.
    std::vector<std::string> names;
    for (const auto& [name, value] : written.items()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"format", "formatVersion", "application", "writerVersion", "project"}));
    EXPECT_EQ(written.at("formatVersion"), 2);
    EXPECT_EQ(written.at("writerVersion"), "1.1.0");
}

TEST(ProjectFileV2Test, brokenEnvelopesFailWithTheirFirstFault) {
    struct Case {
        const char* name;
        std::function<void(ordered_json&)> change;
        ProjectFileErrorKind kind;
        QString path;
        QString message;
        ordered_json value;
    };
    const auto malformed = ProjectFileErrorKind::malformedSchema;
    const QString signature = QStringLiteral("Invalid project format signature.");
    const QString positive = QStringLiteral("formatVersion must be a positive integer.");
    // The empty object lacks both signature and version and reports the signature, so that is
    // checked first. 2.0 is refused although it equals 2, because the version must be stored as an
    // integer. Version 1 is a positive integer, passes that check and fails with the separate
    // unsupported kind.
    const Case cases[] = {
        {"root a number", [](ordered_json& m) { m = 2; }, ProjectFileErrorKind::invalidValue, "$",
         "Expected an object.", 2},
        // A missing signature or version has no message of its own.
        {"empty object", [](ordered_json& m) { m = ordered_json::object(); }, malformed, "$.format", signature,
         nullptr},
        {"signature a number", [](ordered_json& m) { m["format"] = 7; }, malformed, "$.format", signature, 7},
        {"version missing", [](ordered_json& m) { m.erase("formatVersion"); }, malformed, "$.formatVersion",
         positive, nullptr},
        {"version a real", [](ordered_json& m) { m["formatVersion"] = 2.0; }, malformed, "$.formatVersion", positive,
         2.0},
        {"version 1", [](ordered_json& m) { m["formatVersion"] = 1; }, ProjectFileErrorKind::unsupportedFormatVersion,
         "$.formatVersion", "Unsupported project format version 1.", 1},
        {"application null", [](ordered_json& m) { m["application"] = nullptr; }, malformed, "$.application",
         "Invalid application identifier.", nullptr},
        {"writer version a list", [](ordered_json& m) { m["writerVersion"] = ordered_json::array(); },
         ProjectFileErrorKind::invalidValue, "$.writerVersion", "Expected a string or null.", ordered_json::array()},
        {"project without document", [](ordered_json& m) { m["project"].erase("document"); },
         ProjectFileErrorKind::invalidValue, "$.project.document", "Expected an object.", nullptr},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row keeps one row's change from adding a second fault to the next.
        ordered_json json = parseProjectJson(formatTwoText());
        c.change(json);
        EXPECT_TRUE(raisesProjectFileError([&] { ProjectFileV2::fromJson(json); }, c.kind, c.path, c.message, c.value))
            << c.name;
    }
}

TEST(ProjectFileV2Test, textThatIsNotJsonIsAMalformedManifest) {
    try {
        ProjectFileV2::decode(u"[1,");
        FAIL() << "no error";
    } catch (const ProjectFileException& error) {
        EXPECT_EQ(error.kind(), ProjectFileErrorKind::malformedSchema);
        // Only the prefix is pinned; the text after the colon may vary.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Manifest is not valid JSON: "))) << error.what();
        EXPECT_FALSE(error.path().has_value());
    }
}

}  // namespace
}  // namespace veltrion
