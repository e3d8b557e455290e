#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace veltrion {

// Names of an enumeration, specialised next to each enumeration:
//
//   template <> struct EnumInfo<CableSide> {
//       static constexpr std::string_view typeName = "CableSide";
//       static constexpr std::array<std::string_view, 2> names{"a", "b"};
//   };
//
// Values are numbered 0..N-1 in declared order.
template <typename E>
struct EnumInfo;

template <typename E>
constexpr std::size_t enumCount() {
    return EnumInfo<E>::names.size();
}

// All values in declared order.
template <typename E>
constexpr std::array<E, EnumInfo<E>::names.size()> enumValues() {
    std::array<E, EnumInfo<E>::names.size()> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<E>(i);
    return values;
}

// The bare value name ("a").
template <typename E>
QString enumName(E value) {
    const std::string_view name = EnumInfo<E>::names.at(static_cast<std::size_t>(value));
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The printed form: type name, full stop, value name ("CableSide.a").
template <typename E>
QString enumText(E value) {
    const std::string_view type = EnumInfo<E>::typeName;
    return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())) + u'.' +
           enumName(value);
}

// The value with exactly this name (case-sensitive), or nothing.
template <typename E>
std::optional<E> enumFromName(QStringView name) {
    const auto& names = EnumInfo<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == QLatin1StringView(names[i].data(), static_cast<qsizetype>(names[i].size())))
            return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace veltrion
