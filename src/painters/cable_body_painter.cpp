#include "painters/cable_body_painter.h"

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

}  // namespace veltrion
