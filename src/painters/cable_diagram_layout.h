#pragma once

#include "models/wire.h"
#include "utils/wire_label_display.h"

#include <QPointF>
#include <QSizeF>

#include <memory>
#include <vector>

namespace veltrion {

// The logical canvas of one cable drawing: its size, the wire lanes and how
// it is fitted into a real canvas. Everything is computed afresh at every
// call.
class CableDiagramLayout {
public:
    static constexpr double wirePitch = 68;
    static constexpr double baseHeight = 180;
    static constexpr double laneHeight = 44;
    static constexpr double minimumHeight = 360;
    static constexpr double minimumWidth = 1000;
    static constexpr double connectorMargin = 12;
    static constexpr double canvasMargin = 24;
    static constexpr double maximumScale = 1.5;

    CableDiagramLayout(int wireCount, std::vector<std::shared_ptr<Wire>> wires, WireLabelMode wireLabelMode,
                       int laneCount, double baseWidth);

    int wireCount() const { return wireCount_; }
    const std::vector<std::shared_ptr<Wire>>& wires() const { return wires_; }
    WireLabelMode wireLabelMode() const { return wireLabelMode_; }
    int laneCount() const { return laneCount_; }
    double baseWidth() const { return baseWidth_; }

    // The y of every wire lane, 68 apart and centred on the canvas.
    std::vector<double> wireYPositions() const;
    QSizeF logicalSize() const;
    // The base width, at least 1000, widened for long custom labels.
    double effectiveLogicalWidth() const;
    // The uniform scale fitting the canvas with a margin of 12 into `size`,
    // at most 1.5; 0 when nothing fits.
    double scaleFor(QSizeF size) const;
    // Where the logical origin lands on a canvas of `size`: centred.
    QPointF originFor(QSizeF size) const;

private:
    int wireCount_;
    std::vector<std::shared_ptr<Wire>> wires_;
    WireLabelMode wireLabelMode_;
    int laneCount_;
    double baseWidth_;
};

}  // namespace veltrion
