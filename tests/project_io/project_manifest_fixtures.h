#pragma once

#include "project_io/project_file_bundle.h"
#include "project_io/project_zip_archive.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace veltrion::testing_support {

// The text of a sample manifest in tests/project_io/fixtures.
inline QString projectManifestFixture(const QString& fileName) {
    QFile file(QStringLiteral(VELTRION_PROJECT_IO_FIXTURES_DIR "/") + fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open fixture " << fileName.toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// A container as another writer could have made it: the manifest and its
// assets, deflated, in the order given.
inline QByteArray projectContainerOf(const QString& manifestText, const ProjectAssetMap& assets = {}) {
    std::vector<ProjectZipEntryToWrite> entries{
        {QStringLiteral("manifest.json"), manifestText.toUtf8(), ProjectZipCompression::deflated}};
    for (const auto& [path, bytes] : assets) entries.push_back({path, bytes, ProjectZipCompression::deflated});
    return writeProjectZipArchive(entries);
}

}  // namespace veltrion::testing_support
