#pragma once

#include "project_io/project_json_output.h"
#include "project_io/project_value_codecs.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace veltrion {

// What every format keeps at one end of a cable run after the connector (an
// embedded one in format 1, a connector ID from format 3 on): the wire-end
// entries (one per wire, in the cable's wire order), the heat shrinks,
// identifications, markers and shield terminations fitted there, and the
// jacket exposure. The file model only checks that the entries are objects
// and carry an `id` where one is needed; their inner members belong to the
// base mapping, which checks and reads them, so they are kept and written
// back member for member as they were read.
class CableEndEntriesV1 {
public:
    CableEndEntriesV1(std::vector<AuthoredFieldsV1> wireEnds, std::vector<IdentifiedValueV1> heatShrinks,
                      std::vector<IdentifiedValueV1> identifications, std::vector<IdentifiedValueV1> markers,
                      std::vector<IdentifiedValueV1> shieldTerminations, AuthoredFieldsV1 jacketExposure);

    // wireEnds, heatShrinks, identifications, markers, shieldTerminations,
    // jacketExposure of the cable end object at path, already checked to be
    // an object.
    static CableEndEntriesV1 fromJson(const nlohmann::ordered_json& object, const QString& path);

    const std::vector<AuthoredFieldsV1>& wireEnds() const { return wireEnds_; }
    const std::vector<IdentifiedValueV1>& heatShrinks() const { return heatShrinks_; }
    const std::vector<IdentifiedValueV1>& identifications() const { return identifications_; }
    const std::vector<IdentifiedValueV1>& markers() const { return markers_; }
    const std::vector<IdentifiedValueV1>& shieldTerminations() const { return shieldTerminations_; }
    const AuthoredFieldsV1& jacketExposure() const { return jacketExposure_; }
    const CableEndEntriesV1& entries() const { return *this; }

    // The six members in reading order, into the open cable end object.
    void writeMembers(ProjectJsonOutput& out) const;

private:
    std::vector<AuthoredFieldsV1> wireEnds_;
    std::vector<IdentifiedValueV1> heatShrinks_;
    std::vector<IdentifiedValueV1> identifications_;
    std::vector<IdentifiedValueV1> markers_;
    std::vector<IdentifiedValueV1> shieldTerminations_;
    AuthoredFieldsV1 jacketExposure_;
};

// One end of a cable run in the base project document: the connector it may
// embed, then the entries.
class CableEndV1 : public CableEndEntriesV1 {
public:
    CableEndV1(std::optional<ConnectorV1> connector, CableEndEntriesV1 entries);

    static CableEndV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const std::optional<ConnectorV1>& connector() const { return connector_; }

    // connector is always written, null when the end has none.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

private:
    std::optional<ConnectorV1> connector_;
};

}  // namespace veltrion
