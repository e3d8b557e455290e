/*
 * Moves the three by-value arguments into the members and checks nothing itself: source and
 * assignment already enforced their rules when they were built.
 */
#include "models/purchased_part_association.h"

namespace veltrion {

PurchasedPartAssociation::PurchasedPartAssociation(MaterialRequirementSource source,
                                                   PurchasedPartAssignment assignment,
                                                   MaterialRequirementFingerprint assignedFingerprint)
    : source_(std::move(source)),
      assignment_(std::move(assignment)),
      assignedFingerprint_(std::move(assignedFingerprint)) {}

}  // namespace veltrion
