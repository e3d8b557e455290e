/*
 * Checks how the version 1 file models for a cable run and its cable read JSON and write it back.
 * One valid run is parsed once and shared; tests either read it whole or take a copy with
 * something changed or left out. The success tests compare getters and then the encoded text, so
 * member order and number form count too. The failure tests give fromJson one broken copy at a
 * time and compare error kind, path, message and reported value. Several copies have two faults,
 * and the one reported shows which member is read first.
 */
#include "project_io/v1/cable_run_file_models_v1.h"

#include "models/cable.h"
#include "models/wire.h"
#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/project_json_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::raisesProjectFileError;


// Path of the cable inside the run. The cable tests call CableV1 directly with it, so their
// expected paths have the same form as those raised when a whole run is read.
const QString cablePath = runPath + QStringLiteral(".cable");

// A run as the writer produces it: every member in written order, lengths
// as reals, so that reading and writing it again must give the same text.
const char* const validRunText =
    R"({"id":"cr_1","cable":{"length":1000.0,"shieldMode":"left","shieldLeftLength":20.0,"shieldRightLength":0.0,)"
    R"("wiresAreShielded":false,"cableId":"","showCableIdOnDrawing":true,)"
    R"("construction":{"outerJacketColor":{"name":"Black","argb":[4278190080]},"overallShieldType":"foilAndBraid",)"
    R"("innerJacketEnabled":false,"innerJacketColor":{"name":"White","argb":[4294967295]},)"
    R"("internalElements":[{"id":"ie_1","type":"strengthMember","color":{"name":"Grey","argb":[4286611584]}}]},)"
    R"("wires":[{"id":"w_1","color":{"name":"Red","argb":[4294901760]},"left":10.0,"right":10.0,"coreLeft":5.0,)"
    R"("coreRight":5.0,"crossSectionMm2":0.5,"useAwg":false,"awg":20,"shieldMode":"none","shieldLeftLength":0.0,)"
    R"("shieldRightLength":0.0,"customLabel":"L1"}],)"
    R"("jacketMarkings":[{"id":"jm_1","text":"M","position":"center","placementMode":"exact","positionMm":500.0,)"
    R"("repeatStartMm":0.0,"repeatDistanceMm":0.0,"orientation":"horizontal"}],)"
    R"("harnessCoverings":[{"id":"hc_1","type":"conduit","startOffsetMm":10.0,"lengthMm":200.0}],)"
    R"("wireGroups":[{"id":"wg_1","name":"","type":"custom","wireIds":["w_1"],"shieldType":"none",)"
    R"("shieldLengthLeft":0.0,"shieldLengthRight":0.0,"drainWireId":null,)"
    R"("construction":{"mode":"none","layLengthMm":0.0}}]},)"
    R"("sideA":{"connector":null,"wireEnds":[{"terminationType":"ferrule","insulated":true,"terminationLengthMm":8.0}],)"
    R"("heatShrinks":[],"identifications":[],"markers":[],"shieldTerminations":[],)"
    R"("jacketExposure":{"enabled":false,"lengthMm":0.0}},)"
    R"("sideB":{"connector":null,"wireEnds":[{"terminationType":"none","insulated":false,"terminationLengthMm":0.0}],)"
    R"("heatShrinks":[],"identifications":[{"id":"ei_1","values":{"text":"B"}}],"markers":[],"shieldTerminations":[],)"
    R"("jacketExposure":{"enabled":true,"lengthMm":30.0}}})";
// Parsed once and const, so a test that needs a variant has to work on a copy and cannot disturb
// the tests that run after it.
const ordered_json validRun = json(validRunText);

