/*
 * Builds small inputs for painter tests: wire paths, wires with chosen ids, splices and plain
 * group shields, and collects the paths a painter draws. The seam positions come from bodySpan
 * through seamX, and straightPath starts at that seam, so changing the rectangle moves such paths
 * along with it. Coordinates passed to polyline or as run rectangles are taken as they are and
 * have to be chosen to match.
 */
#pragma once

#include "models/wire.h"
#include "models/wire_color.h"
#include "painters/prepared_cable_body.h"
#include "painters/prepared_electrical_splice.h"
#include "rendering/recording_paint_device.h"

#include <QPainter>

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace veltrion::test {

// The cable body of a 1000 x 360 drawing: wires leave it at x 250 (side A)
// and x 750 (side B).
inline const QRectF bodySpan(QPointF(250, 0), QPointF(750, 360));

inline double seamX(CableSide side) {
    return side == CableSide::a ? bodySpan.left() : bodySpan.right();
}

// A straight wire path from the seam at height y, `reach` units outwards.
inline QPainterPath straightPath(CableSide side, double y, double reach = 100) {
    // Outwards is left on side A and right on side B: with the default reach the path ends at x
    // 150 or at x 850.
    const double dir = side == CableSide::a ? -1 : 1;
    QPainterPath path;
    path.moveTo(seamX(side), y);
    path.lineTo(seamX(side) + dir * reach, y);
    return path;
}

// The first point has to be a moveTo, because a QPainterPath that begins with lineTo starts at the
// origin. An empty list gives an empty path, and a single point gives a lone moveTo without a
// segment.
inline QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        if (first) {
            path.moveTo(point);
            first = false;
        } else {
            path.lineTo(point);
        }
    }
    return path;
}

inline std::vector<std::shared_ptr<Wire>> wiresWithIds(std::initializer_list<const char*> ids) {
    std::vector<std::shared_ptr<Wire>> wires;
    for (const char* id : ids) {
        // Apart from its id every wire is built from the same values, so a test can tell them
        // apart only by id or by position in the list.
        wires.push_back(std::make_shared<Wire>(basicWireColor(u"Red"), 6, 6, 40, 40,
                                               WireOptions{.id = QString::fromUtf8(id)}));
    }
    return wires;
}

inline SpliceConnection connection(CableSide side, const char* wireId) {
    return SpliceConnection(side, QString::fromUtf8(wireId));
}

inline ElectricalSplice splice(const char* id, std::vector<SpliceConnection> connections,
                               const char* reference = "") {
    return ElectricalSplice(std::move(connections), QString::fromUtf8(reference), {.id = QString::fromUtf8(id)});
}

// A group shield that does not follow a twist.
inline PreparedWireGroupShield plainGroupShield(const char* groupId, std::vector<QRectF> runRectsA,
                                                std::vector<QRectF> runRectsB = {}) {
    return PreparedWireGroupShield{.groupId = QString::fromUtf8(groupId),
                                   .shieldType = GroupShieldType::foil,
                                   .runRectsA = std::move(runRectsA),
                                   .runRectsB = std::move(runRectsB),
                                   .followsTwist = false,
                                   .twistStartA = std::nullopt,
                                   .shieldEndA = std::nullopt,
                                   .twistStartB = std::nullopt,
                                   .shieldEndB = std::nullopt};
}

// The paths `paint` draws on a recording device, in order.
template <typename Paint>
std::vector<RecordedOperation> recordedPaths(Paint&& paint) {
    // The device is declared outside the block so that it outlives the painter, and the painter is
    // destroyed, which ends painting, before the operations are read.
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        paint(painter);
    }
    return device.operations(RecordedOperation::Kind::path);
}

}  // namespace veltrion::test
