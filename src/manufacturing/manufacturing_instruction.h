/*
 * Models one step of building a cable as a value: a plain struct per kind of work, and a class
 * that wraps any one of them in a variant. A filled struct converts implicitly to
 * ManufacturingInstruction; readers then ask for source, status and category without knowing the
 * kind, and use as or value to reach the details. Steps are compared field by field, and the
 * hashes follow that equality. A new kind needs the common members source, status and category, a
 * place in Value and a fieldsHash overload.
 */
#pragma once

#include "manufacturing/manufacturing_source_reference.h"
#include "models/cable_end_marker.h"
#include "models/cable_jacket_marking.h"
#include "models/connector_type.h"
#include "models/harness_covering.h"
#include "models/heat_shrink.h"
#include "models/shield_termination.h"
#include "models/wire_color.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"
#include "utils/enum_info.h"
#include "wiring_table/wiring_conductor_reference.h"
#include "wiring_table/wiring_shield_connection.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace veltrion {

// The section of a step; the declaration order is the order of the sections.
enum class ManufacturingInstructionCategory {
    // Jacket removal and the stripping or tinning of conductors.
    preparation,
    // Twisting, coverings and heat-shrink sleeves, including sleeves on single wires.
    construction,
    // Terminations, connectors and connector accessories; putting a conductor into its cavity
    // belongs to connectivity.
    terminationInstallation,
    // Cavity assignments and splices.
    connectivity,
    shieldEmc,
    marking,
};

// Whether a step can be carried out as described.
enum class ManufacturingInstructionStatus { ready, blocked };

// A step carries a single action, so an end that is both stripped and tinned takes two steps.
enum class ConductorPreparationAction { strip, tin };

// What a heat-shrink sleeve covers.
enum class ManufacturingHeatShrinkTargetKind { cable, wire, group };

enum class ConnectorAccessoryKind { backshell, bootStrainRelief };

// A printed jacket marking or a marker fitted at a cable end.
enum class ManufacturingMarkingKind { jacket, endMarker };

template <>
struct EnumInfo<ManufacturingInstructionCategory> {
    static constexpr std::string_view typeName = "ManufacturingInstructionCategory";
    // The names stand in the order of the enumerators: index 3 is connectivity. A new section
    // needs its name at the same position and a larger array size; with the size raised but the
    // name forgotten, the last entry is an empty string_view.
    static constexpr std::array<std::string_view, 6> names{
        "preparation", "construction", "terminationInstallation", "connectivity", "shieldEmc", "marking"};
};

template <>
struct EnumInfo<ManufacturingInstructionStatus> {
    static constexpr std::string_view typeName = "ManufacturingInstructionStatus";
    static constexpr std::array<std::string_view, 2> names{"ready", "blocked"};
};

template <>
struct EnumInfo<ConductorPreparationAction> {
    static constexpr std::string_view typeName = "ConductorPreparationAction";
    static constexpr std::array<std::string_view, 2> names{"strip", "tin"};
};

template <>
struct EnumInfo<ManufacturingHeatShrinkTargetKind> {
    static constexpr std::string_view typeName = "ManufacturingHeatShrinkTargetKind";
    static constexpr std::array<std::string_view, 3> names{"cable", "wire", "group"};
};

template <>
struct EnumInfo<ConnectorAccessoryKind> {
    static constexpr std::string_view typeName = "ConnectorAccessoryKind";
    static constexpr std::array<std::string_view, 2> names{"backshell", "bootStrainRelief"};
};

template <>
struct EnumInfo<ManufacturingMarkingKind> {
    static constexpr std::string_view typeName = "ManufacturingMarkingKind";
    static constexpr std::array<std::string_view, 2> names{"jacket", "endMarker"};
};

// The twelve kinds of manufacturing step. Each names the project object it
// comes from and whether it is ready; its category is a constant of the
// kind. Lengths are in mm.