// Reads the run, samples values from different depths of it, then compares the written text. The
// getters catch a value that lands in the wrong member, which a round trip alone would miss if
// reading and writing swapped the same two members.
TEST(CableRunV1, ReadsAndWritesTheRunWithItsCable) {
    const CableRunV1 run = CableRunV1::fromJson(validRun, runPath);
    EXPECT_EQ(run.id(), QStringLiteral("cr_1"));
    const CableV1& cable = run.cable();
    EXPECT_EQ(cable.length(), 1000.0);
    EXPECT_EQ(cable.shieldMode(), ShieldMode::left);
    EXPECT_EQ(cable.shieldLeftLength(), 20.0);
    EXPECT_FALSE(cable.wiresAreShielded());
    // Qt treats a null and an empty QString as equal here, so this only says that the ID has no
    // characters.
    EXPECT_EQ(cable.cableId(), QString());
    EXPECT_TRUE(cable.showCableIdOnDrawing());
    EXPECT_EQ(cable.construction().overallShieldType(), OverallShieldType::foilAndBraid);
    EXPECT_FALSE(cable.construction().innerJacketEnabled());
    EXPECT_EQ(cable.construction().innerJacketColor().name(), QStringLiteral("White"));
    // Fatal on purpose: the next line indexes element 0, which must not happen on an empty list.
    ASSERT_EQ(cable.construction().internalElements().size(), 1u);
    EXPECT_EQ(cable.construction().internalElements()[0].type(), CableInternalElementType::strengthMember);
    ASSERT_EQ(cable.wires().size(), 1u);
    EXPECT_EQ(cable.wires()[0].customLabel(), QStringLiteral("L1"));
    EXPECT_EQ(cable.jacketMarkings().size(), 1u);
    EXPECT_EQ(cable.harnessCoverings().size(), 1u);
    EXPECT_EQ(cable.wireGroups().size(), 1u);
    EXPECT_EQ(run.sideB().identifications()[0].id(), QStringLiteral("ei_1"));

    // The comparison is made on text because JSON values are too lenient: 1000 and 1000.0 compare
    // equal as JSON numbers, but a length that lost its ".0" gives a different text.
    const QString text = QString::fromUtf8(validRunText);
    EXPECT_EQ(encodeProjectJson(run.toJson()), text);
    // Second pass: the model's own output is read again directly, without going through text, and
    // must still lead to the same text.
    EXPECT_EQ(encodeProjectJson(CableRunV1::fromJson(run.toJson(), runPath).toJson()), text);
}

// Lengths here carry no sign rule; the model decides what it accepts.
TEST(CableV1, AcceptsEmptyListsAndAnyFiniteLengthAndWritesReals) {
    // A copy, since validRun is const and shared by the other tests.
    ordered_json cable = validRun["cable"];
    for (const char* list : {"wires", "jacketMarkings", "harnessCoverings", "wireGroups"})
        cable[list] = ordered_json::array();
    // This list sits one level down, inside the construction, so the loop above does not reach it.
    cable["construction"]["internalElements"] = ordered_json::array();
    // An integer on purpose: it has to be accepted as a length and come out as a real, so -750
    // turns into -750.0.
    cable["length"] = -750;
    cable["shieldRightLength"] = -0.5;
    const ordered_json written = CableV1::fromJson(cable, cablePath).toJson();
    // The number type is checked separately because a plain comparison would also accept the
    // integer -750.
    EXPECT_TRUE(written["length"].is_number_float());
    EXPECT_EQ(encodeProjectJson(written["length"]), QStringLiteral("-750.0"));
    EXPECT_EQ(written["shieldRightLength"], -0.5);
    EXPECT_TRUE(written["wires"].empty());
    // An empty ID is written as an empty string, not as null and not left out.
    EXPECT_EQ(written["cableId"], "");
}

