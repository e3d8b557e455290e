/*
 * Exercises the checks that span a whole project: unique IDs, references between its parts, limits
 * on values and the logo asset. A test alters the sample JSON through small accessors, and
 * validate converts it to ProjectV1 and passes it to ProjectFileMapperV1::validateProjectData,
 * which throws at the first fault it meets. Tables list broken documents with the error expected
 * for each, and expectGraphFailures applies each row to a fresh sample. Some cases hold two faults
 * on purpose, and the one reported fixes the order of checks: cable runs, single wires, splices,
 * purchased-part associations, then the logo.
 */
#include "project_io/v1/project_graph_validation_v1.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json_test_support.h"
#include "project_io/v1/base_project_document_fixtures.h"
#include "project_io/v1/project_file_mapper_v1.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::projectV1;
using testing_support::raisesProjectFileError;
using testing_support::sampleAssets;
using testing_support::sampleProjectJson;
using Kind = ProjectFileErrorKind;

// The conversion to ProjectV1 runs inside this call too, so an error it throws reaches the
// surrounding expectation just as one from the validator does. Tests of the logo pass their own
// asset map in place of the default.
void validate(const ordered_json& project, const ProjectAssetMap& assets = sampleAssets()) {
    ProjectFileMapperV1::validateProjectData(projectV1(project), assets);
}

// This accessor and those after it return references into the given project, so assigning through
// them changes it. Do not hold such a reference across a push_back on a list that contains its
// target, since the list may reallocate. On a mutable JSON object, operator[] adds an absent
// member as null instead of throwing, so a mistyped name goes unnoticed here.
ordered_json& cable0(ordered_json& project) { return run0(project)["cable"]; }
ordered_json& sideAOf(ordered_json& project) { return run0(project)["sideA"]; }
// The sample's group, wireGroup_1, has wire_1 and wire_2 as members and wire_3 as the drain of its
// shield. Many rows below depend on these three roles.
ordered_json& group0(ordered_json& project) { return cable0(project)["wireGroups"][0]; }
ordered_json& connectorValues(ordered_json& project) { return sideAOf(project)["connector"]["values"]; }
ordered_json& heatShrinkValues(ordered_json& project) { return sideAOf(project)["heatShrinks"][0]["values"]; }
ordered_json& terminationValues(ordered_json& project) {
    return sideAOf(project)["shieldTerminations"][0]["values"];
}
ordered_json& singleWireValues(ordered_json& project) { return project["singleWires"][0]["values"]; }
ordered_json& spliceValues(ordered_json& project) { return project["electricalSplices"][0]["values"]; }

// Appends a wire to the cable of run 0, with a wire end at both sides.
void addWire(ordered_json& project, const std::string& id) {
    ordered_json wire = cable0(project)["wires"][0];
    wire["id"] = id;
    cable0(project)["wires"].push_back(wire);
    // Validation requires as many wire ends on each side as the cable has wires, so both lists
    // grow with the wire list. Otherwise the caller's document would carry a wire end count fault
    // beside the one it is meant to show.
    const ordered_json wireEnd = {{"terminationType", "none"}, {"insulated", false}, {"terminationLengthMm", 5.0}};
    run0(project)["sideA"]["wireEnds"].push_back(wireEnd);
    run0(project)["sideB"]["wireEnds"].push_back(wireEnd);
}

// Builds a group in which everything but the arguments is neutral: no name, zero shield lengths
// and no construction. drainWireId is JSON so that a caller can pass nullptr for no drain.
ordered_json group(const std::string& id, const std::string& type, std::vector<std::string> wireIds,
                   const std::string& shieldType, ordered_json drainWireId) {
    return {{"id", id},
            {"name", ""},
            {"type", type},
            {"wireIds", wireIds},
            {"shieldType", shieldType},
            {"shieldLengthLeft", 0.0},
            {"shieldLengthRight", 0.0},
            {"drainWireId", drainWireId},
            {"construction", {{"mode", "none"}, {"layLengthMm", 0.0}}}};
}

// Replaces the whole values object, so nothing of the sample's own termination remains to affect
// the outcome. The parameters are JSON and not strings because rows also pass null for an absent
// ID and, in one case, the number 4 as a group ID.
void setTermination(ordered_json& project, ordered_json targetKind, ordered_json groupId, ordered_json method,
                    ordered_json destinationKind, ordered_json referencedId) {
    terminationValues(project) = {{"targetKind", targetKind},
                                  {"groupId", groupId},
                                  {"method", method},
                                  {"destinationKind", destinationKind},
                                  {"referencedId", referencedId}};
}

struct BrokenDocument {
    const char* name;
    std::function<void(ordered_json&)> breakIt;
    Kind kind;
    // Rows use two styles of path: a full one for IDs, such as project.cableRuns[1].id, and a
    // short one for members read within one object, such as singleWire.awg. Neither starts with $
    // as the paths of the manifest reader do.
    std::optional<QString> path;
    QString message;
    // A row that ends after its message leaves this as nullopt, which is not the same as expecting
    // a JSON null.
    std::optional<ordered_json> value = std::nullopt;
};

