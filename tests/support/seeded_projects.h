#pragma once

// Small realistic projects made from a seed through the model's own API, so
// that the covered-text checks see arrangements the sample files do not
// hold. Each seed picks its own shape: a multicore cable "W1" of two to
// eight wires with connectors at both ends (side B seated in order or in
// reverse) or at one, twisted pairs shielded or not (with drains), a
// splice "SP1" of the last two wires on side B with a group heat shrink
// over it beside the connector, cable, wire and group sleeves, end markers, identifications,
// jacket prints, windows, a harness covering, the overall shield's
// pull-backs and single wires between small connectors. The same seed
// gives an equal project on every run and machine.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace veltrion {
class CableProject;
}

namespace veltrion::testing_support {

// The project of one seed; each call builds a new one.
std::unique_ptr<CableProject> buildSeededProject(std::uint32_t seed);

// What the seed's project holds, in a few words ("6 wires, splice under a
// group sleeve beside X2, ..."), for messages.
QString describeSeededProject(std::uint32_t seed);

// Whether the project's side B has a group heat shrink over the wires of a
// splice there, with a connector fitted at that end.
bool hasGroupSleeveOverSpliceBesideConnector(const CableProject& project);

}  // namespace veltrion::testing_support