struct RemoveJacketInstruction {
    // Being static, the category takes no space in the step, is not compared by operator== and
    // cannot be set per object.
    static constexpr auto category = ManufacturingInstructionCategory::preparation;
    // The step structs are aggregates, so the order of their fields is part of their interface:
    // positional initialisers depend on it and designated ones must follow it. A field inserted in
    // the middle shifts every positional value after it.
    ManufacturingSourceReference source;
    // Ready unless set otherwise: code that finds a step cannot be carried out has to store
    // blocked itself.
    ManufacturingInstructionStatus status = ManufacturingInstructionStatus::ready;
    QString cableRunId{};
    CableSide side = CableSide::a;
    double lengthMm = 0;  // jacket length to remove
    // Source and status are compared along with the other fields, so the same work from two
    // project objects gives unequal steps, as does a ready and a blocked form of one step. Lengths
    // are compared exactly, without tolerance: 10.0 and 10.001 differ.
    friend bool operator==(const RemoveJacketInstruction&, const RemoveJacketInstruction&) = default;
};

struct PrepareConductorInstruction {
    static constexpr auto category = ManufacturingInstructionCategory::preparation;
    ManufacturingSourceReference source;
    ManufacturingInstructionStatus status = ManufacturingInstructionStatus::ready;
    ConductorEndpointReference conductorEndpoint{};
    QString conductorLabel{};
    ConductorPreparationAction action = ConductorPreparationAction::strip;
    // An absent length is not the same as 0: the two compare unequal, and readers must test the
    // optional before using the value.
    std::optional<double> lengthMm{};  // strip or tinning length
    // The connector and cavity holding the end, when one does.
    std::optional<QString> connectorReference{};
    // Separate from connectorReference: the type allows either one without the other, so test each
    // before reading it.
    std::optional<QString> cavityDesignation{};
    friend bool operator==(const PrepareConductorInstruction&, const PrepareConductorInstruction&) = default;
};

struct TwistGroupInstruction {
    static constexpr auto category = ManufacturingInstructionCategory::construction;
    ManufacturingSourceReference source;
    ManufacturingInstructionStatus status = ManufacturingInstructionStatus::ready;
    QString cableRunId{};
    WireGroupType groupType = WireGroupType::pair;
    QString groupLabel{};
    // The order counts in operator==: the same two conductors listed the other way round make a
    // different step.
    std::vector<WiringConductorReference> conductors{};
    double layLengthMm = 0;
    friend bool operator==(const TwistGroupInstruction&, const TwistGroupInstruction&) = default;
};

struct InstallCoveringInstruction {
    static constexpr auto category = ManufacturingInstructionCategory::construction;
    ManufacturingSourceReference source;
    ManufacturingInstructionStatus status = ManufacturingInstructionStatus::ready;
    QString cableRunId{};
    HarnessCoveringType coveringType = HarnessCoveringType::braidedSleeve;
    // Unlike a heat-shrink sleeve, a covering stores no cable side; its place on the run is given
    // by this offset and the length alone.
    double startOffsetMm = 0;
    double lengthMm = 0;
    friend bool operator==(const InstallCoveringInstruction&, const InstallCoveringInstruction&) = default;
};

struct InstallHeatShrinkInstruction {
    static constexpr auto category = ManufacturingInstructionCategory::construction;
    ManufacturingSourceReference source;
    ManufacturingInstructionStatus status = ManufacturingInstructionStatus::ready;
    QString cableRunId{};
    CableSide side = CableSide::a;
    ManufacturingHeatShrinkTargetKind targetKind = ManufacturingHeatShrinkTargetKind::cable;
    // Add to and remove from this list and conductorLabels together. The type does not check that
    // their sizes agree, and a label is matched to its conductor by position only.
    std::vector<WiringConductorReference> conductors{};
    // One per conductor, in the same order.
    std::vector<QString> conductorLabels{};
    double lengthMm = 0;
    HeatShrinkColor color = HeatShrinkColor::black;
    // An absent label and an empty one are different values and compare unequal.
    std::optional<QString> label{};
    double offsetFromCableBodyMm = 0;
    friend bool operator==(const InstallHeatShrinkInstruction&, const InstallHeatShrinkInstruction&) = default;
};

struct InstallTerminationInstruction {
    static constexpr auto category = ManufacturingInstructionCategory::terminationInstallation;
    ManufacturingSourceReference source;
    ManufacturingInstructionStatus status = ManufacturingInstructionStatus::ready;
    ConductorEndpointReference conductorEndpoint{};
    QString conductorLabel{};
    // The default names no termination, so whoever builds the step has to set the type.
    TerminationType terminationType = TerminationType::none;
    // A flag beside the type: the same termination type with and without insulation gives two
    // unequal steps.
    bool insulated = false;
    friend bool operator==(const InstallTerminationInstruction&, const InstallTerminationInstruction&) = default;
};

