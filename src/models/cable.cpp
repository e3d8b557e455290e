#include "models/cable.h"

#include "models/id_lookup.h"

#include <algorithm>

namespace veltrion {

std::shared_ptr<InnerJacket> InnerJacket::copyWith() const {
    return std::make_shared<InnerJacket>(InnerJacketOptions{.enabled = enabled, .color = color});
}

StableIdAllocator& CableInternalElement::ids() {
    static StableIdAllocator allocator(QStringLiteral("cable_internal_element"));
    return allocator;
}

CableInternalElement::CableInternalElement(CableInternalElementOptions options)
    : type(options.type), color(std::move(options.color)), id_(ids().resolve(options.id)) {}

std::shared_ptr<CableInternalElement> CableInternalElement::copyWith(
    const CableInternalElementCopyOptions& options) const {
    return std::make_shared<CableInternalElement>(CableInternalElementOptions{
        .id = id_,
        .type = options.type.value_or(type),
        .color = options.color.value_or(color),
    });
}

CableConstruction::CableConstruction(std::shared_ptr<OuterJacket> outerJacket,
                                     std::shared_ptr<OverallShield> overallShield)
    : outerJacket(std::move(outerJacket)),
      overallShield(std::move(overallShield)),
      innerJacket(std::make_shared<InnerJacket>()) {}

Cable::Cable(WireColor jacketColor, ShieldMode shieldMode, std::vector<std::shared_ptr<Wire>> wires,
             double length, double shieldLeftLength, double shieldRightLength, CableOptions options)
    : length(length),
      shieldMode(shieldMode),
      shieldLeftLength(shieldLeftLength),
      shieldRightLength(shieldRightLength),
      wires(std::move(wires)),
      wiresAreShielded(options.wiresAreShielded),
      cableId(std::move(options.cableId)),
      showCableIdOnDrawing(options.showCableIdOnDrawing),
      jacketMarkings(std::move(options.jacketMarkings)),
      harnessCoverings(std::move(options.harnessCoverings)),
      wireGroups(std::move(options.wireGroups)),
      construction_(std::make_shared<CableConstruction>(
          std::make_shared<OuterJacket>(std::move(jacketColor)),
          std::make_shared<OverallShield>(options.overallShieldType))) {}

void Cable::setJacketColor(WireColor color) { construction_->outerJacket->color = std::move(color); }

void Cable::setOverallShieldType(OverallShieldType type) { construction_->overallShield->type = type; }

namespace {

// Where each wire ID stands in the cable: the first position of every ID,
// and all positions of the few IDs that the cable holds more than once.
struct WirePositions {
    IdMap<std::size_t> first;
    IdMap<std::vector<std::size_t>> repeated;
};

WirePositions wirePositions(const std::vector<QString>& cableWireIds) {
    WirePositions positions;
    positions.first.reserve(cableWireIds.size());
    for (std::size_t position = 0; position < cableWireIds.size(); ++position) {
        const QString& id = cableWireIds[position];
        const auto [found, inserted] = positions.first.try_emplace(id, position);
        if (inserted) continue;
        std::vector<std::size_t>& all = positions.repeated[id];
        if (all.empty()) all.push_back(found->second);
        all.push_back(position);
    }
    return positions;
}

// A group's members after one synchronisation step, found through the
// wires' positions: the same result as normalizeWireGroupMemberIds and
// isValidWireGroupMembership, without scanning all wires once per group
// (cables with hundreds of pairs are synchronised after every edit).
struct NormalizedGroup {
    // Whether the members are those the group lists, in that order; the
    // new list is made only when not.
    bool unchanged = false;
    std::vector<QString> wireIds;  // in cable order
    bool valid = false;
};

// `positions` is scratch space the caller keeps from group to group, so
// that a cable's many pairs are looked at without an allocation each.
// `claimed` tells by a wire ID's first position whether an earlier group
// holds it (only the cable's IDs can be claimed).
NormalizedGroup normalizeGroup(const std::vector<QString>& cableWireIds, const WirePositions& positionsById,
                               const WireGroup& group, const std::vector<bool>& claimed,
                               std::vector<std::size_t>& positions) {
    positions.clear();
    // A member listed twice counts once: the few members of a pair or quad
    // are looked through, those of a large group hashed.
    constexpr std::size_t fewMembers = 16;
    const bool few = group.wireIds.size() <= fewMembers;
    IdSet seen;
    bool everyMemberHasOnePosition = true;
    for (auto member = group.wireIds.begin(); member != group.wireIds.end(); ++member) {
        // A member the cable lacks is passed over, claimed or seen or not.
        const auto found = positionsById.first.find(*member);
        if (found == positionsById.first.end() || claimed[found->second]) continue;
        if (few ? std::find(group.wireIds.begin(), member, *member) != member : !seen.insert(*member).second)
            continue;
        const auto repeated =
            positionsById.repeated.empty() ? positionsById.repeated.end() : positionsById.repeated.find(*member);
        if (repeated == positionsById.repeated.end()) {
            positions.push_back(found->second);
            continue;
        }
        everyMemberHasOnePosition = false;
        positions.insert(positions.end(), repeated->second.begin(), repeated->second.end());
    }
    std::sort(positions.begin(), positions.end());

    NormalizedGroup result;
    result.unchanged = positions.size() == group.wireIds.size() &&
                       std::equal(positions.begin(), positions.end(), group.wireIds.begin(),
                                  [&](std::size_t position, const QString& id) { return cableWireIds[position] == id; });
    if (!result.unchanged) {
        result.wireIds.reserve(positions.size());
        for (std::size_t position : positions) result.wireIds.push_back(cableWireIds[position]);
    }

    // A wire ID that the cable holds twice makes its group invalid, as
    // normalising the new members again would list it twice.
    if (!everyMemberHasOnePosition || positions.empty()) return result;
    switch (group.type) {
    case WireGroupType::custom:
        result.valid = true;
        return result;
    case WireGroupType::pair:
        if (positions.size() != 2) return result;
        break;
    case WireGroupType::quad:
        if (positions.size() != 4) return result;
        break;
    }
    result.valid = positions.back() - positions.front() + 1 == positions.size();
    return result;
}

}  // namespace

bool Cable::synchronizeWireGroups() {
    std::vector<QString> wireIds;
    wireIds.reserve(wires.size());
    for (const auto& wire : wires) wireIds.push_back(wire->id());
    const WirePositions positionsById = wirePositions(wireIds);

    bool changed = false;
    // The members of the groups kept so far, by the first position of each
    // ID: earlier groups claim first.
    std::vector<bool> claimed(wireIds.size(), false);
    const auto claim = [&](const QString& member) {
        if (const auto found = positionsById.first.find(member); found != positionsById.first.end())
            claimed[found->second] = true;
    };
    const auto isClaimed = [&](const QString& id) {
        const auto found = positionsById.first.find(id);
        return found != positionsById.first.end() && claimed[found->second];
    };
    std::vector<std::shared_ptr<WireGroup>> kept;
    kept.reserve(wireGroups.size());
    std::vector<std::size_t> positions;
    for (const auto& group : wireGroups) {
        // Every group is rewritten, also one that is dropped below.
        NormalizedGroup normalized = normalizeGroup(wireIds, positionsById, *group, claimed, positions);
        if (!normalized.unchanged) {
            group->wireIds = std::move(normalized.wireIds);
            changed = true;
        }
        if (normalized.valid) {
            kept.push_back(group);
            for (const QString& member : group->wireIds) claim(member);
        }
    }
    if (kept.size() != wireGroups.size()) changed = true;
    wireGroups = std::move(kept);

    // Every kept group's members are claimed: the grouped wires.
    IdSet drains;
    for (const auto& group : wireGroups) {
        const std::optional<QString>& drain = group->drainWireId;
        if (!drain) continue;
        if (group->shieldType == GroupShieldType::none || !positionsById.first.contains(*drain) ||
            isClaimed(*drain) || drains.contains(*drain)) {
            group->drainWireId = std::nullopt;
            changed = true;
        } else {
            drains.insert(*drain);
        }
    }
    return changed;
}

}  // namespace veltrion