void expectGraphFailures(const std::vector<BrokenDocument>& cases) {
    for (const BrokenDocument& broken : cases) {
        SCOPED_TRACE(broken.name);
        // A new sample for each row keeps damage from adding up; the row name in the trace tells
        // which row failed, as they all share one expectation.
        ordered_json project = sampleProjectJson();
        broken.breakIt(project);
        EXPECT_TRUE(raisesProjectFileError([&] { validate(project); }, broken.kind, broken.path, broken.message,
                                           broken.value));
    }
}

TEST(ProjectGraphValidationV1Test, sampleDocumentPassesAndAgainWithTheSameData) {
    const ProjectV1 project = projectV1(sampleProjectJson());
    // Every call starts a new registry, so a second run sees no duplicates.
    EXPECT_NO_THROW(ProjectFileMapperV1::validateProjectData(project, sampleAssets()));
    EXPECT_NO_THROW(ProjectFileMapperV1::validateProjectData(project, sampleAssets()));
}

TEST(ProjectGraphValidationV1Test, projectNeedsACableRunOrASingleWire) {
    ordered_json project = sampleProjectJson();
    project["cableRuns"] = ordered_json::array();
    // The splices and associations go along with the runs because they refer to objects in them: a
    // splice left behind would fail on a wire that can no longer be found. The single wire that
    // stays is enough for a valid project.
    project["electricalSplices"] = ordered_json::array();
    project["purchasedPartAssociations"] = ordered_json::array();
    EXPECT_NO_THROW(validate(project));

    project["singleWires"] = ordered_json::array();
    // The error carries the whole project as its value. The expected value goes through projectV1
    // and back as well, so it has the form that the validator saw.
    EXPECT_TRUE(raisesProjectFileError([&] { validate(project); }, Kind::invalidValue, std::nullopt,
                                       QStringLiteral("Project requires at least one physical member."),
                                       projectV1(project).toJson()));
}

TEST(ProjectGraphValidationV1Test, idScopesAreKeptApartPerRunAndPerEnd) {
    ordered_json project = sampleProjectJson();
    ordered_json second = run0(project);
    // Only the run ID changes, as run IDs share one scope across the project. What lies inside the
    // copy can keep its IDs because those scopes include the run: wire_1 is first registered under
    // wire:cableRun_1 and then under the scope of the second run.
    second["id"] = "cableRun_2";
    project["cableRuns"].push_back(second);
    // The same wire, group, connector, cavity and end-entry IDs in another
    // run, and the same entry IDs at both ends of one run.
    run0(project)["sideB"]["heatShrinks"] = sideAOf(project)["heatShrinks"];
    run0(project)["sideB"]["identifications"] = sideAOf(project)["identifications"];
    run0(project)["sideB"]["markers"] = sideAOf(project)["markers"];
    // The copied connector seats the same wires at side B as at side A, and that is accepted: the
    // limit of one cavity per wire applies within a connector, not across both ends.
    run0(project)["sideB"]["connector"] = sideAOf(project)["connector"];
    EXPECT_NO_THROW(validate(project));
}

