#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace veltrion {

// A colour value: 32-bit ARGB.
using ArgbColor = std::uint32_t;

// A named colour of one value (single-colour wire) or two values (two-colour
// wire, in the order of the name's parts). Used for wires, single wires,
// jackets, inner jackets, internal elements and end markers.
class WireColor {
public:
    WireColor(QString name, std::vector<ArgbColor> colors)
        : name_(std::move(name)), colors_(std::move(colors)) {}

    const QString& name() const { return name_; }
    const std::vector<ArgbColor>& colors() const { return colors_; }

    friend bool operator==(const WireColor&, const WireColor&) = default;

private:
    QString name_;
    std::vector<ArgbColor> colors_;
};

std::size_t hashValue(const WireColor& color);

// The 11 basic colours, ending with "Green / Yellow".
const std::vector<WireColor>& basicWireColors();

// The 44 colours of the DIN 47100 sequence.
const std::vector<WireColor>& din47100WireColors();

// The DIN 47100 sequence followed by "Green / Yellow": what the wire panel offers.
const std::vector<WireColor>& selectableWireColors();

// The entry of basicWireColors() with this name; the name must be one of it.
const WireColor& basicWireColor(QStringView name);

}  // namespace veltrion

template <>
struct std::hash<veltrion::WireColor> {
    std::size_t operator()(const veltrion::WireColor& color) const {
        return veltrion::hashValue(color);
    }
};
