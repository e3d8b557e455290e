/*
 * Inline builders that take the few values a cross-section test cares about and fill the remaining
 * constructor arguments with fixed ones. Results of sectionWire and sectionGroup go into
 * SectionRunOptions; sectionRun moves them into a Cable, adds the inner jacket and internal
 * elements to its construction, and wraps it in a CableRun. The builders themselves compare no
 * IDs, so a test can set up repeated wires or a drain that matches none.
 */
#pragma once

// Cables built directly for the cross-section tests: wires with given IDs,
// colours and shields, groups and internal elements, without a project
// (the projector reads a run alone, repeated IDs included).

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_run.h"
#include "models/individual_wire_shield.h"
#include "models/wire.h"
#include "models/wire_color.h"
#include "models/wire_group.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace veltrion::testing_support {

inline std::shared_ptr<Wire> sectionWire(const QString& id, const WireColor& color = basicWireColor(u"Black"),
                                         std::optional<IndividualWireShieldMaterial> shield = std::nullopt) {
    WireOptions options{.id = id};
    if (shield) {
        // One end description serves both ends of the wire: normal mode and no length.
        const IndividualWireShieldEnd end(IndividualWireShieldMode::normal, std::nullopt);
        options.individualShield = IndividualWireShield(*shield, end, end);
    }
    return std::make_shared<Wire>(color, 6, 6, 40, 40, std::move(options));
}

// Members and drain are given as ID text, not as wire pointers, so a group can be built before or
// without its wires.
inline std::shared_ptr<WireGroup> sectionGroup(const QString& id, std::vector<QString> wireIds,
                                               GroupShieldType shield = GroupShieldType::none,
                                               std::optional<QString> drainWireId = std::nullopt,
                                               const QString& name = {},
                                               WireGroupType type = WireGroupType::custom) {
    return std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::none, 0.0), std::move(drainWireId),
        name, shield, type, std::move(wireIds), 0.0, 0.0, WireGroupOptions{.id = id});
}

// Meant for designated initializers, which must name the members in the order declared here.
struct SectionRunOptions {
    QString runId = QStringLiteral("R1");
    QString cableId{};
    std::vector<std::shared_ptr<Wire>> wires{};
    std::vector<std::shared_ptr<WireGroup>> groups{};
    OverallShieldType overallShield = OverallShieldType::none;
    std::optional<WireColor> innerJacket{};  // enabled with this colour
    std::vector<CableInternalElementType> internalElements{};
    WireColor jacket = basicWireColor(u"Grey");
};

inline std::shared_ptr<CableRun> sectionRun(SectionRunOptions options) {
    // The count has to be read before the wires are moved into the cable below; taken afterwards,
    // it would no longer be reliable and the ends could be sized wrongly.
    const std::size_t count = options.wires.size();
    auto cable = std::make_shared<Cable>(
        options.jacket, ShieldMode::normal, std::move(options.wires), 1000.0, 20.0, 20.0,
        CableOptions{.cableId = options.cableId, .overallShieldType = options.overallShield,
                     .wireGroups = std::move(options.groups)});
    // The jacket is set on the construction the cable already owns. Without a colour, the
    // construction is left as the cable created it.
    if (options.innerJacket)
        cable->construction()->innerJacket =
            std::make_shared<InnerJacket>(InnerJacketOptions{.enabled = true, .color = *options.innerJacket});
    // One counter runs across all element types, so filler, strength member, filler become ie1,
    // ie2 and ie3.
    int n = 0;
    for (const auto type : options.internalElements)
        cable->construction()->internalElements.push_back(std::make_shared<CableInternalElement>(
            CableInternalElementOptions{.id = QStringLiteral("ie%1").arg(++n), .type = type}));
    // Both ends are sized for the same number of wires as the cable holds.
    return std::make_shared<CableRun>(std::move(cable), CableEnd::forWireCount(count),
                                      CableEnd::forWireCount(count), CableRunOptions{.id = options.runId});
}

}  // namespace veltrion::testing_support
