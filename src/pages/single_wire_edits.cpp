/*
 * Changes the project's individual wires and connectors, and which connector cavity a wire end
 * sits in. Each edit hands updateRunSections a lambda that calls the matching CableProject method,
 * together with the project fields the change touches. Lambdas that need the arguments capture
 * them by reference, so they are usable only while the call is running. The class holds no state
 * but the reference to the edit path, which must outlive it.
 */
#include "pages/single_wire_edits.h"

#include "models/single_wire.h"
#include "pages/default_projects.h"
#include "pages/main_page_edits.h"

#include <QSet>

namespace veltrion {

SingleWireEdits::SingleWireEdits(ProjectEditPath& path) : path_(path) {}

QString SingleWireEdits::nextSingleWireLabel(const CableProject& project) {
    QSet<QString> labels;
    for (const auto& wire : project.singleWires()) labels.insert(wire->customLabel());
    // Freed numbers are used again: with SW1 and SW3 taken, the loop stops at SW2. Whole labels
    // are compared, so a wire labelled SW02 does not block SW2.
    for (int number = 1;; ++number) {
        QString label = QStringLiteral("SW") + QString::number(number);
        if (!labels.contains(label)) return label;
    }
}

void SingleWireEdits::addSingleWire() {
    updateRunSections(path_, 0, {ProjectField::singleWires()}, [](CableProject& project) {
        // The label is chosen inside the change, from the same project that receives the wire.
        project.addSingleWire(defaultSingleWire(nextSingleWireLabel(project)));
    });
}

void SingleWireEdits::updateSingleWire(const QString& wireId, const std::shared_ptr<SingleWire>& wire) {
    updateRunSections(path_, 0, {ProjectField::singleWires()},
                      [&](CableProject& project) { project.updateSingleWire(wireId, wire); });
}

void SingleWireEdits::removeSingleWire(const QString& wireId) {
    // Connectors are named as well, since a cavity may hold an end of the wire being removed.
    updateRunSections(path_, 0, {ProjectField::singleWires(), ProjectField::connectors()},
                      [&](CableProject& project) { project.removeSingleWire(wireId); });
}

void SingleWireEdits::addProjectConnector(const Connector& connector) {
    updateRunSections(path_, 0, {ProjectField::connectors()},
                      [&](CableProject& project) { project.addProjectConnector(connector); });
}

void SingleWireEdits::updateProjectConnector(const QString& connectorId, const Connector& connector) {
    updateRunSections(path_, 0, {ProjectField::connectors()},
                      [&](CableProject& project) { project.updateProjectConnector(connectorId, connector); });
}

void SingleWireEdits::assignSingleWireEndpoint(const QString& connectorId, const QString& cavityId,
                                               const ConductorEndpointReference& endpoint) {
    updateRunSections(path_, 0, {ProjectField::connectors()}, [&](CableProject& project) {
        project.reassignEndpointToConnectorCavity(connectorId, cavityId, endpoint);
    });
}

void SingleWireEdits::disconnectSingleWireEndpoint(const ConductorEndpointReference& endpoint) {
    updateRunSections(path_, 0, {ProjectField::connectors()},
                      [&](CableProject& project) { project.disconnectEndpoint(endpoint); });
}

}  // namespace veltrion
