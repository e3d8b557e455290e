/*
 * Moves wire shields, jacket windows and drawing notes between a CableProject and the format-6
 * extension lists, while the format-5 mapper carries the rest of the project. Saving runs
 * checkWritable, then the format-5 mapping, then collectExtensions. Loading runs the format-5
 * mapper first, because the restore helpers look up runs and wires that must already be in the
 * project, and then restoreExtensions fills that project in place. The helpers throw ArgumentError
 * and leave it to restoreExtensions to turn this into an error with a file path. The migrate
 * functions have no extension data to restore and add just the shield reviews.
 */
#include "project_io/v6/project_file_mapper_v6.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/drawing_note.h"
#include "models/individual_wire_shield.h"
#include "models/jacket_window.h"
#include "models/legacy_review_analyzers.h"
#include "models/wire.h"
#include "project_io/project_file_exception.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v5/project_file_mapper_v5.h"
#include "utils/enum_info.h"
#include "utils/errors.h"
#include "utils/ordered_map.h"

#include <QStringList>

#include <set>
#include <utility>

namespace veltrion {

namespace {

// "{Type.value, Type.other}": the issues in the set's order.
template <typename Issue>
QString issueSetText(const InsertionOrderedSet<Issue>& issues) {
    QStringList texts;
    for (const Issue issue : issues) texts.push_back(enumText(issue));
    return u'{' + texts.join(QStringLiteral(", ")) + u'}';
}

// A (cable run ID, member ID) pair as an error value.
ErrorValue pairValue(const QString& cableRunId, const QString& memberId) {
    return ErrorValue::raw(u'(' + cableRunId + QStringLiteral(", ") + memberId + u')');
}

void restoreShields(CableProject& project, const std::vector<IndividualWireShieldV6>& shields) {
    std::set<std::pair<QString, QString>> seen;
    for (const IndividualWireShieldV6& stored : shields) {
        // emplace gives false when the pair was seen before; without this test a second entry for
        // the same wire would silently replace the first shield. The key needs both IDs: (R1, W1)
        // and (R2, W1) are different wires, while a second (R1, W1) is refused.
        if (!seen.emplace(stored.cableRunId(), stored.wireId()).second)
            throw ArgumentError(QStringLiteral("individualWireShields"),
                                QStringLiteral("Duplicate CableRun/Wire identity."),
                                pairValue(stored.cableRunId(), stored.wireId()));
        const std::shared_ptr<Wire> wire = project.findCableCore(stored.cableRunId(), stored.wireId());
        // An entry that names no conductor stops the load instead of being skipped, so a stored
        // shield cannot get lost unnoticed.
        if (!wire)
            throw ArgumentError(QStringLiteral("individualWireShields"),
                                QStringLiteral("Does not resolve to a CableRun conductor."),
                                pairValue(stored.cableRunId(), stored.wireId()));
        // This is the field that collectExtensions reads when saving. Wires without a stored entry
        // are not touched here.
        wire->individualShield =
            IndividualWireShield(stored.material(), stored.sideA().toDomain(), stored.sideB().toDomain());
    }
}

void restoreJacketWindows(CableProject& project, const std::vector<JacketWindowV6>& windows) {
    std::set<std::pair<QString, QString>> seen;
    for (const JacketWindowV6& stored : windows) {
        // A window ID has to be unique only within its run, so J1 may occur once under R1 and once
        // under R2.
        if (!seen.emplace(stored.cableRunId(), stored.id()).second)
            throw ArgumentError(QStringLiteral("jacketWindows"),
                                QStringLiteral("Duplicate CableRun/JacketWindow identity."),
                                pairValue(stored.cableRunId(), stored.id()));
        const std::shared_ptr<CableRun> run = project.findCableRun(stored.cableRunId());
        if (!run)
            throw ArgumentError(QStringLiteral("jacketWindows"), QStringLiteral("Does not resolve to a CableRun."),
                                pairValue(stored.cableRunId(), stored.id()));
        // The stored ID is handed over with the geometry, so that a window keeps its identity over
        // a load and the next save.
        run->addJacketWindow(JacketWindow(stored.startOffsetMm(), stored.lengthMm(), {.id = stored.id()}));
    }
    // The geometry is judged once every window is attached, since overlaps
    // concern windows that come later in the file.
    for (const std::shared_ptr<CableRun>& run : project.cableRuns()) {
        // Visits the runs of the project, not just those named in the file, and measures each
        // against its own jacket body length. The first invalid run ends the loop, so the error
        // names one run together with all issues in its set.
        const JacketWindowValidation validation = validateJacketWindows(run->jacketWindows(), run->jacketBodyLengthMm());
        if (!validation.isValid())
            throw ArgumentError(QStringLiteral("jacketWindows"),
                                QStringLiteral("Invalid jacket-window geometry for CableRun ") + run->id() + u'.',
                                ErrorValue::raw(issueSetText(validation.issues())));
    }
}

void restoreDrawingNotes(CableProject& project, const std::vector<DrawingNoteV6>& notes) {
    // Unlike the two functions above, this one does no run lookup or duplicate test of its own per
    // note; it relies on the project's validation below.
    for (const DrawingNoteV6& stored : notes)
        project.addDrawingNote(DrawingNote(stored.cableRunId(),
                                           {.id = stored.id(),
                                            .text = stored.text(),
                                            .anchorPositionMm = stored.anchorPositionMm(),
                                            .anchorTransverseOffsetMm = stored.anchorTransverseOffsetMm(),
                                            .textBoxOffsetXMm = stored.textBoxOffsetXMm(),
                                            .textBoxOffsetYMm = stored.textBoxOffsetYMm()}));
    // Asked once, after the last note is in, and for the project as a whole. The error therefore
    // lists kinds of issues and does not say which note caused them.
    const DrawingNoteValidation validation = project.drawingNoteValidation();
    if (!validation.isValid())
        throw ArgumentError(QStringLiteral("drawingNotes"), QStringLiteral("Invalid drawing-note data."),
                            ErrorValue::raw(issueSetText(validation.issues())));
}

IndividualWireShieldEndV6 shieldEndToFile(const IndividualWireShieldEnd& end) {
    return IndividualWireShieldEndV6(end.mode(), end.lengthMm());
}

}  // namespace

void ProjectFileMapperV6::checkWritable(const CableProject& project) {
    // The same validation that restoreDrawingNotes applies on loading; the two must stay in step,
    // or a save could write a file that cannot be opened again. Shields are not looked at here, as
    // their lengths are tested when shieldEndToFile builds the file objects.
    const DrawingNoteValidation notes = project.drawingNoteValidation();
    if (!notes.isValid())
        invalidValue(QStringLiteral("Project contains invalid drawing-note data: ") + issueSetText(notes.issues()) + u'.',
                     QStringLiteral("$.project.extensions.drawingNotes"));
    for (const std::shared_ptr<CableRun>& run : project.cableRuns()) {
        // Uses the run's jacket body length at the time of saving, with the same call as
        // restoreJacketWindows. The first invalid run ends the check.
        const JacketWindowValidation windows = validateJacketWindows(run->jacketWindows(), run->jacketBodyLengthMm());
        if (!windows.isValid())
            invalidValue(QStringLiteral("CableRun ") + run->id() + QStringLiteral(" contains invalid jacket-window data: ") +
                             issueSetText(windows.issues()) + u'.',
                         QStringLiteral("$.project.extensions.jacketWindows"));
    }
}

void ProjectFileMapperV6::restoreExtensions(CableProject& project, const ProjectExtensionsV6& extensions) {
    try {
        // The order decides which error is reported when several lists are bad: with an unknown
        // wire in a shield and an invalid note, the message is about the shield.
        restoreShields(project, extensions.individualWireShields());
        restoreJacketWindows(project, extensions.jacketWindows());
        restoreDrawingNotes(project, extensions.drawingNotes());
        // Runs last, so that the analyzer sees the wires with the individual shields restored
        // above.
        LegacyIndividualShieldReviewAnalyzer::registerReviews(project);
    } catch (const ProjectFileException&) {
        // This handler must stay ahead of the general one. Handlers are tried in order, and a
        // ProjectFileException caught below would get a second message prefix and lose its own,
        // more exact path.
        throw;
    } catch (const std::exception& error) {
        invalidValue(QStringLiteral("V6 extension data is invalid: ") + errorText(error),
                     QStringLiteral("$.project.extensions"));
    }
}

ProjectFileBundleV6 ProjectFileMapperV6::toFile(const CableProject& project) {
    ProjectAssetMap assets;
    // Fills assets as a side effect, so it has to run before the bundle is built from them.
    ProjectV6 file = toProject(project, assets);
    return ProjectFileBundleV6(ProjectFileV6(std::move(file)), assets);
}

ProjectV6 ProjectFileMapperV6::toProject(const CableProject& project, ProjectAssetMap& assets) {
    // Comes before the format-5 mapping so that a refused project leaves the caller's asset map
    // untouched.
    checkWritable(project);
    // This is the one step that adds assets; collectExtensions has no access to the map.
    ProjectV5 lower = ProjectFileMapperV5::toProject(project, assets);
    return ProjectV6(std::move(lower), collectExtensions(project));
}

std::unique_ptr<CableProject> ProjectFileMapperV6::fromFile(const ProjectFileBundleV6& bundle) {
    const ProjectFileV6& file = bundle.file();
    // Wraps the base object as a format-5 file, with the writer version passed on, so that the
    // format-5 mapper can read it as if it were an ordinary format-5 bundle.
    const ProjectFileBundleV5 lower(ProjectFileV5(file.project().base(), {.writerVersion = file.writerVersion()}),
                                    bundle.assets());
    std::unique_ptr<CableProject> project = ProjectFileMapperV5::fromFile(lower);
    // The unique_ptr still owns the project here. If this call throws, the project is destroyed
    // and the caller never receives a half-restored one.
    restoreExtensions(*project, file.project().extensions());
    return project;
}

namespace {

// Takes over the project and hands it back, so that each migrate function stays a single
// expression. The pointer must not be null, since it is dereferenced without a test. These paths
// do not go through restoreExtensions, hence the separate registration.
std::unique_ptr<CableProject> withLegacyShieldReviews(std::unique_ptr<CableProject> project) {
    LegacyIndividualShieldReviewAnalyzer::registerReviews(*project);
    return project;
}

}  // namespace

// Format 5 is the lower mapper's own format, so its fromFile is used here, while the older bundles
// below go to its migrate functions.
std::unique_ptr<CableProject> ProjectFileMapperV6::migrateV5(const ProjectFileBundleV5& bundle) {
    return withLegacyShieldReviews(ProjectFileMapperV5::fromFile(bundle));
}

std::unique_ptr<CableProject> ProjectFileMapperV6::migrateV4(const ProjectFileBundleV4& bundle) {
    return withLegacyShieldReviews(ProjectFileMapperV5::migrateV4(bundle));
}

std::unique_ptr<CableProject> ProjectFileMapperV6::migrateV3(const ProjectFileBundleV3& bundle) {
    return withLegacyShieldReviews(ProjectFileMapperV5::migrateV3(bundle));
}

std::unique_ptr<CableProject> ProjectFileMapperV6::migrateV2(const ProjectFileBundleV2& bundle) {
    return withLegacyShieldReviews(ProjectFileMapperV5::migrateV2(bundle));
}

std::unique_ptr<CableProject> ProjectFileMapperV6::migrateV1(const ProjectFileBundleV1& bundle) {
    return withLegacyShieldReviews(ProjectFileMapperV5::migrateV1(bundle));
}

ProjectExtensionsV6 ProjectFileMapperV6::collectExtensions(const CableProject& project) {
    const std::vector<std::shared_ptr<CableRun>> runs = project.cableRuns();
    std::vector<IndividualWireShieldV6> shields;
    // Wires without a shield leave no entry: for W1, W2 and W3 with a shield on W2 alone, the run
    // adds one item. Each run must have a cable, as the pointer is followed without a test.
    for (const std::shared_ptr<CableRun>& run : runs)
        for (const std::shared_ptr<Wire>& wire : run->cable()->wires)
            if (const std::optional<IndividualWireShield>& shield = wire->individualShield)
                shields.emplace_back(run->id(), wire->id(), shield->material(), shieldEndToFile(shield->sideA()),
                                     shieldEndToFile(shield->sideB()));

    std::vector<JacketWindowV6> windows;
    for (const std::shared_ptr<CableRun>& run : runs)
        // Listed by the one window order (start offset, then ID), so that
        // the order in which windows were added does not reach the file.
        for (const JacketWindow& window : run->jacketWindows())
            windows.emplace_back(run->id(), window.id(), window.startOffsetMm(), window.lengthMm());

    std::vector<DrawingNoteV6> notes;
    for (const DrawingNote& note : project.drawingNotes())
        notes.emplace_back(note.id(), note.cableRunId(), note.text(), note.anchorPositionMm(),
                           note.anchorTransverseOffsetMm(), note.textBoxOffsetXMm(), note.textBoxOffsetYMm());
    return ProjectExtensionsV6(std::move(shields), std::move(windows), std::move(notes));
}

}  // namespace veltrion
