#pragma once

#include "models/connector.h"
#include "painters/cable_painter.h"
#include "painters/prepared_single_wire.h"

#include <memory>
#include <vector>

namespace veltrion {

class ProductionDrawingPainter;
class ProjectDrawingPainter;

// What a new drawing of a project takes over from the drawings made before
// it (how edits stay fast: drawing_reuse.md). An edit's drawing is made anew
// from a copy of the project, yet most of what the drawings before it
// prepared holds for it too. This module decides which of them each new
// layer takes over from, and in which order; the factory makes every layer
// through it, and each layer, handed its predecessors as it is made (before
// anything of it is laid out), takes over what they prepared from inputs
// equal to its own. Only drawings of the same project are predecessors.
struct DrawingPredecessors {
    // The cable layers and the project (single wires) layers of the drawings
    // before, the oldest first: each new layer takes over from each in turn,
    // so that what the newest prepared wins. Any may be null.
    std::vector<std::shared_ptr<const CablePainter>> cables = {};
    std::vector<std::shared_ptr<const ProjectDrawingPainter>> layers = {};

    // The predecessors of the next drawing of the drawing panel: the drawing
    // on screen and, after it, the last one made (newer when a build
    // finished after the drawing shown, or was outdated while it ran).
    static DrawingPredecessors ofPanel(const std::shared_ptr<const ProductionDrawingPainter>& shown,
                                       std::shared_ptr<const CablePainter> lastCable,
                                       std::shared_ptr<const ProjectDrawingPainter> lastLayer);
};

// The cable layer made from `values` (whose model objects are copies nobody
// writes, shared with the capture they came from), handed what its
// predecessors prepared. A cable laid out again clear of the layers above
// it names the layout before (`relaidFrom`), the latest to take over from.
std::shared_ptr<const CablePainter> succeedingCableLayer(CablePainterValues values,
                                                         const DrawingPredecessors& predecessors,
                                                         const CablePainter* relaidFrom = nullptr);

// The project layer (single wires and connectors) over `cable`, handed
// what its predecessors kept of their pieces and pixels.
std::shared_ptr<const ProjectDrawingPainter> succeedingProjectLayer(std::shared_ptr<const CablePainter> cable,
                                                                    std::vector<Connector> connectors,
                                                                    const std::vector<PreparedSingleWire>& singleWires,
                                                                    const DrawingPredecessors& predecessors);

}  // namespace veltrion
