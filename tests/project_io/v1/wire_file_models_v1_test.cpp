/*
 * Checks the JSON readers and writers of wires, wire groups, cable jacket markings and harness
 * coverings. Each of the four sections has a path prefix, a valid constant document, a test that
 * reads and writes it, and a table of broken variants passed to expectRaises. The written text is
 * compared exactly, then read and written once more to show that the output is itself valid input.
 * Variants with two faults at once pin the order in which a reader looks at its members, so
 * reordering the reads in a model can fail these tests even if every check remains.
 */
#include "project_io/v1/wire_file_models_v1.h"

#include "models/cable_jacket_marking.h"
#include "models/harness_covering.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/project_json_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::raisesProjectFileError;


// A broken variant of a valid object and the error its reader must raise.
struct Broken {
    // Printed when the expectation fails, as the cases share one loop.
    std::string label;
    ordered_json json;
    ProjectFileErrorKind kind;
    QString path;
    QString message;
    // Stays null for cases whose member is missing or is itself null, so those leave it out of
    // their initializer.
    ordered_json value = nullptr;
};

// Works for any model with a static fromJson that takes a document and a path. The path argument
// is what the reader is given, while the path in each case is the full one the error must carry. A
// failed case does not stop the ones after it.
template <typename FileModel>
void expectRaises(const std::vector<Broken>& cases, const QString& path) {
    for (const Broken& c : cases)
        EXPECT_TRUE(raisesProjectFileError([&] { FileModel::fromJson(c.json, path); }, c.kind, c.path, c.message,
                                           c.value))
            << c.label;
}

// Expected where a value is a number but lies outside what the member allows, such as a
// cross-section of 0 or a start offset of -0.5. A value of another JSON type gets "Expected a
// number." instead.
const QString range = QStringLiteral("Expected a finite number in range.");

// ---- Wires ----

const QString wirePath = QStringLiteral("$.project.cableRuns[0].cable.wires[2]");
// Holds edge values that must be accepted: a negative coreRight, a gauge of 0, a shield length of
// 0 and an empty label. The unknown member is there to be dropped. Being constant and shared, the
// document is altered through copies in the broken cases.
const ordered_json validWire = json(R"({
    "id": "w_3", "color": {"name": "Green / Yellow", "argb": [4278222848, 4294967040]},
    "left": 10, "right": 12.5, "coreLeft": 5, "coreRight": -1.5, "crossSectionMm2": 0.25,
    "useAwg": true, "awg": 0, "shieldMode": "both", "shieldLeftLength": 0, "shieldRightLength": 3.25,
    "customLabel": "", "unknown": "ignored"})");

TEST(WireV1, ReadsAndWritesEveryMember) {
    const WireV1 wire = WireV1::fromJson(validWire, wirePath);
    EXPECT_EQ(wire.id(), QStringLiteral("w_3"));
    // The decimal colors of the document in hexadecimal: 4278222848 is 0xFF008000 and 4294967040
    // is 0xFFFFFF00. Both exceed the signed 32-bit range, so they need an unsigned type.
    EXPECT_EQ(wire.color().argb(), (std::vector<ArgbColor>{0xFF008000, 0xFFFFFF00}));
    EXPECT_EQ(wire.left(), 10.0);
    EXPECT_EQ(wire.coreRight(), -1.5);
    EXPECT_EQ(wire.crossSectionMm2(), 0.25);
    EXPECT_TRUE(wire.useAwg());
    // Zero is a valid gauge, whereas -1 is rejected below.
    EXPECT_EQ(wire.awg(), 0);
    EXPECT_EQ(wire.shieldMode(), WireShieldMode::both);
    EXPECT_EQ(wire.shieldRightLength(), 3.25);
    EXPECT_EQ(wire.customLabel(), QString());

    // Lengths are written as reals, the gauge as an integer, the unknown
    // member not at all.
    const QString expected = QStringLiteral(
        "{\"id\":\"w_3\",\"color\":{\"name\":\"Green / Yellow\",\"argb\":[4278222848,4294967040]},"
        "\"left\":10.0,\"right\":12.5,\"coreLeft\":5.0,\"coreRight\":-1.5,\"crossSectionMm2\":0.25,"
        "\"useAwg\":true,\"awg\":0,\"shieldMode\":\"both\",\"shieldLeftLength\":0.0,\"shieldRightLength\":3.25,"
        "\"customLabel\":\"\"}");
    EXPECT_EQ(encodeProjectJson(wire.toJson()), expected);
    // The second pass starts from reals such as 10.0 where the first had the integer 10, and must
    // still give the same text.
    EXPECT_EQ(encodeProjectJson(WireV1::fromJson(wire.toJson(), wirePath).toJson()), expected);
}

