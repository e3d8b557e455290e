#pragma once

#include "models/stable_id_allocator.h"
#include "utils/enum_info.h"

#include <QSet>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

// pair: exactly 2 adjacent wires; quad: exactly 4 adjacent wires; custom:
// one or more wires at any positions.
enum class WireGroupType { pair, quad, custom };

// Shield around a group. The order differs from OverallShieldType.
enum class GroupShieldType { none, foil, braid, foilAndBraid };

enum class WireGroupConstructionMode { none, twisted };

template <>
struct EnumInfo<WireGroupType> {
    static constexpr std::string_view typeName = "WireGroupType";
    static constexpr std::array<std::string_view, 3> names{"pair", "quad", "custom"};
};

template <>
struct EnumInfo<GroupShieldType> {
    static constexpr std::string_view typeName = "GroupShieldType";
    static constexpr std::array<std::string_view, 4> names{"none", "foil", "braid", "foilAndBraid"};
};

template <>
struct EnumInfo<WireGroupConstructionMode> {
    static constexpr std::string_view typeName = "WireGroupConstructionMode";
    static constexpr std::array<std::string_view, 2> names{"none", "twisted"};
};

// How a group is twisted. Mutable, compared by identity; owned by its group.
class WireGroupConstruction {
public:
    WireGroupConstruction(WireGroupConstructionMode mode, double layLengthMm)
        : mode(mode), layLengthMm(layLengthMm) {}
    WireGroupConstruction(const WireGroupConstruction&) = delete;
    WireGroupConstruction& operator=(const WireGroupConstruction&) = delete;

    std::shared_ptr<WireGroupConstruction> copy() const;

    WireGroupConstructionMode mode;
    double layLengthMm;  // length of one complete twist
};

struct WireGroupOptions {
    std::optional<QString> id{};
};

// Wires of one cable bundled as a pair, a quad or a custom group, optionally
// with a group shield and a drain wire. Mutable, compared by identity.
class WireGroup {
public:
    static StableIdAllocator& ids();

    // Takes over wireIds without copying. Raises nothing.
    WireGroup(std::shared_ptr<WireGroupConstruction> construction, std::optional<QString> drainWireId,
              QString name, GroupShieldType shieldType, WireGroupType type, std::vector<QString> wireIds,
              double shieldLengthLeft, double shieldLengthRight, WireGroupOptions options = {});
    WireGroup(const WireGroup&) = delete;
    WireGroup& operator=(const WireGroup&) = delete;

    const QString& id() const { return id_; }

    // A new group with the same ID and values, its own member list and a
    // copy of the construction.
    std::shared_ptr<WireGroup> copy() const;
    // Whether the two hold equal values and equal constructions, the ID
    // included, reals bit for bit: the other could be a copy of this one.
    bool holdsSameValuesAs(const WireGroup& other) const;

    // Drawn twisted: a pair or quad with twisted construction and a finite,
    // positive lay length.
    bool hasTwistedConstruction() const;

    // The trimmed name, or "Pair n", "Quad n", "Group n" when it is blank.
    QString displayName(int ordinal) const;

    QString name;
    WireGroupType type;
    std::vector<QString> wireIds;  // members; in cable order after synchronisation
    GroupShieldType shieldType;
    double shieldLengthLeft;   // group shield length at side A, mm
    double shieldLengthRight;  // group shield length at side B, mm
    std::optional<QString> drainWireId;
    std::shared_ptr<WireGroupConstruction> construction;

private:
    QString id_;
};

// The 1-based number of the group at index among the groups of its type, in
// list order.
int wireGroupTypeOrdinal(const std::vector<std::shared_ptr<WireGroup>>& groups, std::size_t index);

// The entries of wireIds (the cable's wires in cable order) that occur in
// memberIds and not in unavailableWireIds, in cable order.
std::vector<QString> normalizeWireGroupMemberIds(const std::vector<QString>& wireIds,
                                                 const std::vector<QString>& memberIds,
                                                 const QSet<QString>& unavailableWireIds = {});

// Whether memberIds still form a group of this type among the cable's wires.
bool isValidWireGroupMembership(const std::vector<QString>& wireIds,
                                const std::vector<QString>& memberIds, WireGroupType type);

}  // namespace veltrion
