#pragma once

#include "models/material_requirement_source.h"
#include "project_io/project_json.h"
#include "project_io/project_json_output.h"
#include "project_io/project_value_codecs.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace veltrion {

// The purchased-part associations of a format-1 or format-2 project: which
// part the user assigned to a required material, and the fingerprint of the
// requirement when the assignment was made. Whether a source names an
// existing object, and what the fingerprint values may be, is checked when
// the project is built from the file.

struct MaterialSourceV1Options {
    std::optional<QString> cableRunId = std::nullopt;
    // Kept as the text read; the cable side key ("a", "b") is decoded when
    // the source is resolved against the project.
    std::optional<QString> side = std::nullopt;
};

// The object that needs the material, named by kind and ID.
class MaterialSourceV1 {
public:
    MaterialSourceV1(MaterialRequirementSourceKind kind, QString objectId,
                     MaterialSourceV1Options options = {});

    // kind key, objectId, then cableRunId and side (string or null).
    static MaterialSourceV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    MaterialRequirementSourceKind kind() const { return kind_; }
    const QString& objectId() const { return objectId_; }
    const std::optional<QString>& cableRunId() const { return cableRunId_; }
    const std::optional<QString>& side() const { return side_; }

    // {kind, objectId, cableRunId, side}; absent values are written as null.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const MaterialSourceV1&, const MaterialSourceV1&) = default;

private:
    MaterialRequirementSourceKind kind_;
    QString objectId_;
    std::optional<QString> cableRunId_;
    std::optional<QString> side_;
};

// The material requirement as it was when the part was assigned.
class MaterialFingerprintV1 {
public:
    MaterialFingerprintV1(std::int64_t schemaVersion, QString kind, std::vector<nlohmann::ordered_json> values);

    // schemaVersion (integer of at least 1), kind (string), values (a list;
    // its elements are not checked here).
    static MaterialFingerprintV1 fromJson(const nlohmann::ordered_json& json, const QString& path);

    std::int64_t schemaVersion() const { return schemaVersion_; }
    const QString& kind() const { return kind_; }
    const std::vector<nlohmann::ordered_json>& values() const { return values_; }

    nlohmann::ordered_json toJson() const;

    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const MaterialFingerprintV1&, const MaterialFingerprintV1&) = default;

private:
    std::int64_t schemaVersion_;
    QString kind_;
    std::vector<nlohmann::ordered_json> values_;
};

// The part data of an assignment; six free texts (empty allowed).
struct PurchasedPartAssignmentV1 {
    QString productName{};
    QString manufacturer{};
    QString manufacturerPartNumber{};
    QString supplier{};
    QString supplierPartNumber{};
    QString internalPartNumber{};

    // The six texts, all required, in the order above.
    static PurchasedPartAssignmentV1 fromJson(const nlohmann::ordered_json& json, const QString& path);
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const PurchasedPartAssignmentV1&, const PurchasedPartAssignmentV1&) = default;
};

// A purchased-part association: the source in the form of its format (base
// or format 3), the fingerprint and the assignment, each an object.
template <typename Source>
class PurchasedPartAssociationOf {
public:
    PurchasedPartAssociationOf(Source source, MaterialFingerprintV1 assignedFingerprint,
                               PurchasedPartAssignmentV1 assignment)
        : source_(std::move(source)),
          assignedFingerprint_(std::move(assignedFingerprint)),
          assignment_(std::move(assignment)) {}

    // source, assignedFingerprint, assignment, each an object, in this order.
    static PurchasedPartAssociationOf fromJson(const nlohmann::ordered_json& json, const QString& path) {
        const nlohmann::ordered_json& object = requireObject(json, path);
        Source source = Source::fromJson(memberOrNull(object, "source"), jsonMemberPath(path, "source"));
        MaterialFingerprintV1 fingerprint = MaterialFingerprintV1::fromJson(
            memberOrNull(object, "assignedFingerprint"), jsonMemberPath(path, "assignedFingerprint"));
        PurchasedPartAssignmentV1 assignment = PurchasedPartAssignmentV1::fromJson(
            memberOrNull(object, "assignment"), jsonMemberPath(path, "assignment"));
        return PurchasedPartAssociationOf(std::move(source), std::move(fingerprint), std::move(assignment));
    }

    const Source& source() const { return source_; }
    const MaterialFingerprintV1& assignedFingerprint() const { return assignedFingerprint_; }
    const PurchasedPartAssignmentV1& assignment() const { return assignment_; }

    nlohmann::ordered_json toJson() const { return buildProjectJson(*this); }

    void writeJson(ProjectJsonOutput& out) const {
        out.beginObject();
        out.modelMember("source", source_);
        out.modelMember("assignedFingerprint", assignedFingerprint_);
        out.modelMember("assignment", assignment_);
        out.endObject();
    }

private:
    Source source_;
    MaterialFingerprintV1 assignedFingerprint_;
    PurchasedPartAssignmentV1 assignment_;
};

using PurchasedPartAssociationV1 = PurchasedPartAssociationOf<MaterialSourceV1>;

}  // namespace veltrion
