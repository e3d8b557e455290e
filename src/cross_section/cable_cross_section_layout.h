#pragma once

#include "cross_section/cable_cross_section_projection.h"
#include "utils/enum_info.h"

#include <QString>

#include <optional>
#include <vector>

namespace veltrion {

// Geometry of a schematic cross-section, normalised so that the outer
// jacket is the unit circle around the origin. The y axis points down, as
// on the page. Plain values without an equality of their own: a layout is
// shared as std::shared_ptr<const CableCrossSectionLayout> and compared by
// identity.

struct CableCrossSectionPoint {
    double x = 0;
    double y = 0;
};

// A one-dimensional extent; the layout takes it only from circles centred
// at the origin, where it is the same along both axes.
struct CableCrossSectionBounds {
    double minimum = 0;
    double maximum = 0;
};

struct CableCrossSectionCircle {
    CableCrossSectionPoint center;
    double radius = 0;

    // From center x − radius to center x + radius.
    CableCrossSectionBounds bounds() const { return {center.x - radius, center.x + radius}; }
};

struct CableCrossSectionCoreLayout {
    CableCrossSectionCore core;
    QString wireId;
    QString label;
    CableCrossSectionCircle circle;
    std::optional<CableCrossSectionCircle> shieldCircle;  // exactly when the core has a shield
    CableCrossSectionColor color;
};

struct CableCrossSectionGroupLayout {
    CableCrossSectionGroup group;
    QString id;
    QString label;
    std::vector<QString> memberWireIds;
    CableCrossSectionCircle circle;                       // the envelope
    std::optional<CableCrossSectionCircle> shieldCircle;  // exactly when the group has a shield
    std::optional<CableCrossSectionShield> shield;
    std::optional<QString> drainWireId;
    std::optional<QString> drainLabel;
    CableCrossSectionDrainLocation drainLocation = CableCrossSectionDrainLocation::unspecified;
};

// schematic: drawn in the section; legendOnly: listed in the legend only.
enum class CableCrossSectionInternalElementPlacement { schematic, legendOnly };

template <>
struct EnumInfo<CableCrossSectionInternalElementPlacement> {
    static constexpr std::string_view typeName = "CableCrossSectionInternalElementPlacement";
    static constexpr std::array<std::string_view, 2> names{"schematic", "legendOnly"};
};

struct CableCrossSectionInternalElementLayout {
    QString id;
    QString label;
    CableCrossSectionColor color;
    CableCrossSectionInternalElementPlacement placement = CableCrossSectionInternalElementPlacement::legendOnly;
    std::optional<CableCrossSectionCircle> circle;  // exactly when placed schematically
};

enum class CableCrossSectionLayoutIssueCode {
    duplicateWireId,
    duplicateGroupId,
    duplicateGroupMember,
    unknownGroupMember,
    wireInMultipleGroups,
    invalidDrainReference,
};

template <>
struct EnumInfo<CableCrossSectionLayoutIssueCode> {
    static constexpr std::string_view typeName = "CableCrossSectionLayoutIssueCode";
    static constexpr std::array<std::string_view, 6> names{
        "duplicateWireId",      "duplicateGroupId",     "duplicateGroupMember",
        "unknownGroupMember",   "wireInMultipleGroups", "invalidDrainReference"};
};

// Inconsistent data found while laying out; the message is English.
struct CableCrossSectionLayoutIssue {
    CableCrossSectionLayoutIssueCode code = CableCrossSectionLayoutIssueCode::duplicateWireId;
    QString message;
    std::optional<QString> wireId;
    std::optional<QString> groupId;
};

// The radii nest from the inside out as bundle, inner jacket, overall
// shield, outer jacket (= 1), each present layer strictly outside the one
// before it.
struct CableCrossSectionLayout {
    QString cableRunId;
    QString label;
    QString notice = cableCrossSectionNotice();
    CableCrossSectionCircle outerJacketCircle{{0, 0}, 1.0};
    CableCrossSectionJacket outerJacket;
    std::optional<CableCrossSectionCircle> overallShieldCircle;
    std::optional<CableCrossSectionShield> overallShield;
    std::optional<CableCrossSectionCircle> innerJacketCircle;
    std::optional<CableCrossSectionJacket> innerJacket;
    CableCrossSectionBounds bounds;  // −b to b, b the normalised bundle radius
    std::vector<CableCrossSectionCoreLayout> coreLayouts;
    std::vector<CableCrossSectionGroupLayout> groupLayouts;
    std::vector<CableCrossSectionInternalElementLayout> internalElementLayouts;
    std::vector<CableCrossSectionLayoutIssue> issues;
};

}  // namespace veltrion