TEST(WireV1, RejectsBrokenMembersInOrder) {
    // Appends a member to the wire's path, so color.argb[1] becomes
    // $.project.cableRuns[0].cable.wires[2].color.argb[1].
    const auto at = [](const char* member) { return wirePath + u'.' + QString::fromLatin1(member); };
    // A missing number or text, such as coreRight, is reported at the wire's own path. A missing
    // shieldMode is treated as an unknown key instead and reported at the member's path. The
    // double faults show that id is read before customLabel, and that a cross-section of 0 is
    // found before a gauge of -1.
    const std::vector<Broken> cases{
        {"not an object", ordered_json(3), invalid, wirePath, QStringLiteral("Expected an object."), 3},
        {"no id, no label", without(without(validWire, "/id"), "/customLabel"), invalid, wirePath, missing("id")},
        {"no color", without(validWire, "/color"), invalid, at("color"), QStringLiteral("Expected an object.")},
        {"real argb", changed(validWire, "/color/argb/1", 1.5), invalid, at("color.argb[1]"),
         QStringLiteral("Expected a 32-bit integer."), 1.5},
        {"left as text", changed(validWire, "/left", "1"), invalid, at("left"), QStringLiteral("Expected a number."),
         "1"},
        {"no coreRight", without(validWire, "/coreRight"), invalid, wirePath, missing("coreRight")},
        {"zero cross-section before negative gauge",
         changed(changed(validWire, "/crossSectionMm2", 0), "/awg", -1), invalid, at("crossSectionMm2"), range, 0},
        {"useAwg as number", changed(validWire, "/useAwg", 1), invalid, at("useAwg"),
         QStringLiteral("Expected a boolean."), 1},
        {"negative gauge", changed(validWire, "/awg", -1), invalid, at("awg"), QStringLiteral("Expected a valid integer."),
         -1},
        {"fractional gauge", changed(validWire, "/awg", 20.5), invalid, at("awg"),
         QStringLiteral("Expected a valid integer."), 20.5},
        {"shield mode in another case", changed(validWire, "/shieldMode", "Both"), enumKey, at("shieldMode"),
         QStringLiteral("Unknown wire shield mode key."), "Both"},
        {"no shield mode", without(validWire, "/shieldMode"), enumKey, at("shieldMode"),
         QStringLiteral("Unknown wire shield mode key.")},
        {"shield length null", changed(validWire, "/shieldRightLength", nullptr), invalid, at("shieldRightLength"),
         QStringLiteral("Expected a number.")},
        {"no label", without(validWire, "/customLabel"), invalid, wirePath, missing("customLabel")},
        {"label null", changed(validWire, "/customLabel", nullptr), invalid, at("customLabel"),
         QStringLiteral("Expected a string.")},
    };
    expectRaises<WireV1>(cases, wirePath);
}

// ---- Wire groups ----

const QString groupPath = QStringLiteral("$.project.cableRuns[0].cable.wireGroups[1]");
// The drain wire w_9 is not among the wireIds, and the group must be read all the same.
const ordered_json validGroup = json(R"({
    "id": "wg_1", "name": "Pair 1", "type": "pair", "wireIds": ["w_1", "w_2"], "shieldType": "foilAndBraid",
    "shieldLengthLeft": 4, "shieldLengthRight": 5.5, "drainWireId": "w_9",
    "construction": {"mode": "twisted", "layLengthMm": 25}})");

