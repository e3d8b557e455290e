#pragma once

#include <cstddef>
#include <functional>

namespace veltrion {

// A length to cut, in millimetres: finite and greater than zero.
class CutLength {
public:
    explicit CutLength(double millimetres);

    double millimetres() const { return millimetres_; }

    friend bool operator==(const CutLength&, const CutLength&) = default;

private:
    double millimetres_;
};

std::size_t hashValue(const CutLength& length);

}  // namespace veltrion

template <>
struct std::hash<veltrion::CutLength> {
    std::size_t operator()(const veltrion::CutLength& length) const {
        return veltrion::hashValue(length);
    }
};
