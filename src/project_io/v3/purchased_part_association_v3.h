#pragma once

#include "models/material_requirement_source.h"
#include "project_io/project_json_output.h"
#include "project_io/v1/purchased_part_association_v1.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace veltrion {

struct MaterialSourceV3Options {
    std::optional<QString> cableRunId = std::nullopt;
    // The project connector that owns a connector, contact, backshell or
    // boot; older files qualified those by cable run and side instead.
    std::optional<QString> projectConnectorId = std::nullopt;
    // Kept as the text read; only converting the source to the model
    // requires "a" or "b".
    std::optional<QString> side = std::nullopt;
};

// The object that needs the material, as format 3 stores it.
class MaterialSourceV3 {
public:
    MaterialSourceV3(MaterialRequirementSourceKind kind, QString objectId, MaterialSourceV3Options options = {});

    // kind (a text naming a value), objectId, then cableRunId,
    // projectConnectorId and side (string or null; side is not checked).
    static MaterialSourceV3 fromJson(const nlohmann::ordered_json& json, const QString& path);

    MaterialRequirementSourceKind kind() const { return kind_; }
    const QString& objectId() const { return objectId_; }
    const std::optional<QString>& cableRunId() const { return cableRunId_; }
    const std::optional<QString>& projectConnectorId() const { return projectConnectorId_; }
    const std::optional<QString>& side() const { return side_; }

    // {kind, objectId, cableRunId, projectConnectorId, side}, the kind by
    // name; absent values are written as null.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const MaterialSourceV3&, const MaterialSourceV3&) = default;

private:
    MaterialRequirementSourceKind kind_;
    QString objectId_;
    std::optional<QString> cableRunId_;
    std::optional<QString> projectConnectorId_;
    std::optional<QString> side_;
};

// A purchased-part association of format 3: the format-3 source with the
// base fingerprint and assignment.
using PurchasedPartAssociationV3 = PurchasedPartAssociationOf<MaterialSourceV3>;

}  // namespace veltrion
