#pragma once

#include "models/conductor_endpoint_reference.h"
#include "painters/wire_path_map.h"

#include <QHash>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

class Wire;
class WireGroup;

// The cable's wires in cable order with the position of each id, so that
// preparing every group of a cable looks members up instead of walking all
// wires once per group.
class CableWireIndex {
public:
    // The wires' ids in order and the position of each; immutable once
    // made, so indexes of wires with the same ids share them.
    struct Ids {
        std::vector<QString> ids;
        QHash<QString, std::size_t> positions;
    };

    explicit CableWireIndex(const std::vector<std::shared_ptr<Wire>>& wires);
    // Of wires whose ids, in order, are those `ids` was made from: an edit
    // that changes wires but none of their ids looks them up again without
    // hashing every id anew.
    CableWireIndex(const std::vector<std::shared_ptr<Wire>>& wires, std::shared_ptr<const Ids> ids);

    const std::vector<std::shared_ptr<Wire>>& wires() const { return wires_; }
    const std::vector<QString>& ids() const { return ids_->ids; }
    const std::shared_ptr<const Ids>& sharedIds() const { return ids_; }
    // The position of the first wire with the id.
    std::optional<std::size_t> indexOf(const QString& id) const;

private:
    std::vector<std::shared_ptr<Wire>> wires_;
    std::shared_ptr<const Ids> ids_;
};

// The wire's breakout length at that side in mm (left at side A, right at
// side B).
double breakoutLengthMm(const Wire& wire, CableSide side);

// A twisted pair on one side of the cable body: both conductors run from
// the body through a short lead-in, whole twist cycles about the centre
// line of their lanes and a short lead-out back to their lanes.
struct PreparedTwistedPair {
    // The member that comes first in the cable's wire order.
    QString firstWireId;
    QString secondWireId;
    QPainterPath firstPath;
    QPainterPath secondPath;
    // Where the twisted section begins, on the cable-body side.
    QPointF twistStart;
    // Where it ends, on the outer side.
    QPointF twistEnd;

    // firstWireId -> firstPath, then secondWireId -> secondPath.
    WirePathMap pathsByWireId() const;
};

// A twisted quad on one side: four strands of the same wave, a quarter
// cycle apart and spread slightly about the centre line.
struct PreparedTwistedQuad {
    // The members in the cable's wire order.
    std::vector<QString> wireIds;
    // The conductor path of each member, in the order of wireIds.
    std::vector<QPainterPath> conductorPaths;
    QPointF twistStart;
    QPointF twistEnd;

    // The i-th wire id -> the i-th path, in list order.
    WirePathMap pathsByWireId() const;
};

// The twisted paths of a pair on one side, from the members' straight
// breakout paths there (each starting at the cable body and ending in the
// wire's lane). None, and the group is drawn straight, when the group is
// not a twisted pair of adjacent wires, a member lacks a path, lane or
// stroke width, the breakout is shorter than 40 drawing units or not
// positive in millimetres, or the lanes leave no room for a wave.
std::optional<PreparedTwistedPair> prepareTwistedPair(const WirePathMap& basePaths, const WireGroup& group,
                                                      CableSide side, const WireValueMap& strokeWidths,
                                                      const WireValueMap& lanePositions,
                                                      const std::vector<std::shared_ptr<Wire>>& wires);

std::optional<PreparedTwistedPair> prepareTwistedPair(const WirePathMap& basePaths, const WireGroup& group,
                                                      CableSide side, const WireValueMap& strokeWidths,
                                                      const WireValueMap& lanePositions, const CableWireIndex& wires);

// As prepareTwistedPair, for a twisted quad of four adjacent wires; every
// coordinate, lane and stroke width must also be finite and every stroke
// width and breakout length positive.
std::optional<PreparedTwistedQuad> prepareTwistedQuad(const WirePathMap& basePaths, const WireGroup& group,
                                                      CableSide side, const WireValueMap& strokeWidths,
                                                      const WireValueMap& lanePositions,
                                                      const std::vector<std::shared_ptr<Wire>>& wires);

std::optional<PreparedTwistedQuad> prepareTwistedQuad(const WirePathMap& basePaths, const WireGroup& group,
                                                      CableSide side, const WireValueMap& strokeWidths,
                                                      const WireValueMap& lanePositions, const CableWireIndex& wires);

// One conductor: a move to startPoint, a cubic lead-in to the wave at
// twistStart, 4 × cycles cubic quarter waves of
// y = twistStart.y + yOffset + sign × amplitude × cos(phase + 2π × cycles × t / span)
// (t the distance from twistStart, span the twist's horizontal extent) and
// a cubic lead-out to endPoint; direction is -1 at side A and +1 at side B.
// The quarter waves carry the wave's own slopes, so the wave is smooth
// across their joints. cycles must be at least 1.
QPainterPath buildTwistedConductorPath(int cycles, QPointF endPoint, QPointF startPoint, QPointF twistEnd,
                                       QPointF twistStart, double amplitude, double yOffset, double direction,
                                       double phase, double sign);

// The whole number of twist cycles drawn for a breakout: breakout / lay
// length rounded (halves away from zero) and kept within 1..8. A lay length
// much shorter than the breakout gives 8, never an overflow.
int visibleTwistedGroupCycleCount(double layLengthMm, double breakoutLengthMm);

}  // namespace veltrion