TEST(WireGroupV1, ReadsAndWritesTheGroupWithItsConstruction) {
    const WireGroupV1 group = WireGroupV1::fromJson(validGroup, groupPath);
    EXPECT_EQ(group.id(), QStringLiteral("wg_1"));
    EXPECT_EQ(group.name(), QStringLiteral("Pair 1"));
    EXPECT_EQ(group.type(), WireGroupType::pair);
    // The IDs keep their order from the document.
    EXPECT_EQ(group.wireIds(), (std::vector<QString>{QStringLiteral("w_1"), QStringLiteral("w_2")}));
    EXPECT_EQ(group.shieldType(), GroupShieldType::foilAndBraid);
    EXPECT_EQ(group.drainWireId(), QStringLiteral("w_9"));
    // Mode and lay length sit in the nested construction object but are read through the group
    // itself. Writing has to nest them again, as the expected text shows.
    EXPECT_EQ(group.constructionMode(), WireGroupConstructionMode::twisted);
    EXPECT_EQ(group.layLengthMm(), 25.0);

    const QString expected = QStringLiteral(
        "{\"id\":\"wg_1\",\"name\":\"Pair 1\",\"type\":\"pair\",\"wireIds\":[\"w_1\",\"w_2\"],"
        "\"shieldType\":\"foilAndBraid\",\"shieldLengthLeft\":4.0,\"shieldLengthRight\":5.5,\"drainWireId\":\"w_9\","
        "\"construction\":{\"mode\":\"twisted\",\"layLengthMm\":25.0}}");
    EXPECT_EQ(encodeProjectJson(group.toJson()), expected);
    EXPECT_EQ(encodeProjectJson(WireGroupV1::fromJson(group.toJson(), groupPath).toJson()), expected);
}

TEST(WireGroupV1, AMissingOrNullDrainWireIsNoneAndIsWrittenAsNull) {
    for (const ordered_json& source : {without(validGroup, "/drainWireId"), changed(validGroup, "/drainWireId", nullptr)}) {
        const WireGroupV1 group = WireGroupV1::fromJson(source, groupPath);
        EXPECT_EQ(group.drainWireId(), std::nullopt);
        const ordered_json written = group.toJson();
        // Has to stop the test on failure: the next line indexes a constant document, which is
        // undefined for an absent key.
        ASSERT_TRUE(written.contains("drainWireId"));
        EXPECT_TRUE(written["drainWireId"].is_null());
    }
    // A pair without any wires is accepted by the reader. The empty list must be written as a
    // list, not as null.
    const WireGroupV1 empty = WireGroupV1::fromJson(changed(validGroup, "/wireIds", ordered_json::array()), groupPath);
    EXPECT_TRUE(empty.wireIds().empty());
    EXPECT_TRUE(empty.toJson()["wireIds"].is_array());
}

