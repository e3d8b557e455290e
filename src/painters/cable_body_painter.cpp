#include "painters/cable_body_painter.h"

#include "painters/cable_end_markers.h"
#include "painters/dimension_placement.h"
#include "painters/wire_end_dimensions.h"
#include "utils/length_display_formatter.h"
#include "utils/text.h"

#include <QPainter>

namespace veltrion {

CableBodyPainter::CableBodyPainter(CableBodyPainterValues values) : values_(std::move(values)) {}

ExposedConstructionLayer CableBodyPainter::exposedConstructionLayer() const {
    if (values_.overallShield.type() != OverallShieldType::none) return ExposedConstructionLayer::overallShield;
    if (values_.innerJacket.enabled) return ExposedConstructionLayer::innerJacket;
    return ExposedConstructionLayer::none;
}

void CableBodyPainter::paint(QPainter& canvas) const {
    const PreparedOverallShield& shield = values_.overallShield;
    // What is painted later covers what was painted before.
    drawCableInternalElements(canvas, values_.internalElements);
    for (const PreparedOverallShieldRegion& region : shield.regions()) {
        if (region.exposureKind == OverallShieldExposureKind::normal) {
            drawOverallShieldMaterial(canvas, region.rect, shield);
        }
    }

    const ExposedConstructionLayer layer = exposedConstructionLayer();
    for (const PreparedJacketCutout& cutout : values_.jacketCutouts.cutouts) {
        switch (layer) {
            case ExposedConstructionLayer::overallShield:
                drawOverallShieldMaterial(canvas, cutout.rect, shield);
                break;
            case ExposedConstructionLayer::innerJacket:
                drawInnerJacket(canvas, values_.innerJacket, cutout.rect);
                break;
            case ExposedConstructionLayer::none:
                break;
        }
    }
    for (const PreparedJacketWindow& window : values_.jacketWindows) {
        switch (layer) {
            case ExposedConstructionLayer::overallShield:
                drawOverallShieldMaterial(canvas,
                                          QRectF(QPointF(window.rect.left(), shield.shieldRect().top()),
                                                 QPointF(window.rect.right(), shield.shieldRect().bottom())),
                                          shield);
                break;
            case ExposedConstructionLayer::innerJacket:
                drawInnerJacket(canvas, values_.innerJacket, window.rect);
                break;
            case ExposedConstructionLayer::none:
                drawNeutralCableInterior(canvas, window.rect);
                break;
        }
    }

    drawOuterJacketWithCutouts(canvas, values_.outerJacket, values_.jacketColor, values_.jacketWindows);
    drawCableJacketMarkings(canvas, values_.outerJacket, values_.jacketCutouts, values_.jacketMarkings,
                            values_.jacketWindows);
    // Folded back over the jacket's ends, so painted after it.
    for (const PreparedOverallShieldRegion& region : shield.regions()) {
        if (region.exposureKind == OverallShieldExposureKind::pulledBack) {
            drawOverallShieldMaterial(canvas, region.rect, shield, {.drawShadow = true});
        }
    }
}

std::vector<LinearDimensionLayout> CableBodyPainter::paintAnnotations(
    QPainter& canvas, const PreparedOuterJacket& outerJacket, std::span<const QRectF> obstacleRects,
    std::span<const LinearDimensionLayout> existingDimensions, std::span<const QRectF> heatShrinkRects,
    std::optional<double> shieldDimensionLaneY, bool paintDimensions) const {
    const QRectF r = outerJacket.outerRect;
    if (values_.showCableIdOnDrawing) drawCableIdentification(canvas, values_.cableId, r, obstacleRects);

    std::vector<LinearDimensionLayout> placed;
    if (!values_.showDimensionLabels) return placed;

    std::vector<QRectF> obstacles(obstacleRects.begin(), obstacleRects.end());
    std::optional<QRectF> identification;
    if (values_.showCableIdOnDrawing && !isBlank(values_.cableId)) {
        identification = cableIdentificationBounds(values_.cableId, r, obstacleRects);
        obstacles.push_back(*identification);
    }
    PlacedDimensions avoided(existingDimensions);
    const auto drawPlaced = [&](const LinearDimensionLayout& layout, double preferredLaneDirection = 1) {
        const LinearDimensionLayout moved =
            placeDimensionClearOfHeatShrinks(layout, obstacles, avoided, heatShrinkRects, preferredLaneDirection);
        placed.push_back(moved);
        avoided.add(moved);
        if (paintDimensions) drawLinearDimension(canvas, moved);
    };

    const LengthDisplaySystem system = values_.lengthDisplaySystem;
    const double laneY = shieldDimensionLaneY.value_or(r.top() - 22);
    for (const LinearDimensionLayout& layout :
         jacketWindowDimensionLayouts(values_.drawingTexts, r, system, values_.jacketWindows, laneY - 36)) {
        // The extension lines hang below the line, as long as it lies above
        // the jacket, wherever the line goes. Where one would pass through
        // the cable identification, the line keeps out of the stretch above
        // the identification that length: the dimension then lies clear
        // above it, extension lines and all.
        const std::size_t plain = obstacles.size();
        if (identification) {
            for (const std::optional<QPointF>& origin : {layout.startExtensionOrigin, layout.endExtensionOrigin}) {
                if (!origin || !(origin->x() > identification->left() && origin->x() < identification->right())) {
                    continue;
                }
                const double hanging = origin->y() - layout.lineY();
                obstacles.push_back(QRectF(QPointF(origin->x() - 0.5, identification->top() - hanging),
                                           QPointF(origin->x() + 0.5, identification->bottom())));
            }
        }
        drawPlaced(layout, -1);
        obstacles.resize(plain);
    }
    for (const LinearDimensionLayout& layout :
         jacketExposureDimensionLayouts(values_.jacketCutouts, system, laneY - 18)) {
        drawPlaced(layout);
    }

    const PreparedOverallShield& shield = values_.overallShield;
    if (shield.isVisible()) {
        const auto shieldDimension = [&](CableSide side, double lengthMm) {
            const std::optional<PreparedOverallShieldRegion> region = shield.regionFor(side);
            if (!region || !(lengthMm > 0)) return;
            LinearDimensionLayout layout;
            layout.start = QPointF(region->rect.left(), laneY);
            layout.end = QPointF(region->rect.right(), laneY);
            layout.text = values_.drawingTexts.dimension(u"shield", QStringLiteral("Shield"),
                                                         formatLengthDisplay(system, lengthMm));
            layout.value = lengthMm;
            layout.labelOffset = 0;
            drawPlaced(layout);
        };
        shieldDimension(CableSide::a, values_.shieldLeftLengthMm);
        shieldDimension(CableSide::b, values_.shieldRightLengthMm);
    }

    const std::optional<PreparedJacketCutout> cutoutA = values_.jacketCutouts.cutoutFor(CableSide::a);
    const std::optional<PreparedJacketCutout> cutoutB = values_.jacketCutouts.cutoutFor(CableSide::b);
    drawPlaced(cableLengthDimensionLayout(values_.drawingTexts, system, r.bottom() + 22, values_.cableLengthMm,
                                          cutoutA ? cutoutA->rect.left() : r.left(),
                                          cutoutB ? cutoutB->rect.right() : r.right()));
    return placed;
}

}  // namespace veltrion
