#pragma once

#include "cross_section/cable_cross_section_projection.h"
#include "utils/wire_label_display.h"

#include <QString>

#include <memory>
#include <vector>

namespace veltrion {

class CableProject;
class CableRun;
class DrawingTextCatalog;

// Describes the cross-section of cable runs. Stateless; reads the model and
// changes nothing.
class CableCrossSectionProjector {
public:
    // One projection per cable run, in the project's run order, each under
    // its run label and with the wire label mode of the project's drawing
    // presentation settings.
    std::vector<std::shared_ptr<const CableCrossSectionProjection>> project(
        const CableProject& project, const DrawingTextCatalog& texts) const;

    // The projection of one run under the given label.
    std::shared_ptr<const CableCrossSectionProjection> projectRun(const CableRun& run, const QString& label,
                                                                  const DrawingTextCatalog& texts,
                                                                  WireLabelMode labelMode) const;

    // The label of the run at `index` among `runCount` runs: the trimmed
    // Cable ID of a lone run (the "cable_run" text when it is blank);
    // otherwise the "cable_run" text and the run's number, followed by the
    // Cable ID in parentheses when there is one ("CableRun 2 (W-12)").
    static QString runLabel(std::size_t index, std::size_t runCount, const QString& cableId,
                            const DrawingTextCatalog& texts);
};

}  // namespace veltrion
