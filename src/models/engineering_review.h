#pragma once

#include "models/conductor_endpoint_reference.h"
#include "utils/enum_info.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

enum class EngineeringReviewSourceKind {
    project,
    cableRun,
    cableCore,
    singleWire,
    connector,
    electricalSplice,
};

enum class EngineeringReviewStatus { unresolved, acknowledged, resolved };

template <>
struct EnumInfo<EngineeringReviewSourceKind> {
    static constexpr std::string_view typeName = "EngineeringReviewSourceKind";
    static constexpr std::array<std::string_view, 6> names{
        "project", "cableRun", "cableCore", "singleWire", "connector", "electricalSplice",
    };
};

template <>
struct EnumInfo<EngineeringReviewStatus> {
    static constexpr std::string_view typeName = "EngineeringReviewStatus";
    static constexpr std::array<std::string_view, 3> names{"unresolved", "acknowledged",
                                                           "resolved"};
};

// Each part's length in UTF-16 code units, a colon and the part itself, with
// nothing between the entries ("abc" and "" give "3:abc0:"). The lengths
// keep different part lists apart without separators or escaping.
QString identityParts(const QStringList& parts);

// What a review is about. The object ID is "project" for the project, else
// the ID of the cable run, wire, single wire, project connector or splice;
// the owner ID (a cable run ID) is present exactly for cable cores and
// electrical splices.
class EngineeringReviewSource {
public:
    // From stored parts, with all rules of sources.
    static EngineeringReviewSource fromParts(EngineeringReviewSourceKind kind, const QString& objectId,
                                             const std::optional<QString>& ownerId = std::nullopt);
    static EngineeringReviewSource cableCore(const QString& cableRunId, const QString& wireId);
    static EngineeringReviewSource singleWire(const QString& singleWireId);

    EngineeringReviewSourceKind kind() const { return kind_; }
    const QString& objectId() const { return objectId_; }
    const std::optional<QString>& ownerId() const { return ownerId_; }

    // The length-prefixed kind name, owner ID (or empty) and object ID.
    QString stableKey() const;

    friend bool operator==(const EngineeringReviewSource&, const EngineeringReviewSource&) = default;

private:
    EngineeringReviewSource(EngineeringReviewSourceKind kind, QString objectId,
                            std::optional<QString> ownerId);

    EngineeringReviewSourceKind kind_;
    QString objectId_;
    std::optional<QString> ownerId_;
};

std::size_t hashValue(const EngineeringReviewSource& source);

struct EngineeringReviewOptions {
    std::optional<ConductorEndpointReference> endpoint = {};
    std::optional<CableSide> side = {};
    // A stored ID; it must equal the one derived from the content.
    std::optional<QString> id = {};
};

// An absent member keeps the current value.
struct EngineeringReviewCopyOptions {
    std::optional<QString> explanation = {};
    std::optional<EngineeringReviewStatus> status = {};
};

// A question about the project that a person has to decide. Its ID is
// derived from its content (source, code, side, endpoint), so the same
// finding always gets the same ID and a stored ID can be checked on reading.
class EngineeringReview {
public:
    EngineeringReview(QString code, EngineeringReviewSource source, QString explanation,
                      EngineeringReviewStatus status, EngineeringReviewOptions options = {});

    // "review:" and the length-prefixed source key, code, side name and the
    // endpoint's member kind, member ID, conductor ID and side (each part
    // empty when absent). Project files store these IDs, so the form must
    // never change.
    static QString stableIdFor(const QString& code, const EngineeringReviewSource& source,
                               const std::optional<ConductorEndpointReference>& endpoint = std::nullopt,
                               const std::optional<CableSide>& side = std::nullopt);

    const QString& id() const { return id_; }
    const EngineeringReviewSource& source() const { return source_; }
    const QString& code() const { return code_; }
    EngineeringReviewStatus status() const { return status_; }
    const QString& explanation() const { return explanation_; }
    const std::optional<ConductorEndpointReference>& endpoint() const { return endpoint_; }
    const std::optional<CableSide>& side() const { return side_; }

    // A new review with the same ID, source, code, endpoint and side, checked again.
    EngineeringReview copyWith(const EngineeringReviewCopyOptions& changes = {}) const;

    friend bool operator==(const EngineeringReview&, const EngineeringReview&) = default;

private:
    QString id_;
    EngineeringReviewSource source_;
    QString code_;
    EngineeringReviewStatus status_;
    QString explanation_;
    std::optional<ConductorEndpointReference> endpoint_;
    std::optional<CableSide> side_;
};

std::size_t hashValue(const EngineeringReview& review);

}  // namespace veltrion

template <>
struct std::hash<veltrion::EngineeringReviewSource> {
    std::size_t operator()(const veltrion::EngineeringReviewSource& source) const {
        return veltrion::hashValue(source);
    }
};

template <>
struct std::hash<veltrion::EngineeringReview> {
    std::size_t operator()(const veltrion::EngineeringReview& review) const {
        return veltrion::hashValue(review);
    }
};
