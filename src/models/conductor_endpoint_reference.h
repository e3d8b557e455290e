#pragma once

#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>

namespace veltrion {

// Which kind of project member owns a conductor.
enum class ProjectMemberKind { cableRun, singleWire };

// Side A or side B of a cable run, of a wire or of a single wire.
enum class CableSide { a, b };

template <>
struct EnumInfo<ProjectMemberKind> {
    static constexpr std::string_view typeName = "ProjectMemberKind";
    static constexpr std::array<std::string_view, 2> names{"cableRun", "singleWire"};
};

template <>
struct EnumInfo<CableSide> {
    static constexpr std::string_view typeName = "CableSide";
    static constexpr std::array<std::string_view, 2> names{"a", "b"};
};

// One end of one conductor anywhere in the project:
// - a cable core: (cableRun, run ID, wire ID, side);
// - a single wire: (singleWire, single-wire ID, the same ID, side);
// - the legacy form of old files: (cableRun, "", wire ID, a), qualified with
//   run and side when the project adopts the connector that holds it.
// The constructor checks nothing; the project checks where it is placed.
struct ConductorEndpointReference {
    ProjectMemberKind memberKind = ProjectMemberKind::cableRun;
    QString memberId;
    QString conductorId;
    CableSide side = CableSide::a;

    static ConductorEndpointReference cableCore(const QString& cableRunId, const QString& wireId,
                                                CableSide side);
    static ConductorEndpointReference singleWire(const QString& singleWireId, CableSide side);
    static ConductorEndpointReference legacy(const QString& wireId);

    // Readable form for messages and error values.
    QString toString() const;

    friend bool operator==(const ConductorEndpointReference&,
                           const ConductorEndpointReference&) = default;
};

std::size_t hashValue(const ConductorEndpointReference& reference);

// For QSet: its spans hold the references without an allocation each.
inline std::size_t qHash(const ConductorEndpointReference& reference, std::size_t seed = 0) noexcept {
    return hashValue(reference) ^ seed;
}

}  // namespace veltrion

template <>
struct std::hash<veltrion::ConductorEndpointReference> {
    std::size_t operator()(const veltrion::ConductorEndpointReference& r) const {
        return veltrion::hashValue(r);
    }
};
