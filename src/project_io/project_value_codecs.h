#pragma once

#include "models/wire_color.h"
#include "project_io/project_json.h"
#include "project_io/project_json_output.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace veltrion {

// The value readers of the project document. Each turns one decoded JSON
// value into a typed value or raises a ProjectFileException of kind
// invalidValue. `path` is the JSON path of the object being read (the base
// mapping passes short labels instead); a missing member is reported at that
// path with "Missing required field \"key\".", a wrong member at path.key
// with the member as value. None of them changes its input.

struct InvalidValueOptions {
    nlohmann::ordered_json value = nullptr;  // null: no value
};

// Raises invalidValue with the message, the path and the value.
[[noreturn]] void invalidValue(const QString& message, const std::optional<QString>& path,
                               InvalidValueOptions options = {});

// The value itself when it is an object / an array; anything else (null
// included) raises "Expected an object." / "Expected a list." at path.
const nlohmann::ordered_json& requireObject(const nlohmann::ordered_json& value, const QString& path);
const nlohmann::ordered_json& requireList(const nlohmann::ordered_json& value, const QString& path);

// The elements of a value already checked to be a list, each read in list
// order with Element::fromJson at "listPath[i]".
template <typename Element>
std::vector<Element> readListElements(const nlohmann::ordered_json& list, const QString& listPath) {
    std::vector<Element> elements;
    elements.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        elements.push_back(Element::fromJson(list[i], jsonIndexPath(listPath, i)));
    return elements;
}

// The list member key of object, read completely with readListElements; a
// missing member or another JSON kind raises "Expected a list." at path.key.
template <typename Element>
std::vector<Element> readListMember(const nlohmann::ordered_json& object, std::string_view key, const QString& path) {
    const QString listPath = jsonMemberPath(path, key);
    return readListElements<Element>(requireList(memberOrNull(object, key), listPath), listPath);
}

// A string member; the empty string is accepted.
QString requireString(const nlohmann::ordered_json& object, std::string_view key,
                      const QString& path);

// A missing or null member gives nothing; another non-string raises
// "Expected a string or null.".
std::optional<QString> optionalString(const nlohmann::ordered_json& object, std::string_view key,
                                      const QString& path);

bool requireBool(const nlohmann::ordered_json& object, std::string_view key, const QString& path);

struct RequireIntOptions {
    std::optional<std::int64_t> minimum = std::nullopt;
};

// An integer member (a real such as 3.0 is refused), at least `minimum`
// when given; also refused when it does not fit into 64 bits.
std::int64_t requireInt(const nlohmann::ordered_json& object, std::string_view key,
                        const QString& path, RequireIntOptions options = {});

struct RequireFiniteDoubleOptions {
    std::optional<double> minimum = std::nullopt;
    bool minimumInclusive = true;
};

// A number member (integers accepted) as a real; infinite, NaN or below
// range raises "Expected a finite number in range.".
double requireFiniteDouble(const nlohmann::ordered_json& object, std::string_view key,
                           const QString& path, RequireFiniteDoubleOptions options = {});

// The colour object of the document: a name and one or two (at least one)
// 32-bit ARGB values. Range errors carry the fixed path "color.argb" rather
// than the member's JSON path, also when the colour comes from the model.
class ProjectColorV1 {
public:
    ProjectColorV1(QString name, const std::vector<std::int64_t>& argb);

    static ProjectColorV1 fromJson(const nlohmann::ordered_json& value, const QString& path);
    static ProjectColorV1 fromDomain(const WireColor& color);

    const QString& name() const { return name_; }
    const std::vector<ArgbColor>& argb() const { return argb_; }

    // {"name", "argb"} in this order.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;
    WireColor toDomain() const;

private:
    struct Checked {};
    ProjectColorV1(Checked, QString name, std::vector<ArgbColor> argb);

    QString name_;
    std::vector<ArgbColor> argb_;
};

// An unmodifiable copy of one JSON object, members in the order in which
// they were read or built. The file model does not look inside; the base
// mapping reads and writes the members.
class AuthoredFieldsV1 {
public:
    // `object` must be a JSON object, else "Expected an object." (no path).
    explicit AuthoredFieldsV1(nlohmann::ordered_json object);

    // requireObject at path, then a copy of the object.
    static AuthoredFieldsV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const nlohmann::ordered_json& json() const { return *object_; }
    nlohmann::ordered_json toJson() const { return *object_; }
    void writeJson(ProjectJsonOutput& out) const { out.json(*object_); }

private:
    std::shared_ptr<const nlohmann::ordered_json> object_;
};

// An element of the base document kept as an ID and authored fields: the
// entries of cable ends, and (through the subclasses) embedded connectors,
// single wires and electrical splices.
class IdentifiedValueV1 {
public:
    IdentifiedValueV1(QString id, AuthoredFieldsV1 values);

    // requireObject at path, `id` with requireString at path, `values` at
    // path.values.
    static IdentifiedValueV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const QString& id() const { return id_; }
    const AuthoredFieldsV1& values() const { return values_; }

    // {"id", "values"}, the values member for member in stored order.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

private:
    QString id_;
    AuthoredFieldsV1 values_;
};

class ConnectorV1 : public IdentifiedValueV1 {
public:
    using IdentifiedValueV1::IdentifiedValueV1;
    static ConnectorV1 fromJson(const nlohmann::ordered_json& json, const QString& path);
};

class SingleWireV1 : public IdentifiedValueV1 {
public:
    using IdentifiedValueV1::IdentifiedValueV1;
    static SingleWireV1 fromJson(const nlohmann::ordered_json& json, const QString& path);
};

class ElectricalSpliceV1 : public IdentifiedValueV1 {
public:
    using IdentifiedValueV1::IdentifiedValueV1;
    static ElectricalSpliceV1 fromJson(const nlohmann::ordered_json& json, const QString& path);
};

}  // namespace veltrion
