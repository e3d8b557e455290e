#pragma once

#include "models/material_requirement_source.h"
#include "models/conductor_endpoint_reference.h"
#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

enum class CutSourceKind { cableRun, singleWire, heatShrink, harnessCovering };

template <>
struct EnumInfo<CutSourceKind> {
    static constexpr std::string_view typeName = "CutSourceKind";
    static constexpr std::array<std::string_view, 4> names{"cableRun", "singleWire", "heatShrink",
                                                           "harnessCovering"};
};

// The project object a cut piece comes from. Built only by the named
// constructors, which reject blank IDs under their argument names.
class CutSourceReference {
public:
    static CutSourceReference cableRun(const QString& cableRunId);
    static CutSourceReference singleWire(const QString& singleWireId);
    static CutSourceReference heatShrink(const QString& cableRunId, const QString& heatShrinkId,
                                         CableSide side);
    static CutSourceReference harnessCovering(const QString& cableRunId, const QString& coveringId);

    CutSourceKind kind() const { return kind_; }
    const QString& objectId() const { return objectId_; }
    const std::optional<QString>& cableRunId() const { return cableRunId_; }
    const std::optional<CableSide>& side() const { return side_; }

    // Kind, run ID, side and object ID joined with "|", absent parts empty
    // ("heatShrink|R1|a|hs_2", "singleWire|||S1"); keys the cut list's cards.
    QString stableKey() const;

    // The material source of the same object, under which the project keeps
    // the piece's purchased-part assignment.
    MaterialRequirementSource materialRequirementSource() const;

    friend bool operator==(const CutSourceReference&, const CutSourceReference&) = default;

private:
    CutSourceReference(CutSourceKind kind, QString objectId, std::optional<QString> cableRunId,
                       std::optional<CableSide> side)
        : kind_(kind), objectId_(std::move(objectId)), cableRunId_(std::move(cableRunId)), side_(side) {}

    CutSourceKind kind_;
    QString objectId_;
    std::optional<QString> cableRunId_;
    std::optional<CableSide> side_;
};

std::size_t hashValue(const CutSourceReference& reference);

}  // namespace veltrion

template <>
struct std::hash<veltrion::CutSourceReference> {
    std::size_t operator()(const veltrion::CutSourceReference& reference) const {
        return veltrion::hashValue(reference);
    }
};
