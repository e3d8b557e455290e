#pragma once

#include "project_io/project_json_output.h"
#include "project_io/project_value_codecs.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace veltrion {

enum class CableJacketMarkingOrientation;
enum class CableJacketMarkingPlacementMode;
enum class CableJacketMarkingPosition;
enum class GroupShieldType;
enum class HarnessCoveringType;
enum class WireGroupConstructionMode;
enum class WireGroupType;
enum class WireShieldMode;

// The elements that a cable object of the base project document lists in
// its arrays. Each mirrors one JSON object: fromJson checks member presence,
// JSON kinds, ranges and enum keys in a fixed order and raises at the first
// failure; toJson writes the members in the document's order. Lengths are in
// millimetres, cross-sections in square millimetres. Whether IDs exist and
// are unique is left to the graph validation of the whole document.

// A conductor of the cable.
class WireV1 {
public:
    WireV1(QString id, ProjectColorV1 color, double left, double right, double coreLeft, double coreRight,
           double crossSectionMm2, bool useAwg, std::int64_t awg, WireShieldMode shieldMode,
           double shieldLeftLength, double shieldRightLength, QString customLabel);

    static WireV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const QString& id() const { return id_; }
    const ProjectColorV1& color() const { return color_; }
    double left() const { return left_; }
    double right() const { return right_; }
    double coreLeft() const { return coreLeft_; }
    double coreRight() const { return coreRight_; }
    double crossSectionMm2() const { return crossSectionMm2_; }
    bool useAwg() const { return useAwg_; }
    std::int64_t awg() const { return awg_; }
    WireShieldMode shieldMode() const { return shieldMode_; }
    double shieldLeftLength() const { return shieldLeftLength_; }
    double shieldRightLength() const { return shieldRightLength_; }
    const QString& customLabel() const { return customLabel_; }

    nlohmann::ordered_json toJson() const;

    void writeJson(ProjectJsonOutput& out) const;

private:
    QString id_;
    ProjectColorV1 color_;
    double left_;
    double right_;
    double coreLeft_;
    double coreRight_;
    double crossSectionMm2_;
    bool useAwg_;
    std::int64_t awg_;
    WireShieldMode shieldMode_;
    double shieldLeftLength_;
    double shieldRightLength_;
    QString customLabel_;
};

// A pair, quad or custom group of wires with its shield and its twisting,
// which the document keeps as the nested object construction {mode,
// layLengthMm}.
class WireGroupV1 {
public:
    WireGroupV1(QString id, QString name, WireGroupType type, std::vector<QString> wireIds,
                GroupShieldType shieldType, double shieldLengthLeft, double shieldLengthRight,
                std::optional<QString> drainWireId, WireGroupConstructionMode constructionMode,
                double layLengthMm);

    static WireGroupV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const QString& id() const { return id_; }
    const QString& name() const { return name_; }
    WireGroupType type() const { return type_; }
    const std::vector<QString>& wireIds() const { return wireIds_; }
    GroupShieldType shieldType() const { return shieldType_; }
    double shieldLengthLeft() const { return shieldLengthLeft_; }
    double shieldLengthRight() const { return shieldLengthRight_; }
    const std::optional<QString>& drainWireId() const { return drainWireId_; }
    WireGroupConstructionMode constructionMode() const { return constructionMode_; }
    double layLengthMm() const { return layLengthMm_; }

    // drainWireId is always written, null when there is none.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

private:
    QString id_;
    QString name_;
    WireGroupType type_;
    std::vector<QString> wireIds_;
    GroupShieldType shieldType_;
    double shieldLengthLeft_;
    double shieldLengthRight_;
    std::optional<QString> drainWireId_;
    WireGroupConstructionMode constructionMode_;
    double layLengthMm_;
};

// A text printed on the jacket. All three positions are kept whatever the
// placement mode, so switching modes in the editor loses nothing.
class CableJacketMarkingV1 {
public:
    CableJacketMarkingV1(QString id, QString text, CableJacketMarkingPosition position,
                         CableJacketMarkingPlacementMode placementMode, double positionMm,
                         double repeatStartMm, double repeatDistanceMm,
                         CableJacketMarkingOrientation orientation);

    static CableJacketMarkingV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const QString& id() const { return id_; }
    const QString& text() const { return text_; }
    CableJacketMarkingPosition position() const { return position_; }
    CableJacketMarkingPlacementMode placementMode() const { return placementMode_; }
    double positionMm() const { return positionMm_; }
    double repeatStartMm() const { return repeatStartMm_; }
    double repeatDistanceMm() const { return repeatDistanceMm_; }
    CableJacketMarkingOrientation orientation() const { return orientation_; }

    nlohmann::ordered_json toJson() const;

    void writeJson(ProjectJsonOutput& out) const;

private:
    QString id_;
    QString text_;
    CableJacketMarkingPosition position_;
    CableJacketMarkingPlacementMode placementMode_;
    double positionMm_;
    double repeatStartMm_;
    double repeatDistanceMm_;
    CableJacketMarkingOrientation orientation_;
};

// A sleeve, conduit or wrap over a stretch of the cable.
class HarnessCoveringV1 {
public:
    HarnessCoveringV1(QString id, HarnessCoveringType type, double startOffsetMm, double lengthMm);

    static HarnessCoveringV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const QString& id() const { return id_; }
    HarnessCoveringType type() const { return type_; }
    double startOffsetMm() const { return startOffsetMm_; }
    double lengthMm() const { return lengthMm_; }

    nlohmann::ordered_json toJson() const;

    void writeJson(ProjectJsonOutput& out) const;

private:
    QString id_;
    HarnessCoveringType type_;
    double startOffsetMm_;
    double lengthMm_;
};

}  // namespace veltrion
