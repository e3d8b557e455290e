#pragma once

#include "project_io/project_file_exception.h"
#include "project_io/project_json.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace veltrion {

// A project JSON text of the test, parsed as the project files parse it.
inline nlohmann::ordered_json json(const char* text) { return parseProjectJson(QString::fromUtf8(text)); }
inline nlohmann::ordered_json json(const std::string& text) { return parseProjectJson(QString::fromStdString(text)); }
inline nlohmann::ordered_json json(const QString& text) { return parseProjectJson(text); }

// The document with the member at the JSON pointer set to the value, or
// removed.
inline nlohmann::ordered_json changed(nlohmann::ordered_json document, const char* pointer,
                                      nlohmann::ordered_json value) {
    document[nlohmann::ordered_json::json_pointer(pointer)] = std::move(value);
    return document;
}
inline nlohmann::ordered_json without(nlohmann::ordered_json document, const char* pointer) {
    const nlohmann::ordered_json::json_pointer member(pointer);
    document[member.parent_pointer()].erase(member.back());
    return document;
}

// The message of a required member that is missing.
inline QString missing(const char* key) {
    return QStringLiteral("Missing required field \"") + QString::fromLatin1(key) + QStringLiteral("\".");
}

// The member names of an object in their written order.
inline std::vector<std::string> memberNames(const nlohmann::ordered_json& object) {
    std::vector<std::string> names;
    for (const auto& [name, value] : object.items()) names.push_back(name);
    return names;
}

// The first cable run of a project document, and its path in errors.
inline nlohmann::ordered_json& run0(nlohmann::ordered_json& project) { return project["cableRuns"][0]; }
inline const QString runPath = QStringLiteral("$.project.cableRuns[0]");

// The error kinds the reading tests expect most.
inline constexpr ProjectFileErrorKind invalid = ProjectFileErrorKind::invalidValue;
inline constexpr ProjectFileErrorKind malformed = ProjectFileErrorKind::malformedSchema;
inline constexpr ProjectFileErrorKind enumKey = ProjectFileErrorKind::invalidEnumKey;

}  // namespace veltrion
