#pragma once

#include <QString>

#include <memory>

namespace veltrion {

class CableProject;
class CableRun;
class SingleWire;

// What a new project and the add buttons start from.

// One brown 100 mm cable run with three black wires (80/80 mm, cores
// 15/15 mm, 1 mm²).
std::unique_ptr<CableProject> defaultCableProject();
std::shared_ptr<CableRun> defaultCableRun();
// One white individual wire labelled "SW1" and no cable run.
std::unique_ptr<CableProject> defaultIndividualWireProject();
std::shared_ptr<SingleWire> defaultSingleWire(const QString& label);

}  // namespace veltrion
