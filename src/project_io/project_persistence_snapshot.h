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

    ProjectPersistenceSnapshot(const QString& manifestJson, const ProjectAssetMap& assets);
    // From the manifest's UTF-8 bytes, the form in which it is taken.
    static ProjectPersistenceSnapshot fromManifestUtf8(QByteArray manifestUtf8, const ProjectAssetMap& assets);

    // The manifest text, decoded from its bytes on every call.
    QString manifestJson() const { return QString::fromUtf8(manifestUtf8_); }
    const QByteArray& manifestUtf8() const { return manifestUtf8_; }
    // Own copies of the bytes, in the bundle's order.
    const ProjectAssetMap& assets() const { return assets_; }

    // Equal manifest texts (compared as their UTF-8 bytes) and the same
    // asset paths with equal bytes; the order of the assets does not count.
    friend bool operator==(const ProjectPersistenceSnapshot& a, const ProjectPersistenceSnapshot& b);

private:
    ProjectPersistenceSnapshot(QByteArray manifestUtf8, const ProjectAssetMap& assets, int);

    QByteArray manifestUtf8_;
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
