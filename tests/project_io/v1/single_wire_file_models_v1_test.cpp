/*
 * Checks that a single wire lacking its values object is rejected, and that splice connections
 * pass through reading and writing unchanged, even when the list is empty.
 */
#include "project_io/v1/single_wire_file_models_v1.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::raisesProjectFileError;

TEST(SingleWireFileModelsV1Test, singleWireWithoutValuesIsRejected) {
    const QString path = QStringLiteral("$.project.singleWires[2]");
    // The absent object is reported at its own path, ending in .values, with null as the offending
    // value.
    EXPECT_TRUE(raisesProjectFileError(
        [&] { SingleWireV1::fromJson(ordered_json::parse(R"({"id": "singleWire_3"})"), path); },
        ProjectFileErrorKind::invalidValue, path + QStringLiteral(".values"), QStringLiteral("Expected an object."),
        nullptr));
}

TEST(SingleWireFileModelsV1Test, spliceConnectionsAreKeptAsAuthored) {
    const QString path = QStringLiteral("$.project.electricalSplices[0]");
    // An empty connection list is the model's concern, not the file model's.
    const ElectricalSpliceV1 empty = ElectricalSpliceV1::fromJson(
        ordered_json::parse(R"({"id": "electricalSplice_1", "values": {"reference": "SP1", "connections": []}})"),
        path);
    EXPECT_TRUE(empty.values().json().at("connections").empty());

    // The wire IDs run 3, 1, 2, so sorting them on reading or writing would change the text. It is
    // also compact and in written member order, because the comparison is exact.
    const QString text = QStringLiteral(
        R"({"id":"electricalSplice_2","values":{"reference":"SP2","connections":[{"wireId":"wire_3","side":"b"},)"
        R"({"wireId":"wire_1","side":"a"},{"wireId":"wire_2","side":"a"}]}})");
    EXPECT_EQ(encodeProjectJson(ElectricalSpliceV1::fromJson(parseProjectJson(text), path).toJson()), text);
}

}  // namespace
}  // namespace veltrion
