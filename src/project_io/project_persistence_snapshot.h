#pragma once

#include "project_io/project_file_bundle.h"

#include <QString>

#include <cstddef>
#include <functional>

namespace veltrion {

class CableProject;

// What saving a project would store, without the container around it: the
// manifest text and the asset bytes. The application shell keeps the
// snapshot of the last save (or open) and compares a fresh one after every
// change to tell whether there are unsaved changes; equal snapshots mean
// equal saved files. Taken after every edit, so it neither compresses nor
// packs anything. An immutable value.
class ProjectPersistenceSnapshot {
public:
    // Maps the project through the whole write chain and encodes the
    // format-7 manifest; the same project always gives the same text.
    // Raises whatever the write chain raises for the project (the shell
    // counts that as a change).
    static ProjectPersistenceSnapshot capture(const CableProject& project);

    ProjectPersistenceSnapshot(QString manifestJson, const ProjectAssetMap& assets);

    const QString& manifestJson() const { return manifestJson_; }
    // Own copies of the bytes, in the bundle's order.
    const ProjectAssetMap& assets() const { return assets_; }

    // Equal manifest texts and the same asset paths with equal bytes; the
    // order of the assets does not count.
    friend bool operator==(const ProjectPersistenceSnapshot& a, const ProjectPersistenceSnapshot& b);

private:
    QString manifestJson_;
    ProjectAssetMap assets_;
};

// Consistent with equality: the assets are taken in ascending path order.
std::size_t hashValue(const ProjectPersistenceSnapshot& snapshot);

}  // namespace veltrion

template <>
struct std::hash<veltrion::ProjectPersistenceSnapshot> {
    std::size_t operator()(const veltrion::ProjectPersistenceSnapshot& snapshot) const {
        return veltrion::hashValue(snapshot);
    }
};
