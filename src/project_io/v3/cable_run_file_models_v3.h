#pragma once

#include "project_io/project_json_output.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v1/cable_run_file_models_v1.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace veltrion {

// One end of a format-3 cable run: the base cable end without an embedded
// connector, naming the project connector at this end by ID instead. The
// entries are kept as read, like those of the base cable end; their inner
// members are checked when the project is built.
class CableEndV3 {
public:
    CableEndV3(std::optional<QString> connectorId, std::vector<AuthoredFieldsV1> wireEnds,
               std::vector<IdentifiedValueV1> heatShrinks, std::vector<IdentifiedValueV1> identifications,
               std::vector<IdentifiedValueV1> markers, std::vector<IdentifiedValueV1> shieldTerminations,
               AuthoredFieldsV1 jacketExposure);

    // connectorId (absent or null: none), wireEnds, heatShrinks,
    // identifications, markers, shieldTerminations, jacketExposure. A
    // "connector" member is not read.
    static CableEndV3 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const std::optional<QString>& connectorId() const { return connectorId_; }
    const std::vector<AuthoredFieldsV1>& wireEnds() const { return wireEnds_; }
    const std::vector<IdentifiedValueV1>& heatShrinks() const { return heatShrinks_; }
    const std::vector<IdentifiedValueV1>& identifications() const { return identifications_; }
    const std::vector<IdentifiedValueV1>& markers() const { return markers_; }
    const std::vector<IdentifiedValueV1>& shieldTerminations() const { return shieldTerminations_; }
    const AuthoredFieldsV1& jacketExposure() const { return jacketExposure_; }

    // The members in reading order; connectorId is always written, null
    // when the end has no connector.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

private:
    std::optional<QString> connectorId_;
    std::vector<AuthoredFieldsV1> wireEnds_;
    std::vector<IdentifiedValueV1> heatShrinks_;
    std::vector<IdentifiedValueV1> identifications_;
    std::vector<IdentifiedValueV1> markers_;
    std::vector<IdentifiedValueV1> shieldTerminations_;
    AuthoredFieldsV1 jacketExposure_;
};

// A format-3 cable run: its ID, the base cable and the two format-3 ends.
class CableRunV3 {
public:
    CableRunV3(QString id, CableV1 cable, CableEndV3 sideA, CableEndV3 sideB);

    // id, cable, sideA, sideB.
    static CableRunV3 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const QString& id() const { return id_; }
    const CableV1& cable() const { return cable_; }
    const CableEndV3& sideA() const { return sideA_; }
    const CableEndV3& sideB() const { return sideB_; }

    nlohmann::ordered_json toJson() const;

    void writeJson(ProjectJsonOutput& out) const;

private:
    QString id_;
    CableV1 cable_;
    CableEndV3 sideA_;
    CableEndV3 sideB_;
};

}  // namespace veltrion
