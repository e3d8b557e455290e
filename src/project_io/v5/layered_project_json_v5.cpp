#include "project_io/v5/layered_project_json_v5.h"

#include "project_io/project_file_exception.h"

#include <algorithm>
#include <string>
#include <utility>

namespace veltrion::layered_json {

using nlohmann::ordered_json;

namespace {

constexpr const char* formatSignature = "veltrion-project";
constexpr const char* applicationIdentifier = "Veltrion";

}  // namespace

const ordered_json& memberOrNull(const ordered_json& object, std::string_view key) {
    static const ordered_json null;
    const auto found = object.find(key);
    return found == object.end() ? null : *found;
}

void malformedSchema(const QString& message, const std::optional<QString>& path, ordered_json value) {
    throw ProjectFileException(ProjectFileErrorKind::malformedSchema, message,
                               {.path = path, .value = std::move(value)});
}

void rejectUnknownMembers(const ordered_json& object, std::initializer_list<std::string_view> known,
                          const QString& message, const QString& path) {
    for (const auto& [name, value] : object.items()) {
        if (std::find(known.begin(), known.end(), std::string_view(name)) == known.end())
            malformedSchema(message, path, name);
    }
}

ordered_json optionalRealToJson(const std::optional<double>& value) {
    if (!value) return nullptr;
    return *value;
}

ManifestEnvelopeContent readManifestEnvelope(const ordered_json& json, int formatVersion,
                                             const ReadManifestEnvelopeOptions& options) {
    const QString root = jsonRootPath();
    const ordered_json& object = requireObject(json, root);
    if (options.unknownMembersMessage)
        rejectUnknownMembers(object, {"format", "formatVersion", "application", "writerVersion", "project"},
                             *options.unknownMembersMessage, root);

    if (memberOrNull(object, "format") != formatSignature ||
        memberOrNull(object, "application") != applicationIdentifier)
        malformedSchema(QStringLiteral("Invalid project format signature."), root);

    // Compared as a number, as the earlier layers do: the container has
    // already required an integer version before any envelope reader runs.
    const ordered_json& version = memberOrNull(object, "formatVersion");
    if (version != formatVersion)
        throw ProjectFileException(ProjectFileErrorKind::unsupportedFormatVersion,
                                   QStringLiteral("Unsupported project format version ") +
                                       QString::fromStdString(version.dump()) + u'.',
                                   {.path = jsonMemberPath(root, "formatVersion"), .value = version});

    return {.writerVersion = optionalString(object, "writerVersion", root),
            .project = memberOrNull(object, "project")};
}

ordered_json manifestEnvelopeToJson(int formatVersion, const std::optional<QString>& writerVersion,
                                    ordered_json project) {
    ordered_json json = ordered_json::object();
    json["format"] = formatSignature;
    json["formatVersion"] = formatVersion;
    json["application"] = applicationIdentifier;
    if (writerVersion) json["writerVersion"] = writerVersion->toStdString();
    json["project"] = std::move(project);
    return json;
}

}  // namespace veltrion::layered_json
