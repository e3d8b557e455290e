/*
 * Builds, keys and hashes the record of a reference that leads nowhere; the constructor checks the
 * texts, and no setter can change them later.
 */
#include "wiring_table/wiring_unresolved_reference.h"

#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

namespace veltrion {

WiringUnresolvedReference::WiringUnresolvedReference(WiringUnresolvedReferenceKind kind,
                                                     QString sourceId, QString description,
                                                     QString referencedId,
                                                     std::optional<QString> cableRunId, CableSide side)
    : kind_(kind),
      sourceId_(std::move(sourceId)),
      description_(std::move(description)),
      referencedId_(std::move(referencedId)),
      cableRunId_(std::move(cableRunId)),
      side_(side) {
    // Tests the members because the parameters have already been moved from. A blank referenced ID
    // or run ID is accepted.
    if (isBlank(sourceId_) || isBlank(description_))
        throw ArgumentError(std::nullopt, QStringLiteral("Source ID and description must not be blank."));
}

// A missing run and an empty run ID give the same key, and the description is left out, so unequal
// records can share a key.
QString WiringUnresolvedReference::stableKey() const {
    return enumName(kind_) + u'|' + cableRunId_.value_or(QString()) + u'|' + enumName(side_) + u'|' +
           sourceId_ + u'|' + referencedId_;
}

std::size_t hashValue(const WiringUnresolvedReference& r) {
    return hashFields(static_cast<int>(r.kind()), r.sourceId(), r.description(), r.referencedId(),
                      r.cableRunId(), static_cast<int>(r.side()));
}

}  // namespace veltrion
