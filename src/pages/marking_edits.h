#pragma once

#include "models/cable_jacket_marking.h"

#include <QString>

#include <memory>

namespace veltrion {

class ProjectEditPath;

// The marking panel's edits of the first cable run's cable: its ID and the
// jacket markings (the ends' identifications and markers are the cable end
// edits'). Each is one change through the page's edit path.
class MarkingEdits final {
public:
    explicit MarkingEdits(ProjectEditPath& path);
    MarkingEdits(const MarkingEdits&) = delete;
    MarkingEdits& operator=(const MarkingEdits&) = delete;

    void setCableId(const QString& cableId);
    void setShowCableIdOnDrawing(bool show);
    void addJacketMarking();
    void updateJacketMarking(const QString& markingId, const std::shared_ptr<CableJacketMarking>& marking);
    void removeJacketMarking(const QString& markingId);

private:
    ProjectEditPath& path_;
};

}  // namespace veltrion
