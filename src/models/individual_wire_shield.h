#pragma once

#include "utils/enum_info.h"
#include "utils/field_update.h"
#include "utils/ordered_map.h"

#include <cstddef>
#include <functional>
#include <optional>

namespace veltrion {

// Material of the shield around one wire.
enum class IndividualWireShieldMaterial { braid, foil, foilAndBraid };

// How a wire's shield ends at one cable end: normal needs no length,
// exposed and pulledBack need a length greater than 0.
enum class IndividualWireShieldMode { normal, exposed, pulledBack };

// Findings for one shield end.
enum class IndividualWireShieldValidationIssue {
    lengthMissing,
    lengthNotFinite,
    lengthNegative,
    positiveLengthRequired,
};

template <>
struct EnumInfo<IndividualWireShieldMaterial> {
    static constexpr std::string_view typeName = "IndividualWireShieldMaterial";
    static constexpr std::array<std::string_view, 3> names{"braid", "foil", "foilAndBraid"};
};

template <>
struct EnumInfo<IndividualWireShieldMode> {
    static constexpr std::string_view typeName = "IndividualWireShieldMode";
    static constexpr std::array<std::string_view, 3> names{"normal", "exposed", "pulledBack"};
};

template <>
struct EnumInfo<IndividualWireShieldValidationIssue> {
    static constexpr std::string_view typeName = "IndividualWireShieldValidationIssue";
    static constexpr std::array<std::string_view, 4> names{
        "lengthMissing", "lengthNotFinite", "lengthNegative", "positiveLengthRequired"};
};

struct IndividualWireShieldEndCopyOptions {
    std::optional<IndividualWireShieldMode> mode{};
    FieldUpdate<double> lengthMm{};
};

// How the shield of one wire ends at one cable end. An immutable value.
class IndividualWireShieldEnd {
public:
    IndividualWireShieldEnd(IndividualWireShieldMode mode, std::optional<double> lengthMm)
        : mode_(mode), lengthMm_(lengthMm) {}

    IndividualWireShieldMode mode() const { return mode_; }
    const std::optional<double>& lengthMm() const { return lengthMm_; }

    IndividualWireShieldEnd copyWith(const IndividualWireShieldEndCopyOptions& options = {}) const;

    // A not-a-number length is never equal, not even to itself.
    friend bool operator==(const IndividualWireShieldEnd&, const IndividualWireShieldEnd&) = default;

private:
    IndividualWireShieldMode mode_;
    std::optional<double> lengthMm_;
};

std::size_t hashValue(const IndividualWireShieldEnd& end);

struct IndividualWireShieldCopyOptions {
    std::optional<IndividualWireShieldMaterial> material{};
    std::optional<IndividualWireShieldEnd> sideA{};
    std::optional<IndividualWireShieldEnd> sideB{};
};

// The shield around one wire of a cable. An immutable value, so wires and
// their copies may share it.
class IndividualWireShield {
public:
    IndividualWireShield(IndividualWireShieldMaterial material, IndividualWireShieldEnd sideA,
                         IndividualWireShieldEnd sideB)
        : material_(material), sideA_(sideA), sideB_(sideB) {}

    IndividualWireShieldMaterial material() const { return material_; }
    const IndividualWireShieldEnd& sideA() const { return sideA_; }
    const IndividualWireShieldEnd& sideB() const { return sideB_; }

    IndividualWireShield copyWith(const IndividualWireShieldCopyOptions& options = {}) const;

    // True when both ends validate without an issue.
    bool isValid() const;

    friend bool operator==(const IndividualWireShield&, const IndividualWireShield&) = default;

private:
    IndividualWireShieldMaterial material_;
    IndividualWireShieldEnd sideA_;
    IndividualWireShieldEnd sideB_;
};

std::size_t hashValue(const IndividualWireShield& shield);

// The findings for one shield end, in the order they were found.
class IndividualWireShieldValidation {
public:
    explicit IndividualWireShieldValidation(InsertionOrderedSet<IndividualWireShieldValidationIssue> issues)
        : issues_(std::move(issues)) {}

    const InsertionOrderedSet<IndividualWireShieldValidationIssue>& issues() const { return issues_; }
    bool isValid() const { return issues_.empty(); }

private:
    InsertionOrderedSet<IndividualWireShieldValidationIssue> issues_;
};

IndividualWireShieldValidation validateIndividualWireShieldEnd(const IndividualWireShieldEnd& end);

}  // namespace veltrion

template <>
struct std::hash<veltrion::IndividualWireShieldEnd> {
    std::size_t operator()(const veltrion::IndividualWireShieldEnd& end) const {
        return veltrion::hashValue(end);
    }
};

template <>
struct std::hash<veltrion::IndividualWireShield> {
    std::size_t operator()(const veltrion::IndividualWireShield& shield) const {
        return veltrion::hashValue(shield);
    }
};
