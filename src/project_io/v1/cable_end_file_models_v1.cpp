#include "project_io/v1/cable_end_file_models_v1.h"

#include "project_io/project_json.h"

#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

namespace {

// Reads the array member completely, element by element in array order.
template <typename Entry>
std::vector<Entry> readEntries(const ordered_json& object, std::string_view key, const QString& path) {
    const QString listPath = jsonMemberPath(path, key);
    const ordered_json& list = requireList(memberOrNull(object, key), listPath);
    std::vector<Entry> entries;
    entries.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) entries.push_back(Entry::fromJson(list[i], jsonIndexPath(listPath, i)));
    return entries;
}

}  // namespace

CableEndV1::CableEndV1(std::optional<ConnectorV1> connector, std::vector<AuthoredFieldsV1> wireEnds,
                       std::vector<IdentifiedValueV1> heatShrinks, std::vector<IdentifiedValueV1> identifications,
                       std::vector<IdentifiedValueV1> markers, std::vector<IdentifiedValueV1> shieldTerminations,
                       AuthoredFieldsV1 jacketExposure)
    : connector_(std::move(connector)),
      wireEnds_(std::move(wireEnds)),
      heatShrinks_(std::move(heatShrinks)),
      identifications_(std::move(identifications)),
      markers_(std::move(markers)),
      shieldTerminations_(std::move(shieldTerminations)),
      jacketExposure_(std::move(jacketExposure)) {}

CableEndV1 CableEndV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    std::optional<ConnectorV1> connector;
    if (const ordered_json& raw = memberOrNull(object, "connector"); !raw.is_null())
        connector = ConnectorV1::fromJson(raw, jsonMemberPath(path, "connector"));
    std::vector<AuthoredFieldsV1> wireEnds = readEntries<AuthoredFieldsV1>(object, "wireEnds", path);
    std::vector<IdentifiedValueV1> heatShrinks = readEntries<IdentifiedValueV1>(object, "heatShrinks", path);
    std::vector<IdentifiedValueV1> identifications = readEntries<IdentifiedValueV1>(object, "identifications", path);
    std::vector<IdentifiedValueV1> markers = readEntries<IdentifiedValueV1>(object, "markers", path);
    std::vector<IdentifiedValueV1> shieldTerminations =
        readEntries<IdentifiedValueV1>(object, "shieldTerminations", path);
    AuthoredFieldsV1 jacketExposure =
        AuthoredFieldsV1::fromJson(memberOrNull(object, "jacketExposure"), jsonMemberPath(path, "jacketExposure"));
    return CableEndV1(std::move(connector), std::move(wireEnds), std::move(heatShrinks), std::move(identifications),
                      std::move(markers), std::move(shieldTerminations), std::move(jacketExposure));
}

ordered_json CableEndV1::toJson() const { return buildProjectJson(*this); }

void CableEndV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.optionalModelMember("connector", connector_);
    writeCableEndEntries(out, *this);
    out.endObject();
}

}  // namespace veltrion
