/*
 * Holds one conductor's label, endpoints and optional end preparations as a value whose
 * constructor throws ArgumentError at the first broken rule, so a failed check leaves no object
 * behind.
 */
#include "cut_list/conductor_preparation.h"

#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

namespace veltrion {

ConductorPreparation::ConductorPreparation(QString displayLabel, ConductorEndpointReference endpointA,
                                           ConductorEndpointReference endpointB,
                                           std::optional<EndPreparation> sideA,
                                           std::optional<EndPreparation> sideB)
    : displayLabel_(std::move(displayLabel)),
      endpointA_(std::move(endpointA)),
      endpointB_(std::move(endpointB)),
      sideA_(std::move(sideA)),
      sideB_(std::move(sideB)) {
    // The checks read the members because the parameters have already been moved from.
    if (isBlank(displayLabel_))
        throw ArgumentError(QStringLiteral("displayLabel"), QStringLiteral("Must not be blank."),
                            displayLabel_);
    // The order of the ends counts: the two ends of one conductor are refused when passed as B and
    // A.
    if (endpointA_.side != CableSide::a || endpointB_.side != CableSide::b ||
        endpointA_.memberKind != endpointB_.memberKind || endpointA_.memberId != endpointB_.memberId ||
        endpointA_.conductorId != endpointB_.conductorId)
        throw ArgumentError(
            std::nullopt,
            QStringLiteral("Endpoint references must identify Side A and Side B of one conductor."));
    // A missing preparation passes; only a present one must match its side.
    if ((sideA_ && sideA_->side() != CableSide::a) || (sideB_ && sideB_->side() != CableSide::b))
        throw ArgumentError(std::nullopt, QStringLiteral("Preparation side must match its endpoint."));
}

// Covers the fields that the defaulted equality compares, so equal values hash alike.
std::size_t hashValue(const ConductorPreparation& preparation) {
    return hashFields(preparation.displayLabel(), preparation.endpointA(), preparation.endpointB(),
                      preparation.sideA(), preparation.sideB());
}

}  // namespace veltrion
