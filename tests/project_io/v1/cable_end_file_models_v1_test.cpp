/*
 * Checks how CableEndV1 reads one side of a cable run from JSON and writes it back. The cases
 * start from one shared valid end, take it whole or break a member of it, and pass it to fromJson
 * together with the path of the end. Accepted input is checked through the accessors and then
 * through the encoded text of toJson, which must match the source. Rejected input must raise a
 * project file error with a given path, message and offending value, and the first broken member
 * in reading order decides which one.
 */
#include "project_io/v1/cable_end_file_models_v1.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/project_json_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::raisesProjectFileError;


// Handed to fromJson as the location of the end; the error paths expected below are this prefix
// plus the member.
const QString endPath = QStringLiteral("$.project.cableRuns[0].sideA");

// The entries' inner members are the base mapping's business: an unknown
// colour key, an unknown member and members in an unusual order all pass
// the file model and must come back as they were.
const char* const validEndText =
    R"({"connector":{"id":"con_1","values":{"reference":"X1","family":"dSub","variant":"rectangular",)"
    R"("cavities":[{"id":"cav_1","designation":"1","wireId":"w_1"}],"backshell":null,"boot":{"id":"b_1","lengthMm":20.0}}},)"
    R"("wireEnds":[{"terminationType":"ferrule","insulated":true,"terminationLengthMm":8.0},)"
    R"({"insulated":false,"terminationLengthMm":6,"terminationType":"tinned","note":"kept"}],)"
    R"("heatShrinks":[{"id":"hs_1","values":{"targetType":"cable","wireIds":[],"lengthMm":30.0,"color":"purple",)"
    R"("label":"","offsetFromCableBodyMm":-5.0}}],)"
    R"("identifications":[{"id":"ei_1","values":{"text":"A"}}],)"
    R"("markers":[{"id":"em_1","values":{"type":"flag","text":"X1","color":{"name":"White","argb":[4294967295]}}}],)"
    R"("shieldTerminations":[{"id":"st_1","values":{"targetKind":"overall","groupId":null,"method":"cutBack",)"
    R"("destinationKind":"free","referencedId":null}}],)"
    R"("jacketExposure":{"enabled":true,"lengthMm":15.0}})";
// Shared by the tests and const: without and changed yield altered documents, so no case sees
// another's edit.
const ordered_json validEnd = json(validEndText);

TEST(CableEndV1, KeepsEveryEntryAndItsMembersInOrder) {
    const CableEndV1 end = CableEndV1::fromJson(validEnd, endPath);
    // ASSERT rather than EXPECT, because the next lines dereference the optional.
    ASSERT_TRUE(end.connector().has_value());
    EXPECT_EQ(end.connector()->id(), QStringLiteral("con_1"));
    EXPECT_EQ(end.connector()->values().json()["reference"], "X1");
    ASSERT_EQ(end.wireEnds().size(), 2u);
    EXPECT_EQ(end.wireEnds()[1].json()["terminationType"], "tinned");
    ASSERT_EQ(end.heatShrinks().size(), 1u);
    EXPECT_EQ(end.heatShrinks()[0].id(), QStringLiteral("hs_1"));
    EXPECT_EQ(end.identifications()[0].id(), QStringLiteral("ei_1"));
    EXPECT_EQ(end.markers()[0].id(), QStringLiteral("em_1"));
    EXPECT_EQ(end.shieldTerminations()[0].id(), QStringLiteral("st_1"));
    EXPECT_EQ(end.jacketExposure().json()["enabled"], true);

    // The authored members are written back as read, integers and all.
    const QString written = encodeProjectJson(end.toJson());
    // Compared as text because == on ordered_json treats 6 and 6.0 as equal. The second wire end
    // has the integer 6 and the first 8.0, so a rewrite of either number form would show here.
    EXPECT_EQ(written, encodeProjectJson(validEnd));
    // A second read and write must change nothing more, so the written form is itself valid input.
    EXPECT_EQ(encodeProjectJson(CableEndV1::fromJson(end.toJson(), endPath).toJson()), written);
}

