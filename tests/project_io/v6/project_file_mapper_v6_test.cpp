/*
 * Tests the step between stored format-6 extension data and a live project, in both directions,
 * and then whole files that pass through the format-5 layer as well. The restore tests apply
 * parsed extensions to a project with two runs and look at the wires, windows, notes and reviews
 * that result. The collect and check tests start from a changed project and expect either written
 * data or a refusal. Restoring reports its failures at the extensions as a whole, while the check
 * before writing names the list at fault.
 */
#include "project_io/v6/project_file_mapper_v6.h"

#include "models/cable.h"
#include "models/cable_run.h"
#include "models/legacy_review_analyzers.h"
#include "models/project_fixtures.h"
#include "models/wire.h"
#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/project_json_test_support.h"
#include "project_io/project_manifest_fixtures.h"
#include "project_io/v5/project_file_mapper_v5.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::fixtureProject;
using testing_support::fixtureRun;
using testing_support::projectManifestFixture;
using testing_support::raisesArgumentError;
using testing_support::raisesProjectFileError;


// Runs the real reader first, so a text that is broken in itself throws here. Texts meant to fail
// in the mapper must therefore be well formed and clash only with the project.
ProjectExtensionsV6 extensionsV6(const QString& text) {
    return ProjectExtensionsV6::fromJson(parseProjectJson(text), QStringLiteral("$.project.extensions"));
}

// Runs "R1" (primary, wires w1 and w2) and "R2" (wires v1 and v2), both
// 1000 mm long.
std::unique_ptr<CableProject> twoRuns() {
    auto p = fixtureProject();
    // R2 is added second, so the tests can reach R1 as cableRuns()[0] and R2 as cableRuns()[1].
    p->addCableRun(fixtureRun({.id = QStringLiteral("R2"), .wireIds = {QStringLiteral("v1"), QStringLiteral("v2")}}));
    return p;
}

// The returned pointer shares the wire with the project, so setting a shield through it changes
// what the mapper later collects. The callers use the result without a null check, so the run and
// wire must exist.
std::shared_ptr<Wire> wireOfRun(const CableProject& p, const QString& runId, const QString& wireId) {
    return p.findCableCore(runId, wireId);
}

// The numbers match the notes in the JSON of the first restore test, so that whole notes can be
// compared there. Only the ID, run and text differ between notes.
DrawingNote noteOnRun(const QString& id, const QString& runId = QStringLiteral("R1"),
                 const QString& text = QStringLiteral("Label here")) {
    return DrawingNote(runId, {.id = id, .text = text, .anchorPositionMm = 250, .anchorTransverseOffsetMm = 1.5,
                               .textBoxOffsetXMm = 40, .textBoxOffsetYMm = -20});
}

// Just the two end members, without braces, to be placed behind a comma inside a shield object.
// One end has a length and the other has null.
constexpr const char* shieldEnds =
    R"("sideA": {"mode": "exposed", "lengthMm": 12.5}, "sideB": {"mode": "normal", "lengthMm": null})";

// ---- Reading the layer's own data ----

