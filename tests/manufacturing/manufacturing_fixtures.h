/*
 * Builds conductor ends, loose wires and engineering reviews with just the values a manufacturing
 * test cares about. FixtureEnd describes an end, fixtureWireEnd turns it into a model object, and
 * the other end helpers put that object on a core or a single wire. The review helpers all go
 * through fixtureReview, which keeps side and endpoint consistent.
 */
#pragma once

// Helpers of the manufacturing tests on top of the model's project fixtures:
// conductor ends with a given preparation, and engineering reviews.

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/engineering_review.h"
#include "models/project_fixtures.h"
#include "models/wire_termination.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace veltrion::testing_support {

// The defaults describe an untreated end. A missing length means unknown or not wanted, which is
// different from a length of 0.
struct FixtureEnd {
    TerminationType type = TerminationType::none;
    bool insulated = false;
    std::optional<double> stripLengthMm{};
    std::optional<double> tinningLengthMm{};
};

// Each call creates a new end and a new termination, so changing one end in a test cannot alter
// another.
inline std::shared_ptr<WireEnd> fixtureWireEnd(const FixtureEnd& end) {
    return std::make_shared<WireEnd>(WireEndOptions{
        .termination = std::make_shared<WireTermination>(
            WireTerminationOptions{.type = end.type, .insulated = end.insulated}),
        .stripLengthMm = end.stripLengthMm,
        .tinningLengthMm = end.tinningLengthMm});
}

// Replaces the wire end of a core of the first run.
inline void setCoreEnd(CableProject& project, std::size_t wireIndex, CableSide side, const FixtureEnd& end) {
    // The project needs a primary run, because the pointer is used unchecked. The index is the
    // position in wireEnds, not a wire ID, and at() throws when it is out of range.
    const auto run = project.primaryCableRun();
    auto& cableEnd = side == CableSide::a ? *run->sideA() : *run->sideB();
    cableEnd.wireEnds.at(wireIndex) = fixtureWireEnd(end);
}

inline std::shared_ptr<SingleWire> fixtureSingleWireWithEnds(const QString& id, const FixtureEnd& a,
                                                             const FixtureEnd& b, QString label = {}) {
    // The realistic project test relies on the 500.0: strips of 250.0 at both ends add up to
    // exactly this value.
    return std::make_shared<SingleWire>(basicWireColor(u"Red"), std::move(label), fixtureWireEnd(a),
                                        fixtureWireEnd(b), 1.0, 500.0, SingleWireOptions{.id = id});
}

inline EngineeringReview fixtureReview(const QString& code, const EngineeringReviewSource& source,
                                       EngineeringReviewStatus status,
                                       std::optional<ConductorEndpointReference> endpoint = std::nullopt) {
    // The side is taken from the endpoint, so the two cannot disagree; a review without an
    // endpoint has no side either.
    const std::optional<CableSide> side = endpoint ? std::optional(endpoint->side) : std::nullopt;
    return EngineeringReview(code, source, QStringLiteral("explanation"), status,
                             {.endpoint = endpoint, .side = side});
}

inline const QString legacyStripUnknown = QStringLiteral("LEGACY_REQUIRED_STRIP_LENGTH_UNKNOWN");
inline const QString legacyShieldAmbiguous = QStringLiteral("LEGACY_INDIVIDUAL_SHIELD_AMBIGUOUS");

// A legacy preparation review on a core end of run R1.
inline EngineeringReview corePreparationReview(const QString& wireId, CableSide side,
                                               EngineeringReviewStatus status,
                                               const QString& code = legacyStripUnknown) {
    // Source and endpoint are built from the same wire ID, which ties the review to one end of
    // that core.
    return fixtureReview(code, EngineeringReviewSource::cableCore(QStringLiteral("R1"), wireId), status,
                         coreEnd(wireId, side));
}

// No endpoint is passed, so the review concerns the core as a whole and not one of its ends.
inline EngineeringReview coreShieldReview(const QString& wireId, EngineeringReviewStatus status) {
    return fixtureReview(legacyShieldAmbiguous, EngineeringReviewSource::cableCore(QStringLiteral("R1"), wireId),
                         status);
}

}  // namespace veltrion::testing_support
