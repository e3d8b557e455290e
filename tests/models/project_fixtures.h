#pragma once

// Small projects for tests: one cable run of N wires with optional
// connectors at its ends, and single wires. IDs are fixed and readable:
// run "R1" with wires "w1".."wN", connectors "XA" (side A) and "XB" (side B)
// with cavities "XA-1".."XA-N", single wires "S1", "S2", ...

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/connector.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_color.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace veltrion::testing_support {

inline std::shared_ptr<Wire> fixtureWire(const QString& id) {
    return std::make_shared<Wire>(basicWireColor(u"Black"), 6, 6, 40, 40, WireOptions{.id = id});
}

inline std::vector<QString> fixtureWireIds(std::size_t count) {
    std::vector<QString> ids;
    for (std::size_t i = 1; i <= count; ++i) ids.push_back(QStringLiteral("w%1").arg(i));
    return ids;
}

// A connector with one cavity per given endpoint (nothing: an empty cavity);
// cavity i (from 1) has the ID "<id>-i" and the designation "i".
inline Connector fixtureConnector(const QString& id,
                                  const std::vector<std::optional<ConductorEndpointReference>>&
                                      endpoints,
                                  ConnectorOptions options = {}) {
    std::vector<ConnectorCavity> cavities;
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
        const QString number = QString::number(i + 1);
        cavities.emplace_back(number, ConnectorCavityOptions{.id = id + u'-' + number,
                                                             .endpoint = endpoints[i]});
    }
    options.id = id;
    options.cavities = std::move(cavities);
    return Connector(id, std::move(options));
}

// A connector with count empty cavities.
inline Connector fixtureConnector(const QString& id, std::size_t count) {
    return fixtureConnector(id, std::vector<std::optional<ConductorEndpointReference>>(count));
}

struct FixtureRunOptions {
    QString id = QStringLiteral("R1");
    std::vector<QString> wireIds = fixtureWireIds(2);
    // Carried inside the ends until a project adopts them.
    std::optional<Connector> connectorA{};
    std::optional<Connector> connectorB{};
    double lengthMm = 1000;
};

inline std::shared_ptr<CableRun> fixtureRun(FixtureRunOptions options = {}) {
    std::vector<std::shared_ptr<Wire>> wires;
    for (const QString& wireId : options.wireIds) wires.push_back(fixtureWire(wireId));
    const std::size_t count = wires.size();
    auto cable = std::make_shared<Cable>(basicWireColor(u"Grey"), ShieldMode::normal,
                                         std::move(wires), options.lengthMm, 20, 20);
    auto sideA = CableEnd::forWireCount(count);
    auto sideB = CableEnd::forWireCount(count);
    if (options.connectorA) sideA->setConnector(options.connectorA);
    if (options.connectorB) sideB->setConnector(options.connectorB);
    return std::make_shared<CableRun>(std::move(cable), std::move(sideA), std::move(sideB),
                                      CableRunOptions{.id = options.id});
}

inline std::shared_ptr<SingleWire> fixtureSingleWire(const QString& id) {
    const auto end = std::make_shared<const WireEnd>();
    return std::make_shared<SingleWire>(basicWireColor(u"Red"), id, end, end, 1.0, 500.0,
                                        SingleWireOptions{.id = id});
}

struct FixtureProjectOptions {
    // Without a run the project holds only its single wires.
    bool withRun = true;
    std::size_t wireCount = 2;
    // Connectors "XA" and "XB" with one empty cavity per wire.
    bool connectorA = false;
    bool connectorB = false;
    std::size_t singleWireCount = 0;
    CableProjectOptions project{};
};

inline std::unique_ptr<CableProject> fixtureProject(FixtureProjectOptions options = {}) {
    std::vector<std::shared_ptr<CableRun>> runs;
    if (options.withRun) {
        FixtureRunOptions run{.wireIds = fixtureWireIds(options.wireCount)};
        if (options.connectorA)
            run.connectorA = fixtureConnector(QStringLiteral("XA"), options.wireCount);
        if (options.connectorB)
            run.connectorB = fixtureConnector(QStringLiteral("XB"), options.wireCount);
        runs.push_back(fixtureRun(std::move(run)));
    }
    for (std::size_t i = 1; i <= options.singleWireCount; ++i)
        options.project.singleWires.push_back(fixtureSingleWire(QStringLiteral("S%1").arg(i)));
    return CableProject::fromCableRuns(std::move(runs), std::move(options.project));
}

// Endpoint shorthands.
inline ConductorEndpointReference coreEnd(const QString& wireId, CableSide side = CableSide::a,
                                          const QString& runId = QStringLiteral("R1")) {
    return ConductorEndpointReference::cableCore(runId, wireId, side);
}

inline ConductorEndpointReference singleEnd(const QString& wireId, CableSide side = CableSide::a) {
    return ConductorEndpointReference::singleWire(wireId, side);
}

}  // namespace veltrion::testing_support