TEST(ProjectFileMapperV6RestoreTest, attachesShieldsWindowsAndNotesToTheNamedMembers) {
    auto p = twoRuns();
    // This window is there before the restore and lies clear of the stored one at 100 to 140, so
    // both fit on R2.
    p->cableRuns()[1]->addJacketWindow(JacketWindow(900, 50, {.id = QStringLiteral("old")}));
    // The stored order is deliberately not the expected one: on R1 the window at 300 comes before
    // the one at 10, and note n2 comes before n1. The window ID "jw" is used on both runs.
    const ProjectExtensionsV6 stored = extensionsV6(QStringLiteral(R"({
        "individualWireShields": [{"cableRunId": "R2", "wireId": "v2", "material": "foil", %1}],
        "jacketWindows": [
          {"cableRunId": "R1", "id": "jw", "startOffsetMm": 300, "lengthMm": 40},
          {"cableRunId": "R2", "id": "jw", "startOffsetMm": 100, "lengthMm": 40},
          {"cableRunId": "R1", "id": "jw0", "startOffsetMm": 10, "lengthMm": 40}],
        "drawingNotes": [
          {"id": "n2", "cableRunId": "R1", "text": "Second", "anchorPositionMm": 250,
           "anchorTransverseOffsetMm": 1.5, "textBoxOffsetXMm": 40, "textBoxOffsetYMm": -20},
          {"id": "n1", "cableRunId": "R1", "text": "Label here", "anchorPositionMm": 250,
           "anchorTransverseOffsetMm": 1.5, "textBoxOffsetXMm": 40, "textBoxOffsetYMm": -20}]})")
                                                      .arg(QString::fromUtf8(shieldEnds)));
    ProjectFileMapperV6::restoreExtensions(*p, stored);

    EXPECT_EQ(wireOfRun(*p, QStringLiteral("R2"), QStringLiteral("v2"))->individualShield,
              IndividualWireShield(IndividualWireShieldMaterial::foil,
                                   IndividualWireShieldEnd(IndividualWireShieldMode::exposed, 12.5),
                                   IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt)));
    // A wire that the file does not name stays without a shield.
    EXPECT_EQ(wireOfRun(*p, QStringLiteral("R1"), QStringLiteral("w2"))->individualShield, std::nullopt);
    // Windows end up ordered by start offset, 10 before 300, whatever their order in the file.
    EXPECT_EQ(p->cableRuns()[0]->jacketWindows(),
              (std::vector<JacketWindow>{JacketWindow(10, 40, {.id = QStringLiteral("jw0")}),
                                         JacketWindow(300, 40, {.id = QStringLiteral("jw")})}));
    // Windows are added to what the run holds.
    EXPECT_EQ(p->cableRuns()[1]->jacketWindows(),
              (std::vector<JacketWindow>{JacketWindow(100, 40, {.id = QStringLiteral("jw")}),
                                         JacketWindow(900, 50, {.id = QStringLiteral("old")})}));
    // Notes come back ordered by ID. Their texts differ, so a mix-up of the two would show.
    EXPECT_EQ(p->drawingNotes(), (std::vector<DrawingNote>{noteOnRun(QStringLiteral("n1")),
                                                          noteOnRun(QStringLiteral("n2"), QStringLiteral("R1"),
                                                               QStringLiteral("Second"))}));
    // None of the wires gives cause for a legacy shield question, so restoring adds no review.
    EXPECT_TRUE(p->engineeringReviews().empty());
}

TEST(ProjectFileMapperV6RestoreTest, aStoredShieldReplacesTheWiresShield) {
    auto p = twoRuns();
    // The pointer is taken before the restore and read after it, so the test also shows that the
    // existing wire is changed in place.
    const auto w1 = wireOfRun(*p, QStringLiteral("R1"), QStringLiteral("w1"));
    // Starts with another material than the stored shield, so that keeping the old one would be
    // noticed.
    w1->individualShield = IndividualWireShield(IndividualWireShieldMaterial::braid,
                                                IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt),
                                                IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt));
    ProjectFileMapperV6::restoreExtensions(
        *p, extensionsV6(QStringLiteral(R"({"individualWireShields": [{"cableRunId": "R1", "wireId": "w1",
            "material": "foilAndBraid", %1}]})")
                           .arg(QString::fromUtf8(shieldEnds))));
    EXPECT_EQ(w1->individualShield->material(), IndividualWireShieldMaterial::foilAndBraid);
}

// The legacy analysis has to see the shields from the file. If it ran before they were attached,
// w1 and w2 would both be reported and the count would be 2 instead of 1.
TEST(ProjectFileMapperV6RestoreTest, registersTheLegacyShieldReviewsLast) {
    auto p = twoRuns();
    wireOfRun(*p, QStringLiteral("R1"), QStringLiteral("w1"))->shieldMode = WireShieldMode::both;
    wireOfRun(*p, QStringLiteral("R1"), QStringLiteral("w2"))->shieldMode = WireShieldMode::both;
    // w2 gets a valid shield from the file, so only w1 stays ambiguous.
    ProjectFileMapperV6::restoreExtensions(
        *p, extensionsV6(QStringLiteral(R"({"individualWireShields": [{"cableRunId": "R1", "wireId": "w2",
            "material": "braid", %1}]})")
                           .arg(QString::fromUtf8(shieldEnds))));
    ASSERT_EQ(p->engineeringReviews().size(), 1u);
    // The source names the run as well as the wire, which ties the review to w1 and not merely to
    // the run.
    EXPECT_EQ(p->engineeringReviews()[0].source(),
              EngineeringReviewSource::cableCore(QStringLiteral("R1"), QStringLiteral("w1")));
    EXPECT_EQ(p->engineeringReviews()[0].code(), LegacyIndividualShieldReviewFinding::code());
}

