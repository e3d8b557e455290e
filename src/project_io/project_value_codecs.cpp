/*
 * Turns decoded JSON values into typed ones and back, refusing what does not fit. The readers
 * locate a member, test its JSON kind and then its range, and report a failure through one
 * function that always throws. The model types build on them: reading checks the enclosing object
 * before its members, and writing sends the values in a fixed order to an output, from which
 * toJson obtains a document. Colour values share one range check, whether they come from JSON or
 * from the model, while authored fields stay a JSON object that is not looked into.
 */
#include "project_io/project_value_codecs.h"

#include "project_io/project_file_exception.h"
#include "project_io/project_json.h"

#include <cmath>
#include <limits>
#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

namespace {

// The length is passed along because a string_view need not end in a null byte.
QString keyText(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// The member, after the presence test every member reader starts with.
const ordered_json& requireMember(const ordered_json& object, std::string_view key,
                                  const QString& path) {
    // A value that is not an object counts as having no members, so it gives the missing-field
    // error and not one about its kind. The returned reference points into object and lives no
    // longer than it.
    if (object.is_object()) {
        const auto found = object.find(key);
        if (found != object.end()) return *found;
    }
    invalidValue(QStringLiteral("Missing required field \"") + keyText(key) + QStringLiteral("\"."),
                 path);
}

constexpr std::int64_t maxArgb = 0xFFFFFFFFLL;

bool isArgb(std::int64_t value) { return value >= 0 && value <= maxArgb; }

// The value must already be known to be an integer, as get raises the library's own error for a
// string, for instance. Unsigned numbers are compared as unsigned, so none is converted to a
// signed type first: 4294967295 passes and 4294967296 fails.
bool isArgb(const ordered_json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(maxArgb);
    return isArgb(value.get<std::int64_t>());
}

// The constructor's checks, shared by the JSON reader, which checks the
// values as read (an unsigned integer beyond 64-bit signed range included).
template <typename Value>
std::vector<ArgbColor> checkedArgb(const std::vector<Value>& values) {
    const QString path = QStringLiteral("color.argb");
    if (values.empty()) invalidValue(QStringLiteral("A color requires at least one ARGB value."), path);
    std::vector<ArgbColor> result;
    result.reserve(values.size());
    for (const Value& value : values) {
        if (!isArgb(value))
            invalidValue(QStringLiteral("ARGB value is outside 32-bit range."), path,
                         {.value = ordered_json(value)});
        // The range test above has passed, so neither conversion changes the number; a JSON
        // integer stored as signed is at least 0 here and reads the same as unsigned.
        if constexpr (std::is_same_v<Value, ordered_json>)
            result.push_back(static_cast<ArgbColor>(value.template get<std::uint64_t>()));
        else
            result.push_back(static_cast<ArgbColor>(value));
    }
    return result;
}

}  // namespace

// Callers rely on this not returning: requireMember has no return statement after its call, and
// the other readers go on to use the value they have just tested.
void invalidValue(const QString& message, const std::optional<QString>& path,
                  InvalidValueOptions options) {
    throw ProjectFileException(ProjectFileErrorKind::invalidValue, message,
                               {.path = path, .value = std::move(options.value)});
}

const ordered_json& requireObject(const ordered_json& value, const QString& path) {
    if (!value.is_object()) invalidValue(QStringLiteral("Expected an object."), path, {.value = value});
    return value;
}

const ordered_json& requireList(const ordered_json& value, const QString& path) {
    if (!value.is_array()) invalidValue(QStringLiteral("Expected a list."), path, {.value = value});
    return value;
}

QString requireString(const ordered_json& object, std::string_view key, const QString& path) {
    const ordered_json& value = requireMember(object, key, path);
    if (!value.is_string())
        invalidValue(QStringLiteral("Expected a string."), jsonMemberPath(path, key), {.value = value});
    return QString::fromStdString(value.get_ref<const std::string&>());
}

std::optional<QString> optionalString(const ordered_json& object, std::string_view key,
                                      const QString& path) {
    const ordered_json& value = memberOrNull(object, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_string())
        invalidValue(QStringLiteral("Expected a string or null."), jsonMemberPath(path, key),
                     {.value = value});
    return QString::fromStdString(value.get_ref<const std::string&>());
}

bool requireBool(const ordered_json& object, std::string_view key, const QString& path) {
    const ordered_json& value = requireMember(object, key, path);
    if (!value.is_boolean())
        invalidValue(QStringLiteral("Expected a boolean."), jsonMemberPath(path, key), {.value = value});
    return value.get<bool>();
}

std::int64_t requireInt(const ordered_json& object, std::string_view key, const QString& path,
                        RequireIntOptions options) {
    const ordered_json& value = requireMember(object, key, path);
    bool valid = value.is_number_integer();
    std::int64_t number = 0;
    // is_number_integer holds for signed and unsigned numbers alike, so the unsigned ones need
    // their own upper bound. 9223372036854775808, one above the signed maximum, clears valid, and
    // its converted number is never returned because the throw below comes first.
    if (valid && value.is_number_unsigned()) {
        const auto unsignedNumber = value.get<std::uint64_t>();
        valid = unsignedNumber <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        number = static_cast<std::int64_t>(unsignedNumber);
    } else if (valid) {
        number = value.get<std::int64_t>();
    }
    // The minimum itself is allowed: with a minimum of 1, 0 is refused and 1 accepted.
    if (valid && options.minimum && number < *options.minimum) valid = false;
    if (!valid)
        invalidValue(QStringLiteral("Expected a valid integer."), jsonMemberPath(path, key),
                     {.value = value});
    return number;
}

double requireFiniteDouble(const ordered_json& object, std::string_view key, const QString& path,
                           RequireFiniteDoubleOptions options) {
    const ordered_json& value = requireMember(object, key, path);
    if (!value.is_number())
        invalidValue(QStringLiteral("Expected a number."), jsonMemberPath(path, key), {.value = value});
    const double number = value.get<double>();
    // With a minimum of 0, the value 0.0 passes when the bound is inclusive and fails when it is
    // not. NaN compares false either way, so it is the isfinite test below that catches it.
    const bool belowRange = options.minimum && (options.minimumInclusive ? number < *options.minimum
                                                                         : number <= *options.minimum);
    if (!std::isfinite(number) || belowRange)
        invalidValue(QStringLiteral("Expected a finite number in range."), jsonMemberPath(path, key),
                     {.value = value});
    return number;
}

// ---- ProjectColorV1 ----

ProjectColorV1::ProjectColorV1(QString name, const std::vector<std::int64_t>& argb)
    : name_(std::move(name)), argb_(checkedArgb(argb)) {}

// The tag selects the constructor that takes values already passed by checkedArgb, so they are not
// tested a second time.
ProjectColorV1::ProjectColorV1(Checked, QString name, std::vector<ArgbColor> argb)
    : name_(std::move(name)), argb_(std::move(argb)) {}

ProjectColorV1 ProjectColorV1::fromJson(const ordered_json& value, const QString& path) {
    const ordered_json& object = requireObject(value, path);
    const QString argbPath = jsonMemberPath(path, "argb");
    // A missing member reads as null here and is therefore reported as not being a list, at the
    // member's own path. This comes before the name is read, so an object lacking both reports
    // argb.
    const ordered_json& argb = requireList(memberOrNull(object, "argb"), argbPath);
    QString name = requireString(object, "name", path);
    std::vector<ordered_json> elements;
    elements.reserve(argb.size());
    for (std::size_t i = 0; i < argb.size(); ++i) {
        // A wrong kind is reported at the element's index, such as argb[1]. Ranges are tested only
        // after this loop, so a string at index 1 is reported ahead of an out-of-range number at
        // index 0.
        if (!argb[i].is_number_integer())
            invalidValue(QStringLiteral("Expected a 32-bit integer."), jsonIndexPath(argbPath, i),
                         {.value = argb[i]});
        // Kept as JSON, so that a number too large for a signed 64-bit integer reaches the range
        // check unaltered.
        elements.push_back(argb[i]);
    }
    return ProjectColorV1(Checked{}, std::move(name), checkedArgb(elements));
}

// Goes through the public constructor, so a model colour without any value is refused just as one
// read from JSON is.
ProjectColorV1 ProjectColorV1::fromDomain(const WireColor& color) {
    return ProjectColorV1(color.name(),
                          std::vector<std::int64_t>(color.colors().begin(), color.colors().end()));
}

ordered_json ProjectColorV1::toJson() const { return buildProjectJson(*this); }

void ProjectColorV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("name", name_);
    out.key("argb");
    out.beginArray();
    for (const ArgbColor value : argb_) out.value(value);
    out.endArray();
    out.endObject();
}

