#pragma once

#include "models/wire.h"
#include "models/wire_group.h"
#include "painters/part_geometry.h"
#include "painters/twisted_group_geometry.h"

#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace veltrion::testing_support {

// Wires and groups of a small cable drawing: lanes 68 apart below a jacket
// whose ends lie at x = 200 (side A) and x = 700 (side B), wires leaving it
// at y = 300 with the wire painter's breakout curve of 100 units.
inline constexpr double jacketLeft = 200;
inline constexpr double jacketRight = 700;
inline constexpr double centreY = 300;
inline constexpr double firstLaneY = 200;
inline constexpr double laneSpacing = 68;

inline double laneY(int index) {
    return firstLaneY + index * laneSpacing;
}

inline std::shared_ptr<Wire> makeWire(const QString& id, double left = 50, double right = 50) {
    return std::make_shared<Wire>(WireColor(QStringLiteral("Black"), {0xFF000000}), 10, 10, left, right,
                                  WireOptions{.id = id});
}

// Wires "w0", "w1", ... in cable order.
inline std::vector<std::shared_ptr<Wire>> makeWires(int count, double left = 50, double right = 50) {
    std::vector<std::shared_ptr<Wire>> wires;
    for (int i = 0; i < count; ++i) wires.push_back(makeWire(QStringLiteral("w%1").arg(i), left, right));
    return wires;
}

// wireIds comes last so that every designated initialiser names the last
// member (GCC warns about omitted members after the last one named).
struct GroupSetup {
    WireGroupType type = WireGroupType::pair;
    WireGroupConstructionMode mode = WireGroupConstructionMode::twisted;
    double layLengthMm = 30;
    GroupShieldType shieldType = GroupShieldType::none;
    double shieldLengthLeft = 20;
    double shieldLengthRight = 20;
    std::optional<QString> drainWireId{};
    QString name{};
    QString id{};
    std::vector<QString> wireIds;
};

inline std::shared_ptr<WireGroup> makeGroup(const GroupSetup& setup) {
    return std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(setup.mode, setup.layLengthMm), setup.drainWireId, setup.name,
        setup.shieldType, setup.type, setup.wireIds, setup.shieldLengthLeft, setup.shieldLengthRight,
        WireGroupOptions{.id = setup.id.isEmpty() ? std::nullopt : std::optional<QString>(setup.id)});
}

// The straight breakout of a wire: a quadratic curve from the jacket end at
// the drawing's centre to 100 units outside it at the lane, its control
// point 80 units out at the lane.
inline QPainterPath breakoutPath(CableSide side, double y, double length = 100) {
    const double direction = outwardDirection(side);
    const double edge = side == CableSide::a ? jacketLeft : jacketRight;
    QPainterPath path;
    path.moveTo(edge, centreY);
    path.quadTo(edge + direction * 0.8 * length, y, edge + direction * length, y);
    return path;
}

// Base paths, lanes and stroke widths of the wires at lanes 0, 1, ...
struct WireDrawingInputs {
    WirePathMap basePathsA;
    WirePathMap basePathsB;
    WireValueMap laneYs;
    WireValueMap strokeWidths;
};

inline WireDrawingInputs wireDrawingInputs(const std::vector<std::shared_ptr<Wire>>& wires, double strokeWidth = 4,
                                           double breakoutLength = 100) {
    WireDrawingInputs inputs;
    for (std::size_t i = 0; i < wires.size(); ++i) {
        const double y = laneY(static_cast<int>(i));
        inputs.basePathsA.insert(wires[i]->id(), breakoutPath(CableSide::a, y, breakoutLength));
        inputs.basePathsB.insert(wires[i]->id(), breakoutPath(CableSide::b, y, breakoutLength));
        inputs.laneYs.insert(wires[i]->id(), y);
        inputs.strokeWidths.insert(wires[i]->id(), strokeWidth);
    }
    return inputs;
}

}  // namespace veltrion::testing_support
