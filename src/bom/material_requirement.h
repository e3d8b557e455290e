#pragma once

#include "models/material_fingerprint.h"
#include "models/material_requirement_source.h"
#include "utils/enum_info.h"

#include <QString>

#include <array>
#include <cstddef>
#include <string_view>

namespace veltrion {

// The kinds of material, one for each kind of source that causes it, in
// the same order: a cable run causes a cable, every other source material
// of its own name. The parts list sorts its lines by this order. The
// requirement's category and the parts-list line's category are distinct
// types made from this one list.
template <typename Owner>
struct MaterialCategoryOf {
    enum class Value {
        cable,
        singleWire,
        connector,
        contact,
        backshell,
        boot,
        heatShrink,
        harnessCovering,
        terminal,
    };
};

// The value names of the material categories: those of the source kinds,
// with the cable in place of the cable run.
inline constexpr std::array<std::string_view, enumCount<MaterialRequirementSourceKind>()> materialCategoryNames =
    [] {
        auto names = EnumInfo<MaterialRequirementSourceKind>::names;
        names[0] = "cable";
        return names;
    }();

using MaterialRequirementCategory = MaterialCategoryOf<struct MaterialRequirementCategoryOwner>::Value;

template <>
struct EnumInfo<MaterialRequirementCategory> {
    static constexpr std::string_view typeName = "MaterialRequirementCategory";
    static constexpr auto names = materialCategoryNames;
};

// One name for each category, the last value last.
static_assert(static_cast<std::size_t>(MaterialRequirementCategory::terminal) + 1 == materialCategoryNames.size());

// The category of the material that a source of this kind causes.
constexpr MaterialRequirementCategory materialRequirementCategory(MaterialRequirementSourceKind kind) {
    return static_cast<MaterialRequirementCategory>(kind);
}

// Lengths are millimetres; counted parts are pieces.
enum class MaterialRequirementUnit { millimetre, piece };

template <>
struct EnumInfo<MaterialRequirementUnit> {
    static constexpr std::string_view typeName = "MaterialRequirementUnit";
    static constexpr std::array<std::string_view, 2> names{"millimetre", "piece"};
};

// One purchasable material that one project object needs: the object, an
// English description, the fingerprint of the material and the amount.
// Immutable and compared by identity (held by shared_ptr).
class MaterialRequirement {
public:
    MaterialRequirement(MaterialRequirementSource source, MaterialRequirementCategory category,
                        QString description, MaterialRequirementFingerprint fingerprint, double quantity,
                        MaterialRequirementUnit unit)
        : source_(std::move(source)),
          category_(category),
          description_(std::move(description)),
          fingerprint_(std::move(fingerprint)),
          quantity_(quantity),
          unit_(unit) {}
    MaterialRequirement(const MaterialRequirement&) = delete;
    MaterialRequirement& operator=(const MaterialRequirement&) = delete;

    const MaterialRequirementSource& source() const { return source_; }
    MaterialRequirementCategory category() const { return category_; }
    const QString& description() const { return description_; }
    const MaterialRequirementFingerprint& fingerprint() const { return fingerprint_; }
    double quantity() const { return quantity_; }
    MaterialRequirementUnit unit() const { return unit_; }

private:
    MaterialRequirementSource source_;
    MaterialRequirementCategory category_;
    QString description_;
    MaterialRequirementFingerprint fingerprint_;
    double quantity_;
    MaterialRequirementUnit unit_;
};

}  // namespace veltrion
