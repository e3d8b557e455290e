/*
 * Turns the large project's drawing into a denser one by adding shields, sleeves, markers, splices
 * and jacket details to a copy of its painter values. Side B's connector is then rebuilt in the
 * requested seating, with the spliced wires' cavities emptied. The splices must therefore be
 * chosen before the cavities are rebuilt. The project is built once and shared by all calls.
 */
#include "enriched_cable_drawing.h"

#include "large_project_generator.h"

#include "models/cable_jacket_marking.h"
#include "models/cable_project.h"
#include "models/connector_cavity.h"
#include "models/wire_group.h"
#include "painters/cable_painter_factory.h"

#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

namespace veltrion::bench {

namespace {

// The ids must match the conductorId of the cavity endpoints, or the splice lookup below finds
// nothing.
QString wireId(std::size_t index) { return QStringLiteral("w%1").arg(index); }

}  // namespace

CablePainterValues enrichedDrawingValues(bool groupSleeves, SideBSeating seating, const DrawingTextCatalog& catalog) {
    static const std::unique_ptr<CableProject> project = buildLargeProject();
    const std::shared_ptr<CablePainter> base =
        createProjectCablePainter(*project, catalog, LengthDisplaySystem::metric);
    CablePainterValues values = base->values();
    values.drawConnectors = true;

    // Every tenth group gets a foil shield: 0, 10, 20 and so on. The writes go through pointers,
    // so other holders of a group see them too; a repeated call writes the same values.
    for (std::size_t i = 0; i < values.wireGroups.size(); i += 10) {
        values.wireGroups[i]->shieldType = GroupShieldType::foil;
        values.wireGroups[i]->shieldLengthLeft = 15;
        values.wireGroups[i]->shieldLengthRight = 15;
    }
    for (CablePainterEnd* end : {&values.sideA, &values.sideB}) {
        end->heatShrinks.push_back(HeatShrink({.targetType = HeatShrinkTargetType::cable, .lengthMm = 40,
                                               .label = QStringLiteral("HS")}));
        // Single sleeves go on w20, w40 up to w400 at both ends.
        for (std::size_t i = 1; i <= 20; ++i) {
            end->heatShrinks.push_back(HeatShrink({.targetType = HeatShrinkTargetType::wire,
                                                   .wireIds = {wireId(20 * i)}, .lengthMm = 12,
                                                   .color = HeatShrinkColor::blue, .offsetFromCableBodyMm = 5}));
            if (!groupSleeves) continue;
            // For i = 1 this covers w23 and w24, so no wire gets both a single and a group sleeve.
            end->heatShrinks.push_back(HeatShrink({.targetType = HeatShrinkTargetType::group,
                                                   .wireIds = {wireId(20 * i + 3), wireId(20 * i + 4)},
                                                   .lengthMm = 10, .color = HeatShrinkColor::red,
                                                   .offsetFromCableBodyMm = 4}));
        }
        end->markers.push_back(CableEndMarker({.type = CableEndMarkerType::flag, .text = QStringLiteral("M1")}));
        end->markers.push_back(CableEndMarker({.type = CableEndMarkerType::tag, .text = QStringLiteral("M2")}));
        end->identifications.push_back(CableEndIdentification(QStringLiteral("=A1+B2-W1")));
    }
    // Ten splices on side B, each joining the two wires of a pair; their
    // cavities are emptied.
    std::vector<ConnectorCavity> reversed;  // the cavities as seated
    const std::vector<ConnectorCavity>& cavities = values.sideB.connector->cavities();
    QSet<QString> spliced;
    for (std::size_t i = 1; i <= 10; ++i) {
        // i = 1 joins w41 and w42, i = 10 joins w401 and w402; none of these carries a sleeve from
        // above.
        const QString a = wireId(40 * i + 1);
        const QString b = wireId(40 * i + 2);
        spliced << a << b;
        values.electricalSplices.push_back(ElectricalSplice(
            {SpliceConnection(CableSide::b, a), SpliceConnection(CableSide::b, b)}, QStringLiteral("SP%1").arg(i)));
    }
    // Pointers are reordered because the connector's own list is const. They stay usable only
    // while that connector lives.
    std::vector<const ConnectorCavity*> seated;
    for (const ConnectorCavity& cavity : cavities) seated.push_back(&cavity);
    if (seating == SideBSeating::reversed) {
        std::reverse(seated.begin(), seated.end());
    } else if (seating == SideBSeating::pairsSwapped) {
        // Swaps 0 with 1, 2 with 3 and so on; with an odd count the last cavity keeps its place.
        for (std::size_t i = 0; i + 1 < seated.size(); i += 2) std::swap(seated[i], seated[i + 1]);
    }
    for (const ConnectorCavity* cavity : seated) {
        // Numbers follow the new order from 1, so when reversed, the last cavity's endpoint moves
        // to number 1.
        const std::size_t n = reversed.size() + 1;
        // The endpoint is tested first, as a cavity may have none; it then stays empty.
        const bool free = cavity->endpoint() && spliced.contains(cavity->endpoint()->conductorId);
        reversed.emplace_back(QString::number(n),
                              ConnectorCavityOptions{.id = QStringLiteral("XB-r%1").arg(n),
                                                     .endpoint = free ? std::nullopt : cavity->endpoint()});
    }
    // The old connector may end here, so cavities and seated must not be used afterwards.
    values.sideB.connector = values.sideB.connector->copyWith({.cavities = std::move(reversed)});
    values.jacketWindows = {JacketWindow(300, 100), JacketWindow(1200, 150)};
    values.jacketMarkings.push_back(std::make_shared<CableJacketMarking>(
        CableJacketMarkingOptions{.text = QStringLiteral("CBL-500 DATA"), .placementMode =
                                      CableJacketMarkingPlacementMode::repeated, .repeatStartMm = 100,
                                  .repeatDistanceMm = 200}));
    return values;
}

}  // namespace veltrion::bench
