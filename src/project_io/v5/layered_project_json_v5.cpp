/*
 * Gives the layered formats their common schema errors and their manifest envelope reader, which
 * hands the project JSON on unread.
 */
#include "project_io/v5/layered_project_json_v5.h"

#include "project_io/project_file_exception.h"
#include "project_io/v3/project_file_v3.h"

#include <algorithm>
#include <string>
#include <utility>

namespace veltrion::layered_json {

using nlohmann::ordered_json;

QString unsupportedProjectDataFields(int formatVersion) {
    // For version 5 the text starts with "V5 project data".
    return QStringLiteral("V%1 project data contains unsupported fields.").arg(formatVersion);
}

void malformedSchema(const QString& message, const std::optional<QString>& path, ordered_json value) {
    throw ProjectFileException(ProjectFileErrorKind::malformedSchema, message,
                               {.path = path, .value = std::move(value)});
}

void rejectUnknownMembers(const ordered_json& object, std::initializer_list<std::string_view> known,
                          const QString& message, const QString& path) {
    for (const auto& [name, value] : object.items()) {
        // The throw ends the loop at the first unknown name. Names are compared exactly, so
        // "Format" does not match "format".
        if (std::find(known.begin(), known.end(), std::string_view(name)) == known.end())
            malformedSchema(message, path, name);
    }
}

ManifestEnvelopeContent readManifestEnvelope(const ordered_json& json, int formatVersion,
                                             const ReadManifestEnvelopeOptions& options) {
    const QString root = jsonRootPath();
    const ordered_json& object = requireObject(json, root);
    // This strict test must come before the envelope checks, so that an unknown member is reported
    // ahead of a wrong version.
    if (options.unknownMembersMessage)
        rejectUnknownMembers(object, {"format", "formatVersion", "application", "writerVersion", "project"},
                             *options.unknownMembersMessage, root);
    requireManifestEnvelopeV3(object, formatVersion);
    // The project is a reference, not a copy: the caller must keep the JSON alive while using the
    // result.
    return {.writerVersion = optionalString(object, "writerVersion", root),
            .project = memberOrNull(object, "project")};
}

}  // namespace veltrion::layered_json
