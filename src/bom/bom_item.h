#pragma once

#include "bom/bom_quantity.h"
#include "models/material_fingerprint.h"
#include "bom/material_requirement.h"
#include "models/material_requirement_source.h"
#include "models/purchased_part_assignment.h"
#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace veltrion {

// One for one the material requirement categories, in the same order.
using BomItemCategory = MaterialCategoryOf<struct BomItemCategoryOwner>::Value;

template <>
struct EnumInfo<BomItemCategory> {
    static constexpr std::string_view typeName = "BomItemCategory";
    static constexpr auto names = materialCategoryNames;
};

// The line category of the same name as the requirement category.
constexpr BomItemCategory bomItemCategory(MaterialRequirementCategory category) {
    return static_cast<BomItemCategory>(category);
}

// One line of the parts list: the summed requirements for one material with
// one purchased-part assignment, the sources they came from (in order of
// first occurrence), and whether the stored assignment was made for a
// different material and needs review.
class BomItem {
public:
    // Refuses a blank description, then an empty source list.
    BomItem(BomItemCategory category, QString description, BomQuantity quantity,
            std::vector<MaterialRequirementSource> sources, MaterialRequirementFingerprint fingerprint,
            std::optional<PurchasedPartAssignment> assignment, bool needsReview);

    BomItemCategory category() const { return category_; }
    const QString& description() const { return description_; }
    const BomQuantity& quantity() const { return quantity_; }
    const std::vector<MaterialRequirementSource>& sources() const { return sources_; }
    const MaterialRequirementFingerprint& fingerprint() const { return fingerprint_; }
    const std::optional<PurchasedPartAssignment>& assignment() const { return assignment_; }
    bool needsReview() const { return needsReview_; }

    friend bool operator==(const BomItem&, const BomItem&) = default;

private:
    BomItemCategory category_;
    QString description_;
    BomQuantity quantity_;
    std::vector<MaterialRequirementSource> sources_;
    MaterialRequirementFingerprint fingerprint_;
    std::optional<PurchasedPartAssignment> assignment_;
    bool needsReview_;
};

std::size_t hashValue(const BomItem& item);

}  // namespace veltrion

template <>
struct std::hash<veltrion::BomItem> {
    std::size_t operator()(const veltrion::BomItem& item) const { return veltrion::hashValue(item); }
};
