#pragma once

#include "project_io/project_json_output.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v1/cable_run_file_models_v1.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace veltrion {

// One end of a format-3 cable run: the base cable end without an embedded
// connector, naming the project connector at this end by ID instead. The
// entries are kept as read, like those of the base cable end; their inner
// members are checked when the project is built.
class CableEndV3 : public CableEndEntriesV1 {
public:
    CableEndV3(std::optional<QString> connectorId, CableEndEntriesV1 entries);

    // connectorId (absent or null: none), then the entries. A "connector"
    // member is not read.
    static CableEndV3 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const std::optional<QString>& connectorId() const { return connectorId_; }

    // The members in reading order; connectorId is always written, null
    // when the end has no connector.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

private:
    std::optional<QString> connectorId_;
};

// A format-3 cable run: its ID, the base cable and the two format-3 ends.
using CableRunV3 = CableRunOf<CableEndV3>;

}  // namespace veltrion
