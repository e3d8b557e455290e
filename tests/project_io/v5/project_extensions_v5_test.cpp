/*
 * Checks the format 5 project extensions: engineering reviews, conductor preparations and the
 * object that holds a list of each. Sound JSON is read with fromJson and compared member by
 * member, then written with toJson to pin member order and how absent values are noted. Broken
 * JSON goes through tables of cases that share one helper, which reads each text under the path
 * "$.x" and compares the error. The order of checks is part of what is tested, so many broken
 * texts hold more than one fault or stop right after the faulty member.
 */
#include "project_io/v5/project_extensions_v5.h"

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


// One broken JSON text and the error it must cause. The members are plain pointers that own
// nothing, so text put together at run time must be kept in a string that outlives the table.
struct BrokenExtensionV5 {
    const char* name;
    const char* json;
    ProjectFileErrorKind kind;
    const char* path;
    const char* message;
    // The offending value the error must carry, or null when a member is missing.
    ordered_json value;
};

// Every case is read at "$.x" by read and must fail with its error.
template <typename Read>
void expectV5Failures(const std::vector<BrokenExtensionV5>& cases, Read read) {
    for (const BrokenExtensionV5& c : cases) {
        // Parsed outside the expectation, so the text itself must be valid JSON and the fault must
        // lie in its content.
        const ordered_json value = json(c.json);
        EXPECT_TRUE(raisesProjectFileError([&] { read(value, QStringLiteral("$.x")); }, c.kind,
                                           QString::fromUtf8(c.path), QString::fromUtf8(c.message), c.value))
            << c.name;
    }
}

// Sets every optional member, in the order in which toJson writes them. The order matters, because
// one test compares the written object with this one in order. The text is also placed inside the
// lists of the extension tests, so a change here reaches those too.
constexpr const char* fullReview = R"({"id": "review_1", "sourceKind": "cableCore", "sourceObjectId": "wire_2",
    "sourceOwnerId": "cableRun_1", "code": "legacy.stripLength", "status": "acknowledged",
    "explanation": "Strip length was taken from the termination.", "endpointMemberKind": "cableRun",
    "endpointMemberId": "cableRun_1", "endpointConductorId": "wire_2", "endpointSide": "b", "side": "b"})";

TEST(EngineeringReviewV5Test, readsEveryMemberAndWritesThemBackInOrder) {
    const ordered_json stored = json(fullReview);
    const EngineeringReviewV5 review = EngineeringReviewV5::fromJson(stored, QStringLiteral("$.r"));
    EXPECT_EQ(review.id(), QStringLiteral("review_1"));
    EXPECT_EQ(review.sourceKind(), EngineeringReviewSourceKind::cableCore);
    EXPECT_EQ(review.sourceOwnerId(), QStringLiteral("cableRun_1"));
    EXPECT_EQ(review.status(), EngineeringReviewStatus::acknowledged);
    EXPECT_EQ(review.endpointMemberKind(), ProjectMemberKind::cableRun);
    EXPECT_EQ(review.endpointConductorId(), QStringLiteral("wire_2"));
    EXPECT_EQ(review.endpointSide(), CableSide::b);
    EXPECT_EQ(review.side(), CableSide::b);
    EXPECT_EQ(review.toJson(), stored);  // ordered: equal members in equal order
}

TEST(EngineeringReviewV5Test, leavesOutOptionalMembersThatAreNotSet) {
    // The members come in jumbled order, and three optional ones are null. Null reads the same as
    // absent, and writing leaves such members out and restores the fixed order, so the output
    // differs from the input in both respects.
    const EngineeringReviewV5 review = EngineeringReviewV5::fromJson(
        json(R"({"side": null, "explanation": "", "status": "unresolved", "code": "c", "sourceObjectId": "project",
                 "sourceKind": "project", "id": "r", "sourceOwnerId": null, "endpointSide": null})"),
        QStringLiteral("$.r"));
    EXPECT_FALSE(review.sourceOwnerId().has_value());
    EXPECT_FALSE(review.side().has_value());
    EXPECT_EQ(review.toJson().dump(),
              R"({"id":"r","sourceKind":"project","sourceObjectId":"project","code":"c","status":"unresolved","explanation":""})");
}

