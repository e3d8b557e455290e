#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/engineering_review.h"

#include <QString>

#include <vector>

namespace veltrion {

class CableProject;

// A wire whose older shield fields suggest an individual shield that the
// current model cannot take over safely.
class LegacyIndividualShieldReviewFinding {
public:
    LegacyIndividualShieldReviewFinding(EngineeringReviewSource source, QString explanation)
        : source_(std::move(source)), explanation_(std::move(explanation)) {}

    // "LEGACY_INDIVIDUAL_SHIELD_AMBIGUOUS"
    static const QString& code();

    const EngineeringReviewSource& source() const { return source_; }
    const QString& explanation() const { return explanation_; }
    // The ID of the review that registering the finding stores.
    QString id() const;

    friend bool operator==(const LegacyIndividualShieldReviewFinding&,
                           const LegacyIndividualShieldReviewFinding&) = default;

private:
    EngineeringReviewSource source_;
    QString explanation_;
};

// A conductor end whose older preparation fields leave its strip and
// tinning lengths unknown or contradictory.
class LegacyPreparationReviewFinding {
public:
    LegacyPreparationReviewFinding(EngineeringReviewSource source,
                                   ConductorEndpointReference endpoint, QString code,
                                   QString explanation)
        : source_(std::move(source)),
          endpoint_(std::move(endpoint)),
          code_(std::move(code)),
          explanation_(std::move(explanation)) {}

    const EngineeringReviewSource& source() const { return source_; }
    const ConductorEndpointReference& endpoint() const { return endpoint_; }
    const QString& code() const { return code_; }
    const QString& explanation() const { return explanation_; }
    // The ID of the review that registering the finding stores (the
    // endpoint's side is the review's side).
    QString id() const;

    friend bool operator==(const LegacyPreparationReviewFinding&,
                           const LegacyPreparationReviewFinding&) = default;

private:
    EngineeringReviewSource source_;
    ConductorEndpointReference endpoint_;
    QString code_;
    QString explanation_;
};

// Turns the older per-wire shield fields of every cable run into reviews
// instead of guessing an individual shield. Stateless. Review IDs come from
// content, so registering again adds nothing and only refreshes wording.
class LegacyIndividualShieldReviewAnalyzer {
public:
    // The findings sorted by ID, code unit by code unit; the project is not changed.
    static std::vector<LegacyIndividualShieldReviewFinding> analyze(const CableProject& project);
    // Registers every finding as a review; returns how many reviews are new.
    static int registerReviews(CableProject& project);
};

// Turns the older per-end termination and core lengths of cable cores and
// single wires into reviews instead of guessing strip and tinning lengths.
// Stateless.
class LegacyPreparationReviewAnalyzer {
public:
    // The findings sorted by ID, code unit by code unit; the project is not changed.
    static std::vector<LegacyPreparationReviewFinding> analyze(const CableProject& project);
    // Registers every finding as a review; returns how many reviews are new.
    static int registerReviews(CableProject& project);
};

}  // namespace veltrion
