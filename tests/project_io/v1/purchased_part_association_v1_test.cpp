/*
 * Checks how a purchased part association is read from JSON and written back, together with its
 * source, its assigned fingerprint and its assignment. The tests hand a document and a path to
 * fromJson, then compare the accessors, the encoded toJson text or the raised error. The path acts
 * as a prefix that errors extend with the member that failed. Reading checks the shape of the
 * parts in a fixed order, yet lets through content such as an unusual side, empty assignment texts
 * or nested fingerprint values.
 */
#include "project_io/v1/purchased_part_association_v1.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"

#include <gtest/gtest.h>

#include <functional>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::raisesProjectFileError;

// Errors build on this prefix, so a wrong source kind is expected at
// $.project.purchasedPartAssociations[1].source.kind. No list is parsed here, so the index is just
// text.
const QString associationPath = QStringLiteral("$.project.purchasedPartAssociations[1]");

// Builds a new document on each call, so a test may alter its copy freely. The member order
// matters: ordered_json keeps it and the round trip compares encoded text, so reordering members
// here would break that comparison.
ordered_json validAssociation() {
    return ordered_json::parse(R"({
        "source": {"kind": "heatShrink", "objectId": "heatShrink_2", "cableRunId": "cableRun_1", "side": "b"},
        "assignedFingerprint": {"schemaVersion": 1, "kind": "heatShrink", "values": [12.5, "black", 3, true, null]},
        "assignment": {"productName": "Shrink tube 9/3", "manufacturer": "M", "manufacturerPartNumber": "MPN",
                       "supplier": "S", "supplierPartNumber": "SPN", "internalPartNumber": "I-1"}
    })");
}

TEST(PurchasedPartAssociationV1Test, readsAndWritesEveryMember) {
    const ordered_json json = validAssociation();
    const PurchasedPartAssociationV1 association = PurchasedPartAssociationV1::fromJson(json, associationPath);
    EXPECT_EQ(association.source().kind(), MaterialRequirementSourceKind::heatShrink);
    EXPECT_EQ(association.source().objectId(), QStringLiteral("heatShrink_2"));
    EXPECT_EQ(association.source().cableRunId(), QStringLiteral("cableRun_1"));
    EXPECT_EQ(association.source().side(), QStringLiteral("b"));
    EXPECT_EQ(association.assignedFingerprint().schemaVersion(), 1);
    EXPECT_EQ(association.assignedFingerprint().kind(), QStringLiteral("heatShrink"));
    // The null entry counts as a value too, which makes five: a real, a string, an integer, a
    // boolean and null.
    ASSERT_EQ(association.assignedFingerprint().values().size(), 5u);
    EXPECT_EQ(association.assignment().productName, QStringLiteral("Shrink tube 9/3"));
    EXPECT_EQ(association.assignment().internalPartNumber, QStringLiteral("I-1"));
    // Values keep their JSON kinds: 12.5 stays a real, 3 an integer.
    EXPECT_EQ(encodeProjectJson(association.toJson()), encodeProjectJson(json));
}

TEST(PurchasedPartAssociationV1Test, absentRunAndSideAreWrittenAsNull) {
    // A left-out member and an explicit null must both read as an empty optional, and both inputs
    // must lead to the same written text.
    for (const char* text : {R"({"kind": "singleWire", "objectId": "singleWire_1"})",
                             R"({"kind": "singleWire", "objectId": "singleWire_1", "cableRunId": null, "side": null})"}) {
        const MaterialSourceV1 source = MaterialSourceV1::fromJson(ordered_json::parse(text), QStringLiteral("$.s"));
        EXPECT_FALSE(source.cableRunId().has_value());
        EXPECT_FALSE(source.side().has_value());
        EXPECT_EQ(encodeProjectJson(source.toJson()),
                  QStringLiteral(R"({"kind":"singleWire","objectId":"singleWire_1","cableRunId":null,"side":null})"));
    }
}

TEST(PurchasedPartAssociationV1Test, sideIsKeptAsTextWithoutDecoding) {
    // Takes a copy of the source object, since the temporary association it comes from is gone
    // after this statement.
    ordered_json json = validAssociation()["source"];
    json["side"] = "c";
    EXPECT_EQ(MaterialSourceV1::fromJson(json, QStringLiteral("$.s")).side(), QStringLiteral("c"));
}

TEST(PurchasedPartAssociationV1Test, emptyAssignmentTextsAreAccepted) {
    // All six members are present but empty. Presence is what counts: a missing supplier is an
    // error in the broken cases, an empty one is not.
    const ordered_json json = ordered_json::parse(
        R"({"productName": "", "manufacturer": "", "manufacturerPartNumber": "", "supplier": "",
            "supplierPartNumber": "", "internalPartNumber": ""})");
    // The comparison relies on a default-constructed assignment holding empty texts.
    EXPECT_EQ(PurchasedPartAssignmentV1::fromJson(json, QStringLiteral("$.a")), PurchasedPartAssignmentV1{});
}

