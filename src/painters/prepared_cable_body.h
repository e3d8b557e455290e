#pragma once

#include "models/cable.h"
#include "models/conductor_endpoint_reference.h"
#include "models/wire_group.h"
#include "utils/enum_info.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace veltrion {

// The drawn outer jacket: a fixed 500 x 100 rounded rectangle centred in the
// drawing, whatever the cable's length. Everything that belongs to the cable
// body positions itself against it; lengths along the jacket body map onto
// the 500 units of outerRect.
struct PreparedOuterJacket {
    static constexpr double width = 500;
    static constexpr double height = 100;
    static constexpr double cornerRadius = 10;

    // The drawn shape: outerRect with circular corners of cornerRadius.
    QRectF roundedRect;
    double roundedRectRadius = cornerRadius;
    // The bounding rectangle of roundedRect; its left and right edges are the
    // jacket ends at side A and side B.
    QRectF outerRect;

    friend bool operator==(const PreparedOuterJacket&, const PreparedOuterJacket&) = default;
};

// One drawable layer of the overall shield.
enum class OverallShieldVisualLayer { foil, braid };

template <>
struct EnumInfo<OverallShieldVisualLayer> {
    static constexpr std::string_view typeName = "OverallShieldVisualLayer";
    static constexpr std::array<std::string_view, 2> names{"foil", "braid"};
};

// normal: the shield continues out of the jacket end; pulledBack: it is
// folded back over the jacket end.
enum class OverallShieldExposureKind { normal, pulledBack };

template <>
struct EnumInfo<OverallShieldExposureKind> {
    static constexpr std::string_view typeName = "OverallShieldExposureKind";
    static constexpr std::array<std::string_view, 2> names{"normal", "pulledBack"};
};

// Where the overall shield material shows at one cable end.
struct PreparedOverallShieldRegion {
    CableSide side = CableSide::a;
    OverallShieldExposureKind exposureKind = OverallShieldExposureKind::normal;
    QRectF rect;

    friend bool operator==(const PreparedOverallShieldRegion&, const PreparedOverallShieldRegion&) = default;
};

// The overall shield of the cable body: its material height inside cut-outs
// and windows, the regions at both cable ends (none or both) and its layers
// in paint order.
class PreparedOverallShield {
public:
    PreparedOverallShield(OverallShieldType type, QRectF shieldRect,
                          std::vector<PreparedOverallShieldRegion> regions);

    OverallShieldType type() const { return type_; }
    // The jacket's outerRect deflated by 6 on every side.
    const QRectF& shieldRect() const { return shieldRect_; }
    // Empty, or side A then side B.
    const std::vector<PreparedOverallShieldRegion>& regions() const { return regions_; }
    const std::vector<OverallShieldVisualLayer>& visualLayers() const { return visualLayers_; }

    // The first region of that side.
    std::optional<PreparedOverallShieldRegion> regionFor(CableSide side) const;
    bool isVisible() const { return !regions_.empty(); }

    friend bool operator==(const PreparedOverallShield&, const PreparedOverallShield&) = default;

private:
    OverallShieldType type_;
    QRectF shieldRect_;
    std::vector<PreparedOverallShieldRegion> regions_;
    std::vector<OverallShieldVisualLayer> visualLayers_;
};

// The shield of one wire group at both cable ends; the group-shield
// preparation computes the values, this type answers queries on them.
struct PreparedWireGroupShield {
    QString groupId;
    GroupShieldType shieldType = GroupShieldType::none;
    // One rectangle per contiguous run of member wires, or one along the
    // twisted section.
    std::vector<QRectF> runRectsA;
    std::vector<QRectF> runRectsB;
    // True when the rectangles follow the twisted envelopes of both sides;
    // the four points are present exactly then.
    bool followsTwist = false;
    std::optional<QPointF> twistStartA;
    std::optional<QPointF> shieldEndA;
    std::optional<QPointF> twistStartB;
    std::optional<QPointF> shieldEndB;

    // The smallest rectangle enclosing the side's (non-empty) run
    // rectangles; nothing when the side has none.
    std::optional<QRectF> boundsFor(CableSide side) const;

    friend bool operator==(const PreparedWireGroupShield&, const PreparedWireGroupShield&) = default;
};

// The jacket of a drawing of this logical size.
PreparedOuterJacket prepareOuterJacket(QSizeF size);

// The region widths are fixed drawing sizes: the shield lengths of the cable
// appear only in its dimensions.
PreparedOverallShield prepareOverallShield(ShieldMode shieldMode, const PreparedOuterJacket& outerJacket,
                                           OverallShieldType overallShieldType);

}  // namespace veltrion