TEST(EngineeringReviewV5Test, brokenReviewsFailWithTheirFirstFault) {
    // Members are read in a fixed order, and reading stops at the first fault. A text therefore
    // needs to be complete just up to the member it breaks: the case with source kind "Project"
    // has no status or code, yet the enum error is the one reported. For endpointSide and side, a
    // value of the wrong type is malformed, while a string that names no side is merely invalid.
    const std::vector<BrokenExtensionV5> cases = {
        {"not an object", "[]", invalid, "$.x", "Expected an object.", ordered_json::array()},
        // The member names are tested before any member is read.
        {"unknown member first", R"({"id": 1, "note": "x", "extra": 2})", malformed, "$.x",
         "Engineering review contains unsupported fields.", "note"},
        {"id missing", R"({"sourceKind": "project"})", invalid, "$.x", "Missing required field \"id\".", nullptr},
        {"source kind in other case", R"({"id": "r", "sourceKind": "Project"})", invalid, "$.x.sourceKind",
         "Unknown enum value.", "Project"},
        {"source kind a number", R"({"id": "r", "sourceKind": 0})", invalid, "$.x.sourceKind", "Expected a string.", 0},
        {"owner a number",
         R"({"id": "r", "sourceKind": "project", "sourceObjectId": "project", "sourceOwnerId": 3})", invalid,
         "$.x.sourceOwnerId", "Expected a string or null.", 3},
        {"status unknown",
         R"({"id": "r", "sourceKind": "project", "sourceObjectId": "project", "code": "c", "status": "open"})", invalid,
         "$.x.status", "Unknown enum value.", "open"},
        {"explanation missing",
         R"({"id": "r", "sourceKind": "project", "sourceObjectId": "project", "code": "c", "status": "resolved"})",
         invalid, "$.x", "Missing required field \"explanation\".", nullptr},
        {"endpoint kind unknown",
         R"({"id": "r", "sourceKind": "project", "sourceObjectId": "project", "code": "c", "status": "resolved",
             "explanation": "", "endpointMemberKind": "wire"})",
         invalid, "$.x.endpointMemberKind", "Unknown enum value.", "wire"},
        {"endpoint conductor a boolean",
         R"({"id": "r", "sourceKind": "project", "sourceObjectId": "project", "code": "c", "status": "resolved",
             "explanation": "", "endpointConductorId": true})",
         invalid, "$.x.endpointConductorId", "Expected a string or null.", true},
        {"endpoint side an object",
         R"({"id": "r", "sourceKind": "project", "sourceObjectId": "project", "code": "c", "status": "resolved",
             "explanation": "", "endpointSide": {}})",
         malformed, "$.x.endpointSide", "Optional enum value must be a string or null.", ordered_json::object()},
        {"side a number",
         R"({"id": "r", "sourceKind": "project", "sourceObjectId": "project", "code": "c", "status": "resolved",
             "explanation": "", "side": 1})",
         malformed, "$.x.side", "Optional enum value must be a string or null.", 1},
        {"side c",
         R"({"id": "r", "sourceKind": "project", "sourceObjectId": "project", "code": "c", "status": "resolved",
             "explanation": "", "side": "c"})",
         invalid, "$.x.side", "Unknown enum value.", "c"},
    };
    // The returned review is dropped, since the error is what counts.
    expectV5Failures(cases, [](const ordered_json& value, const QString& path) { EngineeringReviewV5::fromJson(value, path); });
}

TEST(EngineeringReviewV5Test, keepsPartialEndpointsForTheMappingToRefuse) {
    // Names the endpoint's member kind and member ID but neither conductor nor side. Reading does
    // not require the endpoint members to come as a complete set.
    const EngineeringReviewV5 review = EngineeringReviewV5::fromJson(
        json(R"({"id": "r", "sourceKind": "singleWire", "sourceObjectId": "singleWire_1", "code": "c",
                 "status": "resolved", "explanation": "", "endpointMemberKind": "singleWire",
                 "endpointMemberId": "singleWire_1"})"),
        QStringLiteral("$.r"));
    EXPECT_EQ(review.endpointMemberKind(), ProjectMemberKind::singleWire);
    EXPECT_FALSE(review.endpointConductorId().has_value());
    // Six required members plus the two endpoint members that were given. The partial endpoint is
    // written back as it was read, neither completed nor dropped.
    EXPECT_EQ(review.toJson().size(), 8u);
}

// The common start of a preparation, deliberately left open: whoever uses it adds the lengths,
// beginning with a comma, and the closing brace.
constexpr const char* preparationPrefix =
    R"({"memberKind": "singleWire", "memberId": "singleWire_3", "conductorId": "singleWire_3", "side": "a")";