// Each text is readable on its own and fails only against the project. The message is built from
// the outer prefix, the argument error with the name of the list, and the identity or the set of
// issues found.
TEST(ProjectFileMapperV6RestoreTest, refusesDataThatDoesNotFitTheProject) {
    const QString prefix = QStringLiteral("V6 extension data is invalid: ");
    // The %1 is left open for the wire ID, which the cases fill in. The closing brace is added
    // last because the two ends come without one.
    const QString shield = QStringLiteral(R"({"cableRunId": "R1", "wireId": "%1", "material": "braid", )") +
                           QString::fromUtf8(shieldEnds) + u'}';
    // Builds one window object. The start and length are filled in after the two texts, so they
    // take the markers %3 and %4.
    const auto window = [](const char* run, const char* id, int start, int length) {
        return QStringLiteral(R"({"cableRunId": "%1", "id": "%2", "startOffsetMm": %3, "lengthMm": %4})")
            .arg(QString::fromUtf8(run), QString::fromUtf8(id))
            .arg(start)
            .arg(length);
    };
    struct Case {
        const char* name;
        QString extensions;
        QString message;
    };
    // Most cases are made to have a single fault. The duplicate windows cover 10 to 15 and 100 to
    // 105, so they clash by identity and not by overlap. Windows a, 100 to 150, and b, from 120,
    // do overlap, and 990 plus 20 gives 1010, beyond the 1000 mm run. Wire v1 exists, but on R2,
    // so a lookup by wire ID alone would wrongly find it.
    const std::vector<Case> cases{
        {"the same wire twice",
         QStringLiteral(R"({"individualWireShields": [%1, %2]})").arg(shield.arg(u"w1"), shield.arg(u"w1")),
         prefix + QStringLiteral("Invalid argument (individualWireShields): Duplicate CableRun/Wire identity.: (R1, w1)")},
        {"a wire of another run",
         QStringLiteral(R"({"individualWireShields": [%1]})").arg(shield.arg(u"v1")),
         prefix + QStringLiteral(
                      "Invalid argument (individualWireShields): Does not resolve to a CableRun conductor.: (R1, v1)")},
        {"the same window twice on one run",
         QStringLiteral(R"({"jacketWindows": [%1, %2]})").arg(window("R1", "jw", 10, 5), window("R1", "jw", 100, 5)),
         prefix + QStringLiteral(
                      "Invalid argument (jacketWindows): Duplicate CableRun/JacketWindow identity.: (R1, jw)")},
        {"a window of an unknown run", QStringLiteral(R"({"jacketWindows": [%1]})").arg(window("R9", "jw", 10, 5)),
         prefix + QStringLiteral("Invalid argument (jacketWindows): Does not resolve to a CableRun.: (R9, jw)")},
        {"overlapping windows on the second run",
         QStringLiteral(R"({"jacketWindows": [%1, %2]})").arg(window("R2", "a", 100, 50), window("R2", "b", 120, 5)),
         prefix + QStringLiteral("Invalid argument (jacketWindows): Invalid jacket-window geometry for CableRun R2.: "
                                 "{JacketWindowValidationIssue.overlap}")},
        {"a window beyond the jacket body",
         QStringLiteral(R"({"jacketWindows": [%1]})").arg(window("R1", "a", 990, 20)),
         prefix + QStringLiteral("Invalid argument (jacketWindows): Invalid jacket-window geometry for CableRun R1.: "
                                 "{JacketWindowValidationIssue.endOutsideJacketBody}")},
        {"a note on a run that is not the primary one",
         QStringLiteral(R"({"drawingNotes": [{"id": "n1", "cableRunId": "R2", "text": "T", "anchorPositionMm": 1,
             "anchorTransverseOffsetMm": 0, "textBoxOffsetXMm": 0, "textBoxOffsetYMm": 0}]})"),
         prefix + QStringLiteral("Invalid argument (drawingNotes): Invalid drawing-note data.: "
                                 "{DrawingNoteValidationIssue.cableRunIsNotPrimary}")},
    };
    for (const Case& c : cases) {
        // Every case gets a new project, so nothing attached by one case can influence the next.
        auto p = twoRuns();
        // Reading happens outside the checked call, so an error from the reader cannot pass for
        // the expected one from the mapper.
        const ProjectExtensionsV6 stored = extensionsV6(c.extensions);
        EXPECT_TRUE(raisesProjectFileError([&] { ProjectFileMapperV6::restoreExtensions(*p, stored); }, invalid,
                                           QStringLiteral("$.project.extensions"), c.message, ordered_json()))
            << c.name;
    }
}

