#pragma once

#include "utils/enum_info.h"

#include <cstddef>
#include <functional>

namespace veltrion {

enum class BomUnit { millimetre, piece };

template <>
struct EnumInfo<BomUnit> {
    static constexpr std::string_view typeName = "BomUnit";
    static constexpr std::array<std::string_view, 2> names{"millimetre", "piece"};
};

// The summed amount of a parts-list line: finite and positive, and whole
// when counted in pieces.
class BomQuantity {
public:
    BomQuantity(double value, BomUnit unit);

    double value() const { return value_; }
    BomUnit unit() const { return unit_; }

    friend bool operator==(const BomQuantity&, const BomQuantity&) = default;

private:
    double value_;
    BomUnit unit_;
};

std::size_t hashValue(const BomQuantity& quantity);

}  // namespace veltrion

template <>
struct std::hash<veltrion::BomQuantity> {
    std::size_t operator()(const veltrion::BomQuantity& quantity) const {
        return veltrion::hashValue(quantity);
    }
};