TEST(WireGroupV1, RejectsBrokenMembersInOrder) {
    const auto at = [](const char* member) { return groupPath + u'.' + QString::fromLatin1(member); };
    // Used with and without wireIds to pin three steps. With wireIds, construction and id all
    // missing, the error names wireIds; with the last two missing, construction; with id alone
    // missing, id.
    const ordered_json noIdNoConstruction = without(without(validGroup, "/id"), "/construction");
    // Containers are checked before their contents. That wireIds is a list is settled first, but
    // its elements are looked at after type: with type "Pair" and a 7 at index 1, the error is
    // about type. Likewise construction must be an object before id is read, yet its mode is
    // decoded after shieldType.
    const std::vector<Broken> cases{
        {"not an object", ordered_json::array(), invalid, groupPath, QStringLiteral("Expected an object."),
         ordered_json::array()},
        {"no wire IDs before no construction", without(noIdNoConstruction, "/wireIds"), invalid, at("wireIds"),
         QStringLiteral("Expected a list.")},
        {"wire IDs as object", changed(validGroup, "/wireIds", ordered_json::object()), invalid, at("wireIds"),
         QStringLiteral("Expected a list."), ordered_json::object()},
        {"no construction before no id", noIdNoConstruction, invalid, at("construction"),
         QStringLiteral("Expected an object.")},
        {"no id", without(validGroup, "/id"), invalid, groupPath, missing("id")},
        {"name as number", changed(validGroup, "/name", 1), invalid, at("name"), QStringLiteral("Expected a string."),
         1},
        {"type before wire ID elements", changed(changed(validGroup, "/type", "Pair"), "/wireIds/1", 7), enumKey,
         at("type"), QStringLiteral("Unknown wire group type key."), "Pair"},
        {"number among wire IDs", changed(validGroup, "/wireIds/1", 7), invalid, at("wireIds[1]"),
         QStringLiteral("Expected a wire ID."), 7},
        {"null among wire IDs", changed(validGroup, "/wireIds/0", nullptr), invalid, at("wireIds[0]"),
         QStringLiteral("Expected a wire ID.")},
        {"shield type before construction mode",
         changed(changed(validGroup, "/shieldType", "braided"), "/construction/mode", "x"), enumKey, at("shieldType"),
         QStringLiteral("Unknown group shield type key."), "braided"},
        {"no left shield length", without(validGroup, "/shieldLengthLeft"), invalid, groupPath,
         missing("shieldLengthLeft")},
        {"drain wire as number", changed(validGroup, "/drainWireId", 5), invalid, at("drainWireId"),
         QStringLiteral("Expected a string or null."), 5},
        {"construction mode in another case", changed(validGroup, "/construction/mode", "Twisted"), enumKey,
         at("construction.mode"), QStringLiteral("Unknown wire group construction mode key."), "Twisted"},
        {"no lay length", without(validGroup, "/construction/layLengthMm"), invalid, at("construction"),
         missing("layLengthMm")},
        {"lay length as text", changed(validGroup, "/construction/layLengthMm", "25"), invalid,
         at("construction.layLengthMm"), QStringLiteral("Expected a number."), "25"},
    };
    expectRaises<WireGroupV1>(cases, groupPath);
}

// ---- Jacket markings ----

const QString markingPath = QStringLiteral("$.project.cableRuns[0].cable.jacketMarkings[0]");
// The placement mode is preset, yet the position and both repeat lengths are filled in, so that
// losing one of them would show in the written text.
const ordered_json validMarking = json(R"({
    "id": "jm_1", "text": "VELTRION 4x0.25", "position": "nearSideB", "placementMode": "preset",
    "positionMm": 100, "repeatStartMm": 50, "repeatDistanceMm": 500.5, "orientation": "counterClockwise90"})");

TEST(CableJacketMarkingV1, ReadsAndWritesAllPositionsWhateverThePlacement) {
    const CableJacketMarkingV1 marking = CableJacketMarkingV1::fromJson(validMarking, markingPath);
    EXPECT_EQ(marking.text(), QStringLiteral("VELTRION 4x0.25"));
    EXPECT_EQ(marking.position(), CableJacketMarkingPosition::nearSideB);
    EXPECT_EQ(marking.placementMode(), CableJacketMarkingPlacementMode::preset);
    // Read from the document even though the placement mode is preset.
    EXPECT_EQ(marking.repeatDistanceMm(), 500.5);
    EXPECT_EQ(marking.orientation(), CableJacketMarkingOrientation::counterClockwise90);

    const QString expected = QStringLiteral(
        "{\"id\":\"jm_1\",\"text\":\"VELTRION 4x0.25\",\"position\":\"nearSideB\",\"placementMode\":\"preset\","
        "\"positionMm\":100.0,\"repeatStartMm\":50.0,\"repeatDistanceMm\":500.5,"
        "\"orientation\":\"counterClockwise90\"}");
    EXPECT_EQ(encodeProjectJson(marking.toJson()), expected);
    EXPECT_EQ(encodeProjectJson(CableJacketMarkingV1::fromJson(marking.toJson(), markingPath).toJson()), expected);
}