// Each row breaks the cable and names the exact error expected. Rows with two faults fix the
// reading order: with both the construction and the wires gone, the construction is the one
// reported. Reordering the reads in the model changes these results even if every single check
// stays the same.
TEST(CableV1, RejectsBrokenMembersInOrder) {
    const ordered_json& cable = validRun["cable"];
    // Appends the text as it stands, so nested places are spelled out by the caller:
    // "construction.internalElements[0]" gives the cable path, a dot and that text.
    const auto at = [](const char* member) { return cablePath + u'.' + QString::fromLatin1(member); };
    struct Case {
        std::string label;
        ordered_json json;
        // Needed per row because unknown keys are reported as a different kind from wrong types
        // and missing members. A number in place of a key, such as 4 for the shield mode, also
        // counts as an unknown key.
        ProjectFileErrorKind kind;
        QString path;
        QString message;
        // JSON null is what the error carries when the member is missing, so rows about missing
        // members can leave this out. The row with a null cable ID relies on it as well.
        ordered_json value = nullptr;
    };
    // A missing plain value is reported at its parent: without "length" the path is the cable's. A
    // missing object or list is reported at its own path, as if null had been found there: without
    // "wires" it ends in ".wires". The internal elements must be a list before the colours are
    // looked at, but their entries are read only after the overall shield type. The largest
    // accepted ARGB value is 4294967295, so 4294967296 is one too many, and that error has the
    // short path "color.argb" without the cable in front.
    const std::vector<Case> cases{
        {"not an object", 1, invalid, cablePath, QStringLiteral("Expected an object."), 1},
        {"length as text", changed(cable, "/length", "100"), invalid, at("length"),
         QStringLiteral("Expected a number."), "100"},
        {"no length", without(cable, "/length"), invalid, cablePath, missing("length")},
        {"shield mode in another case", changed(cable, "/shieldMode", "Both"), enumKey, at("shieldMode"),
         QStringLiteral("Unknown shield mode key."), "Both"},
        {"wire shield mode is no key here", changed(cable, "/shieldMode", 4), enumKey, at("shieldMode"),
         QStringLiteral("Unknown shield mode key."), 4},
        {"no right shield length", without(cable, "/shieldRightLength"), invalid, cablePath,
         missing("shieldRightLength")},
        {"shielded wires as text", changed(cable, "/wiresAreShielded", "false"), invalid, at("wiresAreShielded"),
         QStringLiteral("Expected a boolean."), "false"},
        {"cable ID null", changed(cable, "/cableId", nullptr), invalid, at("cableId"),
         QStringLiteral("Expected a string.")},
        {"no show flag", without(cable, "/showCableIdOnDrawing"), invalid, cablePath, missing("showCableIdOnDrawing")},
        {"no construction before no wires", without(without(cable, "/construction"), "/wires"), invalid,
         at("construction"), QStringLiteral("Expected an object.")},
        {"no internal elements before broken colours",
         without(changed(changed(cable, "/construction/outerJacketColor", 1), "/construction/innerJacketColor", 2),
                 "/construction/internalElements"),
         invalid, at("construction.internalElements"), QStringLiteral("Expected a list.")},
        {"outer jacket colour without argb", without(cable, "/construction/outerJacketColor/argb"), invalid,
         at("construction.outerJacketColor.argb"), QStringLiteral("Expected a list.")},
        {"overall shield before a broken element",
         changed(changed(cable, "/construction/overallShieldType", "braided"), "/construction/internalElements/0", 1),
         enumKey, at("construction.overallShieldType"), QStringLiteral("Unknown overall shield type key."), "braided"},
        {"inner jacket switch missing", without(cable, "/construction/innerJacketEnabled"), invalid,
         at("construction"), missing("innerJacketEnabled")},
        {"inner jacket colour out of range", changed(cable, "/construction/innerJacketColor/argb/0", 4294967296),
         invalid, QStringLiteral("color.argb"), QStringLiteral("ARGB value is outside 32-bit range."), 4294967296},
        {"inner jacket colour missing while disabled", without(cable, "/construction/innerJacketColor"), invalid,
         at("construction.innerJacketColor"), QStringLiteral("Expected an object.")},
        {"internal element as text", changed(cable, "/construction/internalElements/0", "ie_1"), invalid,
         at("construction.internalElements[0]"), QStringLiteral("Expected an object."), "ie_1"},
        {"internal element without id", without(cable, "/construction/internalElements/0/id"), invalid,
         at("construction.internalElements[0]"), missing("id")},
        {"unknown internal element type", changed(cable, "/construction/internalElements/0/type", "filler "), enumKey,
         at("construction.internalElements[0].type"), QStringLiteral("Unknown cable internal element type key."),
         "filler "},
        {"internal element without colour", without(cable, "/construction/internalElements/0/color"), invalid,
         at("construction.internalElements[0].color"), QStringLiteral("Expected an object.")},
        {"no wires", without(cable, "/wires"), invalid, at("wires"), QStringLiteral("Expected a list.")},
        {"a broken wire before missing markings", without(changed(cable, "/wires/0/awg", -1), "/jacketMarkings"),
         invalid, at("wires[0].awg"), QStringLiteral("Expected a valid integer."), -1},
        {"no markings", without(cable, "/jacketMarkings"), invalid, at("jacketMarkings"),
         QStringLiteral("Expected a list.")},
        {"broken marking", changed(cable, "/jacketMarkings/0/orientation", "vertical"), enumKey,
         at("jacketMarkings[0].orientation"), QStringLiteral("Unknown jacket marking orientation key."), "vertical"},
        {"coverings as object", changed(cable, "/harnessCoverings", ordered_json::object()), invalid,
         at("harnessCoverings"), QStringLiteral("Expected a list."), ordered_json::object()},
        {"broken covering", changed(cable, "/harnessCoverings/0/lengthMm", 0), invalid, at("harnessCoverings[0].lengthMm"),
         QStringLiteral("Expected a finite number in range."), 0},
        {"no groups", without(cable, "/wireGroups"), invalid, at("wireGroups"), QStringLiteral("Expected a list.")},
        {"broken group", changed(cable, "/wireGroups/0/wireIds/0", 7), invalid, at("wireGroups[0].wireIds[0]"),
         QStringLiteral("Expected a wire ID."), 7},
    };
    // The label is printed on failure, since all rows share this one statement. EXPECT rather than
    // ASSERT lets the remaining rows run after a mismatch.
    for (const Case& c : cases)
        EXPECT_TRUE(raisesProjectFileError([&] { CableV1::fromJson(c.json, cablePath); }, c.kind, c.path, c.message,
                                           c.value))
            << c.label;
}

