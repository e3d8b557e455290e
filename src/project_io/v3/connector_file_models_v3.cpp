/*
 * Turns the connectors of a format-3 project from JSON into values and back. Reading descends from
 * connector to cavity to endpoint, and each level extends the path it hands down, so that an error
 * points at the member concerned. Nothing is caught on the way, so one bad endpoint ends the read
 * of the whole connector. Writing descends the same way into a single ProjectJsonOutput, where
 * callers can append members to each cavity through callbacks.
 */
#include "project_io/v3/connector_file_models_v3.h"

#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"
#include "utils/enum_info.h"

#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

namespace {

// The value whose name is the text, or invalidValue with the message at the
// member's path and the text as value.
template <typename E>
E namedValue(const QString& text, const QString& objectPath, std::string_view member, const QString& message) {
    if (const std::optional<E> value = enumFromName<E>(text)) return *value;
    // This call has to leave by raising, since no return follows it and the function has a result
    // to deliver.
    invalidValue(message, jsonMemberPath(objectPath, member), {.value = utf8(text)});
}

// A backshell or boot: absent or null is none, anything else an identified
// value. Only "lengthMm" is kept of its values, as read (the mapping checks
// it), so that other members are ignored here like everywhere in format 3.
std::optional<IdentifiedValueV1> optionalPart(const ordered_json& object, std::string_view key,
                                              const QString& path) {
    const ordered_json& raw = memberOrNull(object, key);
    if (raw.is_null()) return std::nullopt;
    const IdentifiedValueV1 read = IdentifiedValueV1::fromJson(raw, jsonMemberPath(path, key));
    // Builds a new object instead of erasing members from the one read. Values of {"lengthMm": 12,
    // "note": "x"} become {"lengthMm": 12}, and values without lengthMm become {}. In the second
    // case the part still counts as present and keeps its ID.
    ordered_json values = ordered_json::object();
    if (const auto length = read.values().json().find("lengthMm"); length != read.values().json().end())
        values["lengthMm"] = *length;
    return IdentifiedValueV1(read.id(), AuthoredFieldsV1(std::move(values)));
}

}  // namespace

// ---- ConductorEndpointV3 ----

ConductorEndpointV3 ConductorEndpointV3::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    const QString memberKindText = requireString(object, "memberKind", path);
    // Read before the memberKind text is tested, so an object with an unknown memberKind and no
    // side fails on side, not on memberKind.
    const QString sideText = requireString(object, "side", path);
    ConductorEndpointV3 endpoint;
    endpoint.memberKind = namedValue<ProjectMemberKind>(memberKindText, path, "memberKind",
                                                        QStringLiteral("Unknown endpoint member kind."));
    endpoint.memberId = requireString(object, "memberId", path);
    endpoint.conductorId = requireString(object, "conductorId", path);
    // Tested last: with a bad side name and a missing conductorId, the missing member is what gets
    // reported.
    endpoint.side = namedValue<CableSide>(sideText, path, "side", QStringLiteral("Invalid endpoint side."));
    return endpoint;
}

ordered_json ConductorEndpointV3::toJson() const { return buildProjectJson(*this); }

void ConductorEndpointV3::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.enumMember("memberKind", memberKind);
    out.member("memberId", memberId);
    out.member("conductorId", conductorId);
    out.enumMember("side", side);
    out.endObject();
}

// ---- ConnectorCavityV3 ----

ConnectorCavityV3::ConnectorCavityV3(QString id, QString designation, std::optional<ConductorEndpointV3> endpoint)
    : id_(std::move(id)), designation_(std::move(designation)), endpoint_(std::move(endpoint)) {}

ConnectorCavityV3 ConnectorCavityV3::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    QString id = requireString(object, "id", path);
    QString designation = requireString(object, "designation", path);
    std::optional<ConductorEndpointV3> endpoint;
    // Only an absent or null endpoint leaves the cavity unassigned. An empty object is still read
    // as an endpoint and fails on its missing memberKind.
    if (const ordered_json& raw = memberOrNull(object, "endpoint"); !raw.is_null())
        endpoint = ConductorEndpointV3::fromJson(raw, jsonMemberPath(path, "endpoint"));
    return ConnectorCavityV3(std::move(id), std::move(designation), std::move(endpoint));
}

ordered_json ConnectorCavityV3::toJson() const { return buildProjectJson(*this); }

