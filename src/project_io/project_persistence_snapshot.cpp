#include "project_io/project_persistence_snapshot.h"

#include "project_io/v7/project_file_mapper_v7.h"
#include "utils/hashing.h"
#include "utils/text.h"

#include <QHashFunctions>

#include <algorithm>
#include <utility>
#include <vector>

namespace veltrion {

ProjectPersistenceSnapshot ProjectPersistenceSnapshot::capture(const CableProject& project) {
    const ProjectFileBundleV7 bundle = ProjectFileMapperV7::toFile(project);
    return ProjectPersistenceSnapshot(bundle.file().encode(), bundle.assets());
}

ProjectPersistenceSnapshot::ProjectPersistenceSnapshot(QString manifestJson, const ProjectAssetMap& assets)
    : manifestJson_(std::move(manifestJson)) {
    // New storage for every asset, so that no later write to the caller's
    // arrays can reach the snapshot.
    for (const auto& [path, bytes] : assets) assets_.insert(path, QByteArray(bytes.constData(), bytes.size()));
}

bool operator==(const ProjectPersistenceSnapshot& a, const ProjectPersistenceSnapshot& b) {
    if (a.manifestJson_ != b.manifestJson_ || a.assets_.size() != b.assets_.size()) return false;
    for (const auto& [path, bytes] : a.assets_) {
        const QByteArray* other = b.assets_.find(path);
        if (!other || *other != bytes) return false;
    }
    return true;
}

std::size_t hashValue(const ProjectPersistenceSnapshot& snapshot) {
    std::size_t hash = qHash(snapshot.manifestJson());
    std::vector<QString> paths = snapshot.assets().keys();
    std::sort(paths.begin(), paths.end(), CodeUnitLess());
    for (const QString& path : paths) {
        hashCombine(hash, qHash(path));
        hashCombine(hash, qHash(*snapshot.assets().find(path)));
    }
    return hash;
}

}  // namespace veltrion