TEST(PurchasedPartAssociationV1Test, brokenAssociationsFailAtTheirFirstFault) {
    const QString sourcePath = associationPath + QStringLiteral(".source");
    const QString fingerprintPath = associationPath + QStringLiteral(".assignedFingerprint");
    const QString assignmentPath = associationPath + QStringLiteral(".assignment");
    // The change is applied to a valid document. The value is the offending JSON that the error
    // must carry, or null where the member is missing.
    struct Case {
        const char* name;
        std::function<void(ordered_json&)> change;
        ProjectFileErrorKind kind;
        QString path;
        QString message;
        ordered_json value;
    };
    const auto invalid = ProjectFileErrorKind::invalidValue;
    // Absence is reported in two ways. A missing object or list fails at its own path with
    // "Expected an object." or "Expected a list.", while a missing text such as objectId fails at
    // the path of the object that lacks it, with its name in the message.
    const Case cases[] = {
        {"not an object", [](ordered_json& a) { a = 3; }, invalid, associationPath, "Expected an object.", 3},
        // The source is read before the fingerprint is looked at.
        {"source missing, fingerprint broken",
         [](ordered_json& a) {
             // Two faults at once pin the reading order: a reader that began with the fingerprint
             // would report .assignedFingerprint instead of .source.
             a.erase("source");
             a["assignedFingerprint"] = nullptr;
         },
         invalid, sourcePath, "Expected an object.", nullptr},
        {"unknown source kind", [](ordered_json& a) { a["source"]["kind"] = "cable"; },
         ProjectFileErrorKind::invalidEnumKey, sourcePath + ".kind", "Unknown material requirement source kind key.",
         "cable"},
        {"objectId missing", [](ordered_json& a) { a["source"].erase("objectId"); }, invalid, sourcePath,
         "Missing required field \"objectId\".", nullptr},
        {"cableRunId a number", [](ordered_json& a) { a["source"]["cableRunId"] = 1; }, invalid,
         sourcePath + ".cableRunId", "Expected a string or null.", 1},
        {"side a number", [](ordered_json& a) { a["source"]["side"] = 1; }, invalid, sourcePath + ".side",
         "Expected a string or null.", 1},
        {"fingerprint missing", [](ordered_json& a) { a.erase("assignedFingerprint"); }, invalid, fingerprintPath,
         "Expected an object.", nullptr},
        {"schema version zero", [](ordered_json& a) { a["assignedFingerprint"]["schemaVersion"] = 0; }, invalid,
         fingerprintPath + ".schemaVersion", "Expected a valid integer.", 0},
        {"fingerprint kind missing", [](ordered_json& a) { a["assignedFingerprint"].erase("kind"); }, invalid,
         fingerprintPath, "Missing required field \"kind\".", nullptr},
        {"values an object", [](ordered_json& a) { a["assignedFingerprint"]["values"] = ordered_json::object(); },
         invalid, fingerprintPath + ".values", "Expected a list.", ordered_json::object()},
        {"values missing", [](ordered_json& a) { a["assignedFingerprint"].erase("values"); }, invalid,
         fingerprintPath + ".values", "Expected a list.", nullptr},
        {"assignment a list", [](ordered_json& a) { a["assignment"] = ordered_json::array(); }, invalid,
         assignmentPath, "Expected an object.", ordered_json::array()},
        {"supplier missing", [](ordered_json& a) { a["assignment"].erase("supplier"); }, invalid, assignmentPath,
         "Missing required field \"supplier\".", nullptr},
        {"internal number null", [](ordered_json& a) { a["assignment"]["internalPartNumber"] = nullptr; }, invalid,
         assignmentPath + ".internalPartNumber", "Expected a string.", nullptr},
    };
    for (const Case& c : cases) {
        // Starting from a new document keeps the change of one case from leaking into the next.
        ordered_json json = validAssociation();
        c.change(json);
        // A failed expectation does not end the loop, so the remaining cases still run and the
        // name tells which one failed.
        EXPECT_TRUE(raisesProjectFileError([&] { PurchasedPartAssociationV1::fromJson(json, associationPath); },
                                           c.kind, c.path, c.message, c.value))
            << c.name;
    }
}

TEST(PurchasedPartAssociationV1Test, fingerprintValuesAreNotCheckedWhenRead) {
    ordered_json json = validAssociation();
    // A nested list and an object stand where the valid document has plain values. Reading
    // requires values to be a list but accepts these elements.
    json["assignedFingerprint"]["values"] = ordered_json::parse(R"([[1, 2], {"a": 1}])");
    const PurchasedPartAssociationV1 association = PurchasedPartAssociationV1::fromJson(json, associationPath);
    EXPECT_EQ(association.assignedFingerprint().values().size(), 2u);
}

}  // namespace
}  // namespace veltrion
