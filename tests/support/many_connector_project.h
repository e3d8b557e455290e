#pragma once

// A project of many small connectors, the shape that large harness
// projects take: single wires "S1".."SN", each running from cavity "1" of
// connector "J<i>" to cavity "2" of connector "J<i+1>" (the last one back
// to "J1"), so every connector holds two wire ends. Every cavity of the
// three holds a contact ("J<i>-c1".."J<i>-c3"); the first contact of every
// connector has a parts-list assignment keyed by its connector. Shared by
// the tests and the benchmarks of opening such a project.

#include "models/material_fingerprint.h"
#include "models/material_requirement_source.h"
#include "models/purchased_part_assignment.h"
#include "models/purchased_part_association.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/conductor_endpoint_reference.h"
#include "models/connector.h"
#include "models/connector_cavity.h"
#include "models/connector_contact.h"
#include "models/single_wire.h"
#include "models/wire_color.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

namespace veltrion::testing_support {

inline ConnectorContact manyConnectorContact(const QString& id) {
    return ConnectorContact(ContactSpecification({.technicalDescription = QStringLiteral("Crimp contact 0.5 mm2"),
                                                  .technology = ContactTechnology::crimp,
                                                  .interfaceForm = ContactInterfaceForm::socket,
                                                  .minimumCrossSectionMm2 = 0.25,
                                                  .maximumCrossSectionMm2 = 0.75}),
                            ConnectorContactOptions{.id = id});
}

// connectorCount connectors and as many single wires (at least 2 of each).
inline std::unique_ptr<CableProject> buildManyConnectorProject(std::size_t connectorCount) {
    const auto wireId = [](std::size_t i) { return QStringLiteral("S%1").arg(i); };
    const auto connectorId = [](std::size_t i) { return QStringLiteral("J%1").arg(i); };

    CableProjectOptions options;
    const auto end = std::make_shared<const WireEnd>();
    for (std::size_t i = 1; i <= connectorCount; ++i)
        options.singleWires.push_back(std::make_shared<SingleWire>(basicWireColor(u"Red"), wireId(i), end, end, 0.5,
                                                                   300.0, SingleWireOptions{.id = wireId(i)}));
    for (std::size_t i = 1; i <= connectorCount; ++i) {
        const QString id = connectorId(i);
        const std::size_t incoming = i == 1 ? connectorCount : i - 1;
        const std::optional<ConductorEndpointReference> endpoints[] = {
            ConductorEndpointReference::singleWire(wireId(i), CableSide::a),
            ConductorEndpointReference::singleWire(wireId(incoming), CableSide::b),
            std::nullopt,
        };
        std::vector<ConnectorCavity> cavities;
        for (std::size_t c = 1; c <= 3; ++c)
            cavities.emplace_back(QString::number(c),
                                  ConnectorCavityOptions{.id = id + u'-' + QString::number(c),
                                                         .endpoint = endpoints[c - 1],
                                                         .contact = manyConnectorContact(id + QStringLiteral("-c%1").arg(c))});
        options.connectors.emplace_back(id, ConnectorOptions{.id = id, .cavities = std::move(cavities)});
        options.purchasedPartAssociations.push_back(std::make_shared<PurchasedPartAssociation>(
            MaterialRequirementSource::contact(id + QStringLiteral("-c1"), id),
            PurchasedPartAssignment({.productName = QStringLiteral("Socket contact"),
                                     .manufacturerPartNumber = QStringLiteral("SC-05")}),
            MaterialRequirementFingerprint(MaterialRequirementFingerprint::currentSchemaVersion,
                                           QStringLiteral("contact"), {QStringLiteral("crimp")})));
    }
    return CableProject::fromCableRuns({}, std::move(options));
}

}  // namespace veltrion::testing_support