TEST(ProjectGraphValidationV1Test, identifiersMustBeUniqueAndNotBlank) {
    // The scope in each message shows how far an ID must be unique. Runs and single wires have one
    // scope for the project, wires and coverings add the run ID, markers add the run and the end,
    // and cavities add the connector too, as in connectorCavity:cableRun_1:a:connector_1. Blank
    // covers empty text, spaces and a tab. Renaming wire_2 to wire_1 also leaves the wire group
    // with a member that is gone, yet the duplicate is reported, so wire IDs are registered before
    // the groups are checked.
    expectGraphFailures({
        {"second run with the first run's ID",
         [](ordered_json& p) { p["cableRuns"].push_back(run0(p)); }, Kind::duplicateId,
         QStringLiteral("project.cableRuns[1].id"), QStringLiteral("Duplicate cableRun ID \"cableRun_1\"."),
         "cableRun_1"},
        {"wire ID twice in one cable", [](ordered_json& p) { cable0(p)["wires"][1]["id"] = "wire_1"; },
         Kind::duplicateId, QStringLiteral("project.cableRuns[0].cable.wires[1].id"),
         QStringLiteral("Duplicate wire:cableRun_1 ID \"wire_1\"."), "wire_1"},
        {"blank run ID", [](ordered_json& p) { run0(p)["id"] = " "; }, Kind::invalidValue,
         QStringLiteral("project.cableRuns[0].id"), QStringLiteral("ID must not be blank."), " "},
        {"blank internal element ID",
         [](ordered_json& p) { cable0(p)["construction"]["internalElements"][0]["id"] = "\t"; }, Kind::invalidValue,
         QStringLiteral("project.cableRuns[0].cable.construction.internalElements[0].id"),
         QStringLiteral("ID must not be blank."), "\t"},
        {"blank jacket marking ID", [](ordered_json& p) { cable0(p)["jacketMarkings"][0]["id"] = ""; },
         Kind::invalidValue, std::nullopt, QStringLiteral("ID must not be blank."), ""},
        {"covering repeated",
         [](ordered_json& p) { cable0(p)["harnessCoverings"].push_back(cable0(p)["harnessCoverings"][0]); },
         Kind::duplicateId, std::nullopt,
         QStringLiteral("Duplicate harnessCovering:cableRun_1 ID \"harnessCovering_1\"."), "harnessCovering_1"},
        {"cavity ID twice in one connector",
         [](ordered_json& p) { connectorValues(p)["cavities"][2]["id"] = "cavity_1"; }, Kind::duplicateId,
         std::nullopt, QStringLiteral("Duplicate connectorCavity:cableRun_1:a:connector_1 ID \"cavity_1\"."),
         "cavity_1"},
        {"marker repeated at one end",
         [](ordered_json& p) { sideAOf(p)["markers"].push_back(sideAOf(p)["markers"][0]); }, Kind::duplicateId,
         std::nullopt, QStringLiteral("Duplicate cableEndMarker:cableRun_1:a ID \"cableEndMarker_1\"."),
         "cableEndMarker_1"},
        {"single wire repeated", [](ordered_json& p) { p["singleWires"].push_back(p["singleWires"][0]); },
         Kind::duplicateId, std::nullopt, QStringLiteral("Duplicate singleWire ID \"singleWire_1\"."),
         "singleWire_1"},
        {"splice with a blank ID", [](ordered_json& p) { p["electricalSplices"][0]["id"] = "  "; },
         Kind::invalidValue, std::nullopt, QStringLiteral("ID must not be blank."), "  "},
    });
}

TEST(ProjectGraphValidationV1Test, wireGroupsNameWiresOfTheirCableOnceEach) {
    // The second row replaces wire_2 with wire_3, which skips the wire between them. That also
    // makes the drain a member of its own group, but membership is checked before the drain, so
    // the drain message does not appear. A drain must be a wire of the cable, lie outside the
    // group's members and belong to a shielded group; the rows with wire_9, with wire_1 and with
    // shield type none each break one of these rules.
    expectGraphFailures({
        {"unknown member", [](ordered_json& p) { group0(p)["wireIds"][1] = "wire_9"; },
         Kind::danglingReference, std::nullopt,
         QStringLiteral("wire group wireGroup_1 references unknown ID \"wire_9\"."), "wire_9"},
        {"pair of wires that are not adjacent", [](ordered_json& p) { group0(p)["wireIds"] = ordered_json::array({"wire_1", "wire_3"}); },
         Kind::invalidValue, std::nullopt, QStringLiteral("Invalid wire-group membership."), "wireGroup_1"},
        {"wire in two groups",
         [](ordered_json& p) {
             // wire_2 is already in wireGroup_1. The new group has no shield and no drain, so the
             // shared wire is its only fault, and the error names that wire and not a group.
             cable0(p)["wireGroups"].push_back(group("g2", "custom", {"wire_2"}, "none", nullptr));
         },
         Kind::invalidValue, std::nullopt, QStringLiteral("Wire belongs to multiple wire groups."), "wire_2"},
        {"unknown drain", [](ordered_json& p) { group0(p)["drainWireId"] = "wire_9"; }, Kind::danglingReference,
         std::nullopt, QStringLiteral("wire group drain wireGroup_1 references unknown ID \"wire_9\"."), "wire_9"},
        {"drain is a member of the shielded pair", [](ordered_json& p) { group0(p)["drainWireId"] = "wire_1"; },
         Kind::invalidValue, std::nullopt, QStringLiteral("Invalid wire-group drain assignment."), "wireGroup_1"},
        {"drain on an unshielded group", [](ordered_json& p) { group0(p)["shieldType"] = "none"; },
         Kind::invalidValue, std::nullopt, QStringLiteral("Invalid wire-group drain assignment."), "wireGroup_1"},
        {"two shielded groups share one drain",
         [](ordered_json& p) {
             // wire_1 and wire_2 are taken as members and wire_3 as the drain, so the second group
             // needs a wire of its own to be valid in all but its drain. The later group, g2, is
             // the one reported.
             addWire(p, "wire_4");
             cable0(p)["wireGroups"].push_back(group("g2", "custom", {"wire_4"}, "braid", "wire_3"));
         },
         Kind::invalidValue, std::nullopt, QStringLiteral("Invalid wire-group drain assignment."), "g2"},
    });
}

