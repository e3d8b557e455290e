/*
 * Reads the members common to the step kinds out of the variant and computes hashes that go with
 * operator==. hashValue visits the held step, picks the fieldsHash overload of its kind and mixes
 * the result with the variant index, source and status. The overloads therefore leave out source
 * and status and cover only the kind's own fields. A new kind does not compile here until it has
 * its own overload.
 */
#include "manufacturing/manufacturing_instruction.h"

#include "utils/hashing.h"

namespace veltrion {
namespace {

// Enumerators are hashed as their int value, so reordering an enum changes the hashes.
int ordinal(auto value) { return static_cast<int>(value); }

// An absent value gives 0 and a present one its hash plus 1, so an enumerator that hashes to 0
// gives 1 and stays apart from "not set".
template <typename T>
std::size_t optionalOrdinal(const std::optional<T>& value) {
    return value ? hashOf(static_cast<int>(*value)) + 1 : 0;
}

std::size_t fieldsHash(const RemoveJacketInstruction& i) {
    return hashFields(i.cableRunId, ordinal(i.side), i.lengthMm);
}

std::size_t fieldsHash(const PrepareConductorInstruction& i) {
    return hashFields(i.conductorEndpoint, i.conductorLabel, ordinal(i.action), i.lengthMm,
                      i.connectorReference, i.cavityDesignation);
}

std::size_t fieldsHash(const TwistGroupInstruction& i) {
    return hashFields(i.cableRunId, ordinal(i.groupType), i.groupLabel, hashList(i.conductors),
                      i.layLengthMm);
}

std::size_t fieldsHash(const InstallCoveringInstruction& i) {
    return hashFields(i.cableRunId, ordinal(i.coveringType), i.startOffsetMm, i.lengthMm);
}

std::size_t fieldsHash(const InstallHeatShrinkInstruction& i) {
    return hashFields(i.cableRunId, ordinal(i.side), ordinal(i.targetKind), hashList(i.conductors),
                      hashList(i.conductorLabels), i.lengthMm, ordinal(i.color), i.label,
                      i.offsetFromCableBodyMm);
}

std::size_t fieldsHash(const InstallTerminationInstruction& i) {
    return hashFields(i.conductorEndpoint, i.conductorLabel, ordinal(i.terminationType), i.insulated);
}

std::size_t fieldsHash(const InstallConnectorInstruction& i) {
    return hashFields(i.cableRunId, ordinal(i.side), i.connectorId, i.connectorType, i.connectorReference);
}

std::size_t fieldsHash(const InstallConnectorAccessoryInstruction& i) {
    return hashFields(i.cableRunId, ordinal(i.side), i.connectorId, ordinal(i.accessoryKind),
                      i.accessoryId, i.connectorReference, i.lengthMm);
}

std::size_t fieldsHash(const AssignConnectorCavityInstruction& i) {
    return hashFields(i.conductorEndpoint, i.conductorLabel, i.connectorId, i.connectorReference,
                      i.connectorType, i.cavityId, i.cavityDesignation);
}

std::size_t fieldsHash(const JoinSpliceInstruction& i) {
    return hashFields(i.spliceId, i.spliceReference, i.spliceDisplayLabel, hashList(i.members));
}

std::size_t fieldsHash(const TerminateShieldInstruction& i) {
    return hashFields(i.cableRunId, ordinal(i.side), ordinal(i.targetKind), i.groupDisplayName,
                      ordinal(i.contactMethod), i.destination, i.destinationLabel);
}

// The optional enums go through optionalOrdinal; the optional lengths and the colour are handed
// over as they are.
std::size_t fieldsHash(const ApplyMarkingInstruction& i) {
    return hashFields(i.cableRunId, ordinal(i.markingKind), i.text, optionalOrdinal(i.side),
                      optionalOrdinal(i.placementMode), optionalOrdinal(i.position), i.positionMm,
                      i.repeatStartMm, i.repeatDistanceMm, optionalOrdinal(i.orientation),
                      optionalOrdinal(i.markerType), i.markerColor);
}

}  // namespace

const ManufacturingSourceReference& ManufacturingInstruction::source() const {
    // The explicit return type matters: with a deduced one the lambda would return a copy, and the
    // method would hand out a reference to a destroyed temporary.
    return std::visit([](const auto& instruction) -> const ManufacturingSourceReference& {
        return instruction.source;
    }, value_);
}

ManufacturingInstructionStatus ManufacturingInstruction::status() const {
    return std::visit([](const auto& instruction) { return instruction.status; }, value_);
}

ManufacturingInstructionCategory ManufacturingInstruction::category() const {
    // The category is a static constant of the kind, so it depends only on which alternative is
    // held.
    return std::visit([](const auto& instruction) { return instruction.category; }, value_);
}

std::size_t hashValue(const ManufacturingSpliceMember& member) {
    return hashFields(ordinal(member.side), member.conductorEndpoint, member.conductorLabel);
}

std::size_t hashValue(const ManufacturingInstruction& instruction) {
    const std::size_t fields =
        std::visit([](const auto& kind) { return fieldsHash(kind); }, instruction.value());
    // The index keeps kinds with similar fields apart: a jacket removal enters with 0, a marking
    // with 11. Every value mixed in here also takes part in operator==, so equal steps get equal
    // hashes; a field left out of ==  must be left out of the hash too.
    return hashFields(instruction.value().index(), instruction.source(), ordinal(instruction.status()),
                      fields);
}

}  // namespace veltrion
