#pragma once

#include "models/cable_jacket_marking.h"
#include "models/harness_covering.h"
#include "models/stable_id_allocator.h"
#include "models/wire.h"
#include "models/wire_color.h"
#include "models/wire_group.h"
#include "utils/enum_info.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

// How the overall shield ends at side A and side B: not shown, to both
// jacket ends, pulled back at side A, at side B, at both sides.
enum class ShieldMode { none, normal, left, right, both };

// Material of the overall shield; none means the cable has no overall shield.
enum class OverallShieldType { none, braid, foil, foilAndBraid };

enum class CableInternalElementType { filler, strengthMember };

template <>
struct EnumInfo<ShieldMode> {
    static constexpr std::string_view typeName = "ShieldMode";
    static constexpr std::array<std::string_view, 5> names{"none", "normal", "left", "right", "both"};
};

template <>
struct EnumInfo<OverallShieldType> {
    static constexpr std::string_view typeName = "OverallShieldType";
    static constexpr std::array<std::string_view, 4> names{"none", "braid", "foil", "foilAndBraid"};
};

template <>
struct EnumInfo<CableInternalElementType> {
    static constexpr std::string_view typeName = "CableInternalElementType";
    static constexpr std::array<std::string_view, 2> names{"filler", "strengthMember"};
};

// The outer jacket layer. Mutable, compared by identity.
class OuterJacket {
public:
    explicit OuterJacket(WireColor color) : color(std::move(color)) {}
    OuterJacket(const OuterJacket&) = delete;
    OuterJacket& operator=(const OuterJacket&) = delete;

    WireColor color;
};

// The overall shield layer. Mutable, compared by identity.
class OverallShield {
public:
    explicit OverallShield(OverallShieldType type) : type(type) {}
    OverallShield(const OverallShield&) = delete;
    OverallShield& operator=(const OverallShield&) = delete;

    OverallShieldType type;
};

struct InnerJacketOptions {
    bool enabled = false;
    WireColor color = basicWireColor(u"Grey");
};

// The optional inner jacket. Mutable, compared by identity.
class InnerJacket {
public:
    explicit InnerJacket(InnerJacketOptions options = {})
        : enabled(options.enabled), color(std::move(options.color)) {}
    InnerJacket(const InnerJacket&) = delete;
    InnerJacket& operator=(const InnerJacket&) = delete;

    std::shared_ptr<InnerJacket> copyWith() const;

    bool enabled;
    WireColor color;
};

struct CableInternalElementOptions {
    std::optional<QString> id{};
    CableInternalElementType type = CableInternalElementType::filler;
    WireColor color = basicWireColor(u"Grey");
};

struct CableInternalElementCopyOptions {
    std::optional<CableInternalElementType> type{};
    std::optional<WireColor> color{};
};

// A filler or strength member inside the cable. Mutable, compared by identity.
class CableInternalElement {
public:
    static StableIdAllocator& ids();

    explicit CableInternalElement(CableInternalElementOptions options = {});
    CableInternalElement(const CableInternalElement&) = delete;
    CableInternalElement& operator=(const CableInternalElement&) = delete;

    const QString& id() const { return id_; }

    // Same ID; absent values take the current ones.
    std::shared_ptr<CableInternalElement> copyWith(const CableInternalElementCopyOptions& options = {}) const;

    CableInternalElementType type;
    WireColor color;

private:
    QString id_;
};

// The layers of a cable. Mutable, compared by identity; the reader and the
// editors change the inner jacket and the internal elements in place.
class CableConstruction {
public:
    // The two given layers, a default inner jacket and no internal elements.
    CableConstruction(std::shared_ptr<OuterJacket> outerJacket, std::shared_ptr<OverallShield> overallShield);
    CableConstruction(const CableConstruction&) = delete;
    CableConstruction& operator=(const CableConstruction&) = delete;

    std::shared_ptr<OuterJacket> outerJacket;
    std::shared_ptr<OverallShield> overallShield;
    std::shared_ptr<InnerJacket> innerJacket;
    std::vector<std::shared_ptr<CableInternalElement>> internalElements;
};

struct CableOptions {
    QString cableId{};
    std::vector<HarnessCovering> harnessCoverings{};
    std::vector<std::shared_ptr<CableJacketMarking>> jacketMarkings{};
    OverallShieldType overallShieldType = OverallShieldType::braid;
    bool showCableIdOnDrawing = true;
    std::vector<std::shared_ptr<WireGroup>> wireGroups{};
    bool wiresAreShielded = false;
};

// The multicore cable of one cable run. Mutable, compared by identity; the
// main page edits its fields in place. Lengths are in millimetres.
class Cable {
public:
    // Takes over the wires and the groups (the vectors are moved in) and
    // builds the construction from the jacket colour and the overall shield
    // type. Checks nothing: the project reader validates before it builds.
    Cable(WireColor jacketColor, ShieldMode shieldMode, std::vector<std::shared_ptr<Wire>> wires,
          double length, double shieldLeftLength, double shieldRightLength, CableOptions options = {});
    Cable(const Cable&) = delete;
    Cable& operator=(const Cable&) = delete;

    const std::shared_ptr<CableConstruction>& construction() const { return construction_; }

    // Assign the outer jacket's colour and the overall shield's type; read
    // both through construction().
    void setJacketColor(WireColor color);
    void setOverallShieldType(OverallShieldType type);

    // Brings the groups back into agreement with the wires: members in cable
    // order, earlier groups claim wires first, a group that no longer has
    // the members its type needs is removed whole, and every drain wire is
    // an ungrouped wire of the cable serving one shielded group. Answers
    // whether a group, its members or its drain wire changed.
    bool synchronizeWireGroups();

    double length;
    ShieldMode shieldMode;
    double shieldLeftLength;   // pull-back length of the overall shield at side A
    double shieldRightLength;  // pull-back length of the overall shield at side B
    std::vector<std::shared_ptr<Wire>> wires;  // cable order is the wire numbering
    bool wiresAreShielded;
    QString cableId;
    bool showCableIdOnDrawing;
    std::vector<std::shared_ptr<CableJacketMarking>> jacketMarkings;
    std::vector<HarnessCovering> harnessCoverings;
    std::vector<std::shared_ptr<WireGroup>> wireGroups;  // earlier groups claim wires first

private:
    std::shared_ptr<CableConstruction> construction_;
};

}  // namespace veltrion
