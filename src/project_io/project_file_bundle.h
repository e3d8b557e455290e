#pragma once

#include "utils/ordered_map.h"

#include <QByteArray>
#include <QString>

#include <utility>

namespace veltrion {

// Asset path ("assets/company-logo.png") to the asset's bytes, in the order
// the container or the writer listed them.
using ProjectAssetMap = InsertionOrderedMap<QString, QByteArray>;

// One project file held in memory: the manifest model of one format version
// and the assets carried beside the manifest. Each version names its own
// bundle: using ProjectFileBundleV1 = ProjectFileBundle<ProjectFileV1>;
//
// The bundle owns fresh copies of all asset bytes, so neither the map nor
// the byte arrays it was made from share storage with it, and nothing can
// change its assets afterwards. A layer that builds the bundle of another
// layer passes this bundle's assets, which are copied again.
template <typename FileModel>
class ProjectFileBundle {
public:
    ProjectFileBundle(FileModel file, const ProjectAssetMap& assets) : file_(std::move(file)) {
        for (const auto& [path, bytes] : assets)
            // Constructing from the raw data allocates new storage; a plain
            // copy would share the caller's buffer until one side writes.
            assets_.insert(path, QByteArray(bytes.constData(), bytes.size()));
    }

    const FileModel& file() const { return file_; }
    const ProjectAssetMap& assets() const { return assets_; }

private:
    FileModel file_;
    ProjectAssetMap assets_;
};

}  // namespace veltrion
