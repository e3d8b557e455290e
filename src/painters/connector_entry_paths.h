#pragma once

#include "painters/prepared_connector.h"
#include "painters/wire_path_map.h"
#include "rendering/path_metrics.h"
#include "utils/ordered_map.h"

#include <QHash>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

namespace veltrion {

// One exchange of two wires that are neighbours in the current order;
// lowerWireId is the one further down before the exchange.
struct ConnectorCrossoverSwap {
    QString lowerWireId;
    QString upperWireId;

    friend bool operator==(const ConnectorCrossoverSwap&, const ConnectorCrossoverSwap&) = default;
};

// The lead-ins of one connector with the entries they were made from, in
// the order of the entries. A connector seated in reverse order crosses
// every wire with every other: its lead-ins are most of a drawing's memory,
// so the drawing made after an edit shares them where the edit did not
// reach them. Crossing lead-ins depend on every entry and are shared whole;
// lead-ins of wires that reach the connector in order each depend on their
// own entry alone (`separate`) and are shared one by one, so an edit of one
// wire leads that wire in again, not every wire.
struct ConnectorCrossings {
    QPointF direction;
    std::vector<QPointF> anchors;
    std::vector<QPainterPath> sources;
    std::vector<QString> wireIds;
    // The lead-ins of the entries, wire id to path.
    WirePathMap paths;
    bool separate = false;
    // Where each source's first contour ends in y (0 without one), in the
    // order of the entries: the wires' order at the connector is told from
    // it, and a source that stays the same need not be measured again.
    std::vector<double> sourceEndYs;
    // The entry of each wire id.
    InsertionOrderedMap<QString, std::size_t> entryOf;
};
using ConnectorCrossingsList = std::vector<std::shared_ptr<const ConnectorCrossings>>;

// Leads every wire of `paths` (wire id to its path on the connector's side,
// each starting at the cable body) whose route ends in a cavity of the
// connector into that cavity's anchor. A wire without a cavity whose path
// runs up to the housing stops 12 short of it, and of the `frontReach` that
// a backshell or boot adds in front of the housing's inner end, so that it
// never looks seated in the cavity next to its end; the others stay as they
// are.
//
// Wires that reach the connector in the order they leave the cable each
// keep their breakout up to a cut point and bend into their anchor. When the
// orders differ, the wires spread into lanes, cross over one neighbouring
// pair at a time at evenly spaced depths between 0.28 and 0.78 of the
// shortest distance to an anchor, and curve into their anchors; the result
// then lists the wires with anchors first. Where a wire stays on its lane,
// its path is one straight line along the lane, so the paths grow with the
// lane changes, not with wires × exchanges.
//
// `earlier` are lead-ins a drawing made before; where crossings were made
// from the same entries (the same direction, and per entry the same anchor,
// source path and wire, bit for bit), their paths are taken as they are,
// sharing their elements, instead of being built again; so is a separate
// lead-in made from the same entry. The lead-ins made here, or taken over,
// are added to `made`.
WirePathMap connectorEntryPaths(const PreparedConnector& connector, const WirePathMap& paths, double frontReach = 0,
                                const ConnectorCrossingsList* earlier = nullptr, ConnectorCrossingsList* made = nullptr);

// A side's lead-ins with everything they were made from: the housing's
// direction, anchor, body and cavity anchors, the front reach and the
// paths led in, the reals bit for bit. Most edits leave a side's wires and
// housing as they were; the drawing after such an edit takes the side's
// lead-ins over whole instead of looking up every entry again. Read only
// once made.
struct KeptConnectorEntryPaths {
    QPointF direction;
    QPointF anchor;
    QRectF housing;
    double frontReach = 0;
    InsertionOrderedMap<QString, QPointF> anchors;
    WirePathMap sources;
    // What connectorEntryPaths gave, and the lead-ins it added to `made`.
    WirePathMap paths;
    ConnectorCrossingsList crossings;
};

// connectorEntryPaths of one side, taken over whole from `earlierSide`
// where it was made from the same; otherwise made, sharing what it can of
// `earlier`. `madeSide` gets this side's, and `made` its lead-ins, as
// connectorEntryPaths adds them.
WirePathMap connectorEntryPathsOfSide(const PreparedConnector& connector, const WirePathMap& paths, double frontReach,
                                      const std::shared_ptr<const KeptConnectorEntryPaths>& earlierSide,
                                      const ConnectorCrossingsList* earlier,
                                      std::shared_ptr<const KeptConnectorEntryPaths>& madeSide,
                                      ConnectorCrossingsList* made);

// The lead-in of one wire: its source's first contour cut 56 to 96 before
// its end (further for a larger height difference), then one cubic curve
// into the anchor, arriving along `direction`. The curve leaves the cut
// along the breakout's tangent there, so the wire bends without a kink. A
// source without a contour becomes a lone move to the anchor.
QPainterPath connectorEntryPath(QPointF direction, QPointF anchor, const QPainterPath& source);

// The length of breakout a lead-in replaces for a height difference dy:
// |dy| × 0.75 + 56, within 56..96.
double connectorEntryTransitionDistance(double dy);

// Exchanges of neighbours that turn lhs into rhs, each id of rhs brought up
// to its place in turn; empty when the lists differ in length, lhs repeats
// an id or rhs holds one lhs lacks.
std::vector<ConnectorCrossoverSwap> connectorCrossoverSwaps(const std::vector<QString>& lhs,
                                                            const std::vector<QString>& rhs);

// The arc length at which the contour reaches `targetDepth` outward (along
// `direction`) from `start`, by 32 bisection steps; the contour's depth
// grows along it.
double offsetAtDepth(const PathContour& contour, QPointF start, QPointF direction, double targetDepth);

}  // namespace veltrion
