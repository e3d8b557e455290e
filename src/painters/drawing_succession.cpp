/*
 * Gathers the painters that a new drawing can draw on and hands them to each new layer as it is
 * made. The factory functions build a painter, pass it the non-null predecessors in list order,
 * and only then return it as a pointer to const, so all reuse is settled before a caller sees the
 * layer.
 */
#include "painters/drawing_succession.h"

#include "painters/cable_painter_factory.h"
#include "painters/project_drawing_painter.h"

#include <utility>

namespace veltrion {

DrawingPredecessors DrawingPredecessors::ofPanel(const std::shared_ptr<const ProductionDrawingPainter>& shown,
                                                 std::shared_ptr<const CablePainter> lastCable,
                                                 std::shared_ptr<const ProjectDrawingPainter> lastLayer) {
    // The shown drawing comes first and the last one made second, since the loops below walk the
    // lists in this order. Null entries stay in the lists and are skipped there.
    return {.cables = {primaryCablePainterOf(shown), std::move(lastCable)},
            .layers = {projectDrawingPainterOf(shown), std::move(lastLayer)}};
}

std::shared_ptr<const CablePainter> succeedingCableLayer(CablePainterValues values,
                                                         const DrawingPredecessors& predecessors,
                                                         const CablePainter* relaidFrom) {
    // The captured copies are shared, not copied again.
    auto made = std::make_shared<CablePainter>(std::move(values), CablePainter::UnwrittenModelCopies{});
    for (const std::shared_ptr<const CablePainter>& previous : predecessors.cables)
        if (previous) made->reusePreparedPartsOf(*previous);
    // This must follow the loop, because the latest source handed over is the one that counts.
    if (relaidFrom != nullptr) made->reusePreparedPartsOf(*relaidFrom);
    return made;
}

std::shared_ptr<const ProjectDrawingPainter> succeedingProjectLayer(std::shared_ptr<const CablePainter> cable,
                                                                    std::vector<Connector> connectors,
                                                                    const std::vector<PreparedSingleWire>& singleWires,
                                                                    const DrawingPredecessors& predecessors) {
    auto made = std::make_shared<ProjectDrawingPainter>(std::move(cable), std::move(connectors), singleWires);
    // With an empty list, or one holding only nulls, the layer starts with nothing taken over.
    for (const std::shared_ptr<const ProjectDrawingPainter>& previous : predecessors.layers)
        if (previous) made->reuseLayerOf(*previous);
    return made;
}

}  // namespace veltrion