TEST(CableJacketMarkingV1, RejectsBrokenMembersInOrder) {
    const auto at = [](const char* member) { return markingPath + u'.' + QString::fromLatin1(member); };
    // Placement mode 0 fails as an unknown key, not as a wrong type. The repeat distance is
    // required even for a preset placement. A positionMm of true is reported ahead of the bad
    // orientation, which places the lengths before it in reading order.
    const std::vector<Broken> cases{
        {"null", nullptr, invalid, markingPath, QStringLiteral("Expected an object.")},
        {"no text", without(validMarking, "/text"), invalid, markingPath, missing("text")},
        {"unknown position", changed(validMarking, "/position", "nearSideC"), enumKey, at("position"),
         QStringLiteral("Unknown jacket marking position key."), "nearSideC"},
        {"placement as number", changed(validMarking, "/placementMode", 0), enumKey, at("placementMode"),
         QStringLiteral("Unknown jacket marking placement mode key."), 0},
        {"preset without repeat distance", without(validMarking, "/repeatDistanceMm"), invalid, markingPath,
         missing("repeatDistanceMm")},
        {"position before orientation", changed(changed(validMarking, "/positionMm", true), "/orientation", "x"),
         invalid, at("positionMm"), QStringLiteral("Expected a number."), true},
        {"unknown orientation", changed(validMarking, "/orientation", "clockwise180"), enumKey, at("orientation"),
         QStringLiteral("Unknown jacket marking orientation key."), "clockwise180"},
    };
    expectRaises<CableJacketMarkingV1>(cases, markingPath);
}

// ---- Harness coverings ----

const QString coveringPath = QStringLiteral("$.project.cableRuns[0].cable.harnessCoverings[0]");
// Zero is allowed for the start offset but not for the length, so the two members need different
// range checks.
const ordered_json validCovering =
    json(R"({"id": "hc_1", "type": "spiralWrap", "startOffsetMm": 0, "lengthMm": 120.5})");

TEST(HarnessCoveringV1, ReadsAndWritesAStartAtTheCableEnd) {
    const HarnessCoveringV1 covering = HarnessCoveringV1::fromJson(validCovering, coveringPath);
    EXPECT_EQ(covering.type(), HarnessCoveringType::spiralWrap);
    EXPECT_EQ(covering.startOffsetMm(), 0.0);
    EXPECT_EQ(covering.lengthMm(), 120.5);
    const QString expected = QStringLiteral(
        "{\"id\":\"hc_1\",\"type\":\"spiralWrap\",\"startOffsetMm\":0.0,\"lengthMm\":120.5}");
    // The integer 0 in the document comes back as 0.0, since lengths are written as reals.
    EXPECT_EQ(encodeProjectJson(covering.toJson()), expected);
    EXPECT_EQ(encodeProjectJson(HarnessCoveringV1::fromJson(covering.toJson(), coveringPath).toJson()), expected);
}

TEST(HarnessCoveringV1, RejectsBrokenMembersInOrder) {
    const auto at = [](const char* member) { return coveringPath + u'.' + QString::fromLatin1(member); };
    // The range limits differ by member: a start of -0.5 is rejected while 0 passes above, and a
    // length of 0 is rejected while 120.5 passes. Type keys are matched with their case, so
    // "BraidedSleeve" is unknown.
    const std::vector<Broken> cases{
        {"text", "hc_1", invalid, coveringPath, QStringLiteral("Expected an object."), "hc_1"},
        {"no id", without(validCovering, "/id"), invalid, coveringPath, missing("id")},
        {"unknown type", changed(validCovering, "/type", "BraidedSleeve"), enumKey, at("type"),
         QStringLiteral("Unknown harness covering type key."), "BraidedSleeve"},
        {"negative start", changed(validCovering, "/startOffsetMm", -0.5), invalid, at("startOffsetMm"), range, -0.5},
        {"zero length", changed(validCovering, "/lengthMm", 0), invalid, at("lengthMm"), range, 0},
        {"no length", without(validCovering, "/lengthMm"), invalid, coveringPath, missing("lengthMm")},
    };
    expectRaises<HarnessCoveringV1>(cases, coveringPath);
}

}  // namespace
}  // namespace veltrion