WireColor ProjectColorV1::toDomain() const { return WireColor(name_, argb_); }

// ---- Authored fields and identified values ----

AuthoredFieldsV1::AuthoredFieldsV1(ordered_json object) {
    if (!object.is_object())
        invalidValue(QStringLiteral("Expected an object."), std::nullopt, {.value = std::move(object)});
    // Copies of this object share the one JSON value instead of duplicating it; its being const
    // keeps one holder from changing what another sees.
    object_ = std::make_shared<const ordered_json>(std::move(object));
}

AuthoredFieldsV1 AuthoredFieldsV1::fromJson(const ordered_json& json, const QString& path) {
    // The constructor repeats the object test but knows no path, so testing here first is what
    // puts the path into the error.
    return AuthoredFieldsV1(requireObject(json, path));
}

IdentifiedValueV1::IdentifiedValueV1(QString id, AuthoredFieldsV1 values)
    : id_(std::move(id)), values_(std::move(values)) {}

IdentifiedValueV1 IdentifiedValueV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    QString id = requireString(object, "id", path);
    // Missing values arrive as null and so raise the expected-object error at path.values, not the
    // missing-field one that a missing id gives.
    AuthoredFieldsV1 values =
        AuthoredFieldsV1::fromJson(memberOrNull(object, "values"), jsonMemberPath(path, "values"));
    return IdentifiedValueV1(std::move(id), std::move(values));
}

ordered_json IdentifiedValueV1::toJson() const { return buildProjectJson(*this); }

// The values object is passed on whole as a single JSON value, so its members come out in their
// stored order.
void IdentifiedValueV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("id", id_);
    out.modelMember("values", values_);
    out.endObject();
}

// The base reader returns the base type, so the ID and fields are handed to a new object of this
// type; copying the fields copies only a shared pointer.
ConnectorV1 ConnectorV1::fromJson(const ordered_json& json, const QString& path) {
    IdentifiedValueV1 read = IdentifiedValueV1::fromJson(json, path);
    return ConnectorV1(read.id(), read.values());
}

SingleWireV1 SingleWireV1::fromJson(const ordered_json& json, const QString& path) {
    IdentifiedValueV1 read = IdentifiedValueV1::fromJson(json, path);
    return SingleWireV1(read.id(), read.values());
}

// The three subclasses add no member and inherit writing, so their JSON looks the same. Which one
// an element becomes depends on the type the caller reads it as.
ElectricalSpliceV1 ElectricalSpliceV1::fromJson(const ordered_json& json, const QString& path) {
    IdentifiedValueV1 read = IdentifiedValueV1::fromJson(json, path);
    return ElectricalSpliceV1(read.id(), read.values());
}

}  // namespace veltrion
