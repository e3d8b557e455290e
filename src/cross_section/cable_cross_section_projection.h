#pragma once

#include "models/cable.h"
#include "models/wire_color.h"
#include "utils/enum_info.h"

#include <QString>

#include <optional>
#include <vector>

namespace veltrion {

// The section is always drawn schematically, never to scale.
enum class CableCrossSectionScaleMode { schematic };
enum class CableCrossSectionShieldMaterial { foil, braid, foilAndBraid };
// Where a drain wire lies in the section; the model does not record it.
enum class CableCrossSectionDrainLocation { unspecified };

template <>
struct EnumInfo<CableCrossSectionScaleMode> {
    static constexpr std::string_view typeName = "CableCrossSectionScaleMode";
    static constexpr std::array<std::string_view, 1> names{"schematic"};
};
template <>
struct EnumInfo<CableCrossSectionShieldMaterial> {
    static constexpr std::string_view typeName = "CableCrossSectionShieldMaterial";
    static constexpr std::array<std::string_view, 3> names{"foil", "braid", "foilAndBraid"};
};
template <>
struct EnumInfo<CableCrossSectionDrainLocation> {
    static constexpr std::string_view typeName = "CableCrossSectionDrainLocation";
    static constexpr std::array<std::string_view, 1> names{"unspecified"};
};

// "Schematic – not to scale" (with an en dash).
QString cableCrossSectionNotice();

// The values below describe a section without geometry. They are plain
// values without an equality of their own: a projection is built once and
// shared as std::shared_ptr<const CableCrossSectionProjection>, compared by
// identity.

// A colour by name with its ARGB values in the colour's order (one for a
// plain colour, two for a two-colour wire, possibly none).
struct CableCrossSectionColor {
    QString name;
    std::vector<ArgbColor> argbValues;
};

struct CableCrossSectionShield {
    CableCrossSectionShieldMaterial material = CableCrossSectionShieldMaterial::braid;
};

struct CableCrossSectionJacket {
    CableCrossSectionColor color;
};

struct CableCrossSectionCore {
    QString wireId;
    // "Core " followed by the wire's effective label; translated when drawn.
    QString label;
    CableCrossSectionColor color;
    std::optional<CableCrossSectionShield> shield;
};

struct CableCrossSectionGroup {
    QString id;
    QString label;  // presented group name
    std::vector<QString> memberWireIds;
    std::optional<CableCrossSectionShield> shield;
    std::optional<QString> drainWireId;
    // The core label of the drain wire; none when no wire has its ID.
    std::optional<QString> drainLabel;
    CableCrossSectionDrainLocation drainLocation = CableCrossSectionDrainLocation::unspecified;
};

struct CableCrossSectionInternalElement {
    QString id;
    // "Filler n" or "Strength member n", n counting all internal elements.
    QString label;
    CableInternalElementType type = CableInternalElementType::filler;
    CableCrossSectionColor color;
};

// The construction of one cable run as seen in a cut through the cable.
struct CableCrossSectionProjection {
    QString cableRunId;
    QString label;
    CableCrossSectionScaleMode scaleMode = CableCrossSectionScaleMode::schematic;
    QString notice = cableCrossSectionNotice();
    CableCrossSectionJacket outerJacket;
    std::optional<CableCrossSectionShield> overallShield;
    std::optional<CableCrossSectionJacket> innerJacket;
    std::vector<CableCrossSectionCore> cores;    // in the cable's wire order
    std::vector<CableCrossSectionGroup> groups;  // in the cable's group order
    std::vector<CableCrossSectionInternalElement> internalElements;
};

// The colour of the model as a section colour.
CableCrossSectionColor crossSectionColor(const WireColor& color);

}  // namespace veltrion
