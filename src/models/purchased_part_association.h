#pragma once

#include "models/material_fingerprint.h"
#include "models/material_requirement_source.h"
#include "models/purchased_part_assignment.h"

namespace veltrion {

// Purchase data stored for one design object, with the fingerprint of its
// requirement at the time of the assignment (to tell when the design has
// changed since). Immutable, yet compared by identity: held by shared_ptr
// and keyed in the project by source().stableKey().
class PurchasedPartAssociation {
public:
    PurchasedPartAssociation(MaterialRequirementSource source, PurchasedPartAssignment assignment,
                             MaterialRequirementFingerprint assignedFingerprint);
    PurchasedPartAssociation(const PurchasedPartAssociation&) = delete;
    PurchasedPartAssociation& operator=(const PurchasedPartAssociation&) = delete;

    const MaterialRequirementSource& source() const { return source_; }
    const PurchasedPartAssignment& assignment() const { return assignment_; }
    const MaterialRequirementFingerprint& assignedFingerprint() const { return assignedFingerprint_; }

private:
    MaterialRequirementSource source_;
    PurchasedPartAssignment assignment_;
    MaterialRequirementFingerprint assignedFingerprint_;
};

}  // namespace veltrion
