#pragma once

#include "models/individual_wire_shield.h"
#include "models/stable_id_allocator.h"
#include "models/wire_color.h"
#include "utils/enum_info.h"
#include "utils/wire_label_display.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace veltrion {

// The older per-wire shield presentation; the value names match the
// cable's ShieldMode.
enum class WireShieldMode { none, normal, left, right, both };

template <>
struct EnumInfo<WireShieldMode> {
    static constexpr std::string_view typeName = "WireShieldMode";
    static constexpr std::array<std::string_view, 5> names{"none", "normal", "left", "right", "both"};
};

// The two older per-wire shield lengths of one wire. An immutable value.
class WireShieldLengthData {
public:
    WireShieldLengthData(double left, double right) : left_(left), right_(right) {}

    double left() const { return left_; }
    double right() const { return right_; }

    // "WireShieldLengthData(left: 15.0, right: 15.0)"
    QString toString() const;

    // Equal numbers; a value holding not-a-number equals only itself.
    friend bool operator==(const WireShieldLengthData& a, const WireShieldLengthData& b) {
        return &a == &b || (a.left_ == b.left_ && a.right_ == b.right_);
    }

private:
    double left_;
    double right_;
};

std::size_t hashValue(const WireShieldLengthData& data);

struct WireOptions {
    std::optional<QString> id{};
    double crossSectionMm2 = 1;
    bool useAwg = false;
    int awg = 18;
    WireShieldMode shieldMode = WireShieldMode::none;
    double shieldLeftLength = 15;
    double shieldRightLength = 15;
    std::optional<IndividualWireShield> individualShield{};
    QString customLabel{};
};

// One conductor (core) of a cable. Mutable, compared by identity; the wire
// panel assigns its fields in place. Lengths are in millimetres.
class Wire {
public:
    static StableIdAllocator& ids();

    // Raises nothing: the project reader validates the numbers before it
    // builds a wire. A gauge outside 0 to 40 is kept as given, also when it
    // is in use (files of earlier versions hold such wires); such a wire
    // has no effective area.
    Wire(WireColor color, double coreLeft, double coreRight, double left, double right,
         WireOptions options = {});
    Wire(const Wire&) = delete;
    Wire& operator=(const Wire&) = delete;

    const QString& id() const { return id_; }

    // The size is given as an AWG gauge; the effective area is derived from
    // the gauge only then. Edits keep a gauge in use within 0 to 40: setting
    // the flag with a gauge outside, or such a gauge with the flag set,
    // raises the ArgumentError of requireAwgInRange and changes nothing.
    bool useAwg() const { return useAwg_; }
    int awg() const { return awg_; }
    void setUseAwg(bool useAwg);
    void setAwg(int awg);

    // A new wire with every field equal, including the ID.
    std::shared_ptr<Wire> copyWith() const;
    // Whether every field of the two is equal, the ID included, reals bit
    // for bit: the other could be a copy of this one (copyWith).
    bool holdsSameValuesAs(const Wire& other) const;

    WireColor color;
    double left;       // breakout length at side A
    double right;      // breakout length at side B
    double coreLeft;   // bare core length at side A
    double coreRight;  // bare core length at side B
    double crossSectionMm2;
    WireShieldMode shieldMode;
    double shieldLeftLength;
    double shieldRightLength;
    std::optional<IndividualWireShield> individualShield;
    QString customLabel;

private:
    bool useAwg_;
    int awg_;
    QString id_;
};

// effectiveWireLabelFromValue with the wire's custom label.
QString effectiveWireLabel(int index, const Wire& wire, WireLabelMode mode);

}  // namespace veltrion

template <>
struct std::hash<veltrion::WireShieldLengthData> {
    std::size_t operator()(const veltrion::WireShieldLengthData& data) const {
        return veltrion::hashValue(data);
    }
};
