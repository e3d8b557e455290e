/*
 * Tests how the format-6 extension types turn JSON into checked values and back, from a single
 * shield end up to the object that holds the three lists. The success tests parse a text, look at
 * single values and compare the written JSON, mostly as dumped text, so that member order and
 * number form are fixed too. The failure tests run tables of broken JSON through one shared helper
 * that compares the whole error. Several rows hold two faults at once and so pin down the order in
 * which a reader checks its input.
 */
#include "project_io/v6/project_extensions_v6.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/project_json_test_support.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::raisesArgumentError;
using testing_support::raisesProjectFileError;

// Expected wherever an object holds a member its reader does not know. The error then has kind
// malformed, the path of that object and the name of the unknown member as its value.
const char* const unsupportedV6Fields = "V6 project data contains unsupported fields.";

// One row of a failure table: the input text and the four parts of the error it must raise. The
// name only labels a failed expectation.
struct BrokenExtensionV6 {
    const char* name;
    std::string json;
    // In the tables below malformed goes with unknown members, and invalid with members that are
    // missing or hold a wrong value.
    ProjectFileErrorKind kind;
    // A missing plain field or a blank ID is reported at the object, a wrong value at the member
    // itself, for example "$.x.material".
    const char* path;
    const char* message;
    // The offending value as the error must carry it; nullptr becomes JSON null and is used where
    // a member is missing.
    ordered_json value;
};

// Every case is read at "$.x" by read and must fail with its error; the
// value "<whole>" stands for the case's whole JSON value.
template <typename Read>
void expectV6Failures(const std::vector<BrokenExtensionV6>& cases, Read read) {
    for (const BrokenExtensionV6& c : cases) {
        const ordered_json value = json(c.json);
        // Errors about blank texts carry the complete object, so the parsed input itself serves as
        // the expected value and need not be repeated in the row.
        const ordered_json expectedValue = c.value == "<whole>" ? value : c.value;
        // EXPECT rather than ASSERT lets the remaining rows run after one has failed.
        EXPECT_TRUE(raisesProjectFileError([&] { read(value, QStringLiteral("$.x")); }, c.kind,
                                           QString::fromUtf8(c.path), QString::fromUtf8(c.message), expectedValue))
            << c.name;
    }
}

// A null length is a value of its own and reads as an empty optional, while leaving the member out
// is an error.
TEST(IndividualWireShieldEndV6Test, anAbsentLengthDiffersFromNull) {
    const IndividualWireShieldEndV6 none =
        IndividualWireShieldEndV6::fromJson(json(R"({"mode": "normal", "lengthMm": null})"), QStringLiteral("$.e"));
    EXPECT_EQ(none.mode(), IndividualWireShieldMode::normal);
    EXPECT_FALSE(none.lengthMm().has_value());
    EXPECT_EQ(none.toJson().dump(), R"({"mode":"normal","lengthMm":null})");

    // The input has the length first and as the integer 12. The output has the mode first and
    // 12.0, because the length is held as a double and the members are written in a fixed order.
    const IndividualWireShieldEndV6 pulledBack =
        IndividualWireShieldEndV6::fromJson(json(R"({"lengthMm": 12, "mode": "pulledBack"})"), QStringLiteral("$.e"));
    EXPECT_EQ(pulledBack.lengthMm(), 12.0);
    EXPECT_EQ(pulledBack.toJson().dump(), R"({"mode":"pulledBack","lengthMm":12.0})");
    EXPECT_EQ(pulledBack.toDomain(), IndividualWireShieldEnd(IndividualWireShieldMode::pulledBack, 12.0));

    // This missing member is malformed and reported at its own path, unlike a missing "wireId",
    // which is invalid and reported at the enclosing object.
    EXPECT_TRUE(raisesProjectFileError(
        [] { IndividualWireShieldEndV6::fromJson(json(R"({"mode": "exposed"})"), QStringLiteral("$.e")); }, malformed,
        QStringLiteral("$.e.lengthMm"), QStringLiteral("Missing nullable individual shield length."), nullptr));
}

