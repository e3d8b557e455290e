/*
 * Turns a single wire model into plain geometry for drawing: a straight horizontal wire with
 * stripped ends, terminations, a label above and dimensions below. The layout runs outward from
 * the wire, as each stage takes its place from the bounds of the stage before: conductor
 * preparation fixes the anchors, the anchors place the terminations, their lower edges place the
 * strip and tinning rows, and the length dimension goes beneath those. The overall bounds are
 * gathered last, from what the options leave visible. Coordinates have y growing downward, with
 * the wire's axis at y = 0.
 */
#include "painters/prepared_single_wire.h"

#include "models/cable_end.h"
#include "models/single_wire.h"
#include "painters/linear_dimension.h"
#include "painters/part_geometry.h"
#include "painters/wire_termination_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "utils/drawing_dimension_formatter.h"
#include "utils/errors.h"
#include "utils/length_display_formatter.h"
#include "utils/wire_gauge_conversion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veltrion {

namespace {

constexpr double minimumVisualLength = 240;
constexpr double maximumVisualLength = 600;
// Units added per natural-log step of the length. With the 240 base, the 600 cap is reached at 100
// * e^4, about 5460 mm; longer wires are all drawn alike.
constexpr double visualLengthFactor = 90;
constexpr double minimumStrokeWidth = 2;
constexpr double maximumStrokeWidth = 12;
constexpr double labelRaise = 24;
constexpr double preparationDimensionGap = 14;
constexpr double preparationDimensionSpacing = 16;
constexpr double lengthDimensionGap = 24;
constexpr double lengthLabelGap = 6;
constexpr ArgbColor labelColor = 0xFF263238;

// Grows `bounds` by `rect` unless that is empty.
void expandBy(QRectF& bounds, const QRectF& rect) {
    // Empty rectangles are skipped because an end that occupies nothing, or a missing label, is
    // stored as an empty rectangle at the origin, which says nothing about where the drawing
    // extends.
    if (!isEmptyRect(rect)) bounds = rectUnion(bounds, rect);
}

// A length the formatter cannot express still yields a dimension, with the fallback words in place
// of the number.
QString formattedPreparationLength(LengthDisplaySystem system, double lengthMm) {
    return formatLengthNumber(system, lengthMm).value_or(QStringLiteral("Length unavailable"));
}

}  // namespace

DrawingTextLayout singleWireLabelPainter(const QString& text) {
    return DrawingTextLayout(text, {.color = argbColor(labelColor), .size = 12, .weight = 600, .heightFactor = std::nullopt});
}

// The entered insulation flag is masked only here, so the stored value stays as the user set it
// even for a type that cannot be insulated.
std::shared_ptr<WireTermination> PreparedSingleWireTermination::createTermination() const {
    return std::make_shared<WireTermination>(
        WireTerminationOptions{.type = type, .insulated = insulated && supportsInsulation(type)});
}

double singleWireVisualLength(double lengthMm) {
    // Checked before the logarithm, which has no finite value at zero. The negated comparison
    // rejects zero and negative lengths, the finite test NaN and infinity.
    if (!std::isfinite(lengthMm) || !(lengthMm > 0)) {
        throw ArgumentError(QStringLiteral("lengthMm"), QStringLiteral("Must be finite and > 0"), lengthMm);
    }
    // 1000 mm gives 240 + 90 * ln(10), about 447. Below 100 mm the logarithm is negative, and the
    // clamp lifts the result back to 240.
    return std::clamp(minimumVisualLength + visualLengthFactor * std::log(lengthMm / 100), minimumVisualLength,
                      maximumVisualLength);
}

double singleWireInsulationStrokeWidth(std::optional<double> crossSectionMm2) {
    // An unknown cross-section counts as zero and so ends up at the minimum width of 2. The clamp
    // leaves areas between about 3.14 and 113 mm² unchanged: 20 mm² gives about 5.05.
    const double area = crossSectionMm2.value_or(0);
    return std::clamp(2 * std::sqrt(area / std::numbers::pi), minimumStrokeWidth, maximumStrokeWidth);
}

PreparedSingleWireTermination prepareTermination(QPointF anchor, const PreparedConductorPreparation& preparation,
                                                 CableSide side, const WireEnd& wireEnd, double direction) {
    // Dereferenced without a check, so the wire end must carry a termination object, even for an
    // end with nothing fitted.
    const WireTermination& termination = *wireEnd.termination;
    // A type with a barrel is measured from the termination and its length; for the others the
    // bare conductor alone sets the room needed.
    QRectF bounds = terminationHasBarrel(termination.type())
                        ? terminationVisualBounds(termination, wireEnd.terminationLengthMm, direction)
                        : conductorPreparationVisualBounds(preparation, direction);
    // The bounds come relative to the anchor. An empty result is reset rather than shifted, so
    // that it stays the same rectangle wherever the anchor lies.
    bounds = isEmptyRect(bounds) ? QRectF() : bounds.translated(anchor);
    return {.side = side,
            .anchor = anchor,
            .direction = direction,
            .type = termination.type(),
            .insulated = termination.insulated(),
            .terminationLengthMm = wireEnd.terminationLengthMm,
            .preparation = preparation,
            .bounds = bounds};
}

