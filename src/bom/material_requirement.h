#pragma once

#include "materials/material_fingerprint.h"
#include "materials/material_requirement_source.h"
#include "utils/enum_info.h"

#include <QString>

namespace veltrion {

// Kinds of material; the parts list sorts its lines by this order.
enum class MaterialRequirementCategory {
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

template <>
struct EnumInfo<MaterialRequirementCategory> {
    static constexpr std::string_view typeName = "MaterialRequirementCategory";
    static constexpr std::array<std::string_view, 9> names{
        "cable", "singleWire", "connector",       "contact",  "backshell",
        "boot",  "heatShrink", "harnessCovering", "terminal",
    };
};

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