// The constructor checks the length itself, so an end built in code obeys the same limits as one
// read from JSON. It raises an argument error, as there is no JSON path to report.
TEST(IndividualWireShieldEndV6Test, refusesAnInvalidLengthWhenMade) {
    const QString message = QStringLiteral("Must be finite and nonnegative.");
    // NaN compares false with everything and infinity is not below zero, so a plain "less than
    // zero" test would let both through.
    for (const double length : {-1.0, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_TRUE(raisesArgumentError([&] { IndividualWireShieldEndV6(IndividualWireShieldMode::exposed, length); },
                                        QStringLiteral("lengthMm"), message))
            << length;
    // Zero is the lowest accepted length, and no length at all is accepted as well.
    EXPECT_EQ(IndividualWireShieldEndV6(IndividualWireShieldMode::exposed, 0.0).lengthMm(), 0.0);
    EXPECT_FALSE(IndividualWireShieldEndV6(IndividualWireShieldMode::normal, std::nullopt).lengthMm().has_value());
}

// The members are given in reverse, so the expected dump can only come from the writer's own
// order.
TEST(IndividualWireShieldV6Test, readsAndWritesAShieldInMemberOrder) {
    const std::string text =
        R"({"sideB": {"mode": "exposed", "lengthMm": 8.5}, "sideA": {"mode": "normal", "lengthMm": null},)"
        R"( "material": "foilAndBraid", "wireId": "wire_2", "cableRunId": "cableRun_1"})";
    const IndividualWireShieldV6 shield = IndividualWireShieldV6::fromJson(json(text), QStringLiteral("$.s"));
    EXPECT_EQ(shield.cableRunId(), QStringLiteral("cableRun_1"));
    EXPECT_EQ(shield.wireId(), QStringLiteral("wire_2"));
    EXPECT_EQ(shield.material(), IndividualWireShieldMaterial::foilAndBraid);
    EXPECT_EQ(shield.sideB().lengthMm(), 8.5);
    EXPECT_EQ(shield.toJson().dump(),
              R"({"cableRunId":"cableRun_1","wireId":"wire_2","material":"foilAndBraid",)"
              R"("sideA":{"mode":"normal","lengthMm":null},"sideB":{"mode":"exposed","lengthMm":8.5}})");
    // What was written must be readable again and give an equal shield, including the side whose
    // length is null.
    EXPECT_EQ(IndividualWireShieldV6::fromJson(shield.toJson(), QStringLiteral("$.s")), shield);
}

TEST(IndividualWireShieldV6Test, brokenShieldsFailWithTheirFirstFault) {
    const std::string ids = R"("cableRunId": "cableRun_1", "wireId": "wire_1")";
    const std::string good = ids + R"(, "material": "braid")";
    // The reader has its own wording, different from the constructor's, and uses it both for a
    // number out of range and for a value that is not a number.
    const char* lengthMessage = "Individual shield length must be null or finite and nonnegative.";
    // The order of checks shows in rows with two faults: the unknown member wins over the numeric
    // run ID, and the blank wire ID wins over the unknown material "gold". A missing side is read
    // as null and fails as "Expected an object." at its own path. The side B rows need a valid
    // side A, since that side is read first.
    const std::vector<BrokenExtensionV6> cases = {
        {"unknown member", R"({"cableRunId": 1, "shield": true})", malformed, "$.x", unsupportedV6Fields, "shield"},
        {"wire missing", R"({"cableRunId": "cableRun_1"})", invalid, "$.x", "Missing required field \"wireId\".",
         nullptr},
        {"blank wire", R"({"cableRunId": "cableRun_1", "wireId": " \t", "material": "gold"})", invalid, "$.x",
         "CableRun and Wire IDs must not be blank.", "<whole>"},
        {"material in other case", "{" + ids + R"(, "material": "Braid"})", invalid, "$.x.material",
         "Unknown enum value.", "Braid"},
        {"side A missing", "{" + good + "}", invalid, "$.x.sideA", "Expected an object.", nullptr},
        {"side A unknown member", "{" + good + R"(, "sideA": {"mode": "normal", "lengthMm": null, "x": 1}})",
         malformed, "$.x.sideA", unsupportedV6Fields, "x"},
        {"side A mode unknown", "{" + good + R"(, "sideA": {"mode": "cut", "lengthMm": null}})", invalid,
         "$.x.sideA.mode", "Unknown enum value.", "cut"},
        {"side B length negative",
         "{" + good + R"(, "sideA": {"mode": "normal", "lengthMm": null}, "sideB": {"mode": "exposed", "lengthMm": -1}})",
         invalid, "$.x.sideB.lengthMm", lengthMessage, -1},
        {"side B length a text",
         "{" + good + R"(, "sideA": {"mode": "normal", "lengthMm": null}, "sideB": {"mode": "exposed", "lengthMm": "4"}})",
         invalid, "$.x.sideB.lengthMm", lengthMessage, "4"},
    };
    expectV6Failures(cases, [](const ordered_json& value, const QString& path) { IndividualWireShieldV6::fromJson(value, path); });
}

// A start offset of 0 is the lowest allowed value, whereas a length of 0 is refused. The integer 0
// is written back as 0.0.
TEST(JacketWindowV6Test, readsAWindowAtTheStartOfTheJacket) {
    const JacketWindowV6 window = JacketWindowV6::fromJson(
        json(R"({"cableRunId": "cableRun_1", "id": "jacketWindow_1", "startOffsetMm": 0, "lengthMm": 0.5})"),
        QStringLiteral("$.w"));
    EXPECT_EQ(window.startOffsetMm(), 0.0);
    EXPECT_EQ(window.lengthMm(), 0.5);
    EXPECT_EQ(window.toJson().dump(),
              R"({"cableRunId":"cableRun_1","id":"jacketWindow_1","startOffsetMm":0.0,"lengthMm":0.5})");
}

TEST(JacketWindowV6Test, brokenWindowsFailWithTheirFirstFault) {
    const std::string ids = R"("cableRunId": "cableRun_1", "id": "jacketWindow_1")";
    // The blank ID row also has a negative start and no length, so the ID check must come before
    // the numbers are read. The row with start -0.5 and length 0 breaks both ranges and must name
    // the start offset.
    const std::vector<BrokenExtensionV6> cases = {
        {"unknown member", "{" + ids + R"(, "startOffsetMm": 1, "lengthMm": 2, "width": 3})", malformed, "$.x",
         unsupportedV6Fields, "width"},
        {"blank id", R"({"cableRunId": "cableRun_1", "id": "", "startOffsetMm": -1})", invalid, "$.x",
         "CableRun and jacket-window IDs must not be blank.", "<whole>"},
        {"start offset a text", "{" + ids + R"(, "startOffsetMm": "1", "lengthMm": 2})", invalid, "$.x.startOffsetMm",
         "Expected a number.", "1"},
        // Both numbers are read before either range is tested.
        {"length missing", "{" + ids + R"(, "startOffsetMm": -1})", invalid, "$.x",
         "Missing required field \"lengthMm\".", nullptr},
        {"start offset negative", "{" + ids + R"(, "startOffsetMm": -0.5, "lengthMm": 0})", invalid,
         "$.x.startOffsetMm", "Jacket-window start offset must be nonnegative.", -0.5},
        {"length zero", "{" + ids + R"(, "startOffsetMm": 0, "lengthMm": 0})", invalid, "$.x.lengthMm",
         "Jacket-window length must be greater than zero.", 0},
        {"length negative", "{" + ids + R"(, "startOffsetMm": 0, "lengthMm": -2.5})", invalid, "$.x.lengthMm",
         "Jacket-window length must be greater than zero.", -2.5},
    };
    expectV6Failures(cases, [](const ordered_json& value, const QString& path) { JacketWindowV6::fromJson(value, path); });
}

// Blank texts are refused but others are stored as they are: the leading space of the ID and the
// double and trailing spaces of the text survive. The offsets may be negative, unlike the start of
// a jacket window.
TEST(DrawingNoteV6Test, readsANoteAndKeepsItsTextsUntrimmed) {
    const DrawingNoteV6 note = DrawingNoteV6::fromJson(
        json(R"({"id": " note_1", "cableRunId": "cableRun_1", "text": "Twist  here ", "anchorPositionMm": 120,)"
             R"( "anchorTransverseOffsetMm": -4.5, "textBoxOffsetXMm": 10, "textBoxOffsetYMm": -20.25})"),
        QStringLiteral("$.n"));
    EXPECT_EQ(note.id(), QStringLiteral(" note_1"));
    EXPECT_EQ(note.text(), QStringLiteral("Twist  here "));
    EXPECT_EQ(note.anchorTransverseOffsetMm(), -4.5);
    EXPECT_EQ(note.toJson().dump(),
              R"({"id":" note_1","cableRunId":"cableRun_1","text":"Twist  here ","anchorPositionMm":120.0,)"
              R"("anchorTransverseOffsetMm":-4.5,"textBoxOffsetXMm":10.0,"textBoxOffsetYMm":-20.25})");
}

TEST(DrawingNoteV6Test, brokenNotesFailWithTheirFirstFault) {
    const std::string texts = R"("id": "note_1", "cableRunId": "cableRun_1", "text": "Label")";
    // The row with a blank ID and no text shows that all three texts are fetched before blankness
    // is tested. An anchor of null counts as present, so it fails as a wrong type at the member
    // and not as a missing field at the object.
    const std::vector<BrokenExtensionV6> cases = {
        {"unknown member", "{" + texts + R"(, "color": "red"})", malformed, "$.x", unsupportedV6Fields, "color"},
        {"text three spaces", R"({"id": "note_1", "cableRunId": "cableRun_1", "text": "   "})", invalid, "$.x",
         "Drawing-note IDs and text must not be blank.", "<whole>"},
        {"text missing after blank id", R"({"id": "", "cableRunId": "cableRun_1"})", invalid, "$.x",
         "Missing required field \"text\".", nullptr},
        {"anchor null", "{" + texts + R"(, "anchorPositionMm": null})", invalid, "$.x.anchorPositionMm",
         "Expected a number.", nullptr},
        {"last offset missing",
         "{" + texts + R"(, "anchorPositionMm": 1, "anchorTransverseOffsetMm": 2, "textBoxOffsetXMm": 3})", invalid,
         "$.x", "Missing required field \"textBoxOffsetYMm\".", nullptr},
    };
    expectV6Failures(cases, [](const ordered_json& value, const QString& path) { DrawingNoteV6::fromJson(value, path); });
}

TEST(ProjectExtensionsV6Test, readsTheThreeListsAndWritesOnlyThoseWithElements) {
    // The three ways to have no elements are covered together: shields are null, windows are
    // absent and notes are an empty list.
    const ProjectExtensionsV6 empty = ProjectExtensionsV6::fromJson(
        json(R"({"individualWireShields": null, "drawingNotes": []})"), QStringLiteral("$.e"));
    EXPECT_TRUE(empty.individualWireShields().empty());
    EXPECT_TRUE(empty.jacketWindows().empty());
    EXPECT_TRUE(empty.drawingNotes().empty());
    // Empty lists are left out when writing, so the result is an empty object and not one with
    // three empty lists.
    EXPECT_EQ(empty.toJson(), ordered_json::object());

    // The windows are stored with ID "b" at 50 before "a" at 10, so sorting by ID or by offset
    // would both change the order.
    const ordered_json stored = json(
        R"({"individualWireShields": [{"cableRunId": "r", "wireId": "w", "material": "foil",)"
        R"( "sideA": {"mode": "normal", "lengthMm": null}, "sideB": {"mode": "pulledBack", "lengthMm": 3.0}}],)"
        R"( "jacketWindows": [{"cableRunId": "r", "id": "b", "startOffsetMm": 50.0, "lengthMm": 5.0},)"
        R"( {"cableRunId": "r", "id": "a", "startOffsetMm": 10.0, "lengthMm": 5.0}]})");
    const ProjectExtensionsV6 extensions = ProjectExtensionsV6::fromJson(stored, QStringLiteral("$.e"));
    ASSERT_EQ(extensions.jacketWindows().size(), 2u);
    EXPECT_EQ(extensions.jacketWindows()[1].id(), QStringLiteral("a"));  // file order is kept
    // Objects of ordered_json are compared in member order, so this also checks the order of the
    // lists, and that no "drawingNotes" member appears.
    EXPECT_EQ(extensions.toJson(), stored);
}

TEST(ProjectExtensionsV6Test, brokenExtensionsFailWithTheirFirstFault) {
    // A list in place of the object fails at the root. Faults inside an element carry its index,
    // counted from 0, in the path, and the element alone as the value.
    const std::vector<BrokenExtensionV6> cases = {
        {"a list", "[]", invalid, "$.x", "Expected an object.", ordered_json::array()},
        {"unknown member", R"({"jacketWindows": [], "contacts": []})", malformed, "$.x", unsupportedV6Fields, "contacts"},
        {"windows an object", R"({"jacketWindows": {}})", invalid, "$.x.jacketWindows", "Expected a list.",
         ordered_json::object()},
        // Shields are read before windows, windows before notes.
        {"notes and windows broken", R"({"drawingNotes": 1, "jacketWindows": 2})", invalid, "$.x.jacketWindows",
         "Expected a list.", 2},
        {"first note blank", R"({"drawingNotes": [{"id": "n", "cableRunId": "r", "text": "   "}]})", invalid,
         "$.x.drawingNotes[0]", "Drawing-note IDs and text must not be blank.",
         json(R"({"id": "n", "cableRunId": "r", "text": "   "})")},
    };
    expectV6Failures(cases, [](const ordered_json& value, const QString& path) { ProjectExtensionsV6::fromJson(value, path); });
}

}  // namespace
}  // namespace veltrion
