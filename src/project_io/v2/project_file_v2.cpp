#include "project_io/v2/project_file_v2.h"

#include "project_io/project_file_exception.h"
#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"

#include <cstdint>
#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

namespace {

constexpr const char* formatSignature = "veltrion-project";
constexpr const char* applicationIdentifier = "Veltrion";

[[noreturn]] void malformedSchema(const QString& message, const QString& path, ordered_json value) {
    throw ProjectFileException(ProjectFileErrorKind::malformedSchema, message,
                               {.path = path, .value = std::move(value)});
}

bool isPositiveInteger(const ordered_json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() > 0;
    return value.is_number_integer() && value.get<std::int64_t>() > 0;
}

}  // namespace

ProjectFileV2::ProjectFileV2(ProjectV1 project, ProjectFileV2Options options)
    : writerVersion_(std::move(options.writerVersion)), project_(std::move(project)) {}

ProjectFileV2 ProjectFileV2::decode(QStringView text) { return fromJson(parseManifestJson(text)); }

ProjectFileV2 ProjectFileV2::fromJson(const ordered_json& json) {
    const QString root = jsonRootPath();
    const ordered_json& object = requireObject(json, root);

    // Unlike format 1, a missing signature or version has no message of its
    // own: it fails these checks with a null value.
    const ordered_json& format = memberOrNull(object, "format");
    if (format != formatSignature)
        malformedSchema(QStringLiteral("Invalid project format signature."), jsonMemberPath(root, "format"),
                        format);

    const QString versionPath = jsonMemberPath(root, "formatVersion");
    const ordered_json& version = memberOrNull(object, "formatVersion");
    if (!isPositiveInteger(version))
        malformedSchema(QStringLiteral("formatVersion must be a positive integer."), versionPath, version);
    if (version != 2)
        throw ProjectFileException(ProjectFileErrorKind::unsupportedFormatVersion,
                                   QStringLiteral("Unsupported project format version ") +
                                       QString::fromStdString(version.dump()) + u'.',
                                   {.path = versionPath, .value = version});

    const ordered_json& application = memberOrNull(object, "application");
    if (application != applicationIdentifier)
        malformedSchema(QStringLiteral("Invalid application identifier."),
                        jsonMemberPath(root, "application"), application);

    std::optional<QString> writerVersion = optionalString(object, "writerVersion", root);
    ProjectV1 project = ProjectV1::fromJson(memberOrNull(object, "project"));
    return ProjectFileV2(std::move(project), {.writerVersion = std::move(writerVersion)});
}

ordered_json ProjectFileV2::toJson() const { return buildProjectJson(*this); }

void ProjectFileV2::writeJson(ProjectJsonOutput& out) const {
    writeManifestEnvelope(out, 2, writerVersion_, [this](ProjectJsonOutput& projectOut) { project_.writeJson(projectOut); });
}

}  // namespace veltrion