TEST(CableEndV1, AMissingOrNullConnectorIsNoneAndIsWrittenAsNull) {
    for (const ordered_json& source : {without(validEnd, "/connector"), changed(validEnd, "/connector", nullptr)}) {
        const CableEndV1 end = CableEndV1::fromJson(source, endPath);
        EXPECT_FALSE(end.connector().has_value());
        const ordered_json written = end.toJson();
        ASSERT_TRUE(written.contains("connector"));
        EXPECT_TRUE(written["connector"].is_null());
        // ordered_json keeps insertion order, so this pins connector as the first member even when
        // the source had none.
        EXPECT_EQ(written.begin().key(), "connector");
    }
    // Only connector may be left out: the five lists are present though empty, and an empty
    // jacketExposure object is enough.
    const ordered_json empty = json(
        R"({"wireEnds":[],"heatShrinks":[],"identifications":[],"markers":[],"shieldTerminations":[],"jacketExposure":{}})");
    EXPECT_EQ(encodeProjectJson(CableEndV1::fromJson(empty, endPath).toJson()),
              QStringLiteral("{\"connector\":null,\"wireEnds\":[],\"heatShrinks\":[],\"identifications\":[],"
                             "\"markers\":[],\"shieldTerminations\":[],\"jacketExposure\":{}}"));
}

TEST(CableEndV1, RejectsBrokenEntriesInOrder) {
    // Builds the expected path, so at("wireEnds[1]") gives
    // $.project.cableRuns[0].sideA.wireEnds[1].
    const auto at = [](const char* member) { return endPath + u'.' + QString::fromLatin1(member); };
    const QString object = QStringLiteral("Expected an object.");
    const QString list = QStringLiteral("Expected a list.");
    const QString missingId = QStringLiteral("Missing required field \"id\".");
    struct Case {
        std::string label;
        ordered_json json;
        QString path;
        QString message;
        // The offending JSON the error must carry. It stays null where the member is missing or is
        // itself null.
        ordered_json value = nullptr;
    };
    // Labels with "before" mark documents with two defects, where the earlier member must be
    // reported: connector, then wireEnds, heatShrinks, markers, jacketExposure. A missing id is
    // reported at the entry, such as heatShrinks[0], but an id of the wrong type at its own path,
    // such as connector.id. A missing list, values or jacketExposure counts as a wrong type at the
    // member's path.
    const std::vector<Case> cases{
        {"not an object", ordered_json::array(), endPath, object, ordered_json::array()},
        {"connector as text", changed(validEnd, "/connector", "X1"), at("connector"), object, "X1"},
        {"connector without id before missing wire ends",
         without(without(validEnd, "/connector/id"), "/wireEnds"), at("connector"), missingId},
        {"connector id as number", changed(validEnd, "/connector/id", 1), at("connector.id"),
         QStringLiteral("Expected a string."), 1},
        {"connector without values", without(validEnd, "/connector/values"), at("connector.values"), object},
        {"no wire ends before a broken heat shrink", without(changed(validEnd, "/heatShrinks/0", 1), "/wireEnds"),
         at("wireEnds"), list},
        {"wire end as number", changed(validEnd, "/wireEnds/1", 3), at("wireEnds[1]"), object, 3},
        {"heat shrink without id", without(validEnd, "/heatShrinks/0/id"), at("heatShrinks[0]"), missingId},
        {"heat shrink values as list", changed(validEnd, "/heatShrinks/0/values", ordered_json::array()),
         at("heatShrinks[0].values"), object, ordered_json::array()},
        {"identifications as object", changed(validEnd, "/identifications", ordered_json::object()),
         at("identifications"), list, ordered_json::object()},
        {"no markers before no jacket exposure", without(without(validEnd, "/markers"), "/jacketExposure"),
         at("markers"), list},
        {"marker id null", changed(validEnd, "/markers/0/id", nullptr), at("markers[0].id"),
         QStringLiteral("Expected a string.")},
        {"shield termination as list", changed(validEnd, "/shieldTerminations/0", ordered_json::array()),
         at("shieldTerminations[0]"), object, ordered_json::array()},
        {"jacket exposure null", changed(validEnd, "/jacketExposure", nullptr), at("jacketExposure"), object},
        {"no jacket exposure", without(validEnd, "/jacketExposure"), at("jacketExposure"), object},
    };
    // EXPECT lets the remaining cases run after a failure, and the label tells which one failed.
    for (const Case& c : cases)
        EXPECT_TRUE(raisesProjectFileError([&] { CableEndV1::fromJson(c.json, endPath); }, invalid, c.path,
                                           c.message, c.value))
            << c.label;
}

}  // namespace
}  // namespace veltrion
