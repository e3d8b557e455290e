/*
 * Checks and hashes the value types that hold a project's manufacturing steps. Both constructors
 * move their lists into the members first and then check the members, so a section or result that
 * breaks its rule throws instead of coming into being. The hashes nest, from the result over its
 * sections to their steps, and cover the fields that the defaulted equality compares.
 */
#include "manufacturing/manufacturing_instruction_result.h"

#include "utils/errors.h"
#include "utils/hashing.h"

#include <algorithm>

namespace veltrion {

std::size_t hashValue(const ManufacturingUnresolvedItem& item) {
    return hashFields(item.source, static_cast<int>(item.reason), item.detail);
}

ManufacturingInstructionSection::ManufacturingInstructionSection(
    ManufacturingInstructionCategory category, std::vector<ManufacturingInstruction> instructions)
    : category_(category), instructions_(std::move(instructions)) {
    // Reads the member, as the parameter has been moved from. A section without steps passes.
    const bool mismatch = std::any_of(instructions_.begin(), instructions_.end(),
                                      [&](const auto& i) { return i.category() != category_; });
    if (mismatch)
        throw ArgumentError(std::nullopt, QStringLiteral("Every instruction must match its section."));
}

std::size_t hashValue(const ManufacturingInstructionSection& section) {
    return hashFields(static_cast<int>(section.category()), hashList(section.instructions()));
}

ManufacturingInstructionResult::ManufacturingInstructionResult(
    std::vector<ManufacturingInstructionSection> sections,
    std::vector<ManufacturingUnresolvedItem> unresolved)
    : sections_(std::move(sections)), unresolved_(std::move(unresolved)) {
    constexpr auto categories = enumValues<ManufacturingInstructionCategory>();
    // The size test must come first: std::equal is given no end for sections_ and would read past
    // a shorter list. section() relies on this order, as it uses the category's number as the
    // index.
    const bool fixedOrder =
        sections_.size() == categories.size() &&
        std::equal(categories.begin(), categories.end(), sections_.begin(),
                   [](auto category, const auto& section) { return section.category() == category; });
    if (!fixedOrder)
        throw ArgumentError(std::nullopt, QStringLiteral("Sections must use the fixed category order."));
}

std::size_t hashValue(const ManufacturingInstructionResult& result) {
    return hashFields(hashList(result.sections()), hashList(result.unresolved()));
}

}  // namespace veltrion