// A window is identified by its run and ID together. The same ID and the same range, 10 to 15, are
// therefore no conflict on two runs.
TEST(ProjectFileMapperV6RestoreTest, acceptsOneWindowIdOnDifferentRuns) {
    auto p = twoRuns();
    ProjectFileMapperV6::restoreExtensions(*p, extensionsV6(QStringLiteral(R"({"jacketWindows": [
        {"cableRunId": "R1", "id": "jw", "startOffsetMm": 10, "lengthMm": 5},
        {"cableRunId": "R2", "id": "jw", "startOffsetMm": 10, "lengthMm": 5}]})")));
    EXPECT_EQ(p->cableRuns()[0]->jacketWindows().size(), 1u);
    EXPECT_EQ(p->cableRuns()[1]->jacketWindows().size(), 1u);
}

// ---- Writing the layer's own data ----

TEST(ProjectFileMapperV6CollectTest, writesNothingForAPlainProject) {
    // With nothing to store, the extensions are an empty object and add no empty lists to the
    // file.
    EXPECT_EQ(ProjectFileMapperV6::collectExtensions(*twoRuns()).toJson(), ordered_json::object());
}

TEST(ProjectFileMapperV6CollectTest, writesShieldsWindowsSortedAndNotesByIdAndReadsThemBack) {
    auto p = twoRuns();
    // One end has a length and the other has none, so the round trip covers both forms.
    const IndividualWireShield shield(IndividualWireShieldMaterial::braid,
                                      IndividualWireShieldEnd(IndividualWireShieldMode::pulledBack, 8.0),
                                      IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt));
    // R2 gets its shield before R1, yet R1 must be written first: the order follows the runs and
    // not the order of the changes.
    wireOfRun(*p, QStringLiteral("R2"), QStringLiteral("v1"))->individualShield = shield;
    wireOfRun(*p, QStringLiteral("R1"), QStringLiteral("w2"))->individualShield = shield;
    const auto primary = p->cableRuns()[0];
    // Starts 300, 100 and 500 with IDs b, z and a give z, b, a when sorted by start. That differs
    // from the order of adding, b, z, a, and from the order of IDs, a, b, z, so only sorting by
    // start can pass.
    primary->addJacketWindow(JacketWindow(300, 10, {.id = QStringLiteral("b")}));
    primary->addJacketWindow(JacketWindow(100, 10, {.id = QStringLiteral("z")}));
    primary->addJacketWindow(JacketWindow(500, 10, {.id = QStringLiteral("a")}));
    p->addDrawingNote(noteOnRun(QStringLiteral("n2")));
    p->addDrawingNote(noteOnRun(QStringLiteral("n1")));

    const ProjectExtensionsV6 written = ProjectFileMapperV6::collectExtensions(*p);
    const ordered_json json = written.toJson();
    ASSERT_EQ(json["individualWireShields"].size(), 2u);
    EXPECT_EQ(json["individualWireShields"][0]["cableRunId"], "R1");
    EXPECT_EQ(json["individualWireShields"][1]["wireId"], "v1");
    // The null length must be written out, because the reader refuses an end without that member.
    EXPECT_EQ(json["individualWireShields"][1]["sideB"], parseProjectJson(u"{\"mode\": \"normal\", \"lengthMm\": null}"));
    std::vector<std::string> windowIds;
    for (const auto& window : json["jacketWindows"]) windowIds.push_back(window["id"].get<std::string>());
    EXPECT_EQ(windowIds, (std::vector<std::string>{"z", "b", "a"}));
    EXPECT_EQ(json["drawingNotes"][0]["id"], "n1");

    // The second project has the same run and wire IDs, which the restore needs to find the
    // owners. Comparing a second collection with the first shows that nothing is lost or
    // reordered.
    auto reread = twoRuns();
    ProjectFileMapperV6::restoreExtensions(*reread, written);
    EXPECT_EQ(ProjectFileMapperV6::collectExtensions(*reread), written);
}

