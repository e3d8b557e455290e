#include "painters/heat_shrink_dimensions.h"

#include "painters/dimension_placement.h"
#include "painters/wire_group_visual_layout.h"
#include "rendering/drawing_rect.h"
#include "utils/drawing_dimension_formatter.h"

#include <algorithm>

namespace veltrion {

namespace {

// How far the shield dimension line stays above the body, and how far the
// breakout dimension lies below the first wire lane.
constexpr double shieldDimensionClearance = 22;

struct GatheredCableSleeve {
    PreparedCableHeatShrink sleeve;
    double lengthMm = 0;
    double offsetMm = 0;
};

void addSide(std::vector<GatheredCableSleeve>& gathered, const QRectF& bodyRect,
             const std::vector<HeatShrink>& heatShrinks, CableSide side, double jacketBodyLength) {
    for (const HeatShrink& heatShrink : heatShrinks) {
        if (auto sleeve = prepareCableHeatShrink(bodyRect, heatShrink, side, jacketBodyLength)) {
            gathered.push_back({std::move(*sleeve), heatShrink.lengthMm(), heatShrink.offsetFromCableBodyMm()});
        }
    }
}

}  // namespace

LinearDimensionLayout cableHeatShrinkDimensionLayout(const DrawingTextCatalog& drawingTexts, int laneIndex,
                                                     LengthDisplaySystem lengthSystem,
                                                     const PreparedCableHeatShrink& sleeve, double lengthMm,
                                                     double offsetFromCableBodyMm) {
    const double y = sleeve.bounds.top() - cableHeatShrinkDimensionDistance - dimensionLaneHeight * laneIndex;
    const QRectF& rect = sleeve.sleeveRRect.rect;
    LinearDimensionLayout layout;
    layout.start = QPointF(rect.left(), y);
    layout.end = QPointF(rect.right(), y);
    layout.text = drawingTexts.dimension(u"heat_shrink", QStringLiteral("Heat shrink"),
                                         formatDrawingDimensionNumber(lengthSystem, lengthMm)) +
                  QStringLiteral(" · ") + drawingTexts.text(u"offset", QStringLiteral("offset")) + QLatin1Char(' ') +
                  formatSignedDrawingDimensionNumber(lengthSystem, offsetFromCableBodyMm);
    layout.value = lengthMm;
    return layout;
}

std::vector<LinearDimensionLayout> cableHeatShrinkDimensionLayouts(const QRectF& bodyRect,
                                                                   LengthDisplaySystem lengthSystem,
                                                                   const std::vector<HeatShrink>& heatShrinksA,
                                                                   const std::vector<HeatShrink>& heatShrinksB,
                                                                   double jacketBodyLength,
                                                                   CableHeatShrinkDimensionOptions options) {
    std::vector<GatheredCableSleeve> gathered;
    addSide(gathered, bodyRect, heatShrinksA, CableSide::a, jacketBodyLength);
    addSide(gathered, bodyRect, heatShrinksB, CableSide::b, jacketBodyLength);
    std::stable_sort(gathered.begin(), gathered.end(), [](const GatheredCableSleeve& l, const GatheredCableSleeve& r) {
        return l.sleeve.sleeveRRect.rect.left() < r.sleeve.sleeveRRect.rect.left();
    });

    std::vector<std::vector<QRectF>> lanes;
    std::vector<LinearDimensionLayout> result;
    result.reserve(gathered.size());
    for (const GatheredCableSleeve& entry : gathered) {
        for (int lane = 0;; ++lane) {
            LinearDimensionLayout layout = cableHeatShrinkDimensionLayout(options.drawingTexts, lane, lengthSystem,
                                                                          entry.sleeve, entry.lengthMm, entry.offsetMm);
            const QRectF bounds = linearDimensionBounds(layout);
            if (lanes.size() <= static_cast<std::size_t>(lane)) lanes.emplace_back();
            std::vector<QRectF>& occupied = lanes[static_cast<std::size_t>(lane)];
            if (std::any_of(occupied.begin(), occupied.end(),
                            [&](const QRectF& rect) { return rectsOverlap(rect, bounds); })) {
                continue;
            }
            occupied.push_back(bounds);
            result.push_back(std::move(layout));
            break;
        }
    }
    return result;
}

double cableShieldDimensionLaneY(const QRectF& bodyRect, const QString& shieldDimensionText,
                                 const QString& breakoutDimensionText, double firstWireLaneY) {
    return std::min(bodyRect.top() - shieldDimensionClearance,
                    firstWireLaneY + shieldDimensionClearance -
                        dimensionTextLaneSeparation(shieldDimensionText, breakoutDimensionText));
}

}  // namespace veltrion