struct InstallConnectorInstruction {
    static constexpr auto category = ManufacturingInstructionCategory::terminationInstallation;
    ManufacturingSourceReference source;
    ManufacturingInstructionStatus status = ManufacturingInstructionStatus::ready;
    QString cableRunId{};
    CableSide side = CableSide::a;
    QString connectorId{};
    // The default is evaluated anew for each step that does not set a connector type.
    ConnectorType connectorType = defaultConnectorType();
    // Optional here and in the accessory step, whereas the cavity assignment below holds a plain
    // string; code shared between them has to handle the absent case.
    std::optional<QString> connectorReference{};
    friend bool operator==(const InstallConnectorInstruction&, const InstallConnectorInstruction&) = default;
};

struct InstallConnectorAccessoryInstruction {
    static constexpr auto category = ManufacturingInstructionCategory::terminationInstallation;
    ManufacturingSourceReference source;
    ManufacturingInstructionStatus status = ManufacturingInstructionStatus::ready;
    QString cableRunId{};
    CableSide side = CableSide::a;
    QString connectorId{};
    // Tells which sort of object accessoryId names, so set the two together.
    ConnectorAccessoryKind accessoryKind = ConnectorAccessoryKind::backshell;
    QString accessoryId{};  // the backshell or boot
    std::optional<QString> connectorReference{};
    double lengthMm = 0;
    friend bool operator==(const InstallConnectorAccessoryInstruction&,
                           const InstallConnectorAccessoryInstruction&) = default;
};

// Ties one conductor end to one cavity and carries both ids and display texts. The texts are held
// by value, so a step keeps the reference and designation it was built with, even when the project
// object is renamed later.
struct AssignConnectorCavityInstruction {
    static constexpr auto category = ManufacturingInstructionCategory::connectivity;
    ManufacturingSourceReference source;
    ManufacturingInstructionStatus status = ManufacturingInstructionStatus::ready;
    ConductorEndpointReference conductorEndpoint{};
    QString conductorLabel{};
    QString connectorId{};
    QString connectorReference{};
    ConnectorType connectorType = defaultConnectorType();
    QString cavityId{};
    QString cavityDesignation{};
    friend bool operator==(const AssignConnectorCavityInstruction&,
                           const AssignConnectorCavityInstruction&) = default;
};

// One conductor end joined by a splice; the endpoint is absent when the
// wiring table could not resolve the core.
struct ManufacturingSpliceMember {
    // The side is held apart from the endpoint, so it is still known for a member whose core was
    // not resolved.
    CableSide side = CableSide::a;
    std::optional<ConductorEndpointReference> conductorEndpoint{};
    // Optional on its own account: an endpoint does not imply a label. Two unresolved members
    // without labels on the same side compare equal.
    std::optional<QString> conductorLabel{};
    friend bool operator==(const ManufacturingSpliceMember&, const ManufacturingSpliceMember&) = default;
};

struct JoinSpliceInstruction {
    static constexpr auto category = ManufacturingInstructionCategory::connectivity;
    ManufacturingSourceReference source;
    ManufacturingInstructionStatus status = ManufacturingInstructionStatus::ready;
    QString spliceId{};
    QString spliceReference{};
    QString spliceDisplayLabel{};
    // Compared in order, with unresolved members included, so the size counts all listed members
    // and not just those with an endpoint.
    std::vector<ManufacturingSpliceMember> members{};
    friend bool operator==(const JoinSpliceInstruction&, const JoinSpliceInstruction&) = default;
};

struct TerminateShieldInstruction {
    static constexpr auto category = ManufacturingInstructionCategory::shieldEmc;
    ManufacturingSourceReference source;
    ManufacturingInstructionStatus status = ManufacturingInstructionStatus::ready;
    QString cableRunId{};
    CableSide side = CableSide::a;
    ShieldTargetKind targetKind = ShieldTargetKind::overall;
    // Absent by default, to go with the default target, the overall shield.
    std::optional<QString> groupDisplayName{};
    ShieldContactMethod contactMethod = ShieldContactMethod::cutBack;
    WiringShieldDestination destination = WiringShieldDestination::free();
    QString destinationLabel{};
    friend bool operator==(const TerminateShieldInstruction&, const TerminateShieldInstruction&) = default;
};

