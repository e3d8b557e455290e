/*
 * Gives each engineering review an ID derived from what it is about, so that the same finding gets
 * the same ID again. A source names the object concerned and yields a stable key; stableIdFor
 * joins that key with the code, the side and the endpoint. The constructor computes this ID and
 * refuses a supplied one that differs. Status and explanation stay outside the identity and can be
 * changed through copyWith.
 */
#include "models/engineering_review.h"

#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

namespace veltrion {

namespace {

// fromParts uses this in both directions: these kinds must have an owner ID, the others must not.
bool kindNeedsOwner(EngineeringReviewSourceKind kind) {
    return kind == EngineeringReviewSourceKind::cableCore ||
           kind == EngineeringReviewSourceKind::electricalSplice;
}

}  // namespace

// Writes each part behind its length, so that different lists cannot give the same text: "ab", "c"
// becomes "2:ab1:c", but "a", "bc" becomes "1:a2:bc". An empty part is "0:". Parts may therefore
// contain colons or digits without being escaped.
QString identityParts(const QStringList& parts) {
    QString result;
    for (const QString& part : parts) {
        // size() counts UTF-16 code units, the unit of the stored IDs.
        result += QString::number(part.size());
        result += u':';
        result += part;
    }
    return result;
}

// Checks nothing itself; the factory functions below check their arguments before they call it.
EngineeringReviewSource::EngineeringReviewSource(EngineeringReviewSourceKind kind, QString objectId,
                                                 std::optional<QString> ownerId)
    : kind_(kind), objectId_(std::move(objectId)), ownerId_(std::move(ownerId)) {}

// Builds a source of a kind known only at run time, and so has to check that kind, object and
// owner fit together.
EngineeringReviewSource EngineeringReviewSource::fromParts(EngineeringReviewSourceKind kind,
                                                           const QString& objectId,
                                                           const std::optional<QString>& ownerId) {
    requireNotBlank(objectId, QStringLiteral("objectId"));
    if (ownerId) requireNotBlank(*ownerId, QStringLiteral("ownerId"));
    if (kindNeedsOwner(kind) && !ownerId)
        throw ArgumentError(QStringLiteral("ownerId"),
                            QStringLiteral("This source kind requires an owner ID."), ownerId);
    if (!kindNeedsOwner(kind) && ownerId)
        throw ArgumentError(QStringLiteral("ownerId"),
                            QStringLiteral("This source kind does not accept an owner ID."), ownerId);
    // A project source has one fixed object ID, which gives all of them the same key.
    if (kind == EngineeringReviewSourceKind::project && objectId != QStringLiteral("project"))
        throw ArgumentError(QStringLiteral("objectId"), QStringLiteral("Must be \"project\"."),
                            objectId);
    return EngineeringReviewSource(kind, objectId, ownerId);
}

EngineeringReviewSource EngineeringReviewSource::cableCore(const QString& cableRunId,
                                                           const QString& wireId) {
    requireNotBlank(wireId, QStringLiteral("wireId"));
    requireNotBlank(cableRunId, QStringLiteral("cableRunId"));
    // The wire is the object and the cable run its owner, the reverse of the parameter order.
    return EngineeringReviewSource(EngineeringReviewSourceKind::cableCore, wireId, cableRunId);
}

EngineeringReviewSource EngineeringReviewSource::singleWire(const QString& singleWireId) {
    requireNotBlank(singleWireId, QStringLiteral("singleWireId"));
    return EngineeringReviewSource(EngineeringReviewSourceKind::singleWire, singleWireId,
                                   std::nullopt);
}

QString EngineeringReviewSource::stableKey() const {
    // An absent owner becomes an empty part. It cannot be confused with a real one, as the factory
    // functions refuse blank owner IDs.
    return identityParts({enumName(kind_), ownerId_.value_or(QString()), objectId_});
}

std::size_t hashValue(const EngineeringReviewSource& source) {
    return hashFields(static_cast<int>(source.kind()), source.objectId(), source.ownerId());
}

EngineeringReview::EngineeringReview(QString code, EngineeringReviewSource source,
                                     QString explanation, EngineeringReviewStatus status,
                                     EngineeringReviewOptions options)
    : source_(std::move(source)),
      code_(std::move(code)),
      status_(status),
      explanation_(std::move(explanation)),
      endpoint_(std::move(options.endpoint)),
      side_(options.side) {
    // Checks read the members because the parameters have been moved from.
    requireNotBlank(code_, QStringLiteral("code"));
    requireNotBlank(explanation_, QStringLiteral("explanation"));
    const QString derivedId = stableIdFor(code_, source_, endpoint_, side_);
    // Only an absent ID is replaced by the derived one; an empty text counts as given and fails
    // the comparison below.
    id_ = options.id.value_or(derivedId);
    if (endpoint_) {
        requireNotBlank(endpoint_->memberId, QStringLiteral("endpoint.memberId"));
        requireNotBlank(endpoint_->conductorId, QStringLiteral("endpoint.conductorId"));
    }
    // Side and endpoint may each be given alone; only when both are present must they agree.
    if (endpoint_ && side_ && *side_ != endpoint_->side)
        throw ArgumentError(QStringLiteral("side"),
                            QStringLiteral("Must match the qualified endpoint side."),
                            ErrorValue::raw(enumText(*side_)));
    // A supplied ID serves as a check, not as a choice: it has to equal the derived one exactly.
    if (id_ != derivedId)
        throw ArgumentError(QStringLiteral("id"), QStringLiteral("Does not match review identity."),
                            options.id);
}

// The order and number of the parts belong to the ID. Changing them gives existing reviews another
// ID, and the constructor would then refuse the IDs stored before.
QString EngineeringReview::stableIdFor(const QString& code, const EngineeringReviewSource& source,
                                       const std::optional<ConductorEndpointReference>& endpoint,
                                       const std::optional<CableSide>& side) {
    requireNotBlank(code, QStringLiteral("code"));
    // Absent values still take their place as empty parts: without side and endpoint the ID ends
    // in "0:0:0:0:0:". The source key is itself made of such parts and goes in as a single one.
    return QStringLiteral("review:") +
           identityParts({
               source.stableKey(),
               code,
               side ? enumName(*side) : QString(),
               endpoint ? enumName(endpoint->memberKind) : QString(),
               endpoint ? endpoint->memberId : QString(),
               endpoint ? endpoint->conductorId : QString(),
               endpoint ? enumName(endpoint->side) : QString(),
           });
}

EngineeringReview EngineeringReview::copyWith(const EngineeringReviewCopyOptions& changes) const {
    // Passing the current ID is valid because everything it is derived from is passed on
    // unchanged.
    return EngineeringReview(code_, source_, changes.explanation.value_or(explanation_),
                             changes.status.value_or(status_),
                             {.endpoint = endpoint_, .side = side_, .id = id_});
}

std::size_t hashValue(const EngineeringReview& review) {
    // Covers status and explanation as well, so a copy with another status keeps its ID but is
    // hashed from different values.
    return hashFields(review.id(), hashValue(review.source()), review.code(),
                      static_cast<int>(review.status()), review.explanation(), review.endpoint(),
                      review.side());
}

}  // namespace veltrion
