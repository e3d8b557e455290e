#pragma once

#include "utils/enum_info.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace veltrion {

class StableIdAllocator;

// What a sleeve covers: the cable (no wire), one wire, or a group of two or
// more wires.
enum class HeatShrinkTargetType { cable, wire, group };

template <>
struct EnumInfo<HeatShrinkTargetType> {
    static constexpr std::string_view typeName = "HeatShrinkTargetType";
    static constexpr std::array<std::string_view, 3> names{"cable", "wire", "group"};
};

enum class HeatShrinkColor {
    blue,
    black,
    brown,
    yellow,
    grey,
    red,
    green,
    greenYellow,
    orange,
    transparent,
    violet,
    white,
    pink,
};

template <>
struct EnumInfo<HeatShrinkColor> {
    static constexpr std::string_view typeName = "HeatShrinkColor";
    static constexpr std::array<std::string_view, 13> names{
        "blue",        "black",  "brown",       "yellow", "grey",  "red", "green",
        "greenYellow", "orange", "transparent", "violet", "white", "pink"};
};

// The English name of a sleeve colour ("Green / Yellow"), shown where no
// localised name is available.
QString heatShrinkColorEnglishName(HeatShrinkColor color);

struct HeatShrinkOptions {
    std::optional<QString> id{};
    HeatShrinkTargetType targetType = HeatShrinkTargetType::cable;
    std::vector<QString> wireIds{};
    double lengthMm = 25;
    HeatShrinkColor color = HeatShrinkColor::black;
    QString label{};
    double offsetFromCableBodyMm = 0;
};

struct HeatShrinkCopyOptions {
    std::optional<HeatShrinkTargetType> targetType{};
    std::optional<std::vector<QString>> wireIds{};
    std::optional<double> lengthMm{};
    std::optional<HeatShrinkColor> color{};
    std::optional<QString> label{};
    std::optional<double> offsetFromCableBodyMm{};
};

// A heat-shrink sleeve at one cable end. Immutable; copyWith keeps the ID.
class HeatShrink {
public:
    explicit HeatShrink(HeatShrinkOptions options = {});

    static StableIdAllocator& ids();

    const QString& id() const { return id_; }
    HeatShrinkTargetType targetType() const { return targetType_; }
    const std::vector<QString>& wireIds() const { return wireIds_; }
    double lengthMm() const { return lengthMm_; }
    HeatShrinkColor color() const { return color_; }
    const QString& label() const { return label_; }
    // Distance from the end of the cable body (jacket); only a sleeve over
    // the cable may sit on the body itself (negative).
    double offsetFromCableBodyMm() const { return offsetFromCableBodyMm_; }

    HeatShrink copyWith(const HeatShrinkCopyOptions& changes = {}) const;

    friend bool operator==(const HeatShrink&, const HeatShrink&) = default;

private:
    QString id_;
    HeatShrinkTargetType targetType_;
    std::vector<QString> wireIds_;
    double lengthMm_;
    HeatShrinkColor color_;
    QString label_;
    double offsetFromCableBodyMm_;
};

std::size_t hashValue(const HeatShrink& heatShrink);

}  // namespace veltrion

template <>
struct std::hash<veltrion::HeatShrink> {
    std::size_t operator()(const veltrion::HeatShrink& h) const { return veltrion::hashValue(h); }
};
