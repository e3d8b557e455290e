#pragma once

#include "project_io/project_json_output.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace veltrion {

// The data that format 7 adds to a project file: the custom fields of
// purchased-part assignments. Each object is checked by itself while it is
// read; whether an index names an association of the project, and whether
// names repeat, is checked when the project is built from them. Every
// object refuses members it does not know with "V7 project data contains
// unsupported fields.".

// One named extra text of an assignment.
class CustomPartFieldV7 {
public:
    CustomPartFieldV7(QString name, QString value);

    // "name" (not blank and without surrounding white space), then "value"
    // (any text, the empty one included).
    static CustomPartFieldV7 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const QString& name() const { return name_; }
    const QString& value() const { return value_; }

    // {name, value}.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const CustomPartFieldV7&, const CustomPartFieldV7&) = default;

private:
    QString name_;
    QString value_;
};

// The custom fields of the purchased-part association at a zero-based
// position of the project's association order. Associations without custom
// fields have no entry but still count.
class AssignmentCustomFieldsV7 {
public:
    AssignmentCustomFieldsV7(std::int64_t assignmentIndex, std::vector<CustomPartFieldV7> fields);

    // "assignmentIndex" (an integer of at least 0), then "fields" (a list
    // of at least one custom field).
    static AssignmentCustomFieldsV7 fromJson(const nlohmann::ordered_json& json, const QString& path);

    std::int64_t assignmentIndex() const { return assignmentIndex_; }
    const std::vector<CustomPartFieldV7>& fields() const { return fields_; }

    // {assignmentIndex, fields}.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const AssignmentCustomFieldsV7&, const AssignmentCustomFieldsV7&) = default;

private:
    std::int64_t assignmentIndex_;
    std::vector<CustomPartFieldV7> fields_;
};

// The "extensions" object of a format-7 project.
class ProjectExtensionsV7 {
public:
    explicit ProjectExtensionsV7(std::vector<AssignmentCustomFieldsV7> assignmentCustomFields);

    // "assignmentCustomFields" may be absent or null (no entries).
    static ProjectExtensionsV7 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const std::vector<AssignmentCustomFieldsV7>& assignmentCustomFields() const { return assignmentCustomFields_; }

    // The list only when it is not empty, so no entries give {}.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const ProjectExtensionsV7&, const ProjectExtensionsV7&) = default;

private:
    std::vector<AssignmentCustomFieldsV7> assignmentCustomFields_;
};

}  // namespace veltrion
