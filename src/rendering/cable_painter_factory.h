#pragma once

#include "document/drawing_text_catalog.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/connector.h"
#include "models/electrical_splice.h"
#include "models/jacket_window.h"
#include "painters/cable_painter.h"
#include "utils/length_display_formatter.h"
#include "utils/wire_label_display.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

class CableProject;

// What the cable drawing of one run is built from, besides the run's own
// cable and ends.
struct CablePainterRequest {
    const Cable& cable;
    QString cableRunId;
    DrawingTextCatalog catalog;
    std::vector<ElectricalSplice> electricalSplices;
    // As the run gives them: sorted by start offset, then id.
    std::vector<JacketWindow> jacketWindows;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    // False when the project drawing draws the cable-end connectors.
    bool drawsCableEndConnectors = true;
    bool showDimensionLabels = true;
    bool showStripTinningLengths = false;
    const CableEnd& sideA;
    std::optional<Connector> sideAConnector;
    const CableEnd& sideB;
    std::optional<Connector> sideBConnector;
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
};

// The cable drawing of one run, a snapshot of the values read now.
std::shared_ptr<CablePainter> createCablePainter(const CablePainterRequest& request);

// The cable drawing of the project's first run, or none without a run: the
// connectors bound to its ends, the project's splices, and the connectors
// drawn by the cable drawing itself when the project has no single wires.
std::shared_ptr<CablePainter> createProjectCablePainter(const CableProject& project, const DrawingTextCatalog& catalog,
                                                        LengthDisplaySystem lengthDisplaySystem);

}  // namespace veltrion