// Closes the object itself, so the argument must begin with a comma and have no brace at its end.
ordered_json preparation(const std::string& lengths) { return json((preparationPrefix + lengths + "}").c_str()); }

TEST(ConductorPreparationV5Test, lengthsMustBePresentAndNullMeansNone) {
    // A length of 0 is a real value and must stay distinct from null, which means that no length
    // is given.
    const ConductorPreparationV5 both = ConductorPreparationV5::fromJson(
        preparation(R"(, "stripLengthMm": 0, "tinningLengthMm": 3.5)"), QStringLiteral("$.p"));
    // The text gives singleWire_3 as both member and conductor, while the factory for a single
    // wire takes the ID once. Equality shows that the two describe the same endpoint.
    EXPECT_EQ(both.endpoint(), ConductorEndpointReference::singleWire(QStringLiteral("singleWire_3"), CableSide::a));
    EXPECT_EQ(both.stripLengthMm(), 0.0);
    EXPECT_EQ(both.tinningLengthMm(), 3.5);

    const ConductorPreparationV5 stripOnly = ConductorPreparationV5::fromJson(
        preparation(R"(, "stripLengthMm": 5, "tinningLengthMm": null)"), QStringLiteral("$.p"));
    EXPECT_EQ(stripOnly.stripLengthMm(), 5.0);
    EXPECT_FALSE(stripOnly.tinningLengthMm().has_value());
    // Every member is written; a length as a real, no length as null.
    EXPECT_EQ(stripOnly.toJson().dump(),
              R"({"memberKind":"singleWire","memberId":"singleWire_3","conductorId":"singleWire_3","side":"a",)"
              R"("stripLengthMm":5.0,"tinningLengthMm":null})");
}

TEST(ConductorPreparationV5Test, brokenPreparationsFailWithTheirFirstFault) {
    // One message covers a wrong type and a negative number alike, so the cases below differ in
    // path and value.
    const char* lengthMessage = "Preparation length must be null or finite and nonnegative.";
    // Copied into a std::string because two character pointers cannot be joined with a plus sign.
    const std::string prefix = preparationPrefix;
    const std::string withStrip = prefix + R"(, "stripLengthMm": 1.5)";
    // Owns the texts that the table points into, so it must stay alive and unchanged until the
    // cases have run. The table refers to the entries by position; a text inserted in the middle
    // would shift the ones after it.
    const std::vector<std::string> texts = {
        R"({"memberKind": "cableRun", "stripLengthMm": 1, "tinningLengthMm": 1, "wire": "w"})",
        R"({"memberKind": "cable", "memberId": "c"})",
        R"({"memberKind": "cableRun", "memberId": "c", "conductorId": "w", "side": "B"})",
        prefix + "}",
        withStrip + "}",
        withStrip + R"(, "tinningLengthMm": -0.5})",
        withStrip + R"(, "tinningLengthMm": "2"})",
        withStrip + R"(, "tinningLengthMm": false})",
        prefix + R"(, "stripLengthMm": -1, "tinningLengthMm": -2})",
        R"({"memberKind": "cableRun", "memberId": "c", "side": "a"})",
    };
    // The checks run from member names through the endpoint to the lengths. Text 9 lacks the
    // conductor and both lengths, and the conductor is reported; text 3 lacks both lengths and
    // text 8 has -1 and -2, and in both the strip length comes first. A missing length is
    // malformed and reported at its own path, unlike a missing conductor, which is invalid and
    // reported at the enclosing object.
    const std::vector<BrokenExtensionV5> cases = {
        {"unknown member", texts[0].c_str(), malformed, "$.x", "Conductor preparation contains unsupported fields.", "wire"},
        {"member kind unknown", texts[1].c_str(), invalid, "$.x.memberKind", "Unknown enum value.", "cable"},
        {"side in upper case", texts[2].c_str(), invalid, "$.x.side", "Unknown enum value.", "B"},
        {"strip length missing", texts[3].c_str(), malformed, "$.x.stripLengthMm",
         "Missing nullable conductor preparation value.", nullptr},
        {"tinning length missing", texts[4].c_str(), malformed, "$.x.tinningLengthMm",
         "Missing nullable conductor preparation value.", nullptr},
        {"tinning length negative", texts[5].c_str(), invalid, "$.x.tinningLengthMm", lengthMessage, -0.5},
        {"tinning length a text", texts[6].c_str(), invalid, "$.x.tinningLengthMm", lengthMessage, "2"},
        {"tinning length a boolean", texts[7].c_str(), invalid, "$.x.tinningLengthMm", lengthMessage, false},
        {"strip length checked first", texts[8].c_str(), invalid, "$.x.stripLengthMm", lengthMessage, -1},
        {"conductor missing", texts[9].c_str(), invalid, "$.x", "Missing required field \"conductorId\".", nullptr},
    };
    expectV5Failures(cases,
                   [](const ordered_json& value, const QString& path) { ConductorPreparationV5::fromJson(value, path); });
}

