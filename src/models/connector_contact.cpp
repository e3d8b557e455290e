/*
 * Builds contact specifications and the contacts that carry them, refusing bad cross-sections and
 * blank IDs with an ArgumentError. A specification is checked in its own constructor, so a contact
 * only has to settle its ID, through resolveId and the shared allocator. The hash functions take
 * in the same fields that equality compares.
 */
#include "models/connector_contact.h"

#include "models/stable_id_allocator.h"
#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

#include <cmath>

namespace veltrion {

namespace {

// An absent limit passes. Infinity and not-a-number fail the first test, zero and negative values
// the second.
void checkCrossSection(const std::optional<double>& value, const QString& name) {
    if (value && (!std::isfinite(*value) || !(*value > 0)))
        throw ArgumentError(name, QStringLiteral("Must be finite and greater than zero."), *value);
}

}  // namespace

ContactSpecification::ContactSpecification(ContactSpecificationOptions options)
    : technicalDescription_(std::move(options.technicalDescription)),
      technology_(options.technology),
      interfaceForm_(options.interfaceForm),
      minimumCrossSectionMm2_(options.minimumCrossSectionMm2),
      maximumCrossSectionMm2_(options.maximumCrossSectionMm2) {
    checkCrossSection(minimumCrossSectionMm2_, QStringLiteral("minimumCrossSectionMm2"));
    checkCrossSection(maximumCrossSectionMm2_, QStringLiteral("maximumCrossSectionMm2"));
    // Runs only with both limits present: equal limits pass, while a minimum of 2.5 with a maximum
    // of 1.5 throws and reports 2.5.
    if (minimumCrossSectionMm2_ && maximumCrossSectionMm2_ &&
        *minimumCrossSectionMm2_ > *maximumCrossSectionMm2_)
        throw ArgumentError(QStringLiteral("minimumCrossSectionMm2"),
                            QStringLiteral("Must not exceed maximumCrossSectionMm2."),
                            *minimumCrossSectionMm2_);
}

ConnectorContact::ConnectorContact(ContactSpecification specification,
                                   ConnectorContactOptions options)
    : id_(resolveId(options.id)), specification_(std::move(specification)) {}

StableIdAllocator& ConnectorContact::ids() {
    static StableIdAllocator allocator(QStringLiteral("connector_contact"));
    return allocator;
}

// Only a given ID is tested for blankness; an absent one goes straight to the allocator.
QString ConnectorContact::resolveId(const std::optional<QString>& id) {
    if (id && isBlank(*id))
        throw ArgumentError(QStringLiteral("id"), QStringLiteral("Must not be blank."), *id);
    return ids().resolve(id);
}

ConnectorContact ConnectorContact::copyWith(ContactSpecification specification) const {
    // The current ID goes back through resolveId, so the result is the same contact with another
    // specification.
    return ConnectorContact(std::move(specification), {.id = id_});
}

std::size_t hashValue(const ContactSpecification& s) {
    return hashFields(s.technicalDescription(), static_cast<int>(s.technology()),
                      static_cast<int>(s.interfaceForm()), s.minimumCrossSectionMm2(),
                      s.maximumCrossSectionMm2());
}

std::size_t hashValue(const ConnectorContact& c) { return hashFields(c.id(), c.specification()); }

}  // namespace veltrion
