#pragma once

#include "models/cable_end.h"
#include "models/cable_end_marker.h"
#include "models/connector.h"
#include "models/shield_termination.h"
#include "models/wire_termination.h"

#include <QString>

#include <functional>
#include <optional>

namespace veltrion {

class BreakoutEligibility;
class ProjectEditPath;
struct GlobalLengths;

// The cable end panel's edits of an end of the project's first cable run:
// its connector, jacket removal, wire terminations and preparation, shield
// terminations, identifications and markers. Each is one change through the
// page's edit path unless said otherwise; without a cable run each raises
// "CableProject contains no CableRun.". A wire index is a position in the
// end's wire-end list; one that names no wire raises an argument error and
// changes nothing. Updates by ID replace the first element with the ID and
// do nothing without one; removes by ID remove every element with the ID.
// The jacket removal writes the wires' lengths while the end is
// breakout-eligible, and the wires panel's global length while its
// same-length switch is on.
class CableEndEdits final {
public:
    CableEndEdits(ProjectEditPath& path, BreakoutEligibility& eligibility, GlobalLengths& globalLengths);
    CableEndEdits(const CableEndEdits&) = delete;
    CableEndEdits& operator=(const CableEndEdits&) = delete;

    void setConnector(CableSide side, const std::optional<Connector>& connector);
    // Switching on a removal whose length does not fit is refused with a
    // message; switching off always works.
    void setJacketExposureEnabled(CableSide side, bool enabled);
    // Refused with a message when the removal is on and the length does not
    // fit. On an eligible end the length also becomes the wires' length.
    void setJacketExposureLength(CableSide side, double lengthMm);
    // Silently does nothing when the removal is off or does not fit.
    void applyJacketExposureToAllWires(CableSide side);
    void setWireTermination(CableSide side, int wireIndex, TerminationType type);
    void setWireTerminationInsulated(CableSide side, int wireIndex, bool insulated);
    void setWireTerminationLength(CableSide side, int wireIndex, double lengthMm);
    void setWirePreparation(CableSide side, int wireIndex, std::optional<double> stripLengthMm,
                            std::optional<double> tinningLengthMm);
    void addShieldTermination(CableSide side, const ShieldTermination& termination);
    void updateShieldTermination(CableSide side, const QString& terminationId, const ShieldTermination& termination);
    void removeShieldTermination(CableSide side, const QString& terminationId);
    void addEndIdentification(CableSide side);
    void updateEndIdentification(CableSide side, const QString& identificationId, const QString& text);
    void removeEndIdentification(CableSide side, const QString& identificationId);
    void addEndMarker(CableSide side);
    void updateEndMarker(CableSide side, const QString& markerId, const CableEndMarker& marker);
    void removeEndMarker(CableSide side, const QString& markerId);

    // Whether a jacket removal of the length fits at the side beside the
    // other end's enabled removal and the jacket windows (first run).
    bool isValidJacketExposure(CableSide side, double lengthMm) const;
    // The refusal shown for a jacket removal of the length at the side that
    // does not fit, with the longest that does, in the window's language.
    QString jacketRemovalRefusalText(CableSide side, double lengthMm) const;

private:
    void applyToWireEnd(CableSide side, int wireIndex, const std::function<void(WireEnd&)>& change);

    ProjectEditPath& path_;
    BreakoutEligibility& eligibility_;
    GlobalLengths& globalLengths_;
};

}  // namespace veltrion
