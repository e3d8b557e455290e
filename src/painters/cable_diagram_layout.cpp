/*
 * Turns wire count, lane count, base width and custom labels into a logical canvas, then maps that
 * onto a real one. Width and height are settled first, in logicalSize(); the wire positions, the
 * scale and the origin are all derived from it, so a change there moves all three. No call order
 * is needed, since the methods only read what the constructor stored.
 */
#include "painters/cable_diagram_layout.h"

#include "models/wire_termination.h"
#include "painters/wire_paths.h"
#include "painters/wire_termination_geometry.h"
#include "utils/enum_info.h"

#include <algorithm>

namespace veltrion {

namespace {

// Custom labels: the drawing is wide enough that a label centred beyond
// the widest termination stays within 15 % of the width from the edge.
constexpr double customLabelWidthShare = 0.15;
constexpr double customLabelGap = 10;
constexpr double customLabelPadding = 12;
constexpr double customLabelCoreLength = 28;

double widestTerminationExtent() {
    double widest = 0;
    for (const TerminationType type : enumValues<TerminationType>()) {
        const WireTermination termination(WireTerminationOptions{type, false});
        widest = std::max(widest, terminationVisualExtent(termination, customLabelCoreLength));
    }
    return widest;
}

}  // namespace

CableDiagramLayout::CableDiagramLayout(int wireCount, std::vector<std::shared_ptr<Wire>> wires,
                                       WireLabelMode wireLabelMode, int laneCount, double baseWidth)
    : wireCount_(wireCount),
      wires_(std::move(wires)),
      wireLabelMode_(wireLabelMode),
      laneCount_(laneCount),
      baseWidth_(baseWidth) {}

std::vector<double> CableDiagramLayout::wireYPositions() const {
    std::vector<double> positions;
    if (wireCount_ <= 0) return positions;
    // With 3 wires and one lane the height is the minimum 360, so the wires lie at 112, 180 and
    // 248.
    const double height = logicalSize().height();
    const double first = height / 2 - (wireCount_ - 1) * wirePitch / 2;
    positions.reserve(static_cast<std::size_t>(wireCount_));
    for (int i = 0; i < wireCount_; ++i) positions.push_back(first + i * wirePitch);
    return positions;
}

QSizeF CableDiagramLayout::logicalSize() const {
    // The first wire and first lane are part of the base height: 5 wires and 2 lanes give 180 +
    // 272 + 44 = 496.
    const double height = std::max(minimumHeight, baseHeight + wirePitch * std::max(wireCount_ - 1, 0) +
                                                      laneHeight * std::max(laneCount_ - 1, 0));
    return {effectiveLogicalWidth(), height};
}

double CableDiagramLayout::effectiveLogicalWidth() const {
    const double base = std::max(baseWidth_, minimumWidth);
    if (wireLabelMode_ != WireLabelMode::custom || wires_.empty()) return base;
    // Computed once for the whole program, as it depends on no layout's data.
    static const double extent = widestTerminationExtent();
    double widestLabel = 0;
    for (std::size_t i = 0; i < wires_.size(); ++i) {
        // A null wire is skipped but keeps its index, so later labels still get their own number.
        if (!wires_[i]) continue;
        const QString label = effectiveWireLabel(static_cast<int>(i), *wires_[i], WireLabelMode::custom);
        widestLabel = std::max(widestLabel, wireCustomLabelPainter(label).width() + customLabelPadding);
    }
    // Solves for the width whose 15 % holds the sum: 180 needs 1200, while up to 150 fits in 1000.
    return std::max(base, (extent + customLabelGap + widestLabel / 2 + customLabelPadding) / customLabelWidthShare);
}

double CableDiagramLayout::scaleFor(QSizeF size) const {
    const double sx = std::max(size.width() - canvasMargin, 0.0);
    const double sy = std::max(size.height() - canvasMargin, 0.0);
    // A canvas of 24 or less either way leaves no room.
    if (sx == 0 || sy == 0) return 0;
    const QSizeF logical = logicalSize();
    return std::min({sx / logical.width(), sy / logical.height(), maximumScale});
}

QPointF CableDiagramLayout::originFor(QSizeF size) const {
    const double scale = scaleFor(size);
    const QSizeF logical = logicalSize();
    // At scale 0 this is the canvas centre.
    return {(size.width() - logical.width() * scale) / 2, (size.height() - logical.height() * scale) / 2};
}

}  // namespace veltrion
