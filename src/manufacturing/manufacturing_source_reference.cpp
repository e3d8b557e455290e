/*
 * Builds, checks and identifies the references that lead from a step back to its project object.
 * Each way of building one ends in the private tagged constructor, which fills the fields and
 * refuses blank run and parent IDs. The public constructor adds the check of the object ID, which
 * connectorAccessory leaves out.
 */
#include "manufacturing/manufacturing_source_reference.h"

#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

namespace veltrion {

namespace {

[[noreturn]] void failBlankId() {
    throw ArgumentError(std::nullopt, QStringLiteral("Manufacturing source IDs must not be blank."));
}

}  // namespace

ManufacturingSourceReference::ManufacturingSourceReference(BlankObjectIdAllowed, ManufacturingSourceKind kind,
                                                           QString objectId, std::optional<QString> cableRunId,
                                                           ManufacturingSourceOptions options)
    : kind_(kind),
      objectId_(std::move(objectId)),
      cableRunId_(std::move(cableRunId)),
      side_(options.side),
      parentId_(std::move(options.parentId)),
      conductorEndpoint_(std::move(options.conductorEndpoint)) {
    // An absent ID passes, a given but blank one does not. The object ID is left to the caller of
    // this constructor.
    if ((cableRunId_ && isBlank(*cableRunId_)) || (parentId_ && isBlank(*parentId_))) failBlankId();
}

ManufacturingSourceReference::ManufacturingSourceReference(ManufacturingSourceKind kind,
                                                           QString objectId,
                                                           std::optional<QString> cableRunId,
                                                           ManufacturingSourceOptions options)
    : ManufacturingSourceReference(BlankObjectIdAllowed{}, kind, std::move(objectId), std::move(cableRunId),
                                   std::move(options)) {
    // Reads the member, as the parameter was moved into the delegated constructor.
    if (isBlank(objectId_)) failBlankId();
}

ManufacturingSourceReference ManufacturingSourceReference::connectorAccessory(ManufacturingSourceKind kind,
                                                                              QString accessoryId,
                                                                              QString cableRunId, CableSide side,
                                                                              QString connectorId) {
    if (isBlank(connectorId)) failBlankId();
    return ManufacturingSourceReference(BlankObjectIdAllowed{}, kind, std::move(accessoryId),
                                        std::move(cableRunId), {.side = side, .parentId = std::move(connectorId)});
}

ManufacturingSourceReference ManufacturingSourceReference::conductor(
    const ConductorEndpointReference& endpoint) {
    std::optional<QString> runId;
    // Only a cable core belongs to a run. For another member kind the run ID stays absent, and the
    // member ID is found in the stored endpoint alone.
    if (endpoint.memberKind == ProjectMemberKind::cableRun) runId = endpoint.memberId;
    // Uses the public constructor, so a blank conductor ID is refused here.
    return ManufacturingSourceReference(ManufacturingSourceKind::conductorEndpoint, endpoint.conductorId,
                                        std::move(runId),
                                        {.side = endpoint.side, .conductorEndpoint = endpoint});
}

// An absent part still leaves its separator, so each part keeps its place. A jacket exposure with
// the object ID "j1" and nothing else gives "jacketExposure||||j1|||".
QString ManufacturingSourceReference::stableKey() const {
    QString key = enumName(kind_);
    key += u'|';
    key += cableRunId_.value_or(QString());
    key += u'|';
    if (side_) key += enumName(*side_);
    key += u'|';
    key += parentId_.value_or(QString());
    key += u'|';
    key += objectId_;
    key += u'|';
    if (conductorEndpoint_) {
        key += enumName(conductorEndpoint_->memberKind);
        key += u'|';
        key += conductorEndpoint_->memberId;
        key += u'|';
        key += conductorEndpoint_->conductorId;
    } else {
        // Two separators for three empty parts, as many as the branch above writes between its
        // three.
        key += u'|';
        key += u'|';
    }
    return key;
}

// Covers the six fields that equality compares.
std::size_t hashValue(const ManufacturingSourceReference& s) {
    return hashFields(static_cast<int>(s.kind()), s.objectId(), s.cableRunId(), s.side(), s.parentId(),
                      s.conductorEndpoint());
}

}  // namespace veltrion