// The live shield end accepts -1.0 when it is made, and the refusal comes only when the data is
// collected. It is an argument error about the length, with the number as text, and not a project
// file error.
TEST(ProjectFileMapperV6CollectTest, refusesAShieldLengthThatCannotBeWritten) {
    auto p = twoRuns();
    wireOfRun(*p, QStringLiteral("R1"), QStringLiteral("w1"))->individualShield = IndividualWireShield(
        IndividualWireShieldMaterial::braid, IndividualWireShieldEnd(IndividualWireShieldMode::exposed, -1.0),
        IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt));
    EXPECT_TRUE(raisesArgumentError([&] { ProjectFileMapperV6::collectExtensions(*p); }, QStringLiteral("lengthMm"),
                                    QStringLiteral("Must be finite and nonnegative."), QStringLiteral("-1.0")));
}

// The check looks at notes before windows and reports the issues of the first failing list
// together in one message.
TEST(ProjectFileMapperV6CheckTest, refusesNotesAndWindowsThatTheReaderWouldRefuse) {
    auto p = twoRuns();
    EXPECT_NO_THROW(ProjectFileMapperV6::checkWritable(*p));

    p->addDrawingNote(noteOnRun(QStringLiteral("n1")));
    // This note has two faults, a repeated ID and a text that is only a space, and both must
    // appear in the set.
    p->addDrawingNote(noteOnRun(QStringLiteral("n1"), QStringLiteral("R1"), QStringLiteral(" ")));
    // A live run accepts a window of length 0. It is already wrong during the first failing check
    // below, but the notes hide it there.
    p->cableRuns()[1]->addJacketWindow(JacketWindow(10, 0, {.id = QStringLiteral("w")}));
    EXPECT_TRUE(raisesProjectFileError(
        [&] { ProjectFileMapperV6::checkWritable(*p); }, invalid, QStringLiteral("$.project.extensions.drawingNotes"),
        QStringLiteral("Project contains invalid drawing-note data: {DrawingNoteValidationIssue.duplicateId, "
                       "DrawingNoteValidationIssue.textBlank}."),
        ordered_json()));

    // The blank note must go with this call. If it stayed, the note check would fail again before
    // the windows are reached.
    p->removeDrawingNote(QStringLiteral("n1"));
    // Window faults are gathered for a run and the message names that run, here R2, so runs after
    // the first are checked too.
    EXPECT_TRUE(raisesProjectFileError(
        [&] { ProjectFileMapperV6::checkWritable(*p); }, invalid, QStringLiteral("$.project.extensions.jacketWindows"),
        QStringLiteral("CableRun R2 contains invalid jacket-window data: {JacketWindowValidationIssue.lengthNotPositive}."),
        ordered_json()));
}

// ---- Through the layers below ----

// The sample format-6 file: run cableRun_4 (wire_7, wire_8, both with an
// individual shield and legacy shield lengths of 0), window jacketWindow_3,
// note drawingNote_2, two preparations.
ProjectFileBundleV6 formatSixBundle() {
    // Decodes the sample anew on each call, with an empty second argument, so no test shares a
    // bundle with another.
    return ProjectFileBundleV6(ProjectFileV6::decode(projectManifestFixture(QStringLiteral("format6_project.json"))),
                               {});
}

// Goes through the complete path: decode, map to a project, look at data from both layers, map
// back and compare with the sample.
TEST(ProjectFileMapperV6Test, readsEveryLayerOfTheSampleAndWritesItBack) {
    const ProjectFileBundleV6 stored = formatSixBundle();
    const auto p = ProjectFileMapperV6::fromFile(stored);
    const auto run = p->findCableRun(QStringLiteral("cableRun_4"));
    // Stops the test here if the run was not found, since the lines below dereference it.
    ASSERT_TRUE(run);
    EXPECT_EQ(wireOfRun(*p, run->id(), QStringLiteral("wire_8"))->individualShield->sideA(),
              IndividualWireShieldEnd(IndividualWireShieldMode::pulledBack, 12.5));
    EXPECT_EQ(run->jacketWindows(),
              (std::vector<JacketWindow>{JacketWindow(300, 40, {.id = QStringLiteral("jacketWindow_3")})}));
    ASSERT_EQ(p->drawingNotes().size(), 1u);
    EXPECT_EQ(p->drawingNotes()[0].textBoxOffsetXMm(), -60.0);
    // Strip lengths belong to the format-5 layer, so this shows that the layer below is mapped as
    // well as the extensions.
    EXPECT_EQ(run->sideA()->wireEnds[1]->stripLengthMm, 5.0);
    // Both wires have a valid shield, so their legacy lengths raise no question.
    EXPECT_TRUE(p->engineeringReviews().empty());

    const ProjectFileBundleV6 written = ProjectFileMapperV6::toFile(*p);
    // The mapper leaves the writer version unset when it builds a file.
    EXPECT_EQ(written.file().writerVersion(), std::nullopt);
    // The stored side is rebuilt from its project alone, in the way a file without a writer
    // version is made, so only project data is compared. Encoded text is used, which makes member
    // order and number form count too.
    EXPECT_EQ(encodeProjectJson(written.file().toJson()),
              encodeProjectJson(ProjectFileV6(stored.file().project()).toJson()));
}