TEST(ProjectGraphValidationV1Test, cableEndsMatchTheirCable) {
    // A fault of the cable end itself is reported with the run ID and side, as in cableRun_1:b. A
    // type that may not be insulated is reported as TerminationType.tinned and not as the JSON
    // key, whereas an unknown key comes back as written.
    expectGraphFailures({
        {"fewer wire ends than wires, checked before the jacket exposure",
         [](ordered_json& p) {
             // Leaves side B one wire end short. The negative length is a second fault that must
             // stay unreported, which shows that the count is checked first.
             run0(p)["sideB"]["wireEnds"].erase(2);
             run0(p)["sideB"]["jacketExposure"]["lengthMm"] = -1.0;
         },
         Kind::invalidValue, std::nullopt, QStringLiteral("Cable-end wireEnd count must match cable wire count."),
         "cableRun_1:b"},
        {"negative jacket exposure", [](ordered_json& p) { sideAOf(p)["jacketExposure"]["lengthMm"] = -0.5; },
         Kind::invalidValue, std::nullopt, QStringLiteral("Jacket exposure length must not be negative."),
         "cableRun_1:a"},
        {"jacket exposure without enabled", [](ordered_json& p) { sideAOf(p)["jacketExposure"].erase("enabled"); },
         Kind::invalidValue, QStringLiteral("jacketExposure"), QStringLiteral("Missing required field \"enabled\".")},
        {"insulated tinned wire end",
         [](ordered_json& p) { sideAOf(p)["wireEnds"][2]["insulated"] = true; }, Kind::invalidValue, std::nullopt,
         QStringLiteral("Termination type does not support insulation."), "TerminationType.tinned"},
        {"unknown termination type", [](ordered_json& p) { sideAOf(p)["wireEnds"][0]["terminationType"] = "crimp"; },
         Kind::invalidEnumKey, std::nullopt, QStringLiteral("Unknown termination type key."), "crimp"},
        {"termination length as text",
         [](ordered_json& p) { run0(p)["sideB"]["wireEnds"][1]["terminationLengthMm"] = "7"; }, Kind::invalidValue,
         QStringLiteral("wireEnd.terminationLengthMm"), QStringLiteral("Expected a number."), "7"},
    });
}

TEST(ProjectGraphValidationV1Test, embeddedConnectorsSeatWiresOfTheirCableOnce) {
    // A cavity's wire must exist in the cable of the same run, and it may sit in one cavity of the
    // connector only: wire_1 is already seated, so giving it to cavity_3 as well is refused.
    // Backshell and boot lengths must be above zero, so 0 fails as well as -3.0, and the error
    // value is then the whole part and not just its length.
    expectGraphFailures({
        {"generic family with generic variant",
         [](ordered_json& p) {
             // Each key is known by itself, since an unknown family such as bayonet gets a
             // different error; it is the pair that is refused.
             connectorValues(p)["family"] = "generic";
             connectorValues(p)["variant"] = "generic";
         },
         Kind::invalidValue, std::nullopt, QStringLiteral("Unsupported connector family/variant combination.")},
        {"unknown family key", [](ordered_json& p) { connectorValues(p)["family"] = "bayonet"; },
         Kind::invalidEnumKey, std::nullopt, QStringLiteral("Unknown connector family key."), "bayonet"},
        {"cavities missing", [](ordered_json& p) { connectorValues(p).erase("cavities"); }, Kind::invalidValue,
         QStringLiteral("connector.cavities"), QStringLiteral("Expected a list.")},
        {"cavity that is no object, before any cavity is read",
         [](ordered_json& p) {
             // Cavity 0 lacks its ID and cavity 1 is a text. The later entry is reported, so the
             // whole list is checked for objects before members are read. The next row shows the
             // ID error that comes without the text.
             connectorValues(p)["cavities"][0].erase("id");
             connectorValues(p)["cavities"][1] = "cavity_2";
         },
         Kind::invalidValue, QStringLiteral("connector.cavities[1]"), QStringLiteral("Expected an object."),
         "cavity_2"},
        {"cavity without designation is fine, without id not",
         [](ordered_json& p) { connectorValues(p)["cavities"][0].erase("id"); }, Kind::invalidValue,
         QStringLiteral("cavity"), QStringLiteral("Missing required field \"id\".")},
        {"cavity seats an unknown wire", [](ordered_json& p) { connectorValues(p)["cavities"][2]["wireId"] = "w9"; },
         Kind::danglingReference, std::nullopt,
         QStringLiteral("connector cavity cavity_3 references unknown ID \"w9\"."), "w9"},
        {"one wire in two cavities",
         [](ordered_json& p) { connectorValues(p)["cavities"][2]["wireId"] = "wire_1"; }, Kind::invalidValue,
         std::nullopt, QStringLiteral("Wire assigned to multiple cavities."), "wire_1"},
        {"backshell of zero length", [](ordered_json& p) { connectorValues(p)["backshell"]["lengthMm"] = 0; },
         Kind::invalidValue, std::nullopt, QStringLiteral("Backshell length must be positive."),
         ordered_json({{"id", "backshell_1"}, {"lengthMm", 0}})},
        {"boot that is no object", [](ordered_json& p) { connectorValues(p)["boot"] = 12; }, Kind::invalidValue,
         QStringLiteral("boot"), QStringLiteral("Expected an object."), 12},
        {"boot of negative length",
         [](ordered_json& p) { connectorValues(p)["boot"] = {{"id", "boot_1"}, {"lengthMm", -3.0}}; },
         Kind::invalidValue, std::nullopt, QStringLiteral("Boot length must be positive."),
         ordered_json({{"id", "boot_1"}, {"lengthMm", -3.0}})},
    });
}

