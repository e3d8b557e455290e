#pragma once

#include "models/electrical_splice.h"

#include <QString>

namespace veltrion {

class ProjectEditPath;

// The splices panel's edits of the project's electrical splices; each one
// change through the page's edit path.
class SpliceEdits final {
public:
    explicit SpliceEdits(ProjectEditPath& path);
    SpliceEdits(const SpliceEdits&) = delete;
    SpliceEdits& operator=(const SpliceEdits&) = delete;

    void addElectricalSplice(const ElectricalSplice& splice);
    void updateElectricalSplice(const QString& spliceId, const ElectricalSplice& splice);
    void removeElectricalSplice(const QString& spliceId);

private:
    ProjectEditPath& path_;
};

}  // namespace veltrion