TEST(ProjectFileMapperV6Test, failuresOfTheFormatSixDataAreReportedAtTheExtensions) {
    ordered_json manifest = ProjectFileV6(formatSixBundle().file().project()).toJson();
    // A start of 790 with the length of 40 ends at 830, beyond the jacket body. The window is
    // still valid for the reader, which knows nothing of the run, so only the mapper can refuse
    // it.
    manifest["project"]["extensions"]["jacketWindows"][0]["startOffsetMm"] = 790.0;
    // The path stops at the extensions and gives no window index. The run is found through its ID
    // in the message.
    EXPECT_TRUE(raisesProjectFileError(
        [&] { ProjectFileMapperV6::fromFile(ProjectFileBundleV6(ProjectFileV6::fromJson(manifest), {})); }, invalid,
        QStringLiteral("$.project.extensions"),
        QStringLiteral("V6 extension data is invalid: Invalid argument (jacketWindows): Invalid jacket-window geometry "
                       "for CableRun cableRun_4.: {JacketWindowValidationIssue.endOutsideJacketBody}")));
}

TEST(ProjectFileMapperV6Test, migratingAFormatFiveFileAddsTheLegacyShieldReviews) {
    // A format-5 file has no extension data to restore, so the migration can be compared directly
    // with the plain format-5 mapping.
    const ProjectFileBundleV5 five(ProjectFileV5::decode(projectManifestFixture(QStringLiteral("format5_project.json"))),
                                   {});
    // Serves as the baseline. The test counts the reviews that the migration adds and does not
    // depend on how many the format-5 layer registers itself.
    const auto plain = ProjectFileMapperV5::fromFile(five);
    const auto migrated = ProjectFileMapperV6::migrateV5(five);
    // wire_1 and wire_2 carry legacy shield lengths but no individual shield.
    EXPECT_EQ(migrated->engineeringReviews().size(), plain->engineeringReviews().size() + 2);
    // Running the analyzer on the plain project yields the same number, 2, which links the added
    // reviews to the legacy shield lengths.
    EXPECT_EQ(LegacyIndividualShieldReviewAnalyzer::analyze(*plain).size(), 2u);
    // Migration invents no notes; the project starts with none.
    EXPECT_TRUE(migrated->drawingNotes().empty());
}

// Writing makes the same note check as checkWritable, with the same path and message, and makes it
// first. The project has a second fault in the layer below, so the error raised tells which step
// came first.
TEST(ProjectFileMapperV6Test, aProjectWithInvalidNotesIsRefusedBeforeAnythingIsMapped) {
    auto p = twoRuns();
    // The note itself is well formed, and its only fault is that it hangs on R2 while R1 is the
    // primary run.
    p->addDrawingNote(noteOnRun(QStringLiteral("n1"), QStringLiteral("R2")));
    // A preparation length that the format-5 layer would refuse is not reached.
    p->cableRuns()[0]->sideA()->wireEnds[0]->stripLengthMm = -1.0;
    EXPECT_TRUE(raisesProjectFileError(
        [&] { ProjectFileMapperV6::toFile(*p); }, invalid, QStringLiteral("$.project.extensions.drawingNotes"),
        QStringLiteral("Project contains invalid drawing-note data: {DrawingNoteValidationIssue.cableRunIsNotPrimary}.")));
}

}  // namespace
}  // namespace veltrion