TEST(ProjectGraphValidationV1Test, heatShrinksCoverWiresThatFitTheirTarget) {
    // Returns a closure that serves as a row's breakIt. It captures by copy because the parameters
    // of targets are gone by the time a row runs; targetType is still a plain pointer, so it has
    // to be a string literal or otherwise outlive the table.
    const auto targets = [](const char* targetType, std::vector<std::string> wireIds) {
        return [=](ordered_json& p) {
            heatShrinkValues(p)["targetType"] = targetType;
            heatShrinkValues(p)["wireIds"] = wireIds;
        };
    };
    const QString invalidTargets = QStringLiteral("Invalid Heat Shrink target IDs.");
    // The target type decides how many wires fit: a wire target takes one, a group target needs
    // two different ones, and a cable target is refused when it names a wire. {wire_1, wire_1}
    // therefore fails for a group although it has two entries. An ID that is not in the cable,
    // wire_7, is a dangling reference and not a bad target.
    expectGraphFailures({
        {"wire target with two wires", targets("wire", {"wire_1", "wire_2"}), Kind::invalidValue, std::nullopt,
         invalidTargets, "heatShrink_1"},
        {"group target with one wire", targets("group", {"wire_1"}), Kind::invalidValue, std::nullopt,
         invalidTargets, "heatShrink_1"},
        {"cable target with a wire", targets("cable", {"wire_3"}), Kind::invalidValue, std::nullopt,
         invalidTargets, "heatShrink_1"},
        {"group target naming one wire twice", targets("group", {"wire_1", "wire_1"}), Kind::invalidValue,
         std::nullopt, invalidTargets, "heatShrink_1"},
        {"unknown wire", targets("wire", {"wire_7"}), Kind::danglingReference, std::nullopt,
         QStringLiteral("heat shrink heatShrink_1 references unknown ID \"wire_7\"."), "wire_7"},
        {"wire ID that is no text", [](ordered_json& p) { heatShrinkValues(p)["wireIds"] = ordered_json::array({"wire_1", 5}); },
         Kind::invalidValue, std::nullopt, QStringLiteral("Expected string in heatShrink.wireIds."), 5},
        {"wire IDs missing", [](ordered_json& p) { heatShrinkValues(p).erase("wireIds"); }, Kind::invalidValue,
         QStringLiteral("heatShrink.wireIds"), QStringLiteral("Expected a list.")},
    });
    // Fitting targets pass.
    for (const auto& fitting : {targets("wire", {"wire_3"}), targets("group", {"wire_1", "wire_2"})}) {
        ordered_json project = sampleProjectJson();
        fitting(project);
        EXPECT_NO_THROW(validate(project));
    }
}

