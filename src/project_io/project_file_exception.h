#pragma once

#include "utils/enum_info.h"
#include "utils/errors.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string_view>

namespace veltrion {

// The class of a project-file problem. The controller only tells
// unsupportedFormatVersion apart from the rest; the others are diagnostics.
enum class ProjectFileErrorKind {
    malformedSchema,
    unsupportedFormatVersion,
    invalidEnumKey,
    invalidValue,
    duplicateId,
    danglingReference,
    invalidAsset,
    corruptContainer,
};

template <>
struct EnumInfo<ProjectFileErrorKind> {
    static constexpr std::string_view typeName = "ProjectFileErrorKind";
    static constexpr std::array<std::string_view, 8> names{
        "malformedSchema", "unsupportedFormatVersion", "invalidEnumKey", "invalidValue",
        "duplicateId",     "danglingReference",        "invalidAsset",   "corruptContainer"};
};

struct ProjectFileExceptionOptions {
    // A JSON path ("$.project.cableRuns[0]"), a container entry name, an
    // asset path, "manifest.json", or a short label of the base mapping.
    std::optional<QString> path = std::nullopt;
    // The offending value as it was read. Values that are not JSON (an
    // enumeration value, a set of issues) are given in their text form.
    // Null means no value: a member that is missing and a member that is
    // null are reported alike, since readers pass a missing member as null.
    nlohmann::ordered_json value = nullptr;
};

// The one error that every reader and writer of project files raises.
class ProjectFileException : public ModelError {
public:
    ProjectFileException(ProjectFileErrorKind kind, QString message,
                         ProjectFileExceptionOptions options = {});

    ProjectFileErrorKind kind() const { return kind_; }
    const QString& message() const { return message_; }
    const std::optional<QString>& path() const { return path_; }
    const nlohmann::ordered_json& value() const { return value_; }

    // "ProjectFileException(kind at path): message"; without a path the
    // " at path" part is left out. The value is never part of the text.
    QString toString() const override;

private:
    ProjectFileErrorKind kind_;
    QString message_;
    std::optional<QString> path_;
    nlohmann::ordered_json value_;
};

}  // namespace veltrion
