/*
 * Keeps the project's engineering reviews in one insertion-ordered map keyed by review ID and
 * moves them through their statuses. A review enters as unresolved when it is registered, or with
 * the status it already has when a whole set is restored. Acknowledging and resolving find the
 * stored review by ID, throw before changing it when the step is refused, and then overwrite it in
 * place. Callers get copies, so changing a returned review does not change the project.
 */
#include "models/cable_project.h"

#include "models/cable_run.h"
#include "models/wire.h"
#include "utils/errors.h"

namespace veltrion {

namespace {

// Only builds the error, carrying the ID that was asked for; the callers throw it.
ArgumentError unknownReview(const QString& reviewId) {
    return ArgumentError(QStringLiteral("reviewId"), QStringLiteral("Unknown review."), reviewId);
}

}  // namespace

// The review is built before the lookup because its ID, left empty in the options, can only be
// read from the finished object.
EngineeringReview CableProject::registerEngineeringReview(const QString& code,
                                                          const QString& explanation,
                                                          const EngineeringReviewSource& source,
                                                          RegisterEngineeringReviewOptions options) {
    const EngineeringReview review(code, source, explanation, EngineeringReviewStatus::unresolved,
                                   {.endpoint = options.endpoint, .side = options.side, .id = {}});
    // Files are reopened through here: a finding seen before keeps the
    // decision a person made about it and only gets the new wording.
    if (EngineeringReview* stored = engineeringReviews_.find(review.id())) {
        *stored = stored->copyWith({.explanation = explanation, .status = {}});
        // The status returned here need not be unresolved: an acknowledged finding that is
        // registered again comes back acknowledged, with the new explanation.
        return *stored;
    }
    engineeringReviews_.insert(review.id(), review);
    return review;
}

// Replaces the whole set, so an empty list clears it. Statuses are taken as given, unlike in
// registration.
void CableProject::restoreEngineeringReviews(const std::vector<EngineeringReview>& reviews) {
    InsertionOrderedMap<QString, EngineeringReview> restored;
    for (const EngineeringReview& review : reviews)
        if (!restored.insert(review.id(), review))
            throw ArgumentError(QStringLiteral("reviews"),
                                QStringLiteral("Duplicate engineering review identity."),
                                review.id());
    // Swapped in only after every insert has succeeded: with the IDs r1, r2, r1 the third insert
    // throws and the project still has its earlier reviews.
    engineeringReviews_ = std::move(restored);
}

EngineeringReview CableProject::acknowledgeEngineeringReview(const QString& reviewId) {
    EngineeringReview* stored = engineeringReviews_.find(reviewId);
    if (!stored) throw unknownReview(reviewId);
    // Only the resolved status is refused, so acknowledging twice is accepted.
    if (stored->status() == EngineeringReviewStatus::resolved)
        throw StateError(QStringLiteral("A resolved engineering review cannot be acknowledged."));
    *stored = stored->copyWith({.explanation = {}, .status = EngineeringReviewStatus::acknowledged});
    return *stored;
}

// Does not ask for an acknowledgement first. Resolving a resolved review again repeats the shield
// check below, so it can throw if the wire has changed since.
EngineeringReview CableProject::resolveEngineeringReview(const QString& reviewId) {
    EngineeringReview* stored = engineeringReviews_.find(reviewId);
    if (!stored) throw unknownReview(reviewId);
    if (stored->code() == u"LEGACY_INDIVIDUAL_SHIELD_AMBIGUOUS") {
        // Resolving says either "this shield is now right" or "this wire has
        // no shield"; an invalid shield or a vanished wire says neither.
        const EngineeringReviewSource& source = stored->source();
        // Stays null both for a source that is not a cable core and for a core that is not found;
        // the check below refuses the two alike.
        std::shared_ptr<Wire> wire;
        if (source.kind() == EngineeringReviewSourceKind::cableCore)
            wire = findCableCore(source.ownerId().value_or(QString()), source.objectId());
        if (!wire || (wire->individualShield && !wire->individualShield->isValid()))
            throw StateError(QStringLiteral(
                "This legacy individual shield review requires either a valid authoritative "
                "configuration or an explicit no-shield decision."));
    }
    *stored = stored->copyWith({.explanation = {}, .status = EngineeringReviewStatus::resolved});
    return *stored;
}

bool CableProject::engineeringReviewSourceExists(const EngineeringReviewSource& source) const {
    const QString ownerId = source.ownerId().value_or(QString());
    switch (source.kind()) {
        case EngineeringReviewSourceKind::project:
            return true;
        case EngineeringReviewSourceKind::cableRun:
            return findCableRun(source.objectId()) != nullptr;
        case EngineeringReviewSourceKind::cableCore:
            return findCableCore(ownerId, source.objectId()) != nullptr;
        case EngineeringReviewSourceKind::singleWire:
            return findSingleWire(source.objectId()) != nullptr;
        case EngineeringReviewSourceKind::connector:
            return connectorById(source.objectId()).has_value();
        case EngineeringReviewSourceKind::electricalSplice:
            // Splices are stored on the project and not per run, so the owner run only has to
            // exist; the splice is then searched for among all of them.
            if (!findCableRun(ownerId)) return false;
            for (const ElectricalSplice& splice : electricalSplices)
                if (splice.id() == source.objectId()) return true;
            return false;
    }
    return false;
}

}  // namespace veltrion
