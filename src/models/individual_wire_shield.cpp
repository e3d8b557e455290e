/*
 * Copies, hashes and validates wire shields. Construction and copying accept any length, and
 * problems come back as issues from validateIndividualWireShieldEnd instead of exceptions, so
 * callers have to ask for validity.
 */
#include "models/individual_wire_shield.h"

#include "utils/hashing.h"

#include <cmath>

namespace veltrion {

IndividualWireShieldEnd IndividualWireShieldEnd::copyWith(
    const IndividualWireShieldEndCopyOptions& options) const {
    // The length is itself optional, so its change comes as a FieldUpdate applied to the current
    // length, where value_or serves for the mode.
    return IndividualWireShieldEnd(options.mode.value_or(mode_), options.lengthMm.applyTo(lengthMm_));
}

std::size_t hashValue(const IndividualWireShieldEnd& end) {
    return hashFields(end.mode(), end.lengthMm());
}

IndividualWireShield IndividualWireShield::copyWith(const IndividualWireShieldCopyOptions& options) const {
    return IndividualWireShield(options.material.value_or(material_), options.sideA.value_or(sideA_),
                                options.sideB.value_or(sideB_));
}

bool IndividualWireShield::isValid() const {
    return validateIndividualWireShieldEnd(sideA_).isValid() &&
           validateIndividualWireShieldEnd(sideB_).isValid();
}

std::size_t hashValue(const IndividualWireShield& shield) {
    return hashFields(shield.material(), shield.sideA(), shield.sideB());
}

IndividualWireShieldValidation validateIndividualWireShieldEnd(const IndividualWireShieldEnd& end) {
    // An end gets at most one issue. For an exposed end, no length gives lengthMissing, 0 gives
    // positiveLengthRequired, and -2 gives only lengthNegative. A normal end passes with no length
    // or with 0, but not with a negative or non-finite one.
    InsertionOrderedSet<IndividualWireShieldValidationIssue> issues;
    const std::optional<double>& length = end.lengthMm();
    if (length && !std::isfinite(*length))
        issues.insert(IndividualWireShieldValidationIssue::lengthNotFinite);
    else if (length && *length < 0)
        issues.insert(IndividualWireShieldValidationIssue::lengthNegative);

    if (end.mode() != IndividualWireShieldMode::normal) {
        if (!length)
            issues.insert(IndividualWireShieldValidationIssue::lengthMissing);
        else if (std::isfinite(*length) && *length == 0)
            issues.insert(IndividualWireShieldValidationIssue::positiveLengthRequired);
    }
    return IndividualWireShieldValidation(std::move(issues));
}

}  // namespace veltrion