void ConnectorCavityV3::writeJson(ProjectJsonOutput& out, const ExtraMembers& extraMembers) const {
    out.beginObject();
    out.member("id", id_);
    out.member("designation", designation_);
    out.optionalModelMember("endpoint", endpoint_);
    // Runs before the object is closed, so the added members follow endpoint. The test is needed
    // because the default argument is an empty std::function, and calling one throws
    // std::bad_function_call.
    if (extraMembers) extraMembers(out);
    out.endObject();
}

// ---- ConnectorV3 ----

ConnectorV3::ConnectorV3(QString id, QString reference, ConnectorFamily family, ConnectorVariant variant,
                         std::vector<ConnectorCavityV3> cavities, std::optional<IdentifiedValueV1> backshell,
                         std::optional<IdentifiedValueV1> boot)
    : id_(std::move(id)),
      reference_(std::move(reference)),
      family_(family),
      variant_(variant),
      cavities_(std::move(cavities)),
      backshell_(std::move(backshell)),
      boot_(std::move(boot)) {}

ConnectorV3 ConnectorV3::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    const QString cavitiesPath = jsonMemberPath(path, "cavities");
    // Checked ahead of the ID, so a connector lacking both is reported for its cavities. A missing
    // list arrives here as null.
    const ordered_json& cavityList = requireList(memberOrNull(object, "cavities"), cavitiesPath);
    QString id = requireString(object, "id", path);
    QString reference = requireString(object, "reference", path);
    // Unlike the endpoint's enumerations, each text is tested as soon as it is read, so a bad
    // family is reported even when variant is missing.
    const ConnectorFamily family = namedValue<ConnectorFamily>(requireString(object, "family", path), path,
                                                               "family", QStringLiteral("Invalid connector family."));
    const ConnectorVariant variant = namedValue<ConnectorVariant>(
        requireString(object, "variant", path), path, "variant", QStringLiteral("Invalid connector variant."));
    std::vector<ConnectorCavityV3> cavities;
    cavities.reserve(cavityList.size());
    // List order is kept, and position i here is the index that writeJson later hands to
    // extraCavityMembers. The path carries the same zero-based index, so a fault in the third
    // cavity is reported under index 2.
    for (std::size_t i = 0; i < cavityList.size(); ++i)
        cavities.push_back(ConnectorCavityV3::fromJson(cavityList[i], jsonIndexPath(cavitiesPath, i)));
    std::optional<IdentifiedValueV1> backshell = optionalPart(object, "backshell", path);
    std::optional<IdentifiedValueV1> boot = optionalPart(object, "boot", path);
    return ConnectorV3(std::move(id), std::move(reference), family, variant, std::move(cavities),
                       std::move(backshell), std::move(boot));
}

IdentifiedValueV1 ConnectorV3::connectorPart(const QString& id, double lengthMm) {
    ordered_json values = ordered_json::object();
    // Assigning a double makes nlohmann store a floating-point number, so a length of 12 is held
    // as 12.0, whereas optionalPart keeps an integer 12 as it was read. The length is not
    // range-checked here.
    values["lengthMm"] = lengthMm;
    return IdentifiedValueV1(id, AuthoredFieldsV1(std::move(values)));
}

ordered_json ConnectorV3::toJson() const { return buildProjectJson(*this); }

void ConnectorV3::writeJson(ProjectJsonOutput& out, const ExtraCavityMembers& extraCavityMembers) const {
    out.beginObject();
    out.member("id", id_);
    out.member("reference", reference_);
    out.enumMember("family", family_);
    out.enumMember("variant", variant_);
    out.key("cavities");
    out.beginArray();
    for (std::size_t i = 0; i < cavities_.size(); ++i) {
        // A cavity's callback takes only the output, so the lambda supplies the index: for the
        // third cavity it calls extraCavityMembers(cavityOut, 2). Capturing i by reference works
        // because the cavity runs the callback before its writeJson returns. The test must be made
        // out here, since a lambda wrapped around an empty function would pass the cavity's own
        // test and then throw when called.
        if (extraCavityMembers)
            cavities_[i].writeJson(out, [&](ProjectJsonOutput& cavityOut) { extraCavityMembers(cavityOut, i); });
        else
            cavities_[i].writeJson(out);
    }
    out.endArray();
    out.optionalModelMember("backshell", backshell_);
    out.optionalModelMember("boot", boot_);
    out.endObject();
}

}  // namespace veltrion
