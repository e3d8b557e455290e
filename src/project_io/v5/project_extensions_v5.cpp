/*
 * Reads and writes the data that format 5 adds to a project: engineering reviews and conductor
 * preparations, held in two separate lists. Each reader first refuses members it does not know,
 * then reads the known ones in a fixed order, and the first fault ends the whole read by
 * exception. Writers leave out empty optional review members and empty lists, which the readers
 * take as absent, but preparation lengths are written even when they are null. A new member
 * therefore has to be added to the list of known names, the reader and the writer together.
 */
#include "project_io/v5/project_extensions_v5.h"

#include "project_io/project_json.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v5/layered_project_json_v5.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace veltrion {

using nlohmann::ordered_json;
using layered_json::optionalEnumName;
using layered_json::rejectUnknownMembers;
using layered_json::requireEnumName;

namespace {

// Tests whether a text is held, not whether it has characters: an empty text is still written, and
// only none drops the key.
void putOptional(ProjectJsonOutput& out, const char* key, const std::optional<QString>& text) {
    if (text) out.member(key, *text);
}

// Serves the optional enums. An optional QString matches both overloads equally well, and the
// language then prefers the one that is not a template.
template <typename E>
void putOptional(ProjectJsonOutput& out, const char* key, const std::optional<E>& value) {
    if (value) out.enumMember(key, *value);
}

// A length member that must be present even when it holds no length.
std::optional<double> requireNullableLength(const ordered_json& object, std::string_view key, const QString& path) {
    const QString memberPath = jsonMemberPath(path, key);
    // memberOrNull would not do here, as it makes a missing key and a stored null look alike, and
    // only the null is allowed. The test also keeps at() below from throwing the JSON library's
    // own exception.
    if (!object.contains(key))
        layered_json::malformedSchema(QStringLiteral("Missing nullable conductor preparation value."), memberPath);
    const ordered_json& stored = object.at(key);
    if (stored.is_null()) return std::nullopt;
    if (stored.is_number()) {
        const double length = stored.get<double>();
        // A number that fails the test falls through to the same error as a value of another type.
        // So 5 gives 5.0 and 0 is accepted, while -0.5 and the text "5" are both refused.
        if (std::isfinite(length) && length >= 0) return length;
    }
    invalidValue(QStringLiteral("Preparation length must be null or finite and nonnegative."), memberPath,
                 {.value = stored});
}

}  // namespace

// ---- EngineeringReviewV5 ----

EngineeringReviewV5::EngineeringReviewV5(QString id, EngineeringReviewSourceKind sourceKind, QString sourceObjectId,
                                         QString code, EngineeringReviewStatus status, QString explanation,
                                         EngineeringReviewV5Options options)
    : id_(std::move(id)),
      sourceKind_(sourceKind),
      sourceObjectId_(std::move(sourceObjectId)),
      sourceOwnerId_(std::move(options.sourceOwnerId)),
      code_(std::move(code)),
      status_(status),
      explanation_(std::move(explanation)),
      endpointMemberKind_(options.endpointMemberKind),
      endpointMemberId_(std::move(options.endpointMemberId)),
      endpointConductorId_(std::move(options.endpointConductorId)),
      endpointSide_(options.endpointSide),
      side_(options.side) {}

EngineeringReviewV5 EngineeringReviewV5::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    // Runs before any value is read, so a misspelt optional key such as "sideX" is reported
    // instead of being silently taken as absent. Every key that writeJson can write must be
    // listed, or the reader would refuse its own files.
    rejectUnknownMembers(object,
                         {"id", "sourceKind", "sourceObjectId", "sourceOwnerId", "code", "status", "explanation",
                          "endpointMemberKind", "endpointMemberId", "endpointConductorId", "endpointSide", "side"},
                         QStringLiteral("Engineering review contains unsupported fields."), path);
    // The reading order decides which fault is reported when there are several: a bad id hides a
    // bad sourceKind, and the endpoint members are looked at last.
    QString id = requireString(object, "id", path);
    const auto sourceKind = requireEnumName<EngineeringReviewSourceKind>(object, "sourceKind", path);
    QString sourceObjectId = requireString(object, "sourceObjectId", path);
    std::optional<QString> sourceOwnerId = optionalString(object, "sourceOwnerId", path);
    QString code = requireString(object, "code", path);
    const auto status = requireEnumName<EngineeringReviewStatus>(object, "status", path);
    QString explanation = requireString(object, "explanation", path);
    EngineeringReviewV5Options options{.sourceOwnerId = std::move(sourceOwnerId)};
    // The endpoint members and side are read independently of each other; this reader does not ask
    // that they come as a complete set.
    options.endpointMemberKind = optionalEnumName<ProjectMemberKind>(object, "endpointMemberKind", path);
    options.endpointMemberId = optionalString(object, "endpointMemberId", path);
    options.endpointConductorId = optionalString(object, "endpointConductorId", path);
    options.endpointSide = optionalEnumName<CableSide>(object, "endpointSide", path);
    options.side = optionalEnumName<CableSide>(object, "side", path);
    return EngineeringReviewV5(std::move(id), sourceKind, std::move(sourceObjectId), std::move(code), status,
                               std::move(explanation), std::move(options));
}