PreparedSingleWireDimension preparationDimension(const QString& text, QPointF start, CableSide side, double direction,
                                                 double y, double drawnLength) {
    // The sign of the direction carries the measurement outward: from x = 20 over 20 units in
    // direction -1 it ends at x = 0, and the label's right edge then falls at -4.
    const QPointF end = start + QPointF(direction * drawnLength, 0);
    const QSizeF textSize = dimensionTextPainter(text).size();
    // The label stands beside its dimension, outward of the wire's end:
    // under the end it would lie on the extension lines of the other
    // dimensions there.
    constexpr double labelGap = 4;
    const double labelLeft = direction < 0 ? std::min(start.x(), end.x()) - labelGap - textSize.width()
                                           : std::max(start.x(), end.x()) + labelGap;
    // The text is centred 8 below the dimension line, halfway to the next row at a spacing of 16.
    const QRectF labelRect(labelLeft, y + 8 - textSize.height() / 2, textSize.width(), textSize.height());
    // Reaches from the measured points down to the label's bottom, so the bounds also take in the
    // strip between wire and dimension line.
    const QRectF measured(QPointF(std::min(start.x(), end.x()), std::min(start.y(), end.y())),
                          QPointF(std::max(start.x(), end.x()), labelRect.bottom()));
    return {.start = start,
            .end = end,
            .text = text,
            .lineY = y,
            .labelRect = labelRect,
            .bounds = inflatedRect(rectUnion(measured, labelRect), 1),
            .side = side};
}

std::vector<PreparedSingleWireDimension> preparePreparationDimensions(
    const PreparedSingleWireTermination& terminationA, const PreparedSingleWireTermination& terminationB,
    bool attachedA, bool attachedB, double baseline, const DrawingTextCatalog& drawingTexts,
    LengthDisplaySystem lengthDisplaySystem) {
    std::vector<PreparedSingleWireDimension> dimensions;
    // One running position serves both ends and advances only when a row is added, so side B
    // continues below side A. With a baseline of 10 and all four dimensions present, the lines lie
    // at 24, 40, 56 and 72.
    double y = baseline + preparationDimensionGap;
    const QString strip = drawingTexts.text(u"strip", QStringLiteral("Strip"));
    const QString tin = drawingTexts.text(u"tin", QStringLiteral("Tin"));
    for (const auto& [termination, attached] :
         {std::pair{&terminationA, attachedA}, std::pair{&terminationB, attachedB}}) {
        if (attached) continue;
        const PreparedConductorPreparation& preparation = termination->preparation;
        if (preparation.validStripLengthMm) {
            dimensions.push_back(preparationDimension(
                strip + u' ' + formattedPreparationLength(lengthDisplaySystem, *preparation.validStripLengthMm),
                termination->anchor, termination->side, termination->direction, y, preparation.drawnStripLength));
            y += preparationDimensionSpacing;
        }
        // A valid tinning length of zero gets no row and leaves no gap.
        if (preparation.validTinningLengthMm && *preparation.validTinningLengthMm > 0) {
            // Over the outer end of the bare conductor.
            const QPointF start =
                termination->anchor +
                QPointF(termination->direction * (preparation.drawnStripLength - preparation.drawnTinningLength), 0);
            dimensions.push_back(preparationDimension(
                tin + u' ' + formattedPreparationLength(lengthDisplaySystem, *preparation.validTinningLengthMm), start,
                termination->side, termination->direction, y, preparation.drawnTinningLength));
            y += preparationDimensionSpacing;
        }
    }
    return dimensions;
}

