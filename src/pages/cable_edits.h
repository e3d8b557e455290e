#pragma once

#include "models/cable.h"
#include "models/harness_covering.h"
#include "models/jacket_window.h"
#include "models/wire_color.h"

#include <QString>

#include <memory>

namespace veltrion {

class BreakoutEligibility;
class ProjectEditPath;

// The cable panel's edits of the project's first cable run: its jacket,
// shield, construction, lengths, coverings and windows, and the adding and
// removing of cable runs with their breakout eligibility. Each is one
// change through the page's edit path; the run is looked up when the
// change runs, and without one each raises "CableProject contains no
// CableRun." (adding a cable excepted). Updates by ID replace the first
// element with the ID and do nothing without one; removes by ID remove
// every element with the ID.
class CableEdits final {
public:
    CableEdits(ProjectEditPath& path, BreakoutEligibility& eligibility);
    CableEdits(const CableEdits&) = delete;
    CableEdits& operator=(const CableEdits&) = delete;

    void setJacketColor(const WireColor& color);
    void setShieldMode(ShieldMode mode);
    // Sets the type; none also sets the shield mode none, another type turns
    // a shield mode of none into normal. Then the ends are synchronised.
    void setOverallShieldType(OverallShieldType type);
    void setInnerJacketEnabled(bool enabled);
    void setInnerJacketColor(const WireColor& color);
    void addInternalElement();
    void updateInternalElement(const QString& elementId, const std::shared_ptr<CableInternalElement>& element);
    void removeInternalElement(const QString& elementId);
    void setCableLength(double lengthMm);
    void setCableShieldLeft(double lengthMm);
    void setCableShieldRight(double lengthMm);
    // A braided sleeve from 0 mm, as long as the jacket body at the call.
    void addHarnessCovering();
    void updateHarnessCovering(const QString& coveringId, const HarnessCovering& covering);
    void removeHarnessCovering(const QString& coveringId);
    void addJacketWindow(const JacketWindow& window);
    void updateJacketWindow(const QString& windowId, const JacketWindow& window);
    void removeJacketWindow(const QString& windowId);
    // Removes the first run (nothing without one) and its eligibility.
    void removePrimaryCable();
    // Adds a default cable run, both of its ends breakout-eligible.
    void addCable();

private:
    ProjectEditPath& path_;
    BreakoutEligibility& eligibility_;
};

}  // namespace veltrion
