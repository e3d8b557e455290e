#pragma once

#include "project_io/project_json_output.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v1/cable_end_file_models_v1.h"
#include "project_io/v1/wire_file_models_v1.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace veltrion {

enum class CableInternalElementType;
enum class OverallShieldType;
enum class ShieldMode;

// The cable run of the base project document with its cable and the cable's
// construction. Each class mirrors one JSON object: fromJson checks member
// presence, JSON kinds and enum keys in a fixed order and raises at the
// first failure; toJson writes the members in the document's order. Numbers
// here carry no sign or minimum rule, only finiteness. Identities and
// references are left to the graph validation of the whole document.

// A filler or strength member laid inside the cable.
class CableInternalElementV1 {
public:
    CableInternalElementV1(QString id, CableInternalElementType type, ProjectColorV1 color);

    static CableInternalElementV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const QString& id() const { return id_; }
    CableInternalElementType type() const { return type_; }
    const ProjectColorV1& color() const { return color_; }

    nlohmann::ordered_json toJson() const;

    void writeJson(ProjectJsonOutput& out) const;

private:
    QString id_;
    CableInternalElementType type_;
    ProjectColorV1 color_;
};

// Jackets, overall shield and internal elements. The inner jacket's colour
// is kept while the inner jacket is disabled, so enabling it again restores
// the chosen colour.
class CableConstructionV1 {
public:
    CableConstructionV1(ProjectColorV1 outerJacketColor, OverallShieldType overallShieldType,
                        bool innerJacketEnabled, ProjectColorV1 innerJacketColor,
                        std::vector<CableInternalElementV1> internalElements);

    static CableConstructionV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const ProjectColorV1& outerJacketColor() const { return outerJacketColor_; }
    OverallShieldType overallShieldType() const { return overallShieldType_; }
    bool innerJacketEnabled() const { return innerJacketEnabled_; }
    const ProjectColorV1& innerJacketColor() const { return innerJacketColor_; }
    const std::vector<CableInternalElementV1>& internalElements() const { return internalElements_; }

    nlohmann::ordered_json toJson() const;

    void writeJson(ProjectJsonOutput& out) const;

private:
    ProjectColorV1 outerJacketColor_;
    OverallShieldType overallShieldType_;
    bool innerJacketEnabled_;
    ProjectColorV1 innerJacketColor_;
    std::vector<CableInternalElementV1> internalElements_;
};

// The cable of a run. `length` is in millimetres as stored: a format-1 file
// leaves out the jacket removed at ends with an enabled jacket exposure,
// which the mapping to the model adds back.
class CableV1 {
public:
    CableV1(double length, ShieldMode shieldMode, double shieldLeftLength, double shieldRightLength,
            bool wiresAreShielded, QString cableId, bool showCableIdOnDrawing, CableConstructionV1 construction,
            std::vector<WireV1> wires, std::vector<CableJacketMarkingV1> jacketMarkings,
            std::vector<HarnessCoveringV1> harnessCoverings, std::vector<WireGroupV1> wireGroups);

    static CableV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    double length() const { return length_; }
    ShieldMode shieldMode() const { return shieldMode_; }
    double shieldLeftLength() const { return shieldLeftLength_; }
    double shieldRightLength() const { return shieldRightLength_; }
    bool wiresAreShielded() const { return wiresAreShielded_; }
    const QString& cableId() const { return cableId_; }
    bool showCableIdOnDrawing() const { return showCableIdOnDrawing_; }
    const CableConstructionV1& construction() const { return construction_; }
    const std::vector<WireV1>& wires() const { return wires_; }
    const std::vector<CableJacketMarkingV1>& jacketMarkings() const { return jacketMarkings_; }
    const std::vector<HarnessCoveringV1>& harnessCoverings() const { return harnessCoverings_; }
    const std::vector<WireGroupV1>& wireGroups() const { return wireGroups_; }

    nlohmann::ordered_json toJson() const;

    void writeJson(ProjectJsonOutput& out) const;

private:
    double length_;
    ShieldMode shieldMode_;
    double shieldLeftLength_;
    double shieldRightLength_;
    bool wiresAreShielded_;
    QString cableId_;
    bool showCableIdOnDrawing_;
    CableConstructionV1 construction_;
    std::vector<WireV1> wires_;
    std::vector<CableJacketMarkingV1> jacketMarkings_;
    std::vector<HarnessCoveringV1> harnessCoverings_;
    std::vector<WireGroupV1> wireGroups_;
};

// One cable run: its ID, its cable and the ends at side A and side B, read
// and written in this order. The ends are those of the format (CableEndV1
// with an embedded connector; CableEndV3 naming a project connector).
template <typename CableEnd>
class CableRunOf {
public:
    CableRunOf(QString id, CableV1 cable, CableEnd sideA, CableEnd sideB)
        : id_(std::move(id)), cable_(std::move(cable)), sideA_(std::move(sideA)), sideB_(std::move(sideB)) {}

    static CableRunOf fromJson(const nlohmann::ordered_json& json, const QString& path) {
        const nlohmann::ordered_json& object = requireObject(json, path);
        QString id = requireString(object, "id", path);
        CableV1 cable = CableV1::fromJson(memberOrNull(object, "cable"), jsonMemberPath(path, "cable"));
        CableEnd sideA = CableEnd::fromJson(memberOrNull(object, "sideA"), jsonMemberPath(path, "sideA"));
        CableEnd sideB = CableEnd::fromJson(memberOrNull(object, "sideB"), jsonMemberPath(path, "sideB"));
        return CableRunOf(std::move(id), std::move(cable), std::move(sideA), std::move(sideB));
    }

    const QString& id() const { return id_; }
    const CableV1& cable() const { return cable_; }
    const CableEnd& sideA() const { return sideA_; }
    const CableEnd& sideB() const { return sideB_; }

    nlohmann::ordered_json toJson() const { return buildProjectJson(*this); }

    void writeJson(ProjectJsonOutput& out) const {
        out.beginObject();
        out.member("id", id_);
        out.modelMember("cable", cable_);
        out.modelMember("sideA", sideA_);
        out.modelMember("sideB", sideB_);
        out.endObject();
    }

private:
    QString id_;
    CableV1 cable_;
    CableEnd sideA_;
    CableEnd sideB_;
};

using CableRunV1 = CableRunOf<CableEndV1>;

}  // namespace veltrion
