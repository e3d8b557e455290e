#pragma once

// A realistic cable run for the cross-section painter: twelve DIN-coloured
// wires, pairs with foil, braid and no shield and their drain wires, a wire
// with its own braid shield, one inconsistent group, an overall foil and
// braid shield, an inner jacket, two fillers and a strength member.

#include "cross_section/cable_cross_section_layout_engine.h"
#include "cross_section/cable_cross_section_projector.h"
#include "cross_section/cross_section_fixtures.h"
#include "l10n/drawing_text_catalog.h"

#include <memory>

namespace veltrion::testing_support {

inline std::shared_ptr<const CableCrossSectionProjection> realisticSectionProjection() {
    std::vector<std::shared_ptr<Wire>> wires;
    const auto& colours = din47100WireColors();
    for (int i = 1; i <= 12; ++i) {
        const auto shield = i == 9 ? std::optional(IndividualWireShieldMaterial::braid) : std::nullopt;
        wires.push_back(sectionWire(QStringLiteral("w%1").arg(i), colours.at(static_cast<std::size_t>(i - 1)), shield));
    }
    const auto id = [](int i) { return QStringLiteral("w%1").arg(i); };
    const auto run = sectionRun({
        .cableId = QStringLiteral("W-12"),
        .wires = std::move(wires),
        .groups = {sectionGroup(QStringLiteral("p1"), {id(1), id(2)}, GroupShieldType::foil, id(11), {},
                                WireGroupType::pair),
                   sectionGroup(QStringLiteral("p2"), {id(3), id(4)}, GroupShieldType::braid, id(12), {},
                                WireGroupType::pair),
                   sectionGroup(QStringLiteral("p3"), {id(5), id(6)}, GroupShieldType::none, std::nullopt, {},
                                WireGroupType::pair),
                   sectionGroup(QStringLiteral("q1"), {id(7), id(8), QStringLiteral("w99")},
                                GroupShieldType::foilAndBraid, QStringLiteral("w77"), QStringLiteral("Sensor"))},
        .overallShield = OverallShieldType::foilAndBraid,
        .innerJacket = basicWireColor(u"White"),
        .internalElements = {CableInternalElementType::filler, CableInternalElementType::strengthMember,
                             CableInternalElementType::filler},
    });
    return CableCrossSectionProjector().projectRun(*run, QStringLiteral("W-12"), DrawingTextCatalog::none(),
                                                   WireLabelMode::numbers);
}

inline std::shared_ptr<const CableCrossSectionLayout> realisticSectionLayout() {
    return CableCrossSectionLayoutEngine().layout(*realisticSectionProjection());
}

}  // namespace veltrion::testing_support