TEST(ProjectGraphValidationV1Test, shieldTerminationsFitTheirTargetAndDestination) {
    const auto termination = [](ordered_json targetKind, ordered_json groupId, ordered_json method,
                                ordered_json destinationKind, ordered_json referencedId) {
        return [=](ordered_json& p) { setTermination(p, targetKind, groupId, method, destinationKind, referencedId); };
    };
    // Shortens the rows that share their kind and value: each is an invalidValue error carrying
    // the ID shieldTermination_1. Rows that expect anything else are written out in full.
    const auto failing = [](const char* name, std::function<void(ordered_json&)> breakIt, const char* message) {
        return BrokenDocument{name, std::move(breakIt), Kind::invalidValue, std::nullopt,
                              QString::fromLatin1(message), ordered_json("shieldTermination_1")};
    };
    // The order of checks matters to some rows. The free destination with an ID also pairs
    // conductor with free, which the next row shows to be refused on its own, yet the ID message
    // is expected because that check comes first. The row that only removes the overall shield
    // leaves the termination alone, so it relies on the sample's own termination having an overall
    // target.
    expectGraphFailures({
        failing("group target without group",
                termination("group", nullptr, "cutBack", "free", nullptr), "Group shield target requires groupId."),
        failing("overall target with group",
                termination("overall", "wireGroup_1", "cutBack", "free", nullptr),
                "Overall shield target must not carry groupId."),
        failing("overall target without overall shield",
                [](ordered_json& p) { cable0(p)["construction"]["overallShieldType"] = "none"; },
                "Overall shield target requires an overall shield."),
        failing("free destination with an ID",
                termination("group", "wireGroup_1", "conductor", "free", "wire_3"),
                "Free shield destination must not carry an ID."),
        failing("conductor method to a free destination",
                termination("group", "wireGroup_1", "conductor", "free", nullptr),
                "Invalid shield termination method/destination."),
        failing("wire destination without ID",
                termination("group", "wireGroup_1", "conductor", "wire", nullptr), "Shield destination requires an ID."),
        failing("group shield to a wire other than its drain",
                termination("group", "wireGroup_1", "conductor", "wire", "wire_1"),
                "Group shield termination must reference its drain wire."),
        failing("group shield without drain to a wire",
                [](ordered_json& p) {
                    // wire_3 still exists in the cable, so this is not a dangling reference; it
                    // fails because the group no longer has a drain for it to match.
                    group0(p)["drainWireId"] = nullptr;
                    setTermination(p, "group", "wireGroup_1", "conductor", "wire", "wire_3");
                },
                "Group shield termination must reference its drain wire."),
        failing("circumferential contact cut back",
                termination("overall", nullptr, "cutBack", "connectorShell", "connector_1"),
                "Invalid shield termination method/destination."),
        {"wire destination naming an unknown wire", termination("overall", nullptr, "conductor", "wire", "wire_8"),
         Kind::danglingReference, std::nullopt,
         QStringLiteral("shield termination shieldTermination_1 references unknown ID \"wire_8\"."), "wire_8"},
        {"unshielded group target passes every own check",
         [](ordered_json& p) {
             // The group still exists, but a shield target has to name a shielded group, so it is
             // reported as an unknown ID. The drain is cleared as well because a drain on an
             // unshielded group is a fault of its own.
             group0(p)["shieldType"] = "none";
             group0(p)["drainWireId"] = nullptr;
             setTermination(p, "group", "wireGroup_1", "cutBack", "free", nullptr);
         },
         Kind::danglingReference, std::nullopt,
         QStringLiteral("shield target references unknown ID \"wireGroup_1\"."), "wireGroup_1"},
        {"unknown target group", termination("group", "g9", "cutBack", "free", nullptr), Kind::danglingReference,
         std::nullopt, QStringLiteral("shield target references unknown ID \"g9\"."), "g9"},
        {"group ID that is no text", termination("group", 4, "cutBack", "free", nullptr), Kind::invalidValue,
         QStringLiteral("shieldTermination.groupId"), QStringLiteral("Expected a string or null."), 4},
        {"unknown method key", termination("overall", nullptr, "solder", "free", nullptr), Kind::invalidEnumKey,
         std::nullopt, QStringLiteral("Unknown shield contact method key."), "solder"},
    });
    // The drain wire of a shielded group is a valid conductor destination.
    ordered_json project = sampleProjectJson();
    setTermination(project, "group", "wireGroup_1", "conductor", "wire", "wire_3");
    EXPECT_NO_THROW(validate(project));
}

TEST(ProjectGraphValidationV1Test, targetGroupsAreCheckedAfterAllTerminationsOfTheEnd) {
    ordered_json project = sampleProjectJson();
    // This termination is valid in itself, as cutBack goes with a free destination. Only the
    // lookup of g9 can fail.
    setTermination(project, "group", "g9", "cutBack", "free", nullptr);
    ordered_json second = sideAOf(project)["shieldTerminations"][0];
    second["id"] = "shieldTermination_2";
    // conductor does not go with a free destination, so the copy fails its own check while the
    // first termination passes it.
    second["values"]["method"] = "conductor";
    sideAOf(project)["shieldTerminations"].push_back(second);
    // The second termination's own check fails before the unknown group of
    // the first is looked up.
    EXPECT_TRUE(raisesProjectFileError([&] { validate(project); }, Kind::invalidValue, std::nullopt,
                                       QStringLiteral("Invalid shield termination method/destination."),
                                       "shieldTermination_2"));
}

