/*
 * Builds parts-list lines that refuse unusable content on construction, and hashes them over the
 * same fields that equality compares.
 */
#include "bom/bom_item.h"

#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

namespace veltrion {

BomItem::BomItem(BomItemCategory category, QString description, BomQuantity quantity,
                 std::vector<MaterialRequirementSource> sources, MaterialRequirementFingerprint fingerprint,
                 std::optional<PurchasedPartAssignment> assignment, bool needsReview)
    : category_(category),
      description_(std::move(description)),
      quantity_(quantity),
      sources_(std::move(sources)),
      fingerprint_(std::move(fingerprint)),
      assignment_(std::move(assignment)),
      needsReview_(needsReview) {
    // The checks read the members because the parameters have already been moved from. The
    // description is tested first, so it is the one reported when both are wrong.
    if (isBlank(description_))
        throw ArgumentError(QStringLiteral("description"), QStringLiteral("Must not be blank."), description_);
    if (sources_.empty())
        throw ArgumentError(QStringLiteral("sources"), QStringLiteral("Must not be empty."),
                            ErrorValue::raw(QStringLiteral("[]")));
}

std::size_t hashValue(const BomItem& item) {
    // A field added to BomItem takes part in the defaulted equality by itself, but has to be added
    // here by hand.
    return hashFields(static_cast<int>(item.category()), item.description(), item.quantity(),
                      hashList(item.sources()), item.fingerprint(), item.assignment(), item.needsReview());
}

}  // namespace veltrion
