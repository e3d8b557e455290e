/*
 * Turns the drawing size, the shield mode and the shield type into the fixed rectangles of the
 * cable body. The jacket comes first, since the shield's height and its regions at the two ends
 * are all measured from the jacket's outerRect. The shield object then derives its paint layers
 * from its type and answers queries by side, as the wire group shield does for its run rectangles.
 * Nothing is kept between calls, so a changed size or mode means preparing the values again.
 */
#include "painters/prepared_cable_body.h"

#include "rendering/drawing_rect.h"

#include <utility>

namespace veltrion {

namespace {

constexpr double shieldInset = 6;
constexpr double pulledBackWidth = 30;
constexpr double pulledBackOverhang = 3;
constexpr double normalRegionWidth = 60;

// The order is the paint order: with foilAndBraid the foil comes first, so the braid is painted
// over it.
std::vector<OverallShieldVisualLayer> visualLayersOf(OverallShieldType type) {
    switch (type) {
    case OverallShieldType::none:
        return {};
    case OverallShieldType::braid:
        return {OverallShieldVisualLayer::braid};
    case OverallShieldType::foil:
        return {OverallShieldVisualLayer::foil};
    case OverallShieldType::foilAndBraid:
        return {OverallShieldVisualLayer::foil, OverallShieldVisualLayer::braid};
    }
    return {};
}

}  // namespace

// The layers follow from the type alone. A braid shield prepared without regions still lists its
// braid layer, so isVisible() has to be asked before the layers are taken as drawn.
PreparedOverallShield::PreparedOverallShield(OverallShieldType type, QRectF shieldRect,
                                             std::vector<PreparedOverallShieldRegion> regions)
    : type_(type),
      shieldRect_(shieldRect),
      regions_(std::move(regions)),
      visualLayers_(visualLayersOf(type)) {}

std::optional<PreparedOverallShieldRegion> PreparedOverallShield::regionFor(CableSide side) const {
    for (const PreparedOverallShieldRegion& region : regions_) {
        if (region.side == side) return region;
    }
    return std::nullopt;
}

std::optional<QRectF> PreparedWireGroupShield::boundsFor(CableSide side) const {
    const std::vector<QRectF>& rects = side == CableSide::a ? runRectsA : runRectsB;
    // Empty rectangles stay out of bounds, as everywhere in the drawing.
    return unionOfNonEmpty(rects);
}

// The size is not checked against the jacket: a drawing 800 x 300 puts it at x 150..650, y
// 100..200, while one only 400 wide puts its left edge at -50.
PreparedOuterJacket prepareOuterJacket(QSizeF size) {
    const QPointF centre(size.width() / 2, size.height() / 2);
    const QRectF outer(centre.x() - PreparedOuterJacket::width / 2, centre.y() - PreparedOuterJacket::height / 2,
                       PreparedOuterJacket::width, PreparedOuterJacket::height);
    return PreparedOuterJacket{.roundedRect = outer,
                               .roundedRectRadius = PreparedOuterJacket::cornerRadius,
                               .outerRect = outer};
}

PreparedOverallShield prepareOverallShield(ShieldMode shieldMode, const PreparedOuterJacket& outerJacket,
                                           OverallShieldType overallShieldType) {
    const QRectF r = outerJacket.outerRect;
    const QRectF s = r.adjusted(shieldInset, shieldInset, -shieldInset, -shieldInset);
    // Without regions the shield counts as not visible, but it keeps its type and its shieldRect.
    if (overallShieldType == OverallShieldType::none || shieldMode == ShieldMode::none) {
        return PreparedOverallShield(overallShieldType, s, {});
    }
    const bool pulledBackA = shieldMode == ShieldMode::left || shieldMode == ShieldMode::both;
    const bool pulledBackB = shieldMode == ShieldMode::right || shieldMode == ShieldMode::both;

    // A pulled-back region lies on the jacket, measured from its edge r; a normal one runs outward
    // from the inset edge s, so its first 6 units overlap the jacket. For a jacket at x 150..650,
    // y 100..200 that gives x 150..180, y 97..203, or x 96..156, y 106..194.
    const PreparedOverallShieldRegion regionA =
        pulledBackA ? PreparedOverallShieldRegion{CableSide::a, OverallShieldExposureKind::pulledBack,
                                                  QRectF(QPointF(r.left(), r.top() - pulledBackOverhang),
                                                         QPointF(r.left() + pulledBackWidth,
                                                                 r.bottom() + pulledBackOverhang))}
                    : PreparedOverallShieldRegion{CableSide::a, OverallShieldExposureKind::normal,
                                                  QRectF(QPointF(s.left() - normalRegionWidth, s.top()),
                                                         QPointF(s.left(), s.bottom()))};
    // The mirror image of side A: with the same jacket, x 620..650 pulled back or x 644..704
    // normal.
    const PreparedOverallShieldRegion regionB =
        pulledBackB ? PreparedOverallShieldRegion{CableSide::b, OverallShieldExposureKind::pulledBack,
                                                  QRectF(QPointF(r.right() - pulledBackWidth,
                                                                 r.top() - pulledBackOverhang),
                                                         QPointF(r.right(), r.bottom() + pulledBackOverhang))}
                    : PreparedOverallShieldRegion{CableSide::b, OverallShieldExposureKind::normal,
                                                  QRectF(QPointF(s.right(), s.top()),
                                                         QPointF(s.right() + normalRegionWidth, s.bottom()))};
    return PreparedOverallShield(overallShieldType, s, {regionA, regionB});
}

}  // namespace veltrion