TEST(ProjectGraphValidationV1Test, singleWiresHaveTheirShape) {
    // A missing object is reported at its own path, singleWire.color, while a missing number is
    // reported at singleWire with the field named in the message. Length and cross-section faults
    // carry the wire's ID, the AWG range fault carries the number itself. 20.0 is refused although
    // it is whole, because the AWG must be stored as an integer.
    expectGraphFailures({
        {"colour missing", [](ordered_json& p) { singleWireValues(p).erase("color"); }, Kind::invalidValue,
         QStringLiteral("singleWire.color"), QStringLiteral("Expected an object.")},
        {"side A that is no object", [](ordered_json& p) { singleWireValues(p)["sideA"] = "ferrule"; },
         Kind::invalidValue, QStringLiteral("singleWire.sideA"), QStringLiteral("Expected an object."), "ferrule"},
        {"side B insulated while stripped",
         [](ordered_json& p) {
             // The fault lies in the pair, so both members are set and the row does not depend on
             // what the sample holds for side B.
             singleWireValues(p)["sideB"]["terminationType"] = "stripped";
             singleWireValues(p)["sideB"]["insulated"] = true;
         },
         Kind::invalidValue, std::nullopt, QStringLiteral("Termination type does not support insulation."),
         "TerminationType.stripped"},
        {"zero length", [](ordered_json& p) { singleWireValues(p)["lengthMm"] = 0; }, Kind::invalidValue,
         std::nullopt, QStringLiteral("SingleWire dimensions must be positive."), "singleWire_1"},
        {"negative cross-section", [](ordered_json& p) { singleWireValues(p)["crossSectionMm2"] = -0.5; },
         Kind::invalidValue, std::nullopt, QStringLiteral("SingleWire dimensions must be positive."),
         "singleWire_1"},
        {"length missing", [](ordered_json& p) { singleWireValues(p).erase("lengthMm"); }, Kind::invalidValue,
         QStringLiteral("singleWire"), QStringLiteral("Missing required field \"lengthMm\".")},
        {"AWG above 40", [](ordered_json& p) { singleWireValues(p)["awg"] = 41; }, Kind::invalidValue,
         std::nullopt, QStringLiteral("SingleWire AWG is out of range."), 41},
        {"AWG below 0", [](ordered_json& p) { singleWireValues(p)["awg"] = -1; }, Kind::invalidValue, std::nullopt,
         QStringLiteral("SingleWire AWG is out of range."), -1},
        {"AWG as a real", [](ordered_json& p) { singleWireValues(p)["awg"] = 20.0; }, Kind::invalidValue,
         QStringLiteral("singleWire.awg"), QStringLiteral("Expected a valid integer."), 20.0},
    });
    // Both limits belong to the range; the rows above use -1 and 41, the nearest integers outside
    // it.
    for (const int awg : {0, 40}) {
        ordered_json project = sampleProjectJson();
        singleWireValues(project)["awg"] = awg;
        EXPECT_NO_THROW(validate(project));
    }
}

TEST(ProjectGraphValidationV1Test, splicesJoinDistinctEndpointsOfTheFirstRun) {
    const auto connection = [](const char* wireId, const char* side) {
        return ordered_json({{"wireId", wireId}, {"side", side}});
    };
    // An endpoint is a wire together with a side, and it may be used once across all splices.
    // Entries are checked to be objects before they are counted: the list holding only the text
    // wire_1 is too short as well, but it is reported for not being an object.
    expectGraphFailures({
        {"wire of the second run",
         [](ordered_json& p) {
             ordered_json second = run0(p);
             second["id"] = "cableRun_2";
             // The third wire of the copy is the drain of its wire group. Renaming it to wire_x
             // would leave that drain dangling and hide the splice error, so the copy's groups are
             // dropped.
             second["cable"]["wireGroups"] = ordered_json::array();
             second["cable"]["wires"][2]["id"] = "wire_x";
             p["cableRuns"].push_back(second);
             // wire_x does exist in cableRun_2; it counts as unknown because splices are resolved
             // against the first run.
             spliceValues(p)["connections"][1]["wireId"] = "wire_x";
         },
         Kind::danglingReference, std::nullopt,
         QStringLiteral("splice electricalSplice_1 references unknown ID \"wire_x\"."), "wire_x"},
        {"splice without any cable run",
         [](ordered_json& p) {
             // The single wire still satisfies the need for a physical member, so validation goes
             // on to the splices, where wire_2 can no longer be found.
             p["cableRuns"] = ordered_json::array();
             p["purchasedPartAssociations"] = ordered_json::array();
         },
         Kind::danglingReference, std::nullopt,
         QStringLiteral("splice electricalSplice_1 references unknown ID \"wire_2\"."), "wire_2"},
        {"second splice on an endpoint of the first",
         [=](ordered_json& p) {
             ordered_json second = p["electricalSplices"][0];
             second["id"] = "electricalSplice_2";
             // wire_3 on side a is free, but wire_1 on side b is already taken by the first
             // splice, as the expected value wire_1 shows. The new splice ID keeps a duplicate ID
             // from being reported instead.
             second["values"]["connections"] = {connection("wire_3", "a"), connection("wire_1", "b")};
             p["electricalSplices"].push_back(second);
         },
         Kind::invalidValue, std::nullopt, QStringLiteral("A splice endpoint is used more than once."), "wire_1"},
        {"one endpoint twice in one splice",
         [=](ordered_json& p) { spliceValues(p)["connections"] = {connection("wire_1", "a"), connection("wire_1", "a")}; },
         Kind::invalidValue, std::nullopt, QStringLiteral("A splice endpoint is used more than once."), "wire_1"},
        {"one connection", [=](ordered_json& p) { spliceValues(p)["connections"] = {connection("wire_1", "a")}; },
         Kind::invalidValue, std::nullopt, QStringLiteral("Splice requires two connections."),
         "electricalSplice_1"},
        {"connection that is no object, before the count",
         [](ordered_json& p) { spliceValues(p)["connections"] = ordered_json::array({"wire_1"}); }, Kind::invalidValue,
         QStringLiteral("splice.connections[0]"), QStringLiteral("Expected an object."), "wire_1"},
        {"connections missing", [](ordered_json& p) { spliceValues(p).erase("connections"); }, Kind::invalidValue,
         QStringLiteral("splice.connections"), QStringLiteral("Expected a list.")},
        {"unknown side", [=](ordered_json& p) { spliceValues(p)["connections"][0]["side"] = "c"; },
         Kind::invalidEnumKey, std::nullopt, QStringLiteral("Unknown cable side key."), "c"},
        {"wire ID missing", [](ordered_json& p) { spliceValues(p)["connections"][0].erase("wireId"); },
         Kind::invalidValue, QStringLiteral("splice.connection"), QStringLiteral("Missing required field \"wireId\".")},
    });
    // The same wire on both sides is two endpoints.
    ordered_json project = sampleProjectJson();
    spliceValues(project)["connections"] = {connection("wire_1", "a"), connection("wire_1", "b")};
    EXPECT_NO_THROW(validate(project));
}