// Covers what the run adds around its cable: the id, then the cable, side A and side B, read in
// that order. The cable is read completely before side A, so a missing cable length wins over
// missing markers on side A.
TEST(CableRunV1, RejectsBrokenMembersInOrder) {
    const auto at = [](const char* member) { return runPath + u'.' + QString::fromLatin1(member); };
    // Has no error kind, unlike the cable's table: every row here expects an invalid value, and
    // the loop passes that kind itself.
    struct Case {
        std::string label;
        ordered_json json;
        QString path;
        QString message;
        ordered_json value = nullptr;
    };
    // Paths follow the fault down into the nested model. A missing length is reported at the
    // cable, while missing markers are reported at "sideA.markers", because a list is named by its
    // own path.
    const std::vector<Case> cases{
        {"not an object", "cr_1", runPath, QStringLiteral("Expected an object."), "cr_1"},
        {"no id before no cable", without(without(validRun, "/id"), "/cable"), runPath, missing("id")},
        {"id as number", changed(validRun, "/id", 1), at("id"), QStringLiteral("Expected a string."), 1},
        {"no cable before no ends", without(without(validRun, "/cable"), "/sideA"), at("cable"),
         QStringLiteral("Expected an object.")},
        {"broken cable before broken side A", without(without(validRun, "/cable/length"), "/sideA/markers"),
         at("cable"), missing("length")},
        {"side A before side B", without(without(validRun, "/sideA/markers"), "/sideB"), at("sideA.markers"),
         QStringLiteral("Expected a list.")},
        {"no side B", without(validRun, "/sideB"), at("sideB"), QStringLiteral("Expected an object.")},
        {"side B exposure as list", changed(validRun, "/sideB/jacketExposure", ordered_json::array()),
         at("sideB.jacketExposure"), QStringLiteral("Expected an object."), ordered_json::array()},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(raisesProjectFileError([&] { CableRunV1::fromJson(c.json, runPath); }, invalid, c.path,
                                           c.message, c.value))
            << c.label;
}

}  // namespace
}  // namespace veltrion
