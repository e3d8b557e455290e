/*
 * Builds purchase data in two steps: each custom field trims and checks its own name, then the
 * assignment takes the finished list and compares the names with one another. Failed checks throw
 * from the constructors, so no half-valid object exists.
 */
#include "models/purchased_part_assignment.h"

#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

#include <QSet>

namespace veltrion {

CustomPartField::CustomPartField(const QString& name, QString value)
    : name_(trimmed(name)), value_(std::move(value)) {
    // Tests the trimmed member, so "  " is refused, while the error carries the name as it was
    // passed in.
    if (name_.isEmpty())
        throw ArgumentError(QStringLiteral("name"), QStringLiteral("Must not be blank."), name);
}

std::size_t hashValue(const CustomPartField& field) {
    return hashFields(field.name(), field.value());
}

PurchasedPartAssignment::PurchasedPartAssignment(PurchasedPartAssignmentOptions options)
    : productName_(std::move(options.productName)),
      manufacturer_(std::move(options.manufacturer)),
      manufacturerPartNumber_(std::move(options.manufacturerPartNumber)),
      supplier_(std::move(options.supplier)),
      supplierPartNumber_(std::move(options.supplierPartNumber)),
      internalPartNumber_(std::move(options.internalPartNumber)),
      customFields_(std::move(options.customFields)) {
    QSet<QString> seen;
    for (const CustomPartField& field : customFields_) {
        // "Lot" and " LOT " both give the key "lot", so the second one throws; the stored names
        // keep their letter case.
        const QString key = toLowerCase(trimmed(field.name()));
        if (seen.contains(key))
            throw ArgumentError(
                QStringLiteral("customFields"),
                QStringLiteral("Field names must be unique, ignoring case and surrounding whitespace."),
                field.name());
        seen.insert(key);
    }
}

bool PurchasedPartAssignment::isEmpty() const {
    // One custom field makes the assignment non-empty even if its value is blank.
    return customFields_.empty() && isBlank(productName_) && isBlank(manufacturer_) &&
           isBlank(manufacturerPartNumber_) && isBlank(supplier_) &&
           isBlank(supplierPartNumber_) && isBlank(internalPartNumber_);
}

std::size_t hashValue(const PurchasedPartAssignment& a) {
    return hashFields(a.productName(), a.manufacturer(), a.manufacturerPartNumber(), a.supplier(),
                      a.supplierPartNumber(), a.internalPartNumber(), hashList(a.customFields()));
}

}  // namespace veltrion