ordered_json EngineeringReviewV5::toJson() const { return buildProjectJson(*this); }

// The six required members are always written, the other six only when they hold a value, so the
// smallest review has just id, sourceKind, sourceObjectId, code, status and explanation.
void EngineeringReviewV5::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.member("id", id_);
    out.enumMember("sourceKind", sourceKind_);
    out.member("sourceObjectId", sourceObjectId_);
    putOptional(out, "sourceOwnerId", sourceOwnerId_);
    out.member("code", code_);
    out.enumMember("status", status_);
    out.member("explanation", explanation_);
    putOptional(out, "endpointMemberKind", endpointMemberKind_);
    putOptional(out, "endpointMemberId", endpointMemberId_);
    putOptional(out, "endpointConductorId", endpointConductorId_);
    putOptional(out, "endpointSide", endpointSide_);
    putOptional(out, "side", side_);
    out.endObject();
}

// ---- ConductorPreparationV5 ----

ConductorPreparationV5::ConductorPreparationV5(ConductorEndpointReference endpoint,
                                               std::optional<double> stripLengthMm,
                                               std::optional<double> tinningLengthMm)
    : endpoint_(std::move(endpoint)), stripLengthMm_(stripLengthMm), tinningLengthMm_(tinningLengthMm) {}

ConductorPreparationV5 ConductorPreparationV5::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    rejectUnknownMembers(object,
                         {"memberKind", "memberId", "conductorId", "side", "stripLengthMm", "tinningLengthMm"},
                         QStringLiteral("Conductor preparation contains unsupported fields."), path);
    // The reference starts out default-constructed, and the next four reads fill its fields; if
    // one of them fails, the exception leaves before the reference is used.
    ConductorEndpointReference endpoint;
    endpoint.memberKind = requireEnumName<ProjectMemberKind>(object, "memberKind", path);
    endpoint.memberId = requireString(object, "memberId", path);
    endpoint.conductorId = requireString(object, "conductorId", path);
    endpoint.side = requireEnumName<CableSide>(object, "side", path);
    // Both keys must be present, also for a preparation with only one length: strip 5 without
    // tinning is stored as 5 and null.
    const std::optional<double> stripLengthMm = requireNullableLength(object, "stripLengthMm", path);
    const std::optional<double> tinningLengthMm = requireNullableLength(object, "tinningLengthMm", path);
    return ConductorPreparationV5(std::move(endpoint), stripLengthMm, tinningLengthMm);
}

ordered_json ConductorPreparationV5::toJson() const { return buildProjectJson(*this); }

void ConductorPreparationV5::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    out.enumMember("memberKind", endpoint_.memberKind);
    out.member("memberId", endpoint_.memberId);
    out.member("conductorId", endpoint_.conductorId);
    out.enumMember("side", endpoint_.side);
    // The lengths must not go through an omitting helper like putOptional: requireNullableLength
    // refuses a missing key, so a preparation without a length has to be stored with null.
    out.member("stripLengthMm", stripLengthMm_);
    out.member("tinningLengthMm", tinningLengthMm_);
    out.endObject();
}

// ---- ProjectExtensionsV5 ----

ProjectExtensionsV5::ProjectExtensionsV5(std::vector<EngineeringReviewV5> engineeringReviews,
                                         std::vector<ConductorPreparationV5> conductorPreparations)
    : engineeringReviews_(std::move(engineeringReviews)), conductorPreparations_(std::move(conductorPreparations)) {}

ProjectExtensionsV5 ProjectExtensionsV5::fromJson(const ordered_json& json, const QString& path) {
    const ordered_json& object = requireObject(json, path);
    // Unlike the two lists themselves, which may be missing, a member under any other name fails
    // the read.
    rejectUnknownMembers(object, {"engineeringReviews", "conductorPreparations"},
                         QStringLiteral("V5 project extensions contain unsupported fields."), path);
    // The element reader gets each element with its own path, such as "engineeringReviews[0]"
    // below the given path. One faulty review fails the whole extensions object; no partial list
    // is returned.
    std::vector<EngineeringReviewV5> reviews =
        layered_json::optionalList<EngineeringReviewV5>(object, "engineeringReviews", path, EngineeringReviewV5::fromJson);
    std::vector<ConductorPreparationV5> preparations = layered_json::optionalList<ConductorPreparationV5>(
        object, "conductorPreparations", path, ConductorPreparationV5::fromJson);
    return ProjectExtensionsV5(std::move(reviews), std::move(preparations));
}

ordered_json ProjectExtensionsV5::toJson() const { return buildProjectJson(*this); }

void ProjectExtensionsV5::writeJson(ProjectJsonOutput& out) const {
    out.beginObject();
    // An empty list is left out, and optionalList turns the missing key back into an empty list. A
    // project with neither reviews nor preparations gives an empty object, and a stored []
    // disappears when the project is written again.
    if (!engineeringReviews_.empty()) out.listMember("engineeringReviews", engineeringReviews_);
    if (!conductorPreparations_.empty()) out.listMember("conductorPreparations", conductorPreparations_);
    out.endObject();
}

}  // namespace veltrion
