#pragma once

// A large, realistic project for the speed measurements of saving, opening
// and snapshots, built through the model's own API so that it passes every
// check a saved project passes. Described for the default shape of 500
// cable wires:
// - cable run "R1" whose cable "CBL-500" holds 500 wires "w1".."w500" in
//   250 twisted pairs "pair_1".."pair_250", with crimp terminals at both
//   ends; connector "XA" (side A) and "XB" (side B) have 500 cavities each
//   with a contact, and each cavity holds one wire end (on side B seated in
//   reverse wire order when the shape asks for it, so that every lead-in
//   crosses every other);
// - 100 single wires "S1".."S100" whose 200 ends sit in the cavities of 38
//   further connectors "J1".."J38" (6 cavities each), 40 connectors in all;
// - 200 purchased-part associations: the 40 connectors, the 100 single
//   wires and the side-A terminals of "w1".."w60";
// - 200 engineering reviews (150 on cable wires, 50 on single wires; every
//   third one acknowledged), 50 drawing notes, filled document texts and a
//   PNG company logo of 800 x 200 pixels (about 140 KB) whose image bytes
//   hardly compress.
// With fewer cable wires the terminal associations and cable-wire reviews
// are capped at the wire count.
// Every ID is given explicitly, so each build gives an equal project.

#include <QByteArray>

#include <cstddef>
#include <memory>

namespace veltrion {
class CableProject;
}

namespace veltrion::bench {

struct LargeProjectCounts {
    std::size_t cableRuns = 0;
    std::size_t cableWires = 0;
    std::size_t twistedPairs = 0;
    std::size_t singleWires = 0;
    std::size_t connectors = 0;
    std::size_t occupiedCavities = 0;
    std::size_t purchasedPartAssociations = 0;
    std::size_t engineeringReviews = 0;
    std::size_t drawingNotes = 0;
    std::size_t logoBytes = 0;

    friend bool operator==(const LargeProjectCounts&, const LargeProjectCounts&) = default;
};

struct LargeProjectShape {
    std::size_t cableWires = 500;  // even: the wires form pairs
    bool sideBReversed = false;
};

// What buildLargeProject promises.
LargeProjectCounts expectedLargeProjectCounts(const LargeProjectShape& shape = {});

// What a project holds, counted through its public views.
LargeProjectCounts countLargeProject(const CableProject& project);

// A fresh project as described above; each call builds a new one.
std::unique_ptr<CableProject> buildLargeProject(const LargeProjectShape& shape = {});

// The logo image, a valid grey PNG of 800 x 200 pixels. Made once and
// shared.
const QByteArray& largeProjectLogoBytes();

}  // namespace veltrion::bench
