/*
 * Reduces a project to manifest bytes plus copied asset bytes, and compares and hashes that pair.
 * Capturing maps the project to a file bundle, encodes its manifest straight to UTF-8 and hands
 * both to the private constructor, through which the public text constructor passes too. Equality
 * and hash work on the stored bytes, without decoding them.
 */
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
    return fromManifestUtf8(bundle.file().encodeUtf8(), bundle.assets());
}

ProjectPersistenceSnapshot::ProjectPersistenceSnapshot(const QString& manifestJson, const ProjectAssetMap& assets)
    : ProjectPersistenceSnapshot(manifestJson.toUtf8(), assets, 0) {}

ProjectPersistenceSnapshot ProjectPersistenceSnapshot::fromManifestUtf8(QByteArray manifestUtf8,
                                                                        const ProjectAssetMap& assets) {
    return ProjectPersistenceSnapshot(std::move(manifestUtf8), assets, 0);
}

ProjectPersistenceSnapshot::ProjectPersistenceSnapshot(QByteArray manifestUtf8, const ProjectAssetMap& assets, int)
    : manifestUtf8_(std::move(manifestUtf8)) {
    // New storage for every asset, so that no later write to the caller's
    // arrays can reach the snapshot.
    for (const auto& [path, bytes] : assets) assets_.insert(path, QByteArray(bytes.constData(), bytes.size()));
}

bool operator==(const ProjectPersistenceSnapshot& a, const ProjectPersistenceSnapshot& b) {
    // With equal counts and each path held once, finding every path of a in b is enough: b has no
    // room for another.
    if (a.manifestUtf8_ != b.manifestUtf8_ || a.assets_.size() != b.assets_.size()) return false;
    for (const auto& [path, bytes] : a.assets_) {
        const QByteArray* other = b.assets_.find(path);
        if (!other || *other != bytes) return false;
    }
    return true;
}

std::size_t hashValue(const ProjectPersistenceSnapshot& snapshot) {
    std::size_t hash = qHash(snapshot.manifestUtf8());
    std::vector<QString> paths = snapshot.assets().keys();
    // Equality ignores the order of the assets, so the hash must too: sorted, assets inserted as
    // b, a and as a, b are folded in alike.
    std::sort(paths.begin(), paths.end(), CodeUnitLess());
    for (const QString& path : paths) {
        hashCombine(hash, qHash(path));
        hashCombine(hash, qHash(*snapshot.assets().find(path)));
    }
    return hash;
}

}  // namespace veltrion
