/*
 * Converts the fingerprint and the assignment texts of a purchased-part association between their
 * stored structs and the model classes, in both directions. On reading,
 * purchasedPartAssociationFromFile builds the fingerprint, then the assignment, and joins them
 * with a source its caller has already converted. On writing, the two ToFile functions return
 * their pieces separately and leave the source to the caller. The functions keep no state, and a
 * failed check leaves by exception before an association exists.
 */
#include "project_io/v1/purchased_part_association_mapping_v1.h"

#include "models/material_fingerprint.h"
#include "models/purchased_part_assignment.h"
#include "models/purchased_part_association.h"
#include "project_io/purchased_part_source_checks.h"
#include "utils/errors.h"

#include <QString>

#include <limits>
#include <utility>
#include <vector>

namespace veltrion {

using nlohmann::ordered_json;

int modelIntFromFile(std::int64_t value, const char* name) {
    // Both bounds are inclusive and compared in 64 bits before the cast; with a 32-bit int,
    // 2147483647 passes and 2147483648 throws.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw ArgumentError(QString::fromLatin1(name), QStringLiteral("Is out of range."),
                            static_cast<long long>(value));
    return static_cast<int>(value);
}

std::shared_ptr<PurchasedPartAssociation> purchasedPartAssociationFromFile(
    MaterialRequirementSource source, const MaterialFingerprintV1& fingerprint,
    const PurchasedPartAssignmentV1& assignment) {
    std::vector<FingerprintValue> values;
    values.reserve(fingerprint.values().size());
    // Runs before modelIntFromFile below, so a fingerprint with both a bad value and an oversized
    // schema version is reported for the value.
    for (const ordered_json& value : fingerprint.values()) values.push_back(decodeFingerprintValue(value));
    MaterialRequirementFingerprint assignedFingerprint(modelIntFromFile(fingerprint.schemaVersion(), "schemaVersion"),
                                                       fingerprint.kind(), std::move(values));
    PurchasedPartAssignment modelAssignment({
        .productName = assignment.productName,
        .manufacturer = assignment.manufacturer,
        .manufacturerPartNumber = assignment.manufacturerPartNumber,
        .supplier = assignment.supplier,
        .supplierPartNumber = assignment.supplierPartNumber,
        .internalPartNumber = assignment.internalPartNumber,
        .customFields = {},
    });
    return std::make_shared<PurchasedPartAssociation>(std::move(source), std::move(modelAssignment),
                                                      std::move(assignedFingerprint));
}

MaterialFingerprintV1 materialFingerprintToFile(const MaterialRequirementFingerprint& fingerprint) {
    std::vector<ordered_json> values;
    values.reserve(fingerprint.values().size());
    for (const FingerprintValue& value : fingerprint.values()) values.push_back(fingerprintValue(fingerprintJson(value)));
    // No range check is needed in this direction, since the model's int fits the stored 64-bit
    // number.
    return MaterialFingerprintV1(fingerprint.schemaVersion(), fingerprint.kind(), std::move(values));
}

PurchasedPartAssignmentV1 purchasedPartAssignmentToFile(const PurchasedPartAssignment& assignment) {
    return PurchasedPartAssignmentV1{
        .productName = assignment.productName(),
        .manufacturer = assignment.manufacturer(),
        .manufacturerPartNumber = assignment.manufacturerPartNumber(),
        .supplier = assignment.supplier(),
        .supplierPartNumber = assignment.supplierPartNumber(),
        .internalPartNumber = assignment.internalPartNumber(),
    };
}

}  // namespace veltrion
