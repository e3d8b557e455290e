#pragma once

// Random projects as wide as the model, made from a seed through the
// model's own API, for the covered-text checks: every feature of a cable
// drawing varies on its own (wire count from 2 to 40, connectors or free
// ends per side, side B seated in order or reversed, backshells and boots,
// twisted pairs, triples and quads shielded or not with drains and long
// names, individual and overall shields, splices of any wires at either
// end, sleeves over the cable, groups, splices and single wires with and
// without labels, markers, identifications, jacket prints, windows,
// coverings, jacket removals, bare and terminated wire ends with strip and
// tin lengths, single wires between connectors or free ends, long IDs and
// names, colours including white). Each feature is drawn from an engine of
// its own, seeded by the project's seed and the feature's number, so that
// changing the odds of one feature leaves the others' draws as they were.
// The same seed gives an equal project on every run, thread and machine,
// and every seed gives a project the model accepts and the drawing draws.

#include <QString>

#include <cstdint>
#include <memory>

namespace veltrion {
class CableProject;
}

namespace veltrion::testing_support {

// The project of one seed; each call builds a new one.
std::unique_ptr<CableProject> buildRandomProject(std::uint32_t seed);

// What the seed's project holds, in a few words ("12 wires, 3 pairs (1
// shielded), X1 | free end, splice SP1 at B under a group sleeve, ..."),
// for messages.
QString describeRandomProject(std::uint32_t seed);

}  // namespace veltrion::testing_support
