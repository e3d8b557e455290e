#pragma once

#include "project_io/project_json.h"
#include "project_io/project_json_output.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <utility>

namespace veltrion {

// The "format" and "application" members of every manifest.
inline constexpr const char* projectFormatSignature = "veltrion-project";
inline constexpr const char* projectApplicationIdentifier = "Veltrion";

// The manifest object of every format version: format, formatVersion,
// application, writerVersion (only when set) and project (whatever
// writeProject writes), in this order.
void writeManifestEnvelope(ProjectJsonOutput& out, int formatVersion, const std::optional<QString>& writerVersion,
                           const std::function<void(ProjectJsonOutput&)>& writeProject);

struct ProjectFileOptions {
    // The version of the application that wrote the file; read and kept,
    // never set by this system.
    std::optional<QString> writerVersion = std::nullopt;
};

// The manifest of a file of one format version: the envelope around the
// project object of that format. Each format names its own type,
//     using ProjectFileV7 = ProjectManifestOf<ProjectV7, 7>;
// and defines how it reads the envelope (fromJson, declared beside that
// name); writing is the same for all.
template <typename Project, int Version>
class ProjectManifestOf {
public:
    explicit ProjectManifestOf(Project project, ProjectFileOptions options = {})
        : writerVersion_(std::move(options.writerVersion)), project_(std::move(project)) {}

    // Parses the manifest text ("Manifest is not valid JSON: ..." for a
    // syntax error, without path) and reads it with fromJson.
    static ProjectManifestOf decode(QStringView text) { return fromJson(parseManifestJson(text)); }

    // The envelope and the project object; each format has its own checks.
    static ProjectManifestOf fromJson(const nlohmann::ordered_json& json);

    const std::optional<QString>& writerVersion() const { return writerVersion_; }
    const Project& project() const { return project_; }

    // format, formatVersion, application, writerVersion only when set,
    // project.
    nlohmann::ordered_json toJson() const { return buildProjectJson(*this); }
    void writeJson(ProjectJsonOutput& out) const {
        writeManifestEnvelope(out, Version, writerVersion_,
                              [this](ProjectJsonOutput& projectOut) { project_.writeJson(projectOut); });
    }

    // The compact JSON text of toJson(), written straight to text without a
    // document on the way: the manifest text of the container and of the
    // persistence snapshot. Refuses reals that JSON cannot hold.
    QString encode() const { return QString::fromUtf8(encodeUtf8()); }
    // encode() as UTF-8 bytes, the form the container stores.
    QByteArray encodeUtf8() const {
        ProjectJsonTextWriter writer;
        writeJson(writer);
        return writer.take();
    }

private:
    std::optional<QString> writerVersion_;
    Project project_;
};

}  // namespace veltrion
