#pragma once

// A bare sample manifest (tests/project_io/fixtures) packed into a project
// container as the project file tests pack it: the manifest and exactly the
// assets it names, each logo a white picture of the size and format the
// manifest states, so that it decodes and passes the logo checks.

#include "project_io/project_zip_archive.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace veltrion::testing_support {

inline void addLogosNamedIn(const QJsonValue& value, std::vector<ProjectZipEntryToWrite>& entries) {
    if (value.isArray()) {
        for (const QJsonValue& element : value.toArray()) addLogosNamedIn(element, entries);
        return;
    }
    if (!value.isObject()) return;
    const QJsonObject object = value.toObject();
    const QString assetPath = object.value(QStringLiteral("assetPath")).toString();
    const bool named = !assetPath.isEmpty() && std::none_of(entries.begin(), entries.end(), [&](const auto& entry) {
        return entry.name == assetPath;
    });
    if (named) {
        const int width = std::max(object.value(QStringLiteral("pixelWidth")).toInt(1), 1);
        const int height = std::max(object.value(QStringLiteral("pixelHeight")).toInt(1), 1);
        const bool jpeg = object.value(QStringLiteral("format")).toString() == QStringLiteral("jpeg");
        QImage logo(width, height, QImage::Format_RGB32);
        logo.fill(Qt::white);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!logo.save(&buffer, jpeg ? "JPG" : "PNG"))
            throw std::runtime_error("cannot make the logo " + assetPath.toStdString());
        entries.push_back({assetPath, bytes, ProjectZipCompression::deflated});
    }
    for (const QJsonValue& member : object) addLogosNamedIn(member, entries);
}

// Throws a runtime_error when the manifest is no JSON object.
inline QByteArray sampleProjectContainer(const QByteArray& manifest) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(manifest, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw std::runtime_error("the manifest is no JSON object: " + parseError.errorString().toStdString());
    std::vector<ProjectZipEntryToWrite> entries{{QStringLiteral("manifest.json"), manifest,
                                                 ProjectZipCompression::deflated}};
    addLogosNamedIn(document.object(), entries);
    return writeProjectZipArchive(entries);
}

}  // namespace veltrion::testing_support
