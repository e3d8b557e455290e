#pragma once

#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"
#include "utils/enum_info.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace veltrion::layered_json {

// Readers and writers shared by the layered formats 5 to 7, whose project
// object wraps the previous format's project object as "base" and carries
// the format's own data as "extensions".


// Raises malformedSchema with the message and the path; a null value means
// none.
[[noreturn]] void malformedSchema(const QString& message, const std::optional<QString>& path,
                                  nlohmann::ordered_json value = nullptr);

// "V<version> project data contains unsupported fields.": the message of a
// layered format's project data with a member the format does not know.
QString unsupportedProjectDataFields(int formatVersion);

// Raises malformedSchema with the message at path when the object has a
// member whose name is not listed; the value is the first such name in the
// object's member order.
void rejectUnknownMembers(const nlohmann::ordered_json& object, std::initializer_list<std::string_view> known,
                          const QString& message, const QString& path);

// A required text member that names a value of E exactly (letter case
// counts); another text fails with invalidValue "Unknown enum value." at
// path.key, value the text.
template <typename E>
E requireEnumName(const nlohmann::ordered_json& object, std::string_view key, const QString& path) {
    const QString name = requireString(object, key, path);
    const std::optional<E> value = enumFromName<E>(name);
    if (!value)
        invalidValue(QStringLiteral("Unknown enum value."), jsonMemberPath(path, key),
                     {.value = name.toStdString()});
    return *value;
}

// An optional member naming a value of E: absent or null gives nothing, a
// text is looked up as by requireEnumName, any other value fails with
// malformedSchema "Optional enum value must be a string or null.".
template <typename E>
std::optional<E> optionalEnumName(const nlohmann::ordered_json& object, std::string_view key,
                                  const QString& path) {
    const nlohmann::ordered_json& stored = memberOrNull(object, key);
    if (stored.is_null()) return std::nullopt;
    if (!stored.is_string())
        malformedSchema(QStringLiteral("Optional enum value must be a string or null."), jsonMemberPath(path, key),
                        stored);
    return requireEnumName<E>(object, key, path);
}

// An optional list member: absent or null gives an empty list; otherwise it
// must be a list (requireList at path.key) and element i is read with
// readElement(element, "path.key[i]").
template <typename T, typename ReadElement>
std::vector<T> optionalList(const nlohmann::ordered_json& object, std::string_view key, const QString& path,
                            ReadElement readElement) {
    const nlohmann::ordered_json& stored = memberOrNull(object, key);
    std::vector<T> result;
    if (stored.is_null()) return result;
    const QString listPath = jsonMemberPath(path, key);
    const nlohmann::ordered_json& list = requireList(stored, listPath);
    result.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) result.push_back(readElement(list[i], jsonIndexPath(listPath, i)));
    return result;
}

struct ManifestEnvelopeContent {
    std::optional<QString> writerVersion;
    // The "project" member, null when the manifest lacks it.
    const nlohmann::ordered_json& project;
};

struct ReadManifestEnvelopeOptions {
    // When set, the manifest must have no members other than the five of
    // the envelope; this is the message of that test.
    std::optional<QString> unknownMembersMessage = std::nullopt;
};

// Reads the envelope of a layered manifest at "$": the object test, then
// the unknown-member test when asked for, then the envelope checks that
// formats 3 to 5 share (requireManifestEnvelopeV3: signature, then
// "formatVersion" as a number), then "writerVersion" as an optional text.
// The project object is left to the caller. The manifest is written with
// writeManifestEnvelope.
ManifestEnvelopeContent readManifestEnvelope(const nlohmann::ordered_json& json, int formatVersion,
                                             const ReadManifestEnvelopeOptions& options = {});

}  // namespace veltrion::layered_json
