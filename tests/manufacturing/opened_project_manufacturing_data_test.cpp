// Project files made by hand, opened as a user's file would be: each is
// either refused on opening with the reader's error, or it opens, gives its
// parts list, cut list, wiring table and design check, takes a purchased
// part on every parts-list line, and saves and reopens equal.

#include "bom/bom_generator.h"
#include "cut_list/cut_list_generator.h"
#include "drc/design_rule_checker.h"
#include "manufacturing/manufacturing_instruction_generator.h"
#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "project_io/project_file_error_matchers.h"
#include "project_io/project_persistence_snapshot.h"
#include "project_io/project_zip_archive.h"
#include "project_io/velt_project_file_format.h"
#include "wiring_table/wiring_table_generator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace veltrion {
namespace {

using testing_support::raisesProjectFileError;

// --- A format-7 manifest from its parts ---

QString wireJson(const QString& id, bool useAwg, int awg) {
    // The area 0.5 and the gauge are both written whatever useAwg says, so the flag alone decides
    // which one sizes the wire. The ID goes in without JSON escaping and must hold no quotes or
    // backslashes.
    return QStringLiteral(R"({"id":"%1","color":{"name":"Red","argb":[4294901760]},"left":40.0,"right":40.0,)"
                          R"("coreLeft":6.0,"coreRight":6.0,"crossSectionMm2":0.5,"useAwg":%2,"awg":%3,)"
                          R"("shieldMode":"none","shieldLeftLength":0.0,"shieldRightLength":0.0,"customLabel":""})")
        .arg(id, useAwg ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(awg);
}

// Both wire ends are the same text, as %2 is used twice, which fits the two cores that each run
// here has. The connector ID goes in without added quotes, so the caller passes either null or an
// ID that already carries them.
QString cableEndJson(const QString& connectorId, const QString& shieldTerminations) {
    const QString wireEnd = QStringLiteral(R"({"terminationType":"ferrule","insulated":true,"terminationLengthMm":8.0})");
    return QStringLiteral(R"({"connectorId":%1,"wireEnds":[%2,%2],"heatShrinks":[],"identifications":[],)"
                          R"("markers":[],"shieldTerminations":[%3],"jacketExposure":{"enabled":false,"lengthMm":0.0}})")
        .arg(connectorId, wireEnd, shieldTerminations);
}

// Only side A can be varied. Side B is written with no connector and no shield terminations.
struct RunJson {
    QString id;
    QString wires;
    QString sideAConnectorId = QStringLiteral("null");  // JSON: null or a quoted ID
    QString sideAShieldTerminations{};
};

QString cableRunJson(const RunJson& run) {
    // The four values are filled in by one arg call, which replaces them in a single pass. Chained
    // calls would search the inserted JSON again, and a percent sign with a digit inside an ID
    // could then be taken for a marker.
    return QStringLiteral(R"({"id":"%1","cable":{"length":1000.0,"shieldMode":"normal","shieldLeftLength":15.0,)"
                          R"("shieldRightLength":15.0,"wiresAreShielded":false,"cableId":"W1",)"
                          R"("showCableIdOnDrawing":true,"construction":{"outerJacketColor":{"name":"Black",)"
                          R"("argb":[4278190080]},"overallShieldType":"braid","innerJacketEnabled":false,)"
                          R"("innerJacketColor":{"name":"White","argb":[4294967295]},"internalElements":[]},)"
                          R"("wires":[%2],"jacketMarkings":[],"harnessCoverings":[],"wireGroups":[]},)"
                          R"("sideA":%3,"sideB":%4})")
        .arg(run.id, run.wires, cableEndJson(run.sideAConnectorId, run.sideAShieldTerminations),
             cableEndJson(QStringLiteral("null"), QString()));
}

// Runs are joined with commas when the manifest is written. The connectors and associations are
// inserted as they stand, so several entries would need their own commas, and an empty string
// gives an empty array.
struct ManifestJson {
    QStringList cableRuns;
    QString connectors{};
    QString purchasedPartAssociations{};
};

QString manifestJson(const ManifestJson& parts) {
    const QString base =
        QStringLiteral(R"({"cableRuns":[%1],"singleWires":[],"connectors":[%2],"electricalSplices":[],)"
                       R"("purchasedPartAssociations":[%3],"generalNotes":"","manufacturingNotes":"",)"
                       R"("testSpecification":"","document":{"metadata":{"title":"Hand-made","documentNumber":"H-1",)"
                       R"("legalOwner":"","revision":"A","status":"","drawnBy":"","approvedBy":"",)"
                       R"("issueDate":"2026-12-14","documentType":"Cable Assembly Drawing"},)"
                       R"("sheetFormat":"a3Landscape","showTitleBlock":true,"titleBlockSize":"medium",)"
                       R"("companyIdentity":{"companyName":"W"}},"drawingPresentation":{"wireLabelMode":"numbers",)"
                       R"("showDimensionLabels":true,"showStripTinningLengths":false}})")
            .arg(parts.cableRuns.join(u','), parts.connectors, parts.purchasedPartAssociations);
    // The project sits three base levels deep, and each level around it carries its own extensions
    // object. All extension lists are empty here, so the tests vary only what the innermost object
    // holds.
    return QStringLiteral(R"({"format":"veltrion-project","formatVersion":7,"application":"Veltrion","project":{)"
                          R"("base":{"base":{"base":%1,"extensions":{"engineeringReviews":[],)"
                          R"("conductorPreparations":[]}},"extensions":{"individualWireShields":[],)"
                          R"("jacketWindows":[],"drawingNotes":[]}},"extensions":{"assignmentCustomFields":[]}}})")
        .arg(base);
}

// The project file is a zip archive, here with manifest.json as its single entry.
QByteArray projectFile(const ManifestJson& parts) {
    return writeProjectZipArchive(
        {{QStringLiteral("manifest.json"), manifestJson(parts).toUtf8(), ProjectZipCompression::deflated}});
}

// Two cores of run R, the first sized by gauge.
QString twoWires(bool useAwg, int awg) {
    // The second core keeps its area of 0.5 whatever the arguments are, so a gauge case changes
    // one core and leaves the other as it was.
    return wireJson(QStringLiteral("wire_1"), useAwg, awg) + u',' + wireJson(QStringLiteral("wire_2"), false, 18);
}

// --- Opening, generating and saving ---

struct ManufacturingData {
    // The order of the fields matters: generateAll fills this struct by position.
    std::vector<BomItem> partsList;
    CutListResult cutList;
    WiringTableResult wiringTable;
    ManufacturingInstructionResult instructions;
    std::vector<DesignRuleIssue> designIssues;
};

ManufacturingData generateAll(const CableProject& project) {
    // The cut list and wiring table are made first because the instructions are generated from
    // them. They are moved into the returned struct only after that last use.
    CutListResult cutList = CutListGenerator::generate(project);
    WiringTableResult wiringTable = WiringTableGenerator::generate(project);
    ManufacturingInstructionResult instructions =
        ManufacturingInstructionGenerator::generateFrom(cutList, project, wiringTable);
    return {BomGenerator::generate(project), std::move(cutList), std::move(wiringTable), std::move(instructions),
            DesignRuleChecker::check(project)};
}

// Opens the file, generates everything (parts list, cut list, wiring table,
// manufacturing instructions, design check), assigns a purchased part to every
// parts-list line, saves, and reopens: the reopened project is the saved
// one, and its parts list carries the assignments, none of them stale.
ManufacturingData expectOpensGeneratesSavesAndReopensEqual(const QByteArray& file) {
    const VeltProjectFileFormat format;
    const LoadedProjectFile opened = format.readProject(file);
    // The loaded file is const, but its project is reached through a pointer and can still be
    // changed, which the assignments below need.
    CableProject& project = *opened.project;
    ManufacturingData data = generateAll(project);
    // With an empty list the loops below would assign nothing and check nothing, and the round
    // trip would pass without testing any purchased part.
    EXPECT_FALSE(data.partsList.empty());
    // An assignment is stored per source, not per line, so a line that combines several sources
    // needs one for each of them. The line's fingerprint is stored along with it; the check for
    // stale assignments at the end relies on this.
    for (const BomItem& item : data.partsList)
        for (const MaterialRequirementSource& source : item.sources())
            project.storePurchasedPartAssignment(source, PurchasedPartAssignment({.productName = item.description()}),
                                                 item.fingerprint());
    // The first list was made before the assignments existed, so it is generated again to be
    // compared with the reopened one. The other results in data are still those from before the
    // assignments.
    data.partsList = BomGenerator::generate(project);

    const QByteArray saved = format.writeProject(project);
    const LoadedProjectFile reopened = format.readProject(saved);
    // The snapshots compare what the two projects hold. Writing the reopened project again must
    // then also give the same bytes, so saving an unchanged project leaves its file unchanged.
    EXPECT_EQ(ProjectPersistenceSnapshot::capture(*reopened.project), ProjectPersistenceSnapshot::capture(project));
    EXPECT_EQ(format.writeProject(*reopened.project), saved);
    const std::vector<BomItem> reopenedPartsList = BomGenerator::generate(*reopened.project);
    EXPECT_EQ(reopenedPartsList, data.partsList);
    // Equal lists alone would not show that the assignments took hold, since both could lack them.
    // This loop checks that each line has one and that none asks for a review.
    for (const BomItem& item : reopenedPartsList) {
        EXPECT_TRUE(item.assignment().has_value()) << item.description().toStdString();
        EXPECT_FALSE(item.needsReview()) << item.description().toStdString();
    }
    return data;
}

// A backshell and a boot may carry a blank ID, in the file and in the
// model; their parts-list lines, keys, purchased parts and manufacturing
// steps work with it.
TEST(OpenedProjectManufacturingData, BlankBackshellAndBootIdsOpenAndCarryPurchasedParts) {
    // The backshell ID is one space and the boot ID two, so the expected keys below can tell them
    // apart by length. The cavity links the connector to core wire_1 of run R on side a.
    const QString connector = QStringLiteral(
        R"({"id":"X","reference":"X1","family":"industrialCircular","variant":"mConnector","cavities":[)"
        R"({"id":"cavity_1","designation":"1","endpoint":{"memberKind":"cableRun","memberId":"R",)"
        R"("conductorId":"wire_1","side":"a"},"contact":null}],)"
        R"("backshell":{"id":" ","values":{"lengthMm":22.5}},"boot":{"id":"  ","values":{"lengthMm":30.0}}})");
    // A purchased part already assigned to the blank backshell.
    const QString association = QStringLiteral(
        R"({"source":{"kind":"backshell","objectId":" ","cableRunId":null,"projectConnectorId":"X","side":null},)"
        R"("assignedFingerprint":{"schemaVersion":1,"kind":"backshell","values":[22.5]},)"
        R"("assignment":{"productName":"Backshell M12","manufacturer":"","manufacturerPartNumber":"",)"
        R"("supplier":"","supplierPartNumber":"","internalPartNumber":""}})");
    // The connector ID is passed with its own quotes because the JSON builder adds none. The
    // association names the same blank ID and connector X, and its fingerprint value 22.5 equals
    // the backshell's length in the file.
    const QByteArray file = projectFile(
        {.cableRuns = {cableRunJson({.id = QStringLiteral("R"), .wires = twoWires(false, 18),
                                     .sideAConnectorId = QStringLiteral(R"("X")")})},
         .connectors = connector,
         .purchasedPartAssociations = association});

    // The file is opened once on its own, because the helper below stores new assignments for each
    // source and would hide whether the association in the file had been read.
    const std::unique_ptr<CableProject> opened = VeltProjectFileFormat().readProject(file).project;
    ASSERT_EQ(opened->purchasedPartAssociations().size(), 1u);
    // The ID must come back as exactly one space, neither trimmed nor turned into an empty string.
    EXPECT_EQ(opened->purchasedPartAssociations()[0]->source().objectId(), QStringLiteral(" "));

    const ManufacturingData data = expectOpensGeneratesSavesAndReopensEqual(file);
    QStringList connectorPartKeys;
    for (const BomItem& item : data.partsList)
        for (const MaterialRequirementSource& source : item.sources())
            if (source.kind() == MaterialRequirementSourceKind::backshell ||
                source.kind() == MaterialRequirementSourceKind::boot)
                connectorPartKeys << source.stableKey();
    // Sorting keeps the check independent of the order of lines and sources. Each key ends in the
    // blank ID itself, so the backshell key ends in one space and the boot key in two.
    connectorPartKeys.sort();
    EXPECT_EQ(connectorPartKeys, (QStringList{QStringLiteral("backshell|projectConnector|X| "),
                                              QStringLiteral("boot|projectConnector|X|  ")}));

    // These steps are not sorted, so the test also fixes their order, backshell before boot. The
    // text before the equals sign is the source key with kind, run R, side a, connector X, the
    // blank ID and three empty endpoint fields; the accessory ID follows the sign.
    QStringList accessorySteps;
    for (const ManufacturingInstruction& instruction :
         data.instructions.section(ManufacturingInstructionCategory::terminationInstallation).instructions())
        if (const auto* accessory = instruction.as<InstallConnectorAccessoryInstruction>())
            accessorySteps << accessory->source.stableKey() + u'=' + accessory->accessoryId;
    EXPECT_EQ(accessorySteps, (QStringList{QStringLiteral("backshell|R|a|X| |||= "),
                                           QStringLiteral("boot|R|a|X|  |||=  ")}));
}

// A wire sized by a gauge outside 0 to 40 (earlier versions saved such
// files) opens; it has no area, so the cable's description leaves the size
// out and its fingerprint holds no area, and a part assigned to the cable
// stays assigned through saving and reopening.
TEST(OpenedProjectManufacturingData, GaugesOutsideTheTableOpenWithoutAnArea) {
    // Only core wire_1 takes the given flag and gauge.
    const auto fileWith = [](bool useAwg, int awg) {
        return projectFile({.cableRuns = {cableRunJson({.id = QStringLiteral("R"), .wires = twoWires(useAwg, awg)})}});
    };
    // The pointer refers into the list held by data, so callers must keep that object in a named
    // variable for as long as they use the line.
    const auto cableLine = [](const ManufacturingData& data) {
        const auto found = std::find_if(data.partsList.begin(), data.partsList.end(), [](const BomItem& item) {
            return item.category() == BomItemCategory::cable;
        });
        return found == data.partsList.end() ? nullptr : &*found;
    };
    // 41 is the first value past the upper end, and 1000 is far beyond it.
    for (const int awg : {41, 1000}) {
        SCOPED_TRACE(awg);
        const ManufacturingData data = expectOpensGeneratesSavesAndReopensEqual(fileWith(true, awg));
        const BomItem* cable = cableLine(data);
        ASSERT_NE(cable, nullptr);
        // No size stands between the core count and the jacket, although the second core still has
        // 0.5. One core without an area is enough to leave the size out.
        EXPECT_EQ(cable->description(), QStringLiteral("Cable, 2 cores, Black jacket, braid shield"));
        const std::vector<FingerprintValue>& values = cable->fingerprint().values();
        // A default FingerprintValue marks the missing area. The search accepts it at any
        // position, so the test does not depend on the order of the values.
        EXPECT_TRUE(std::find(values.begin(), values.end(), FingerprintValue()) != values.end());
        // The file also stores an area of 0.5 for this wire, but with useAwg set it must not be
        // used as a fallback.
        EXPECT_EQ(data.wiringTable.conductors().at(0).size().effectiveCrossSectionMm2, std::nullopt);
        const Wire& wire =
            *VeltProjectFileFormat().readProject(fileWith(true, awg)).project->primaryCableRun()->cable()->wires[0];
        EXPECT_TRUE(wire.useAwg());
        EXPECT_EQ(wire.awg(), awg);
    }

    // Both ends of the range belong to it. For these two gauges only the round trip is checked,
    // not the description.
    for (const int awg : {0, 40})
        expectOpensGeneratesSavesAndReopensEqual(fileWith(true, awg));
    // Here the gauge is out of range but useAwg is false, so the stored area sizes the core and
    // the description shows 0.5 mm² again.
    const ManufacturingData unused = expectOpensGeneratesSavesAndReopensEqual(fileWith(false, 99));
    const BomItem* cable = cableLine(unused);
    ASSERT_NE(cable, nullptr);
    EXPECT_EQ(cable->description(), QStringLiteral("Cable, 2 cores, 0.5 mm², Black jacket, braid shield"));
    const VeltProjectFileFormat format;
    // The unused gauge must still be read as 99, neither reset nor clamped to the range.
    EXPECT_EQ(format.readProject(fileWith(false, 99)).project->primaryCableRun()->cable()->wires[0]->awg(), 99);
}

// Two runs whose IDs and termination IDs join to the same text each keep
// their own design issue.
TEST(OpenedProjectManufacturingData, ShieldIssuesOfRunsWhoseIdsHoldTheSeparatorStayApart) {
    // The termination points to connector Y, and neither run has a connector, so each run should
    // raise the missing connector issue.
    const auto termination = [](const QString& id) {
        return QStringLiteral(R"({"id":"%1","values":{"targetKind":"overall","groupId":null,)"
                              R"("method":"circumferential","destinationKind":"connectorShell","referencedId":"Y"}})")
            .arg(id);
    };
    // Joined with a bar, run r with termination |t gives r||t, and run r| with termination t gives
    // r||t as well. The second run uses wire_3 and wire_4, so its core IDs differ from those of
    // the first.
    const QByteArray file = projectFile(
        {.cableRuns = {cableRunJson({.id = QStringLiteral("r"), .wires = twoWires(false, 18),
                                     .sideAShieldTerminations = termination(QStringLiteral("|t"))}),
                       cableRunJson({.id = QStringLiteral("r|"),
                                     .wires = wireJson(QStringLiteral("wire_3"), false, 18) + u',' +
                                              wireJson(QStringLiteral("wire_4"), false, 18),
                                     .sideAShieldTerminations = termination(QStringLiteral("t"))})}});

    const ManufacturingData data = expectOpensGeneratesSavesAndReopensEqual(file);
    // Collects the run of each matching issue. If issues were told apart by the joined text alone,
    // the two would merge and one run would be absent from this list.
    QStringList missingConnectorRuns;
    for (const DesignRuleIssue& issue : data.designIssues)
        if (issue.code() == QStringLiteral("SHIELD_DESTINATION_MISSING_CONNECTOR"))
            missingConnectorRuns << issue.locations().at(0).cableRunId().value_or(QString());
    // The order in which the checker reports the runs is not part of the test, so the IDs are
    // sorted before they are compared.
    missingConnectorRuns.sort();
    EXPECT_EQ(missingConnectorRuns, (QStringList{QStringLiteral("r"), QStringLiteral("r|")}));
}

}  // namespace
}  // namespace veltrion
