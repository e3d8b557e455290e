#include "painters/cable_body_painter.h"

#include "painters/cable_end_markers.h"
#include "painters/dimension_placement.h"
#include "painters/wire_end_dimensions.h"
#include "rendering/drawing_rect.h"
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
    if (values_.showCableIdOnDrawing) {
        drawCableIdentification(canvas, values_.cableId, outerJacket.outerRect, obstacleRects);
    }
    std::vector<LinearDimensionLayout> placed =
        placeAnnotations(outerJacket, obstacleRects, existingDimensions, heatShrinkRects, shieldDimensionLaneY);
    if (paintDimensions) {
        for (const LinearDimensionLayout& dimension : placed) drawLinearDimension(canvas, dimension);
    }
    return placed;
}

std::vector<LinearDimensionLayout> CableBodyPainter::placeAnnotations(
    const PreparedOuterJacket& outerJacket, std::span<const QRectF> obstacleRects,
    std::span<const LinearDimensionLayout> existingDimensions, std::span<const QRectF> heatShrinkRects,
    std::optional<double> shieldDimensionLaneY) const {
    const QRectF r = outerJacket.outerRect;
    std::vector<LinearDimensionLayout> placed;
    if (!values_.showDimensionLabels) return placed;

    std::vector<QRectF> obstacles(obstacleRects.begin(), obstacleRects.end());
    std::optional<QRectF> identification;
    if (values_.showCableIdOnDrawing && !isBlank(values_.cableId)) {
        identification = cableIdentificationBounds(values_.cableId, r, obstacleRects);
        obstacles.push_back(*identification);
    }
    PlacedDimensions avoided(existingDimensions);
    // A dimension measures a feature that spans [top, bottom] at both ends
    // of its line. Standing above or below it, the dimension reaches it
    // with extension lines to its nearer edge, wherever placement takes
    // the line; standing across it, the line lies on it and needs none.
    struct Feature {
        double top;
        double bottom;
    };
    const auto reaching = [](LinearDimensionLayout layout, const Feature& feature) {
        const double y = layout.lineY();
        layout.startExtensionOrigin.reset();
        layout.endExtensionOrigin.reset();
        if (y < feature.top || y > feature.bottom) {
            const double edge = y < feature.top ? feature.top : feature.bottom;
            layout.startExtensionOrigin = QPointF(layout.start.x(), edge);
            layout.endExtensionOrigin = QPointF(layout.end.x(), edge);
        }
        return layout;
    };
    const auto placedReaching = [&](const LinearDimensionLayout& layout, const Feature& feature,
                                    double preferredLaneDirection) {
        const LinearDimensionLayout natural = reaching(layout, feature);
        LinearDimensionLayout moved = placeDimensionClearOfHeatShrinks(natural, obstacles, avoided, heatShrinkRects,
                                                                       preferredLaneDirection, obstacles);
        // Driven across the cable by what lies only beside the line's ends
        // (the margins around its ticks), the dimension is placed again
        // without that: it stays on its side of the cable, where a reader
        // looks for it, and what stands beside its ends does not touch it.
        const auto side = [&](double y) { return y < feature.top ? -1 : y > feature.bottom ? 1 : 0; };
        if (side(natural.lineY()) != 0 && side(moved.lineY()) != side(natural.lineY())) {
            const double left = std::min(natural.start.x(), natural.end.x());
            const double right = std::max(natural.start.x(), natural.end.x());
            const QRectF label = linearDimensionLabelBounds(natural);
            std::vector<QRectF> over;
            for (const QRectF& rect : obstacles) {
                const bool beside = (rect.right() <= left || rect.left() >= right) &&
                                    (rect.right() <= label.left() || rect.left() >= label.right());
                if (!beside) over.push_back(rect);
            }
            const LinearDimensionLayout again = placeDimensionClearOfHeatShrinks(
                natural, over, avoided, heatShrinkRects, preferredLaneDirection, over);
            if (side(again.lineY()) == side(natural.lineY())) moved = again;
        }
        // Without room for whole extension lines, placement left them out.
        if (natural.startExtensionOrigin && !moved.startExtensionOrigin) {
            moved.endExtensionOrigin.reset();
        } else {
            moved = reaching(moved, feature);
        }
        return moved;
    };
    // `otherSideFirst`: the feature's other side is tried first.
    const auto drawPlaced = [&](const LinearDimensionLayout& layout, const Feature& feature,
                                double preferredLaneDirection = 1, bool otherSideFirst = false) {
        // Where its extension lines find no way through to the feature on
        // one side (a marker or an identification standing over the
        // feature), the dimension is measured from the feature's other side,
        // when it finds a place near the feature there.
        const double y = layout.lineY();
        const auto distance = [&](const LinearDimensionLayout& l) {
            return std::max(feature.top - l.lineY(), l.lineY() - feature.bottom);
        };
        const auto reachesNear = [&](const LinearDimensionLayout& placed, const LinearDimensionLayout& natural) {
            constexpr double nearReach = 8 * dimensionLaneHeight;
            return placed.startExtensionOrigin && distance(placed) <= distance(natural) + nearReach;
        };
        const LinearDimensionLayout mirrored = shiftLinearDimension(layout, feature.top + feature.bottom - 2 * y);
        const bool across = !(y < feature.top || y > feature.bottom);
        std::optional<LinearDimensionLayout> moved;
        for (const bool other : {otherSideFirst, !otherSideFirst}) {
            if (other && across) continue;
            const LinearDimensionLayout& natural = other ? mirrored : layout;
            LinearDimensionLayout candidate =
                placedReaching(natural, feature, other ? -preferredLaneDirection : preferredLaneDirection);
            const bool onFeature = !(candidate.lineY() < feature.top || candidate.lineY() > feature.bottom);
            if ((across && onFeature) || reachesNear(candidate, natural)) {
                moved = std::move(candidate);
                break;
            }
        }
        // Found near the feature on neither side, it stands where placement
        // puts it on its own side, without extension lines: lines across a
        // whole crowded drawing would tell a reader nothing.
        if (!moved) {
            moved = placedReaching(layout, feature, preferredLaneDirection);
            moved->startExtensionOrigin.reset();
            moved->endExtensionOrigin.reset();
        }
        placed.push_back(*moved);
        avoided.add(*moved);
    };

    const LengthDisplaySystem system = values_.lengthDisplaySystem;
    const double laneY = shieldDimensionLaneY.value_or(r.top() - 22);
    // The jacket's ends are rounded: its edge at an end runs between the
    // corners' arcs.
    const double corner = std::min(outerJacket.roundedRectRadius, r.height() / 2);
    const Feature jacket{r.top() + corner, r.bottom() - corner};
    for (const LinearDimensionLayout& layout :
         jacketWindowDimensionLayouts(values_.drawingTexts, r, system, values_.jacketWindows, laneY - 36)) {
        // The cable identification stands just above the jacket's middle:
        // a window beneath it is measured below the jacket where it finds a
        // place near it, its extension lines clear of the identification.
        const bool underIdentification =
            identification && ((layout.start.x() > identification->left() && layout.start.x() < identification->right()) ||
                               (layout.end.x() > identification->left() && layout.end.x() < identification->right()));
        drawPlaced(layout, jacket, -1, underIdentification);
    }
    // A removal is drawn narrower than its text: the text stands beside the
    // line, towards the cable's middle, so that the line shows what it
    // measures.
    const auto towardsMiddle = [&](const LinearDimensionLayout& layout) {
        return layout.start.x() < r.center().x() ? 1.0 : -1.0;
    };
    for (const LinearDimensionLayout& layout :
         jacketExposureDimensionLayouts(values_.drawingTexts, values_.jacketCutouts, system, laneY - 18)) {
        drawPlaced(withLabelBesideShortLine(layout, towardsMiddle(layout)), jacket);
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
            // The shield's material is drawn with corners rounded by 8.
            const double rounded = std::min(8.0, region->rect.height() / 2);
            drawPlaced(withLabelBesideShortLine(layout, towardsMiddle(layout)),
                       Feature{region->rect.top() + rounded, region->rect.bottom() - rounded});
        };
        shieldDimension(CableSide::a, values_.shieldLeftLengthMm);
        shieldDimension(CableSide::b, values_.shieldRightLengthMm);
    }

    const std::optional<PreparedJacketCutout> cutoutA = values_.jacketCutouts.cutoutFor(CableSide::a);
    const std::optional<PreparedJacketCutout> cutoutB = values_.jacketCutouts.cutoutFor(CableSide::b);
    drawPlaced(cableLengthDimensionLayout(values_.drawingTexts, system, r.bottom() + 22, values_.cableLengthMm,
                                          cutoutA ? cutoutA->rect.left() : r.left(),
                                          cutoutB ? cutoutB->rect.right() : r.right()),
               jacket);
    return placed;
}

}  // namespace veltrion
