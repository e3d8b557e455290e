#pragma once

#include "project_io/project_json_output.h"
#include "project_io/project_value_codecs.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace veltrion {

// One end of a cable run in the base project document: the connector it may
// embed, the wire-end entries (one per wire, in the cable's wire order), the
// heat shrinks, identifications, markers and shield terminations fitted
// there, and the jacket exposure. The file model only checks that the
// entries are objects and carry an `id` where one is needed; their inner
// members belong to the base mapping, which checks and reads them, so they
// are kept and written back member for member as they were read.
class CableEndV1 {
public:
    CableEndV1(std::optional<ConnectorV1> connector, std::vector<AuthoredFieldsV1> wireEnds,
               std::vector<IdentifiedValueV1> heatShrinks, std::vector<IdentifiedValueV1> identifications,
               std::vector<IdentifiedValueV1> markers, std::vector<IdentifiedValueV1> shieldTerminations,
               AuthoredFieldsV1 jacketExposure);

    static CableEndV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const std::optional<ConnectorV1>& connector() const { return connector_; }
    const std::vector<AuthoredFieldsV1>& wireEnds() const { return wireEnds_; }
    const std::vector<IdentifiedValueV1>& heatShrinks() const { return heatShrinks_; }
    const std::vector<IdentifiedValueV1>& identifications() const { return identifications_; }
    const std::vector<IdentifiedValueV1>& markers() const { return markers_; }
    const std::vector<IdentifiedValueV1>& shieldTerminations() const { return shieldTerminations_; }
    const AuthoredFieldsV1& jacketExposure() const { return jacketExposure_; }

    // connector is always written, null when the end has none.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

private:
    std::optional<ConnectorV1> connector_;
    std::vector<AuthoredFieldsV1> wireEnds_;
    std::vector<IdentifiedValueV1> heatShrinks_;
    std::vector<IdentifiedValueV1> identifications_;
    std::vector<IdentifiedValueV1> markers_;
    std::vector<IdentifiedValueV1> shieldTerminations_;
    AuthoredFieldsV1 jacketExposure_;
};

// The members of a cable end after its connector (format 1) or connector ID
// (format 3 on): wireEnds, heatShrinks, identifications, markers,
// shieldTerminations and jacketExposure.
template <typename CableEnd>
void writeCableEndEntries(ProjectJsonOutput& out, const CableEnd& end) {
    out.listMember("wireEnds", end.wireEnds());
    out.listMember("heatShrinks", end.heatShrinks());
    out.listMember("identifications", end.identifications());
    out.listMember("markers", end.markers());
    out.listMember("shieldTerminations", end.shieldTerminations());
    out.modelMember("jacketExposure", end.jacketExposure());
}

}  // namespace veltrion
