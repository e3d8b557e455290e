/*
 * Checks how the format-7 extensions, lists of custom fields tied to an assignment index, are read
 * from JSON and written back. ProjectExtensionsV7::fromJson takes a parsed value and the path at
 * which it stands, and error paths are built from that start. Good input is written again in a
 * fixed member order; bad input goes through a table of cases and one shared loop that compares
 * each error's kind, path, message and value. Whether an index fits a project is not checked on
 * this level, as no project is at hand.
 */
#include "project_io/v7/project_extensions_v7.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/project_json_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::raisesProjectFileError;

const char* const unsupportedV7Fields = "V7 project data contains unsupported fields.";

struct BrokenExtensionV7 {
    const char* name;
    std::string json;
    const char* path;
    const char* message;
    ordered_json value;
    // Cases with an unknown member replace this default with malformed; the others are wrong
    // values.
    ProjectFileErrorKind kind = ProjectFileErrorKind::invalidValue;
};

// Hands each parsed case to read with the root path $.x, which is why the expected paths start
// there. A failed expectation does not end the loop, and the case name tells which one it was.
template <typename Read>
void expectV7Failures(const std::vector<BrokenExtensionV7>& cases, Read read) {
    for (const BrokenExtensionV7& c : cases) {
        // Parsed outside the lambda, so a typing error in a case's JSON cannot pass for the
        // expected failure.
        const ordered_json value = json(c.json);
        EXPECT_TRUE(raisesProjectFileError([&] { read(value, QStringLiteral("$.x")); }, c.kind,
                                           QString::fromUtf8(c.path), QString::fromUtf8(c.message), c.value))
            << c.name;
    }
}

TEST(ProjectExtensionsV7Test, readsEntriesAndWritesThemInMemberOrder) {
    // The members stand in reverse order here, fields before assignmentIndex and, in the first
    // field, value before name, so the output below shows that writing sets its own order.
    const ordered_json stored = json(
        R"({"assignmentCustomFields": [{"fields": [{"value": "RAL 9005", "name": "Colour"}, {"name": "Note", "value": ""}],)"
        R"( "assignmentIndex": 1}]})");
    const ProjectExtensionsV7 extensions = ProjectExtensionsV7::fromJson(stored, QStringLiteral("$.e"));
    ASSERT_EQ(extensions.assignmentCustomFields().size(), 1u);
    const AssignmentCustomFieldsV7& entry = extensions.assignmentCustomFields()[0];
    EXPECT_EQ(entry.assignmentIndex(), 1);
    ASSERT_EQ(entry.fields().size(), 2u);
    EXPECT_EQ(entry.fields()[0], CustomPartFieldV7(QStringLiteral("Colour"), QStringLiteral("RAL 9005")));
    EXPECT_EQ(entry.fields()[1].value(), QString());
    EXPECT_EQ(extensions.toJson().dump(),
              R"({"assignmentCustomFields":[{"assignmentIndex":1,"fields":[{"name":"Colour","value":"RAL 9005"},)"
              R"({"name":"Note","value":""}]}]})");
}

TEST(ProjectExtensionsV7Test, noEntriesReadAndWriteAsAnEmptyObject) {
    // A missing, a null and an empty list all mean no entries, and all three are written as {}, so
    // the form that was read is not carried on.
    for (const char* text : {"{}", R"({"assignmentCustomFields": null})", R"({"assignmentCustomFields": []})"}) {
        const ProjectExtensionsV7 extensions = ProjectExtensionsV7::fromJson(json(text), QStringLiteral("$.e"));
        EXPECT_TRUE(extensions.assignmentCustomFields().empty()) << text;
        EXPECT_EQ(extensions.toJson(), ordered_json::object()) << text;
    }
}

