/*
 * Converts one cable end between JSON and its in-memory model. The base part holds the lists of
 * entries and the jacket exposure; the full cable end derives from it and adds an optional
 * connector. Both parts share one flat JSON object: reading hands the same object and path to
 * each, and writing emits the connector and then the entries between a single begin and end.
 */
#include "project_io/v1/cable_end_file_models_v1.h"

#include "project_io/project_json.h"

#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

// ---- CableEndEntriesV1 ----

CableEndEntriesV1::CableEndEntriesV1(std::vector<AuthoredFieldsV1> wireEnds,
                                     std::vector<IdentifiedValueV1> heatShrinks,
                                     std::vector<IdentifiedValueV1> identifications,
                                     std::vector<IdentifiedValueV1> markers,
                                     std::vector<IdentifiedValueV1> shieldTerminations,
                                     AuthoredFieldsV1 jacketExposure)
    : wireEnds_(std::move(wireEnds)),
      heatShrinks_(std::move(heatShrinks)),
      identifications_(std::move(identifications)),
      markers_(std::move(markers)),
      shieldTerminations_(std::move(shieldTerminations)),
      jacketExposure_(std::move(jacketExposure)) {}

CableEndEntriesV1 CableEndEntriesV1::fromJson(const ordered_json& object, const QString& path) {
    // Reading into locals fixes the order in which members are parsed; as constructor arguments,
    // C++ would leave that order unspecified.
    std::vector<AuthoredFieldsV1> wireEnds = readListMember<AuthoredFieldsV1>(object, "wireEnds", path);
    std::vector<IdentifiedValueV1> heatShrinks = readListMember<IdentifiedValueV1>(object, "heatShrinks", path);
    std::vector<IdentifiedValueV1> identifications =
        readListMember<IdentifiedValueV1>(object, "identifications", path);
    std::vector<IdentifiedValueV1> markers = readListMember<IdentifiedValueV1>(object, "markers", path);
    std::vector<IdentifiedValueV1> shieldTerminations =
        readListMember<IdentifiedValueV1>(object, "shieldTerminations", path);
    AuthoredFieldsV1 jacketExposure =
        AuthoredFieldsV1::fromJson(memberOrNull(object, "jacketExposure"), jsonMemberPath(path, "jacketExposure"));
    // The four middle lists have the same type, so swapping two of them here would still compile
    // and silently exchange their contents.
    return CableEndEntriesV1(std::move(wireEnds), std::move(heatShrinks), std::move(identifications),
                             std::move(markers), std::move(shieldTerminations), std::move(jacketExposure));
}

// Opens no object of its own: the caller must have begun one, which lets a derived type place its
// members beside these.
void CableEndEntriesV1::writeMembers(ProjectJsonOutput& out) const {
    out.listMember("wireEnds", wireEnds_);
    out.listMember("heatShrinks", heatShrinks_);
    out.listMember("identifications", identifications_);
    out.listMember("markers", markers_);
    out.listMember("shieldTerminations", shieldTerminations_);
    out.modelMember("jacketExposure", jacketExposure_);
}

// ---- CableEndV1 ----

CableEndV1::CableEndV1(std::optional<ConnectorV1> connector, CableEndEntriesV1 entries)
    : CableEndEntriesV1(std::move(entries)), connector_(std::move(connector)) {}

CableEndV1 CableEndV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    std::optional<ConnectorV1> connector;
    // An explicit null leaves the optional empty, so ConnectorV1::fromJson is never given a null
    // value.
    if (const ordered_json& raw = memberOrNull(object, "connector"); !raw.is_null())
        connector = ConnectorV1::fromJson(raw, jsonMemberPath(path, "connector"));
    return CableEndV1(std::move(connector), CableEndEntriesV1::fromJson(object, path));
}

ordered_json CableEndV1::toJson() const { return buildProjectJson(*this); }

void CableEndV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.optionalModelMember("connector", connector_);
    // Must stay inside the begin/end pair, since the entries are siblings of "connector", not a
    // nested object.
    writeMembers(out);
    out.endObject();
}

}  // namespace veltrion
