#pragma once

#include <QString>

namespace veltrion {

class ProjectEditPath;

// The engineering reviews that the wires, cable end and individual wires
// panels answer, and the parts list's own changes. They run beside the
// edit path: the model operation and a dirty refresh in one update, the
// section left alone; a refused review leaves the flag as it was.
class ReviewEdits final {
public:
    explicit ReviewEdits(ProjectEditPath& path);
    ReviewEdits(const ReviewEdits&) = delete;
    ReviewEdits& operator=(const ReviewEdits&) = delete;

    // Refused (a StateError, nothing run) while a file is opened.
    void acknowledgeEngineeringReview(const QString& reviewId);
    void resolveEngineeringReview(const QString& reviewId);
    // The parts list changed the project itself: only the dirty flag.
    void handlePartsListChanged();

private:
    ProjectEditPath& path_;
};

}  // namespace veltrion
