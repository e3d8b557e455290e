#pragma once

#include "models/material_requirement_source.h"
#include "project_io/v1/purchased_part_association_v1.h"

#include <cstdint>
#include <memory>

namespace veltrion {

class MaterialRequirementFingerprint;
class PurchasedPartAssignment;
class PurchasedPartAssociation;

// The parts of a purchased-part association that every format stores alike,
// the fingerprint and the six assignment texts, between the stored form and
// the model. The base mapping and the format-3 mapping convert their own
// material sources and share these.

// A stored count as the model keeps it (an int). A number the model cannot
// hold is refused with the ArgumentError "Is out of range." under `name`,
// with the number, rather than cut to another one.
int modelIntFromFile(std::int64_t value, const char* name);

// The model association of the stored fingerprint and assignment with the
// given source. Every fingerprint value must be one that a save can write
// again (null, a text, a boolean, an integer or a finite real), else
// ProjectFileException invalidValue "Unsupported material fingerprint value
// type." with the value; then the schema version must fit an int
// (modelIntFromFile). No custom fields: the format-7 layer adds those.
std::shared_ptr<PurchasedPartAssociation> purchasedPartAssociationFromFile(
    MaterialRequirementSource source, const MaterialFingerprintV1& fingerprint,
    const PurchasedPartAssignmentV1& assignment);

// The stored fingerprint of a model one, each value checked as on reading.
MaterialFingerprintV1 materialFingerprintToFile(const MaterialRequirementFingerprint& fingerprint);

// The six texts of a model assignment; custom fields are not written here.
PurchasedPartAssignmentV1 purchasedPartAssignmentToFile(const PurchasedPartAssignment& assignment);

}  // namespace veltrion
