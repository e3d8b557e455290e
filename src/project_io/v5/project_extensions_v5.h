#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/engineering_review.h"
#include "project_io/project_json_output.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace veltrion {

// The data that format 5 adds to a project file: the engineering reviews
// and the strip and tinning lengths of conductor ends. These classes mirror
// the JSON and check each object by itself; whether a review's parts fit
// together and whether an endpoint names a conductor of the project is
// checked when the project is built from them. Unlike the base document,
// these objects refuse members they do not know.

struct EngineeringReviewV5Options {
    std::optional<QString> sourceOwnerId = std::nullopt;
    // The four endpoint members are all set (the review concerns one
    // conductor end) or all unset in a sound file; the file model keeps
    // them as read and leaves that rule to the mapping.
    std::optional<ProjectMemberKind> endpointMemberKind = std::nullopt;
    std::optional<QString> endpointMemberId = std::nullopt;
    std::optional<QString> endpointConductorId = std::nullopt;
    std::optional<CableSide> endpointSide = std::nullopt;
    std::optional<CableSide> side = std::nullopt;
};

// One stored engineering review.
class EngineeringReviewV5 {
public:
    EngineeringReviewV5(QString id, EngineeringReviewSourceKind sourceKind, QString sourceObjectId, QString code,
                        EngineeringReviewStatus status, QString explanation, EngineeringReviewV5Options options = {});

    // Refuses unknown members ("Engineering review contains unsupported
    // fields."), then reads the members in written order; enumerations by
    // their value names.
    static EngineeringReviewV5 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const QString& id() const { return id_; }
    EngineeringReviewSourceKind sourceKind() const { return sourceKind_; }
    const QString& sourceObjectId() const { return sourceObjectId_; }
    const std::optional<QString>& sourceOwnerId() const { return sourceOwnerId_; }
    const QString& code() const { return code_; }
    EngineeringReviewStatus status() const { return status_; }
    const QString& explanation() const { return explanation_; }
    const std::optional<ProjectMemberKind>& endpointMemberKind() const { return endpointMemberKind_; }
    const std::optional<QString>& endpointMemberId() const { return endpointMemberId_; }
    const std::optional<QString>& endpointConductorId() const { return endpointConductorId_; }
    const std::optional<CableSide>& endpointSide() const { return endpointSide_; }
    const std::optional<CableSide>& side() const { return side_; }

    // id, sourceKind, sourceObjectId, sourceOwnerId, code, status,
    // explanation, endpointMemberKind, endpointMemberId,
    // endpointConductorId, endpointSide, side; optional members only when
    // set.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const EngineeringReviewV5&, const EngineeringReviewV5&) = default;

private:
    QString id_;
    EngineeringReviewSourceKind sourceKind_;
    QString sourceObjectId_;
    std::optional<QString> sourceOwnerId_;
    QString code_;
    EngineeringReviewStatus status_;
    QString explanation_;
    std::optional<ProjectMemberKind> endpointMemberKind_;
    std::optional<QString> endpointMemberId_;
    std::optional<QString> endpointConductorId_;
    std::optional<CableSide> endpointSide_;
    std::optional<CableSide> side_;
};

// The strip and tinning lengths (millimetres) of one conductor end. For a
// cable core the endpoint names the cable run and the wire; for a single
// wire the single wire twice.
class ConductorPreparationV5 {
public:
    ConductorPreparationV5(ConductorEndpointReference endpoint, std::optional<double> stripLengthMm,
                           std::optional<double> tinningLengthMm);

    // Refuses unknown members ("Conductor preparation contains unsupported
    // fields."); memberKind, memberId, conductorId, side, then the two
    // lengths, which must be present: null means no length, a number must
    // be finite and not negative.
    static ConductorPreparationV5 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const ConductorEndpointReference& endpoint() const { return endpoint_; }
    const std::optional<double>& stripLengthMm() const { return stripLengthMm_; }
    const std::optional<double>& tinningLengthMm() const { return tinningLengthMm_; }

    // All six members, always; an absent length as null.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const ConductorPreparationV5&, const ConductorPreparationV5&) = default;

private:
    ConductorEndpointReference endpoint_;
    std::optional<double> stripLengthMm_;
    std::optional<double> tinningLengthMm_;
};

// The "extensions" object of a format-5 project.
class ProjectExtensionsV5 {
public:
    ProjectExtensionsV5(std::vector<EngineeringReviewV5> engineeringReviews,
                        std::vector<ConductorPreparationV5> conductorPreparations);

    // Refuses members other than "engineeringReviews" and
    // "conductorPreparations" ("V5 project extensions contain unsupported
    // fields."); either list may be absent or null.
    static ProjectExtensionsV5 fromJson(const nlohmann::ordered_json& json, const QString& path);

    const std::vector<EngineeringReviewV5>& engineeringReviews() const { return engineeringReviews_; }
    const std::vector<ConductorPreparationV5>& conductorPreparations() const { return conductorPreparations_; }

    // Each list only when it is not empty, so no data gives {}.
    nlohmann::ordered_json toJson() const;
    void writeJson(ProjectJsonOutput& out) const;

    friend bool operator==(const ProjectExtensionsV5&, const ProjectExtensionsV5&) = default;

private:
    std::vector<EngineeringReviewV5> engineeringReviews_;
    std::vector<ConductorPreparationV5> conductorPreparations_;
};

}  // namespace veltrion
