/*
 * Reads and writes the stored pieces of a purchased-part association: the material source, the
 * requirement fingerprint and the assignment texts. In each type fromJson first requires an
 * object, then takes the members one by one with a path for error reports, and writeJson emits the
 * same keys in the same order. PurchasedPartAssociationOf calls these functions for its nested
 * objects. A member added to one side must be added to the other, or a saved project loses it or
 * no longer reads back.
 */
#include "project_io/v1/purchased_part_association_v1.h"

#include "project_io/enum_persistence_keys.h"
#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"

#include <utility>

namespace veltrion {

using nlohmann::ordered_json;

// ---- MaterialSourceV1 ----

MaterialSourceV1::MaterialSourceV1(MaterialRequirementSourceKind kind, QString objectId,
                                   MaterialSourceV1Options options)
    : kind_(kind),
      objectId_(std::move(objectId)),
      cableRunId_(std::move(options.cableRunId)),
      side_(std::move(options.side)) {}

MaterialSourceV1 MaterialSourceV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    const MaterialRequirementSourceKind kind = materialRequirementSourceKindCodecV1().decode(
        memberOrNull(object, "kind"), jsonMemberPath(path, "kind"));
    // The members are read into locals, one statement each, because C++ leaves the evaluation
    // order of function arguments open. With the calls placed inside the constructor call, a file
    // with two bad members could be reported for either one.
    QString objectId = requireString(object, "objectId", path);
    std::optional<QString> cableRunId = optionalString(object, "cableRunId", path);
    std::optional<QString> side = optionalString(object, "side", path);
    return MaterialSourceV1(kind, std::move(objectId),
                            {.cableRunId = std::move(cableRunId), .side = std::move(side)});
}

ordered_json MaterialSourceV1::toJson() const { return buildProjectJson(*this); }

void MaterialSourceV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("kind", materialRequirementSourceKindCodecV1().encode(kind_));
    out.member("objectId", objectId_);
    out.member("cableRunId", cableRunId_);
    out.member("side", side_);
    out.endObject();
}

// ---- MaterialFingerprintV1 ----

MaterialFingerprintV1::MaterialFingerprintV1(std::int64_t schemaVersion, QString kind,
                                             std::vector<ordered_json> values)
    : schemaVersion_(schemaVersion), kind_(std::move(kind)), values_(std::move(values)) {}

MaterialFingerprintV1 MaterialFingerprintV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    // Only the lower bound is checked here: 0 is refused, while 3000000000 is kept in 64 bits and
    // refused later by modelIntFromFile, where int has 32 bits.
    const std::int64_t schemaVersion = requireInt(object, "schemaVersion", path, {.minimum = 1});
    QString kind = requireString(object, "kind", path);
    const ordered_json& values = requireList(memberOrNull(object, "values"), jsonMemberPath(path, "values"));
    // Copies the elements in list order, so the fingerprint does not depend on the parsed document
    // staying alive.
    return MaterialFingerprintV1(schemaVersion, std::move(kind),
                                 std::vector<ordered_json>(values.begin(), values.end()));
}

ordered_json MaterialFingerprintV1::toJson() const { return buildProjectJson(*this); }

void MaterialFingerprintV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("schemaVersion", schemaVersion_);
    out.member("kind", kind_);
    // The array is written by hand because its elements are raw JSON of mixed kinds; an empty
    // fingerprint gives an empty array.
    out.key("values");
    out.beginArray();
    for (const ordered_json& value : values_) out.json(value);
    out.endArray();
    out.endObject();
}

// ---- PurchasedPartAssignmentV1 ----

PurchasedPartAssignmentV1 PurchasedPartAssignmentV1::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    PurchasedPartAssignmentV1 assignment;
    assignment.productName = requireString(object, "productName", path);
    assignment.manufacturer = requireString(object, "manufacturer", path);
    assignment.manufacturerPartNumber = requireString(object, "manufacturerPartNumber", path);
    assignment.supplier = requireString(object, "supplier", path);
    assignment.supplierPartNumber = requireString(object, "supplierPartNumber", path);
    assignment.internalPartNumber = requireString(object, "internalPartNumber", path);
    return assignment;
}

// Names no members itself, so writeJson stays the one place that lists what is written.
ordered_json PurchasedPartAssignmentV1::toJson() const { return buildProjectJson(*this); }

void PurchasedPartAssignmentV1::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("productName", productName);
    out.member("manufacturer", manufacturer);
    out.member("manufacturerPartNumber", manufacturerPartNumber);
    out.member("supplier", supplier);
    out.member("supplierPartNumber", supplierPartNumber);
    out.member("internalPartNumber", internalPartNumber);
    out.endObject();
}

}  // namespace veltrion
