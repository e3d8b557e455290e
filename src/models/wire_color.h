#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
        : name_(std::move(name)), colors_(std::make_shared<const std::vector<ArgbColor>>(std::move(colors))) {}

    // Copied, never moved from: a colour moved from keeps its values.
    WireColor(const WireColor&) = default;
    WireColor& operator=(const WireColor&) = default;

    const QString& name() const { return name_; }
    const std::vector<ArgbColor>& colors() const { return *colors_; }

    friend bool operator==(const WireColor& a, const WireColor& b) {
        return a.name_ == b.name_ && (a.colors_ == b.colors_ || *a.colors_ == *b.colors_);
    }

private:
    QString name_;
    // Shared and never written: a cable's wires, the panels' rows and every
    // drawing's copy take the colour without allocating, on whichever thread.
    std::shared_ptr<const std::vector<ArgbColor>> colors_;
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