TEST(ProjectExtensionsV5Test, absentAndNullListsMeanNone) {
    // The two texts are equivalent: both give empty lists, and both are written as an empty
    // object, so nulls from the input do not return.
    for (const char* text : {"{}", R"({"engineeringReviews": null, "conductorPreparations": null})"}) {
        const ProjectExtensionsV5 extensions = ProjectExtensionsV5::fromJson(json(text), QStringLiteral("$.e"));
        EXPECT_TRUE(extensions.engineeringReviews().empty()) << text;
        EXPECT_TRUE(extensions.conductorPreparations().empty()) << text;
        EXPECT_EQ(extensions.toJson(), ordered_json::object()) << text;
    }
}

TEST(ProjectExtensionsV5Test, writesReviewsBeforePreparationsAndLeavesOutEmptyLists) {
    // Puts the preparations first on purpose, so that the order of the output cannot simply be
    // that of the input.
    const std::string text = std::string(R"({"conductorPreparations": [)") + preparationPrefix +
                             R"(, "stripLengthMm": 4, "tinningLengthMm": 2}], "engineeringReviews": [)" + fullReview +
                             "]}";
    const ProjectExtensionsV5 extensions = ProjectExtensionsV5::fromJson(json(text.c_str()), QStringLiteral("$.e"));
    ASSERT_EQ(extensions.engineeringReviews().size(), 1u);
    ASSERT_EQ(extensions.conductorPreparations().size(), 1u);
    const ordered_json written = extensions.toJson();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written.begin().key(), "engineeringReviews");
    // Reading the written form again must give equal extensions, so the changed order of the lists
    // loses nothing.
    EXPECT_EQ(ProjectExtensionsV5::fromJson(written, QStringLiteral("$.e")), extensions);

    // Built directly instead of read, to show that an empty list is left out whatever its origin.
    const ProjectExtensionsV5 reviewsOnly(extensions.engineeringReviews(), {});
    EXPECT_FALSE(reviewsOnly.toJson().contains("conductorPreparations"));
}

TEST(ProjectExtensionsV5Test, brokenExtensionsFailWithTheirFirstFault) {
    // The first review is sound, so the path must carry index 1. The second also lacks its other
    // members, but the ID is read first and its type is what gets reported. The string is a local
    // because the table keeps a pointer to its text.
    const std::string secondReviewBroken =
        std::string(R"({"engineeringReviews": [)") + fullReview + R"(, {"id": 7}]})";
    // A null list means none, but that leniency ends there: null for the extensions as a whole and
    // null as a list element are both refused. An unknown member is refused even beside a valid
    // list.
    const std::vector<BrokenExtensionV5> cases = {
        {"null", "null", invalid, "$.x", "Expected an object.", nullptr},
        {"unknown member after a known one", R"({"engineeringReviews": [], "notes": 1})", malformed, "$.x",
         "V5 project extensions contain unsupported fields.", "notes"},
        {"reviews an object", R"({"engineeringReviews": {}})", invalid, "$.x.engineeringReviews", "Expected a list.",
         ordered_json::object()},
        {"preparations a text", R"({"conductorPreparations": "none"})", invalid, "$.x.conductorPreparations",
         "Expected a list.", "none"},
        {"second review broken", secondReviewBroken.c_str(), invalid, "$.x.engineeringReviews[1].id",
         "Expected a string.", 7},
        {"preparation element null", R"({"conductorPreparations": [null]})", invalid, "$.x.conductorPreparations[0]",
         "Expected an object.", nullptr},
    };
    expectV5Failures(cases, [](const ordered_json& value, const QString& path) { ProjectExtensionsV5::fromJson(value, path); });
}

}  // namespace
}  // namespace veltrion
