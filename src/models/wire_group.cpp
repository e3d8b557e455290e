/*
 * Builds, copies, compares and names wire groups, and decides which wire IDs may form one. A group
 * knows its wires only by ID, so the membership functions take the cable's IDs in cable order as
 * their reference. Validation rests on normalisation: it first reduces the members to known wires
 * in cable order, then checks their number and, for pairs and quads, that they are adjacent. The
 * constructor checks none of this.
 */
#include "models/wire_group.h"

#include "utils/same_bits.h"
#include "utils/text.h"

#include <algorithm>
#include <cmath>

namespace veltrion {

std::shared_ptr<WireGroupConstruction> WireGroupConstruction::copy() const {
    return std::make_shared<WireGroupConstruction>(mode, layLengthMm);
}

StableIdAllocator& WireGroup::ids() {
    static StableIdAllocator allocator(QStringLiteral("wire_group"));
    return allocator;
}

// A null construction is stored as given, but copy() dereferences it, and so does
// hasTwistedConstruction() for a pair or quad.
WireGroup::WireGroup(std::shared_ptr<WireGroupConstruction> construction,
                     std::optional<QString> drainWireId, QString name, GroupShieldType shieldType,
                     WireGroupType type, std::vector<QString> wireIds, double shieldLengthLeft,
                     double shieldLengthRight, WireGroupOptions options)
    : name(std::move(name)),
      type(type),
      wireIds(std::move(wireIds)),
      shieldType(shieldType),
      shieldLengthLeft(shieldLengthLeft),
      shieldLengthRight(shieldLengthRight),
      drainWireId(std::move(drainWireId)),
      construction(std::move(construction)),
      id_(ids().resolve(options.id)) {}

// The construction is copied too, so that changing the lay length of one group does not reach the
// other.
std::shared_ptr<WireGroup> WireGroup::copy() const {
    return std::make_shared<WireGroup>(construction->copy(), drainWireId, name, shieldType, type, wireIds,
                                       shieldLengthLeft, shieldLengthRight, WireGroupOptions{.id = id_});
}

bool WireGroup::holdsSameValuesAs(const WireGroup& other) const {
    // Equal when both point to the same object or both are null, or when both are set with the
    // same mode and lay length. One null and one set are different.
    const bool sameConstruction =
        construction == other.construction ||
        (construction && other.construction && construction->mode == other.construction->mode &&
         sameBits(construction->layLengthMm, other.construction->layLengthMm));
    return id_ == other.id_ && type == other.type && shieldType == other.shieldType &&
           sameBits(shieldLengthLeft, other.shieldLengthLeft) && sameBits(shieldLengthRight, other.shieldLengthRight) &&
           name == other.name && wireIds == other.wireIds && drainWireId == other.drainWireId && sameConstruction;
}

// A custom group returns before its construction is read. The finite test is needed besides the
// sign test, because infinity is also greater than 0.
bool WireGroup::hasTwistedConstruction() const {
    if (type != WireGroupType::pair && type != WireGroupType::quad) return false;
    return construction->mode == WireGroupConstructionMode::twisted &&
           std::isfinite(construction->layLengthMm) && construction->layLengthMm > 0;
}

// The ordinal matters only for a blank name: a quad with a blank name and ordinal 2 becomes "Quad
// 2". wireGroupTypeOrdinal supplies such per-type numbers.
QString WireGroup::displayName(int ordinal) const {
    const QString trimmedName = trimmed(name);
    if (!trimmedName.isEmpty()) return trimmedName;
    switch (type) {
    case WireGroupType::pair:
        return QStringLiteral("Pair ") + QString::number(ordinal);
    case WireGroupType::quad:
        return QStringLiteral("Quad ") + QString::number(ordinal);
    case WireGroupType::custom:
        break;
    }
    return QStringLiteral("Group ") + QString::number(ordinal);
}

// at() raises std::out_of_range for a bad index, which keeps the unchecked accesses of the loop in
// range. For pair, custom, pair, index 1 gives 1 and index 2 gives 2.
int wireGroupTypeOrdinal(const std::vector<std::shared_ptr<WireGroup>>& groups, std::size_t index) {
    const WireGroupType type = groups.at(index)->type;
    int ordinal = 0;
    for (std::size_t i = 0; i <= index; ++i)
        if (groups[i]->type == type) ++ordinal;
    return ordinal;
}

// Walking the cable's wires instead of the members gives the order and drops unknown and repeated
// members. With wires a, b, c, d, members c, a, c, x and a unavailable, the result is just c.
std::vector<QString> normalizeWireGroupMemberIds(const std::vector<QString>& wireIds,
                                                 const std::vector<QString>& memberIds,
                                                 const QSet<QString>& unavailableWireIds) {
    const QSet<QString> members(memberIds.begin(), memberIds.end());
    std::vector<QString> result;
    for (const QString& wireId : wireIds)
        if (members.contains(wireId) && !unavailableWireIds.contains(wireId)) result.push_back(wireId);
    return result;
}

bool isValidWireGroupMembership(const std::vector<QString>& wireIds,
                                const std::vector<QString>& memberIds, WireGroupType type) {
    const std::vector<QString> normalized = normalizeWireGroupMemberIds(wireIds, memberIds);
    // Counting distinct members lets repeats pass: for wires a, b, c the members b, a, b give 2 on
    // both sides. Members a, x give 1 against 2 and fail.
    const QSet<QString> distinctMembers(memberIds.begin(), memberIds.end());
    // A member that is not a wire of the cable makes the group invalid.
    if (normalized.size() != static_cast<std::size_t>(distinctMembers.size())) return false;

    switch (type) {
    // Returns here, so a custom group skips the adjacency check below.
    case WireGroupType::custom:
        return !normalized.empty();
    case WireGroupType::pair:
        if (normalized.size() != 2) return false;
        break;
    case WireGroupType::quad:
        if (normalized.size() != 4) return false;
        break;
    }

    // The members must be adjacent in cable order.
    std::optional<std::ptrdiff_t> previous;
    // Each member is found, since normalisation took it from wireIds. In a, b, c, d the pair b, c
    // has positions 1 and 2 and passes; a, c has 0 and 2 and fails.
    for (const QString& member : normalized) {
        const std::ptrdiff_t position =
            std::find(wireIds.begin(), wireIds.end(), member) - wireIds.begin();
        if (previous && position != *previous + 1) return false;
        previous = position;
    }
    return true;
}

}  // namespace veltrion

