/*
 * Guards the one rule between the fields of an end preparation and hashes it.
 */
#include "cut_list/end_preparation.h"

#include "utils/errors.h"
#include "utils/hashing.h"

namespace veltrion {

EndPreparation::EndPreparation(EndPreparationValues values) : values_(std::move(values)) {
    // Tests the moved-in values, not the parameter. Only the combination is refused; an
    // uninsulated end passes with any type.
    if (values_.insulated && !supportsInsulation(values_.terminationType))
        throw ArgumentError(QStringLiteral("insulated"),
                            QStringLiteral("This termination type does not support insulation."),
                            values_.insulated);
}

std::size_t hashValue(const EndPreparation& p) {
    // Blockers and issues compare as sets, so their order must not affect the hash; review
    // statuses compare in order.
    return hashFields(static_cast<int>(p.side()), static_cast<int>(p.terminationType()),
                      p.stripLengthMm(), p.tinningLengthMm(), static_cast<int>(p.connectionKind()),
                      p.connectorReference(), p.cavityDesignation(), static_cast<int>(p.status()),
                      hashUnordered(p.releaseBlockers()), hashUnordered(p.validationIssues()),
                      hashList(p.reviewStatuses()), p.insulated(), p.individualShield());
}

}  // namespace veltrion
