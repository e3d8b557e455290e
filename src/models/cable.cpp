#include "models/cable.h"

#include <QHash>
#include <QSet>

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

// A group's members after one synchronisation step, found through the
// wires' positions: the same result as normalizeWireGroupMemberIds and
// isValidWireGroupMembership, without scanning all wires once per group
// (cables with hundreds of pairs are synchronised after every edit).
struct NormalizedGroup {
    std::vector<QString> wireIds;  // in cable order
    bool valid = false;
};

NormalizedGroup normalizeGroup(const std::vector<QString>& cableWireIds,
                               const QHash<QString, std::vector<std::size_t>>& positionsById,
                               const WireGroup& group, const QSet<QString>& claimed) {
    std::vector<std::size_t> positions;
    QSet<QString> seen;
    bool everyMemberHasOnePosition = true;
    for (const QString& member : group.wireIds) {
        if (claimed.contains(member) || seen.contains(member)) continue;
        seen.insert(member);
        const auto found = positionsById.constFind(member);
        if (found == positionsById.constEnd()) continue;
        if (found->size() != 1) everyMemberHasOnePosition = false;
        positions.insert(positions.end(), found->begin(), found->end());
    }
    std::sort(positions.begin(), positions.end());

    NormalizedGroup result;
    result.wireIds.reserve(positions.size());
    for (std::size_t position : positions) result.wireIds.push_back(cableWireIds[position]);

    // A wire ID that the cable holds twice makes its group invalid, as
    // normalising the new members again would list it twice.
    if (!everyMemberHasOnePosition || result.wireIds.empty()) return result;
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

void Cable::synchronizeWireGroups() {
    std::vector<QString> wireIds;
    wireIds.reserve(wires.size());
    QHash<QString, std::vector<std::size_t>> positionsById;
    for (const auto& wire : wires) {
        positionsById[wire->id()].push_back(wireIds.size());
        wireIds.push_back(wire->id());
    }

    QSet<QString> claimed;
    std::vector<std::shared_ptr<WireGroup>> kept;
    for (const auto& group : wireGroups) {
        // Every group is rewritten, also one that is dropped below.
        NormalizedGroup normalized = normalizeGroup(wireIds, positionsById, *group, claimed);
        group->wireIds = std::move(normalized.wireIds);
        if (normalized.valid) {
            kept.push_back(group);
            for (const QString& member : group->wireIds) claimed.insert(member);
        }
    }
    wireGroups = std::move(kept);

    QSet<QString> grouped;
    for (const auto& group : wireGroups)
        for (const QString& member : group->wireIds) grouped.insert(member);

    QSet<QString> drains;
    for (const auto& group : wireGroups) {
        const std::optional<QString>& drain = group->drainWireId;
        if (group->shieldType == GroupShieldType::none || !drain || !positionsById.contains(*drain) ||
            grouped.contains(*drain) || drains.contains(*drain)) {
            group->drainWireId = std::nullopt;
        } else {
            drains.insert(*drain);
        }
    }
}

}  // namespace veltrion
