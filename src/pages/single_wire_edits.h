#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/connector.h"

#include <QString>

#include <memory>

namespace veltrion {

class CableProject;
class ProjectEditPath;
class SingleWire;

// The individual wires panel's edits: the individual wires, the project's
// connectors and which cavity an end is in; each one change through the
// page's edit path. Updates by ID replace the first element with the ID and
// do nothing without one.
class SingleWireEdits final {
public:
    explicit SingleWireEdits(ProjectEditPath& path);
    SingleWireEdits(const SingleWireEdits&) = delete;
    SingleWireEdits& operator=(const SingleWireEdits&) = delete;

    void addSingleWire();
    void updateSingleWire(const QString& wireId, const std::shared_ptr<SingleWire>& wire);
    void removeSingleWire(const QString& wireId);
    void addProjectConnector(const Connector& connector);
    void updateProjectConnector(const QString& connectorId, const Connector& connector);
    void assignSingleWireEndpoint(const QString& connectorId, const QString& cavityId,
                                  const ConductorEndpointReference& endpoint);
    void disconnectSingleWireEndpoint(const ConductorEndpointReference& endpoint);

    // "SW" and the lowest number from 1 that no individual wire has as label.
    static QString nextSingleWireLabel(const CableProject& project);

private:
    ProjectEditPath& path_;
};

}  // namespace veltrion
