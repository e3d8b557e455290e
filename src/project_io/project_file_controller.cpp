#include "project_io/project_file_controller.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "utils/errors.h"
#include "utils/text.h"

#include <utility>

namespace veltrion {

namespace {

// Marks the session busy for the lifetime of one action, so that every way
// out of the action, a thrown error included, clears the mark again.
class BusyScope {
public:
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
};

}  // namespace

// --- ProjectFileActionResult

ProjectFileActionResult::ProjectFileActionResult(ProjectFileActionStatus status, bool requiresMigrationSave)
    : status_(status), requiresMigrationSave_(requiresMigrationSave) {}

const ProjectFileActionResult& ProjectFileActionResult::succeededResult() {
    static const ProjectFileActionResult result(ProjectFileActionStatus::succeeded, false);
    return result;
}

const ProjectFileActionResult& ProjectFileActionResult::cancelledResult() {
    static const ProjectFileActionResult result(ProjectFileActionStatus::cancelled, false);
    return result;
}

const ProjectFileActionResult& ProjectFileActionResult::busyResult() {
    static const ProjectFileActionResult result(ProjectFileActionStatus::busy, false);
    return result;
}

ProjectFileActionResult ProjectFileActionResult::opened(bool requiresMigrationSave) {
    if (!requiresMigrationSave) return succeededResult();
    return ProjectFileActionResult(ProjectFileActionStatus::succeeded, true);
}

ProjectFileActionResult ProjectFileActionResult::failed(std::exception_ptr error) {
    ProjectFileActionResult result(ProjectFileActionStatus::failed, false);
    result.error_ = std::move(error);
    if (!result.error_) return result;
    try {
        std::rethrow_exception(result.error_);
    } catch (const ProjectFileException& fileError) {
        result.projectFileError_ = fileError;
        result.errorText_ = fileError.toString();
    } catch (const std::exception& other) {
        result.errorText_ = veltrion::errorText(other);
    } catch (...) {
        result.errorText_ = QStringLiteral("Unknown error");
    }
    return result;
}

bool ProjectFileActionResult::isUnsupportedFormatVersion() const {
    return projectFileError_ && projectFileError_->kind() == ProjectFileErrorKind::unsupportedFormatVersion;
}

// --- ProjectFileSession

void ProjectFileSession::setDocumentLocation(QString fileName, ProjectNativeLocation location) {
    fileName_ = std::move(fileName);
    location_ = std::move(location);
}

void ProjectFileSession::clearDocumentLocation() {
    fileName_.reset();
    location_.reset();
}

// --- ProjectFileController

ProjectFileController::ProjectFileController(std::shared_ptr<ProjectFileStorage> storage,
                                             std::shared_ptr<const ProjectFileFormat> format)
    : storage_(std::move(storage)), format_(std::move(format)) {}

ProjectFileActionResult ProjectFileController::open(const ProjectLoadedCallback& onProjectLoaded) {
    if (session_.busy_) return ProjectFileActionResult::busyResult();
    const BusyScope busy(session_.busy_);
    try {
        std::optional<ProjectFileSelection> selection = storage_->chooseProjectToOpen();
        if (!selection) return ProjectFileActionResult::cancelledResult();
        LoadedProjectFile loaded = format_->readProject(selection->bytes);
        // Counted before the hand-over: the receiver owns the project and may
        // change it at once.
        const bool requiresMigrationSave =
            loaded.project->engineeringReviews().size() > loaded.storedEngineeringReviewCount;
        onProjectLoaded(std::move(loaded.project));
        session_.setDocumentLocation(std::move(selection->fileName), std::move(selection->location));
        return ProjectFileActionResult::opened(requiresMigrationSave);
    } catch (...) {
        return ProjectFileActionResult::failed(std::current_exception());
    }
}

ProjectFileActionResult ProjectFileController::save(const CableProject& project) {
    if (session_.busy_) return ProjectFileActionResult::busyResult();
    const BusyScope busy(session_.busy_);
    try {
        // Encoded before any dialog: a project that cannot be written fails
        // without asking the user for a place first.
        const QByteArray bytes = format_->writeProject(project);
        if (!session_.location_) return saveBytesAs(bytes, project);
        // A copy: the session may be cleared while the write waits.
        const ProjectNativeLocation location = *session_.location_;
        storage_->saveProjectToLocation(bytes, location);
        return ProjectFileActionResult::succeededResult();
    } catch (...) {
        return ProjectFileActionResult::failed(std::current_exception());
    }
}

ProjectFileActionResult ProjectFileController::saveAs(const CableProject& project) {
    if (session_.busy_) return ProjectFileActionResult::busyResult();
    const BusyScope busy(session_.busy_);
    try {
        const QByteArray bytes = format_->writeProject(project);
        return saveBytesAs(bytes, project);
    } catch (...) {
        return ProjectFileActionResult::failed(std::current_exception());
    }
}

ProjectFileActionResult ProjectFileController::saveBytesAs(const QByteArray& bytes, const CableProject& project) {
    std::optional<ProjectFileSaveResult> saved = storage_->saveProjectAs(bytes, suggestedFileName(project));
    if (!saved) return ProjectFileActionResult::cancelledResult();
    // Recorded even when the write then failed: the chosen file holds the
    // new content, and the next save must go there.
    session_.setDocumentLocation(std::move(saved->fileName), std::move(saved->location));
    if (saved->writeError) return ProjectFileActionResult::failed(saved->writeError);
    return ProjectFileActionResult::succeededResult();
}

QString ProjectFileController::suggestedFileName(const CableProject& project) const {
    QString name;
    if (session_.fileName_ && !isBlank(*session_.fileName_)) {
        name = *session_.fileName_;
    } else if (const QString number = trimmed(project.documentMetadata.documentNumber); !number.isEmpty()) {
        name = number;
    } else if (const auto run = project.primaryCableRunOrNull();
               run && !trimmed(run->cable()->cableId).isEmpty()) {
        name = trimmed(run->cable()->cableId);
    } else {
        name = QStringLiteral("veltrion-project");
    }
    return normalizeProjectFileName(name);
}

}  // namespace veltrion