PreparedSingleWire prepareSingleWire(const SingleWire& wire, const DrawingTextCatalog& drawingTexts,
                                     LengthDisplaySystem lengthDisplaySystem, SingleWirePreparationOptions options) {
    const double length = singleWireVisualLength(wire.lengthMm());
    const std::shared_ptr<WireEnd> endA = wire.sideA()->copyWith();
    const std::shared_ptr<WireEnd> endB = wire.sideB()->copyWith();
    const PreparedConductorPreparation preparationA = prepareConductorPreparation(*endA);
    const PreparedConductorPreparation preparationB = prepareConductorPreparation(*endB);

    PreparedSingleWire prepared;
    prepared.id = wire.id();
    prepared.color = wire.color();
    prepared.customLabel = wire.customLabel();
    prepared.strokeWidth =
        singleWireInsulationStrokeWidth(effectiveCrossSectionMm2(wire.awg(), wire.useAwg(), wire.crossSectionMm2()));
    // The drawn strip length of an unattached end lies between its anchor
    // and the wire's outer end.
    prepared.start = QPointF(options.attachedA ? 0 : preparationA.drawnStripLength, 0);
    prepared.end = QPointF(length - (options.attachedB ? 0 : preparationB.drawnStripLength), 0);
    // The insulation is a line without height until it is inflated by half the stroke and a margin
    // of 1. Normalizing keeps the rectangle valid should the two drawn strips together exceed the
    // visual length.
    const QRectF insulationBounds =
        inflatedRect(QRectF(prepared.start, prepared.end).normalized(), prepared.strokeWidth / 2 + 1);

    prepared.terminationA = prepareTermination(prepared.start, preparationA, CableSide::a, *endA, -1);
    prepared.terminationB = prepareTermination(prepared.end, preparationB, CableSide::b, *endB, 1);

    prepared.labelCenter = QPointF(length / 2, -labelRaise);
    QRectF labelRect;
    // Without a custom label both the label size and its rectangle stay empty, and the rectangle
    // then adds nothing to the bounds.
    if (!wire.customLabel().isEmpty()) {
        const QSizeF size = singleWireLabelPainter(wire.customLabel()).size();
        prepared.labelSize = size;
        labelRect = QRectF(prepared.labelCenter.x() - size.width() / 2, prepared.labelCenter.y() - size.height() / 2,
                           size.width(), size.height());
    }

    if (options.showDimensionLabels && options.showStripTinningLengths) {
        // Needs the terminations placed above, since the rows must clear their lower edges. An
        // attached end contributes 0, which never wins because the insulation's bottom is at least
        // 2.
        const double baseline = std::max({insulationBounds.bottom(),
                                          options.attachedA ? 0.0 : prepared.terminationA.bounds.bottom(),
                                          options.attachedB ? 0.0 : prepared.terminationB.bounds.bottom()});
        prepared.preparationDimensions =
            preparePreparationDimensions(prepared.terminationA, prepared.terminationB, options.attachedA,
                                         options.attachedB, baseline, drawingTexts, lengthDisplaySystem);
    }

    double lowest = std::max({insulationBounds.bottom(), prepared.terminationA.bounds.bottom(),
                              prepared.terminationB.bounds.bottom()});
    // The strip and tinning rows push the length dimension down; with none present it follows the
    // wire and its terminations directly.
    for (const PreparedSingleWireDimension& dimension : prepared.preparationDimensions) {
        lowest = std::max(lowest, dimension.bounds.bottom());
    }
    const double lineY = lowest + lengthDimensionGap;
    // The text gives the wire's real length, while the dimension spans the compressed visual
    // length, bare ends included.
    const QString lengthText = formatDrawingDimensionNumber(lengthDisplaySystem, wire.lengthMm());
    const QSizeF lengthTextSize = dimensionTextPainter(lengthText).size();
    // Filled in even when dimension labels are switched off; the flag stored at the end records
    // whether they are to be shown.
    prepared.lengthDimension = {
        .start = QPointF(0, 0),
        .end = QPointF(length, 0),
        .text = lengthText,
        .lineY = lineY,
        .labelRect = QRectF(QPointF(length / 2 - lengthTextSize.width() / 2, lineY + lengthLabelGap), lengthTextSize),
        .bounds = inflatedRect(QRectF(QPointF(0, 0), QPointF(length, lineY + lengthLabelGap + lengthTextSize.height())),
                               1),
        .side = std::nullopt};

    // Starts from the insulation, which is present for every wire. Attached ends and hidden
    // dimensions are left out, so they do not enlarge the space the wire claims.
    QRectF bounds = insulationBounds;
    if (!options.attachedA) expandBy(bounds, prepared.terminationA.bounds);
    if (!options.attachedB) expandBy(bounds, prepared.terminationB.bounds);
    expandBy(bounds, labelRect);
    if (options.showDimensionLabels) {
        expandBy(bounds, prepared.lengthDimension.bounds);
        for (const PreparedSingleWireDimension& dimension : prepared.preparationDimensions) {
            expandBy(bounds, dimension.bounds);
        }
    }
    prepared.bounds = bounds;
    prepared.showsDimensions = options.showDimensionLabels;
    return prepared;
}

}  // namespace veltrion