// A jacket marking fills the placement fields (placement mode to
// orientation); an end marker fills side, marker type and colour.
struct ApplyMarkingInstruction {
    static constexpr auto category = ManufacturingInstructionCategory::marking;
    ManufacturingSourceReference source;
    ManufacturingInstructionStatus status = ManufacturingInstructionStatus::ready;
    QString cableRunId{};
    ManufacturingMarkingKind markingKind = ManufacturingMarkingKind::jacket;
    QString text{};
    // Tells "no side given" apart from side a. The other optionals work alike, so markingKind is
    // what decides which of them to read, and each still needs a test for presence.
    std::optional<CableSide> side{};
    std::optional<CableJacketMarkingPlacementMode> placementMode{};
    std::optional<CableJacketMarkingPosition> position{};
    std::optional<double> positionMm{};
    std::optional<double> repeatStartMm{};
    std::optional<double> repeatDistanceMm{};
    std::optional<CableJacketMarkingOrientation> orientation{};
    std::optional<CableEndMarkerType> markerType{};
    std::optional<WireColor> markerColor{};
    friend bool operator==(const ApplyMarkingInstruction&, const ApplyMarkingInstruction&) = default;
};

// One manufacturing step of any of the twelve kinds. Steps of different
// kinds are never equal, whatever their source and status.
class ManufacturingInstruction {
public:
    using Value = std::variant<RemoveJacketInstruction, PrepareConductorInstruction,
                               TwistGroupInstruction, InstallCoveringInstruction,
                               InstallHeatShrinkInstruction, InstallTerminationInstruction,
                               InstallConnectorInstruction, InstallConnectorAccessoryInstruction,
                               AssignConnectorCavityInstruction, JoinSpliceInstruction,
                               TerminateShieldInstruction, ApplyMarkingInstruction>;

    // Deliberately not explicit, so a filled struct can be passed wherever an instruction is
    // expected; a whole Value is accepted too. The constraint rejects arguments the variant cannot
    // be built from, among them another ManufacturingInstruction: without it, copying a non-const
    // instruction would pick this template over the copy constructor. As there is no default
    // constructor, containers cannot create empty steps, for example through resize(n).
    template <typename Kind>
        requires std::is_constructible_v<Value, Kind&&>
    ManufacturingInstruction(Kind&& instruction) : value_(std::forward<Kind>(instruction)) {}

    const ManufacturingSourceReference& source() const;
    ManufacturingInstructionStatus status() const;
    ManufacturingInstructionCategory category() const;

    // The step as its own kind, or null when it is of another kind.
    template <typename Kind>
    const Kind* as() const {
        // The pointer leads into this object: it must not outlive the instruction or be used after
        // another step has been assigned to it. Asking for a type that is not an alternative of
        // Value does not compile.
        return std::get_if<Kind>(&value_);
    }
    const Value& value() const { return value_; }

    // Compares the variants: first which alternative is held, then, for the same one, its fields.
    friend bool operator==(const ManufacturingInstruction&, const ManufacturingInstruction&) = default;

private:
    // No method changes it, so a step is altered only by assigning a whole new instruction.
    Value value_;
};

// Both hashes must stay consistent with operator==: a field added to a struct is compared
// automatically, but enters the hash only when it is added to the function in the source file as
// well. Forgetting it keeps lookups correct and only causes more collisions.
std::size_t hashValue(const ManufacturingSpliceMember& member);
std::size_t hashValue(const ManufacturingInstruction& instruction);

}  // namespace veltrion

// Lets splice members serve as keys of the standard unordered containers. It forwards to
// hashValue, so both ways of hashing agree.
template <>
struct std::hash<veltrion::ManufacturingSpliceMember> {
    std::size_t operator()(const veltrion::ManufacturingSpliceMember& member) const {
        return veltrion::hashValue(member);
    }
};

// The same for whole steps, for example to collect them in a std::unordered_set without
// duplicates; steps that differ only in status remain separate entries.
template <>
struct std::hash<veltrion::ManufacturingInstruction> {
    std::size_t operator()(const veltrion::ManufacturingInstruction& instruction) const {
        return veltrion::hashValue(instruction);
    }
};
