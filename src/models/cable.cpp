#include "models/cable.h"

#include <QSet>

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

void Cable::synchronizeWireGroups() {
    std::vector<QString> wireIds;
    wireIds.reserve(wires.size());
    for (const auto& wire : wires) wireIds.push_back(wire->id());
    const QSet<QString> cableWireIds(wireIds.begin(), wireIds.end());

    QSet<QString> claimed;
    std::vector<std::shared_ptr<WireGroup>> kept;
    for (const auto& group : wireGroups) {
        // Every group is rewritten, also one that is dropped below.
        group->wireIds = normalizeWireGroupMemberIds(wireIds, group->wireIds, claimed);
        if (isValidWireGroupMembership(wireIds, group->wireIds, group->type)) {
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
        if (group->shieldType == GroupShieldType::none || !drain || !cableWireIds.contains(*drain) ||
            grouped.contains(*drain) || drains.contains(*drain)) {
            group->drainWireId = std::nullopt;
        } else {
            drains.insert(*drain);
        }
    }
}

}  // namespace veltrion
