/*
 * Judges strip and tinning lengths against a termination type and collects the findings instead of
 * stopping at the first. Each length is first checked by itself, then against what the termination
 * needs, and at last the two are compared. One bad value can therefore yield several findings, in
 * the fixed order of the checks.
 */
#include "models/conductor_preparation.h"

#include <cmath>

namespace veltrion {

ConductorPreparationValidation validateConductorPreparation(std::optional<double> stripLengthMm,
                                                            TerminationType terminationType,
                                                            std::optional<double> tinningLengthMm) {
    // An absent length counts as finite, so only a given NaN or infinity is reported as not
    // finite.
    const bool stripFinite = !stripLengthMm || std::isfinite(*stripLengthMm);
    const bool tinningFinite = !tinningLengthMm || std::isfinite(*tinningLengthMm);
    std::vector<ConductorPreparationIssue> issues;

    if (!stripFinite)
        issues.push_back(ConductorPreparationIssue::stripLengthNotFinite);
    else if (stripLengthMm && *stripLengthMm < 0)
        issues.push_back(ConductorPreparationIssue::stripLengthNegative);

    if (!tinningFinite)
        issues.push_back(ConductorPreparationIssue::tinningLengthNotFinite);
    else if (tinningLengthMm && *tinningLengthMm < 0)
        issues.push_back(ConductorPreparationIssue::tinningLengthNegative);

    // Tinning implies stripping, and a given strip length asks for a real one;
    // so a non-finite strip length is reported here a second time.
    const bool strippingRequired = terminationType == TerminationType::stripped ||
                                   terminationType == TerminationType::tinned ||
                                   stripLengthMm.has_value() ||
                                   (tinningFinite && tinningLengthMm && *tinningLengthMm > 0);
    // A strip length of -1 was reported as negative above and is reported here again; 0 passes the
    // sign check but is caught here.
    if (strippingRequired && (!stripFinite || !stripLengthMm || !(*stripLengthMm > 0)))
        issues.push_back(ConductorPreparationIssue::positiveStripLengthRequired);

    if (terminationType == TerminationType::tinned &&
        (!tinningFinite || !tinningLengthMm || !(*tinningLengthMm > 0)))
        issues.push_back(ConductorPreparationIssue::positiveTinningLengthRequired);

    // Equal lengths pass, while strip 4 with tinning 5 is reported, whatever the termination type.
    if (stripLengthMm && tinningLengthMm && stripFinite && tinningFinite &&
        *stripLengthMm < *tinningLengthMm)
        issues.push_back(ConductorPreparationIssue::tinningExceedsStripLength);

    return ConductorPreparationValidation(std::move(issues));
}

}  // namespace veltrion