TEST(ProjectGraphValidationV1Test, associationsAndLogoAreCheckedLast) {
    // Associations are unique by their source and not by an ID, so a repeated one is reported with
    // a key made from the source, its parts joined by bars.
    expectGraphFailures({
        {"association whose connector is gone",
         [](ordered_json& p) { p["purchasedPartAssociations"][0]["source"]["objectId"] = "connector_9"; },
         Kind::danglingReference, std::nullopt, QStringLiteral("Purchased-part source does not resolve."),
         "connector_9"},
        {"association repeated",
         [](ordered_json& p) { p["purchasedPartAssociations"].push_back(p["purchasedPartAssociations"][1]); },
         Kind::invalidValue, std::nullopt, QStringLiteral("Duplicate purchased-part source association."),
         "cableRun|cableRun_1||cableRun_1"},
        {"broken splice comes before a broken association",
         [](ordered_json& p) {
             spliceValues(p)["connections"][0]["wireId"] = "wire_9";
             p["purchasedPartAssociations"][0]["source"]["objectId"] = "connector_9";
         },
         Kind::danglingReference, std::nullopt,
         QStringLiteral("splice electricalSplice_1 references unknown ID \"wire_9\"."), "wire_9"},
    });

    ordered_json project = sampleProjectJson();
    // An empty map leaves the logo named by the project without its bytes. For asset errors the
    // path is the asset's own name and not a place in the JSON.
    EXPECT_TRUE(raisesProjectFileError([&] { validate(project, {}); }, Kind::invalidAsset,
                                       QStringLiteral("assets/company-logo.png"),
                                       QStringLiteral("Company logo asset is missing or has an invalid signature.")));
    ProjectAssetMap wrongSize;
    // The bytes are still a PNG under the expected name, so the signature check passes and the
    // comparison with the size in the logo's metadata fails.
    wrongSize.insert(QStringLiteral("assets/company-logo.png"), testing_support::pngLogoBytes(80, 240));
    EXPECT_TRUE(raisesProjectFileError([&] { validate(project, wrongSize); }, Kind::invalidAsset,
                                       QStringLiteral("assets/company-logo.png"),
                                       QStringLiteral("Company logo dimensions do not match its metadata.")));
    // A broken association is reported before a missing logo.
    project["purchasedPartAssociations"][0]["source"]["side"] = "b";
    // Only the side was changed and the object ID is still the sample's, so a connector source is
    // looked up by its side as well as by its ID.
    EXPECT_TRUE(raisesProjectFileError([&] { validate(project, {}); }, Kind::danglingReference, std::nullopt,
                                       QStringLiteral("Purchased-part source does not resolve.")));
}

TEST(ProjectGraphValidationV1Test, runsComeBeforeSingleWiresAndSingleWiresBeforeSplices) {
    ordered_json project = sampleProjectJson();
    // Sets up faults in a single wire, a splice and a cable at the same time; the expectations
    // then show which one is met first.
    singleWireValues(project)["awg"] = 99;
    spliceValues(project)["connections"] = ordered_json::array();
    cable0(project)["wires"][2]["id"] = "wire_1";
    EXPECT_TRUE(raisesProjectFileError([&] { validate(project); }, Kind::duplicateId,
                                       QStringLiteral("project.cableRuns[0].cable.wires[2].id"),
                                       QStringLiteral("Duplicate wire:cableRun_1 ID \"wire_1\".")));
    // Repairs the cable only. The splice still has no connections, so the AWG error shows that
    // single wires are checked before splices.
    cable0(project)["wires"][2]["id"] = "wire_3";
    EXPECT_TRUE(raisesProjectFileError([&] { validate(project); }, Kind::invalidValue, std::nullopt,
                                       QStringLiteral("SingleWire AWG is out of range.")));
}

}  // namespace
}  // namespace veltrion
