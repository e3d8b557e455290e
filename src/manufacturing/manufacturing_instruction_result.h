#pragma once

#include "manufacturing/manufacturing_instruction.h"
#include "manufacturing/manufacturing_source_reference.h"
#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace veltrion {

// Why a source yields no manufacturing step.
enum class ManufacturingUnresolvedReason { missingReference, unresolvedTarget, unsupportedLegacyState };

template <>
struct EnumInfo<ManufacturingUnresolvedReason> {
    static constexpr std::string_view typeName = "ManufacturingUnresolvedReason";
    static constexpr std::array<std::string_view, 3> names{"missingReference", "unresolvedTarget",
                                                           "unsupportedLegacyState"};
};

// A source that yields no step; the detail is the ID that did not resolve.
struct ManufacturingUnresolvedItem {
    ManufacturingSourceReference source;
    ManufacturingUnresolvedReason reason = ManufacturingUnresolvedReason::missingReference;
    std::optional<QString> detail{};

    friend bool operator==(const ManufacturingUnresolvedItem&, const ManufacturingUnresolvedItem&) = default;
};

std::size_t hashValue(const ManufacturingUnresolvedItem& item);

// The steps of one category, in order.
class ManufacturingInstructionSection {
public:
    // Refuses a step of another category ("Every instruction must match
    // its section.").
    ManufacturingInstructionSection(ManufacturingInstructionCategory category,
                                    std::vector<ManufacturingInstruction> instructions);

    ManufacturingInstructionCategory category() const { return category_; }
    const std::vector<ManufacturingInstruction>& instructions() const { return instructions_; }

    friend bool operator==(const ManufacturingInstructionSection&,
                           const ManufacturingInstructionSection&) = default;

private:
    ManufacturingInstructionCategory category_;
    std::vector<ManufacturingInstruction> instructions_;
};

std::size_t hashValue(const ManufacturingInstructionSection& section);

// The ordered manufacturing steps of a project: one section per category
// in the fixed category order, and the sources that yield no step.
class ManufacturingInstructionResult {
public:
    // Refuses sections that are not exactly the six categories in their
    // declaration order ("Sections must use the fixed category order.").
    ManufacturingInstructionResult(std::vector<ManufacturingInstructionSection> sections,
                                   std::vector<ManufacturingUnresolvedItem> unresolved);

    const std::vector<ManufacturingInstructionSection>& sections() const { return sections_; }
    const std::vector<ManufacturingUnresolvedItem>& unresolved() const { return unresolved_; }
    // The section of a category.
    const ManufacturingInstructionSection& section(ManufacturingInstructionCategory category) const {
        return sections_[static_cast<std::size_t>(category)];
    }

    friend bool operator==(const ManufacturingInstructionResult&,
                           const ManufacturingInstructionResult&) = default;

private:
    std::vector<ManufacturingInstructionSection> sections_;
    std::vector<ManufacturingUnresolvedItem> unresolved_;
};

std::size_t hashValue(const ManufacturingInstructionResult& result);

}  // namespace veltrion

template <>
struct std::hash<veltrion::ManufacturingUnresolvedItem> {
    std::size_t operator()(const veltrion::ManufacturingUnresolvedItem& item) const {
        return veltrion::hashValue(item);
    }
};

template <>
struct std::hash<veltrion::ManufacturingInstructionSection> {
    std::size_t operator()(const veltrion::ManufacturingInstructionSection& section) const {
        return veltrion::hashValue(section);
    }
};

template <>
struct std::hash<veltrion::ManufacturingInstructionResult> {
    std::size_t operator()(const veltrion::ManufacturingInstructionResult& result) const {
        return veltrion::hashValue(result);
    }
};
