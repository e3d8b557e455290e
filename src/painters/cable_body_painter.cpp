#include "painters/cable_body_painter.h"

#include "painters/cable_end_markers.h"
#include "painters/dimension_placement.h"
#include "painters/shield_material.h"
#include "painters/wire_end_dimensions.h"
#include "rendering/drawing_rect.h"
#include "utils/length_display_formatter.h"
#include "utils/text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include <optional>
#include <utility>
#include <vector>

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

namespace {

// Where the outline of a rounded rectangle crosses x, on its top (or
// bottom); none where x lies beside it.
std::optional<double> roundedEdgeAt(const RoundedRect& shape, double x, bool above) {
    const QRectF& rect = shape.rect;
    if (isEmptyRect(rect) || x < rect.left() || x > rect.right()) return std::nullopt;
    const double radius = std::clamp(shape.radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    const double centreX = std::clamp(x, rect.left() + radius, rect.right() - radius);
    const double dx = x - centreX;
    const double inset = radius - std::sqrt(std::max(radius * radius - dx * dx, 0.0));
    return above ? rect.top() + inset : rect.bottom() - inset;
}

// A dimension measures a feature that spans [top, bottom] at both ends of
// its line. At the x of an entry of `ends` (a cut-out's outer end) it is
// what shows there: the wires crossing there at the entry's ys, where only
// the wires show (an extension line ends on the one nearest the feature's
// edge), or the outline of the layer under the jacket drawn in the cut-out.
struct BodyFeature {
    struct End {
        double x;
        const std::vector<double>* wireYs = nullptr;
        std::optional<RoundedRect> shape{};
    };

    double top;
    double bottom;
    std::vector<End> ends{};

    // Where an extension line from a line above (or below) the feature
    // meets it at `x`.
    double edgeAt(double x, bool above) const {
        const double edge = above ? top : bottom;
        for (const End& end : ends) {
            if (!(std::abs(end.x - x) < 1e-9)) continue;
            if (end.shape) {
                if (const std::optional<double> y = roundedEdgeAt(*end.shape, x, above)) return *y;
            }
            if (!end.wireYs || end.wireYs->empty()) continue;
            return *std::min_element(end.wireYs->begin(), end.wireYs->end(), [&](double a, double b) {
                return std::abs(a - edge) < std::abs(b - edge);
            });
        }
        return edge;
    }
};

// Places the body's dimensions one after another, each clear of what was
// placed before it, and keeps them tied to what they measure.
class BodyDimensionPlacer {
public:
    // `marks` are obstacles too; no extension line crosses one, even where
    // it lies on the feature's edge, unless neither side of the feature
    // leaves a way past the marks. `leaders` keep clear of the line, its
    // ticks and its label only: extension lines cross them as they cross
    // the wires.
    // `drawnOver` is drawn over the dimensions' lines (the end markers, the
    // ends' identifications, the groups' names): an extension line under
    // one is cut there.
    BodyDimensionPlacer(std::vector<QRectF> obstacles, std::span<const QRectF> marks,
                        std::span<const QRectF> leaders, std::span<const LinearDimensionLayout> existingDimensions,
                        std::span<const QRectF> heatShrinkRects, DimensionRefusal refused,
                        std::span<const QRectF> drawnOver = {})
        : extensionObstacles_(std::move(obstacles)), marks_(marks), drawnOver_(drawnOver),
          avoided_(existingDimensions), heatShrinkRects_(heatShrinkRects), refused_(std::move(refused)) {
        extensionObstacles_.insert(extensionObstacles_.end(), marks.begin(), marks.end());
        obstacles_ = extensionObstacles_;
        obstacles_.insert(obstacles_.end(), leaders.begin(), leaders.end());
    }

    // Places `layout` near `feature` (see place) and keeps it.
    void add(const LinearDimensionLayout& layout, const BodyFeature& feature, double preferredLaneDirection = 1,
             bool otherSideFirst = false) {
        LinearDimensionLayout placed = place(layout, feature, preferredLaneDirection, otherSideFirst);
        avoided_.add(placed);
        placed_.push_back(std::move(placed));
    }

    // As add, the dimension kept clear of `outline` too (and only it).
    void addClearOf(const LinearDimensionLayout& layout, const BodyFeature& feature, const QRectF& outline) {
        obstacles_.push_back(outline);
        extensionObstacles_.push_back(outline);
        add(layout, feature);
        obstacles_.pop_back();
        extensionObstacles_.pop_back();
    }

    std::vector<LinearDimensionLayout> take() { return std::move(placed_); }

private:
    // Standing above or below the feature, the dimension reaches it with
    // extension lines to its nearer edge, wherever placement takes the
    // line; standing across it, the line lies on it and needs none.
    static LinearDimensionLayout reaching(LinearDimensionLayout layout, const BodyFeature& feature) {
        const double y = layout.lineY();
        layout.startExtensionOrigin.reset();
        layout.endExtensionOrigin.reset();
        if (y < feature.top || y > feature.bottom) {
            const bool above = y < feature.top;
            layout.startExtensionOrigin = QPointF(layout.start.x(), feature.edgeAt(layout.start.x(), above));
            layout.endExtensionOrigin = QPointF(layout.end.x(), feature.edgeAt(layout.end.x(), above));
        }
        return layout;
    }

    static int sideOf(double y, const BodyFeature& feature) {
        return y < feature.top ? -1 : y > feature.bottom ? 1 : 0;
    }

    // The dimension placed clear of everything, with extension lines where
    // they run whole to the feature past every text.
    LinearDimensionLayout placedReaching(const LinearDimensionLayout& layout, const BodyFeature& feature,
                                         double preferredLaneDirection) const {
        const LinearDimensionLayout natural = reaching(layout, feature);
        LinearDimensionLayout moved = placeDimensionClearOfHeatShrinks(
            natural, obstacles_, avoided_, heatShrinkRects_, preferredLaneDirection, extensionObstacles_, refused_);
        // Driven across the cable by what lies only beside the line's ends
        // (the margins around its ticks), the dimension is placed again
        // without that: it stays on its side of the cable, where a reader
        // looks for it, and what stands beside its ends does not touch it.
        const int naturalSide = sideOf(natural.lineY(), feature);
        if (naturalSide != 0 && sideOf(moved.lineY(), feature) != naturalSide) {
            const double left = std::min(natural.start.x(), natural.end.x());
            const double right = std::max(natural.start.x(), natural.end.x());
            const QRectF label = linearDimensionLabelBounds(natural);
            const auto over = [&](const std::vector<QRectF>& rects) {
                std::vector<QRectF> kept;
                for (const QRectF& rect : rects) {
                    const bool beside = (rect.right() <= left || rect.left() >= right) &&
                                        (rect.right() <= label.left() || rect.left() >= label.right());
                    if (!beside) kept.push_back(rect);
                }
                return kept;
            };
            const LinearDimensionLayout again = placeDimensionClearOfHeatShrinks(
                natural, over(obstacles_), avoided_, heatShrinkRects_, preferredLaneDirection,
                over(extensionObstacles_), refused_);
            if (sideOf(again.lineY(), feature) == naturalSide) moved = again;
        }
        // Without room for whole extension lines, placement left them out.
        if (natural.startExtensionOrigin && !moved.startExtensionOrigin) {
            moved.endExtensionOrigin.reset();
        } else {
            moved = reaching(moved, feature);
        }
        return moved;
    }

    // Where nothing lets extension lines pass clear of every text near
    // the feature, the dimension stands in the first lane clear on its own
    // side and still reaches the feature with whole extension lines: they
    // pass under the plates of the labels in their way, as the leaders do,
    // and the labels keep their texts readable. A dimension that a reader
    // cannot follow to what it measures tells nothing.
    // The lanes where an extension line would cross an obstacle (a marker,
    // an identification's box or leader) are passed over, for a few lanes.
    // A lane inside `closed` (when given) is not taken.
    LinearDimensionLayout placedUnderLabels(const LinearDimensionLayout& layout, const BodyFeature& feature,
                                            double preferredLaneDirection,
                                            const std::optional<QRectF>& closed = std::nullopt) const {
        LinearDimensionLayout bare = layout;
        bare.startExtensionOrigin.reset();
        bare.endExtensionOrigin.reset();
        constexpr int lanesPassedOver = 24;
        std::vector<QRectF> passedOver(heatShrinkRects_.begin(), heatShrinkRects_.end());
        if (closed) passedOver.push_back(*closed);
        std::optional<LinearDimensionLayout> first;
        for (int attempt = 0; attempt <= lanesPassedOver; ++attempt) {
            const LinearDimensionLayout placed = reaching(
                placeDimensionClearOfHeatShrinks(bare, obstacles_, avoided_, passedOver, preferredLaneDirection, {},
                                                 refused_),
                feature);
            if (!extensionLinesCrossObstacles(placed)) return placed;
            if (!first) first = placed;
            // Grown by the obstacle inflation, it blocks just that lane.
            passedOver.push_back(linearDimensionCollisionBounds(placed).adjusted(
                dimensionObstacleInflation, dimensionObstacleInflation + 0.5, -dimensionObstacleInflation,
                -dimensionObstacleInflation - 0.5));
        }
        return *first;
    }

    // Whether an extension line of `layout` runs under what is drawn over
    // the dimensions' lines, wherever its origin lies.
    bool extensionLinesRunUnderLaterParts(const LinearDimensionLayout& layout) const {
        return extensionLinesCross(layout, drawnOver_, false);
    }

    // The lanes of `layout`'s columns on the side of `y`, from the feature's
    // far edge out past everything placed there. Closed to a search, they
    // leave it only the lanes beyond the feature's far edge: it finds the
    // first clear one there, however far out.
    QRectF closedSide(const LinearDimensionLayout& layout, const BodyFeature& feature, double y) const {
        const bool above = sideOf(y, feature) < 0;
        const QRectF own = linearDimensionCollisionBounds(layout);
        double out = above ? feature.top : feature.bottom;
        const auto reach = [&](const QRectF& rect) {
            if (!isFiniteRect(rect) || rect.right() < own.left() || rect.left() > own.right()) return;
            out = above ? std::min(out, rect.top()) : std::max(out, rect.bottom());
        };
        for (const QRectF& rect : obstacles_) reach(rect);
        for (const QRectF& rect : heatShrinkRects_) reach(rect);
        for (const QRectF& rect : avoided_.collisionBounds()) reach(rect);
        const double margin = own.height() + 2 * dimensionLaneHeight;
        return above ? QRectF(QPointF(own.left() - 1, out - margin), QPointF(own.right() + 1, feature.bottom))
                     : QRectF(QPointF(own.left() - 1, feature.top), QPointF(own.right() + 1, out + margin));
    }

    bool extensionLinesCrossObstacles(const LinearDimensionLayout& layout) const {
        return extensionLinesCross(layout, extensionObstacles_, true) || extensionLinesCrossMarks(layout);
    }

    // An obstacle holding an extension line's origin is taken for the
    // feature itself; a mark there is not: a label standing on the
    // feature's edge, or a leader passing it.
    bool extensionLinesCrossMarks(const LinearDimensionLayout& layout) const {
        return extensionLinesCross(layout, marks_, false);
    }

    // Whether an extension line of `layout` runs across one of `rects`;
    // with `featureAtOrigin`, one holding the line's origin is passed over.
    static bool extensionLinesCross(const LinearDimensionLayout& layout, std::span<const QRectF> rects,
                                    bool featureAtOrigin) {
        for (const auto& [end, origin] : {std::pair{layout.start, layout.startExtensionOrigin},
                                          std::pair{layout.end, layout.endExtensionOrigin}}) {
            if (!origin) continue;
            const QRectF line = inflatedRect(spannedRect(end, *origin), 0.5);
            for (const QRectF& rect : rects) {
                if (isFiniteRect(rect) && rectsOverlap(line, rect) && !(featureAtOrigin && rect.contains(*origin))) {
                    return true;
                }
            }
        }
        return false;
    }

    // Where its extension lines find no way through to the feature on one
    // side (a marker or an identification standing over the feature), the
    // dimension is measured from the feature's other side, when it finds a
    // place near the feature there; `otherSideFirst` tries that side first.
    LinearDimensionLayout place(const LinearDimensionLayout& layout, const BodyFeature& feature,
                                double preferredLaneDirection, bool otherSideFirst) const {
        const double y = layout.lineY();
        const auto distance = [&](const LinearDimensionLayout& l) {
            return std::max(feature.top - l.lineY(), l.lineY() - feature.bottom);
        };
        const auto reachesNear = [&](const LinearDimensionLayout& placed, const LinearDimensionLayout& natural) {
            constexpr double nearReach = 8 * dimensionLaneHeight;
            return placed.startExtensionOrigin && distance(placed) <= distance(natural) + nearReach &&
                   !extensionLinesCrossMarks(placed);
        };
        const LinearDimensionLayout mirrored = shiftLinearDimension(layout, feature.top + feature.bottom - 2 * y);
        const bool across = sideOf(y, feature) == 0;
        std::optional<LinearDimensionLayout> otherSide;
        for (const bool other : {otherSideFirst, !otherSideFirst}) {
            if (other && across) continue;
            const LinearDimensionLayout& natural = other ? mirrored : layout;
            LinearDimensionLayout candidate =
                placedReaching(natural, feature, other ? -preferredLaneDirection : preferredLaneDirection);
            const bool onFeature = sideOf(candidate.lineY(), feature) == 0;
            if ((across && onFeature) || reachesNear(candidate, natural)) return candidate;
            if (other) otherSide = std::move(candidate);
        }
        const LinearDimensionLayout underLabels = placedUnderLabels(layout, feature, preferredLaneDirection);
        // Where the extension lines would run under a marker or a box drawn
        // over them on every lane of this side, the feature's other side is
        // taken wherever its lines run whole, however far out: a line cut
        // there leads the reader nowhere.
        if (!across && extensionLinesRunUnderLaterParts(underLabels)) {
            const auto whole = [&](const LinearDimensionLayout& placed) {
                return placed.startExtensionOrigin &&
                       sideOf(placed.lineY(), feature) == sideOf(mirrored.lineY(), feature) &&
                       !extensionLinesCrossMarks(placed) && !extensionLinesRunUnderLaterParts(placed);
            };
            if (otherSide && whole(*otherSide)) return *otherSide;
            const LinearDimensionLayout there =
                placedUnderLabels(mirrored, feature, -preferredLaneDirection, closedSide(mirrored, feature, y));
            if (whole(there)) return there;
        }
        if (across || !extensionLinesCrossMarks(underLabels)) return underLabels;
        // Where a mark stands on the feature's edge on this side (a
        // sleeve's label over a shield's end, a group's name), the
        // dimension is measured from the other side when its extension
        // lines find a way past every obstacle there, passing under the
        // labels in their way.
        const LinearDimensionLayout there = placedUnderLabels(mirrored, feature, -preferredLaneDirection);
        if (reachesNear(there, mirrored) && !extensionLinesCrossObstacles(there)) return there;
        // Else they still run to the feature, under the mark's plate: one
        // ending short of the mark would end on nothing drawn.
        return underLabels;
    }

    // What the line, the ticks and the label keep clear of, and what the
    // extension lines do.
    std::vector<QRectF> obstacles_;
    std::vector<QRectF> extensionObstacles_;
    std::span<const QRectF> marks_;
    std::span<const QRectF> drawnOver_;
    PlacedDimensions avoided_;
    std::span<const QRectF> heatShrinkRects_;
    DimensionRefusal refused_;
    std::vector<LinearDimensionLayout> placed_;
};

}  // namespace

std::vector<LinearDimensionLayout> CableBodyPainter::placeAnnotations(
    const PreparedOuterJacket& outerJacket, std::span<const QRectF> obstacleRects,
    std::span<const LinearDimensionLayout> existingDimensions, std::span<const QRectF> heatShrinkRects,
    std::optional<double> shieldDimensionLaneY, const WireSpansAtCuts& wiresAtCuts,
    std::span<const QRectF> marks, std::span<const QRectF> leaders, const DimensionRefusal& refused,
    const std::optional<QRectF>& cableIdentification, std::span<const QRectF> drawnOver) const {
    const QRectF r = outerJacket.outerRect;
    if (!values_.showDimensionLabels) return {};

    std::vector<QRectF> obstacles(obstacleRects.begin(), obstacleRects.end());
    std::optional<QRectF> identification;
    if (values_.showCableIdOnDrawing && !isBlank(values_.cableId)) {
        identification = cableIdentification ? *cableIdentification
                                              : cableIdentificationBounds(values_.cableId, r, obstacleRects);
        obstacles.push_back(*identification);
    }
    BodyDimensionPlacer placer(std::move(obstacles), marks, leaders, existingDimensions, heatShrinkRects, refused,
                               drawnOver);

    const LengthDisplaySystem system = values_.lengthDisplaySystem;
    const double laneY = shieldDimensionLaneY.value_or(r.top() - 22);
    // The jacket's ends are rounded: its edge at an end runs between the
    // corners' arcs.
    const double corner = std::min(outerJacket.roundedRectRadius, r.height() / 2);
    BodyFeature jacket{r.top() + corner, r.bottom() - corner};
    const std::optional<PreparedJacketCutout> cutoutA = values_.jacketCutouts.cutoutFor(CableSide::a);
    const std::optional<PreparedJacketCutout> cutoutB = values_.jacketCutouts.cutoutFor(CableSide::b);
    switch (exposedConstructionLayer()) {
        case ExposedConstructionLayer::none:
            if (cutoutA) jacket.ends.push_back({cutoutA->rect.left(), &wiresAtCuts.a});
            if (cutoutB) jacket.ends.push_back({cutoutB->rect.right(), &wiresAtCuts.b});
            break;
        case ExposedConstructionLayer::innerJacket:
            // The inner jacket shows in a cut-out as a capsule, rounded at
            // the cut-out's outer end: narrower there than the jacket.
            if (cutoutA) {
                jacket.ends.push_back(
                    {cutoutA->rect.left(), nullptr, innerJacketCapsule(values_.innerJacket, cutoutA->rect)});
            }
            if (cutoutB) {
                jacket.ends.push_back(
                    {cutoutB->rect.right(), nullptr, innerJacketCapsule(values_.innerJacket, cutoutB->rect)});
            }
            break;
        case ExposedConstructionLayer::overallShield:
            break;
    }
    for (const LinearDimensionLayout& layout :
         jacketWindowDimensionLayouts(values_.drawingTexts, r, system, values_.jacketWindows, laneY - 36)) {
        // The cable identification stands just above the jacket's middle:
        // a window beneath it is measured below the jacket where it finds a
        // place near it, its extension lines clear of the identification.
        const auto beneath = [&](double x) { return x > identification->left() && x < identification->right(); };
        const bool underIdentification = identification && (beneath(layout.start.x()) || beneath(layout.end.x()));
        placer.add(layout, jacket, -1, underIdentification);
    }
    // A removal is drawn narrower than its text: the text stands beside the
    // line, towards the cable's middle, so that the line shows what it
    // measures.
    const auto towardsMiddle = [&](const LinearDimensionLayout& layout) {
        return layout.start.x() < r.center().x() ? 1.0 : -1.0;
    };
    for (const LinearDimensionLayout& layout :
         jacketExposureDimensionLayouts(values_.drawingTexts, values_.jacketCutouts, system, laneY - 18)) {
        placer.add(withLabelBesideShortLine(layout, towardsMiddle(layout)), jacket);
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
            // Its label, beside the line towards the middle, keeps off the
            // jacket's outline: standing on the jacket's corner, its plate
            // would cut a notch into it.
            placer.addClearOf(withLabelBesideShortLine(layout, towardsMiddle(layout)),
                              BodyFeature{region->rect.top() + rounded, region->rect.bottom() - rounded}, r);
        };
        shieldDimension(CableSide::a, values_.shieldLeftLengthMm);
        shieldDimension(CableSide::b, values_.shieldRightLengthMm);
    }

    placer.add(cableLengthDimensionLayout(values_.drawingTexts, system, r.bottom() + 22, values_.cableLengthMm,
                                          cutoutA ? cutoutA->rect.left() : r.left(),
                                          cutoutB ? cutoutB->rect.right() : r.right()),
               jacket);
    return placer.take();
}

}  // namespace veltrion
