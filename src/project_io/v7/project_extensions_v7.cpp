/*
 * Reads and writes the custom part fields of format 7, a list of entries that each tie an
 * assignment index to named values. Reading goes from the outer object down to the single field;
 * each level tests its own members and extends the JSON path, and the first bad value ends the
 * read. The checks concern one object at a time, so repeated indexes or names and indexes without
 * an assignment are not noticed here.
 */
#include "project_io/v7/project_extensions_v7.h"

#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v5/layered_project_json_v5.h"
#include "utils/text.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <utility>

namespace veltrion {

using nlohmann::ordered_json;
using layered_json::rejectUnknownMembers;

namespace {

// A JSON integer (no fraction or exponent) of at least 0 that fits the
// index type; a larger one cannot name an association anyway.
std::optional<std::int64_t> nonnegativeIndex(const ordered_json& value) {
    // The JSON parser stores 5 as unsigned, -1 as signed, and 2.0 or 1e3 as floating point. So 5
    // is handled in this branch, -1 fails the signed test below, and the other two reach the final
    // nullopt.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // The largest index accepted is 9223372036854775807. One more would no longer fit the
        // signed type, so it is refused before the cast.
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(number);
        return std::nullopt;
    }
    // Covers values stored as signed, such as those put into a JSON object by code from a signed
    // integer: 7 is accepted, -1 is not.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return value.get<std::int64_t>();
    return std::nullopt;
}

}  // namespace

// ---- CustomPartFieldV7 ----

CustomPartFieldV7::CustomPartFieldV7(QString name, QString value) : name_(std::move(name)), value_(std::move(value)) {}

CustomPartFieldV7 CustomPartFieldV7::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    rejectUnknownMembers(object, {"name", "value"}, layered_json::unsupportedProjectDataFields(7), path);
    QString name = requireString(object, "name", path);
    // A padded name such as " Part" is refused rather than trimmed, so loading never alters a
    // name. The blank test is needed as well, because an empty name equals its own trimmed form.
    if (isBlank(name) || name != trimmed(name))
        invalidValue(QStringLiteral("Custom Field name must be nonblank and trimmed."), jsonMemberPath(path, "name"),
                     {.value = name.toStdString()});
    // No blank or trim test follows, unlike for the name, so the text is kept as it was read.
    QString value = requireString(object, "value", path);
    return CustomPartFieldV7(std::move(name), std::move(value));
}

ordered_json CustomPartFieldV7::toJson() const { return buildProjectJson(*this); }

void CustomPartFieldV7::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("name", name_);
    out.member("value", value_);
    out.endObject();
}

// ---- AssignmentCustomFieldsV7 ----

AssignmentCustomFieldsV7::AssignmentCustomFieldsV7(std::int64_t assignmentIndex, std::vector<CustomPartFieldV7> fields)
    : assignmentIndex_(assignmentIndex), fields_(std::move(fields)) {}

AssignmentCustomFieldsV7 AssignmentCustomFieldsV7::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    rejectUnknownMembers(object, {"assignmentIndex", "fields"}, layered_json::unsupportedProjectDataFields(7), path);
    const ordered_json& storedIndex = memberOrNull(object, "assignmentIndex");
    // A missing index arrives as null, fails here like any other non-integer, and is reported with
    // null as the error's value.
    const std::optional<std::int64_t> assignmentIndex = nonnegativeIndex(storedIndex);
    if (!assignmentIndex)
        invalidValue(QStringLiteral("Assignment index must be a nonnegative integer."),
                     jsonMemberPath(path, "assignmentIndex"), {.value = storedIndex});

    const QString fieldsPath = jsonMemberPath(path, "fields");
    const ordered_json& list = requireList(memberOrNull(object, "fields"), fieldsPath);
    // An assignment without custom fields has to be left out of the list altogether, not stored
    // with an empty one.
    if (list.empty())
        invalidValue(QStringLiteral("Custom Field list must not be empty."), fieldsPath, {.value = list});
    std::vector<CustomPartFieldV7> fields;
    fields.reserve(list.size());
    for (std::size_t j = 0; j < list.size(); ++j)
        fields.push_back(CustomPartFieldV7::fromJson(list[j], jsonIndexPath(fieldsPath, j)));
    return AssignmentCustomFieldsV7(*assignmentIndex, std::move(fields));
}

ordered_json AssignmentCustomFieldsV7::toJson() const { return buildProjectJson(*this); }

void AssignmentCustomFieldsV7::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("assignmentIndex", assignmentIndex_);
    // Written even when empty, so callers must build entries with at least one field; fromJson
    // refuses an empty list.
    out.listMember("fields", fields_);
    out.endObject();
}

// ---- ProjectExtensionsV7 ----

ProjectExtensionsV7::ProjectExtensionsV7(std::vector<AssignmentCustomFieldsV7> assignmentCustomFields)
    : assignmentCustomFields_(std::move(assignmentCustomFields)) {}

ProjectExtensionsV7 ProjectExtensionsV7::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    rejectUnknownMembers(object, {"assignmentCustomFields"}, layered_json::unsupportedProjectDataFields(7), path);
    return ProjectExtensionsV7(layered_json::optionalList<AssignmentCustomFieldsV7>(
        object, "assignmentCustomFields", path, AssignmentCustomFieldsV7::fromJson));
}

ordered_json ProjectExtensionsV7::toJson() const { return buildProjectJson(*this); }

void ProjectExtensionsV7::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    // Without any custom fields the object is written as {}.
    if (!assignmentCustomFields_.empty()) out.listMember("assignmentCustomFields", assignmentCustomFields_);
    out.endObject();
}

}  // namespace veltrion