TEST(ProjectExtensionsV7Test, brokenExtensionsFailWithTheirFirstFault) {
    const char* indexMessage = "Assignment index must be a nonnegative integer.";
    // Wraps one entry in the list, so its path is assignmentCustomFields[0].
    const auto entry = [](const std::string& members) { return R"({"assignmentCustomFields": [)" + members + "]}"; };
    // Several cases fix the order of checks. An entry with index -1 and an unknown member reports
    // the member; index -1 without fields reports the index; a blank name without a value reports
    // the name. An index of 1.0 or 1e0 is refused though its value is whole, as both parse as real
    // numbers, and 18446744073709551615 is 2^64 - 1, beyond a signed 64-bit integer. A missing
    // value is reported at the field, a null one at its value member.
    const std::vector<BrokenExtensionV7> cases = {
        {"null", "null", "$.x", "Expected an object.", nullptr},
        {"unknown member", R"({"assignmentCustomFields": [], "comment": 1})", "$.x", unsupportedV7Fields, "comment", malformed},
        {"entries a number", R"({"assignmentCustomFields": 3})", "$.x.assignmentCustomFields", "Expected a list.", 3},
        {"entry a text", entry(R"("x")"), "$.x.assignmentCustomFields[0]", "Expected an object.", "x"},
        {"entry unknown member", entry(R"({"assignmentIndex": -1, "source": "x"})"), "$.x.assignmentCustomFields[0]",
         unsupportedV7Fields, "source", malformed},
        {"index missing", entry(R"({"fields": []})"), "$.x.assignmentCustomFields[0].assignmentIndex", indexMessage,
         nullptr},
        {"index negative", entry(R"({"assignmentIndex": -1})"), "$.x.assignmentCustomFields[0].assignmentIndex",
         indexMessage, -1},
        {"index a real", entry(R"({"assignmentIndex": 1.0})"), "$.x.assignmentCustomFields[0].assignmentIndex",
         indexMessage, 1.0},
        {"index with exponent", entry(R"({"assignmentIndex": 1e0})"), "$.x.assignmentCustomFields[0].assignmentIndex",
         indexMessage, 1.0},
        {"index a text", entry(R"({"assignmentIndex": "0"})"), "$.x.assignmentCustomFields[0].assignmentIndex",
         indexMessage, "0"},
        {"index beyond 64 bits", entry(R"({"assignmentIndex": 18446744073709551615})"),
         "$.x.assignmentCustomFields[0].assignmentIndex", indexMessage, 18446744073709551615ull},
        {"fields missing", entry(R"({"assignmentIndex": 0})"), "$.x.assignmentCustomFields[0].fields",
         "Expected a list.", nullptr},
        {"fields empty", entry(R"({"assignmentIndex": 0, "fields": []})"), "$.x.assignmentCustomFields[0].fields",
         "Custom Field list must not be empty.", ordered_json::array()},
        {"field unknown member", entry(R"({"assignmentIndex": 0, "fields": [{"name": "a", "value": "", "unit": "mm"}]})"),
         "$.x.assignmentCustomFields[0].fields[0]", unsupportedV7Fields, "unit", malformed},
        {"third field name with a leading space",
         R"({"assignmentCustomFields": [{"assignmentIndex": 0, "fields": [{"name": "a", "value": ""},)"
         R"( {"name": "b", "value": ""}, {"name": " c", "value": ""}]}]})",
         "$.x.assignmentCustomFields[0].fields[2].name", "Custom Field name must be nonblank and trimmed.", " c"},
        {"name blank", entry(R"({"assignmentIndex": 0, "fields": [{"name": "\u3000"}]})"),
         "$.x.assignmentCustomFields[0].fields[0].name", "Custom Field name must be nonblank and trimmed.",
         "\u3000"},
        {"name empty", entry(R"({"assignmentIndex": 0, "fields": [{"name": "", "value": ""}]})"),
         "$.x.assignmentCustomFields[0].fields[0].name", "Custom Field name must be nonblank and trimmed.", ""},
        {"value missing", entry(R"({"assignmentIndex": 0, "fields": [{"name": "a"}]})"),
         "$.x.assignmentCustomFields[0].fields[0]", "Missing required field \"value\".", nullptr},
        {"value null", entry(R"({"assignmentIndex": 0, "fields": [{"name": "a", "value": null}]})"),
         "$.x.assignmentCustomFields[0].fields[0].value", "Expected a string.", nullptr},
    };
    expectV7Failures(cases, [](const ordered_json& value, const QString& path) { ProjectExtensionsV7::fromJson(value, path); });
}

}  // namespace
}  // namespace veltrion
