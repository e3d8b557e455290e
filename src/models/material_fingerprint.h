#pragma once

#include "utils/enum_info.h"
#include "utils/ordered_map.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace veltrion {

class WireTermination;

enum class FingerprintValueType { null, boolean, integer, real, text, list, map };

template <>
struct EnumInfo<FingerprintValueType> {
    static constexpr std::string_view typeName = "FingerprintValueType";
    static constexpr std::array<std::string_view, 7> names{"null", "boolean", "integer", "real",
                                                           "text", "list",    "map"};
};

// One plain value of a fingerprint: none, a flag, an integer, a real, a
// text, or a list or insertion-ordered map of such values. Integers and
// reals stay apart so that the file writer can tell them apart, yet they
// compare by numeric value (1 equals 1.0, and both hash alike); flags never
// equal numbers. Maps compare by their entries in any order.
class FingerprintValue {
public:
    using List = std::vector<FingerprintValue>;
    using Map = InsertionOrderedMap<QString, FingerprintValue>;

    FingerprintValue() = default;  // none
    FingerprintValue(std::nullptr_t) {}
    FingerprintValue(bool flag) : value_(flag) {}
    FingerprintValue(int number) : value_(std::int64_t{number}) {}
    FingerprintValue(long number) : value_(std::int64_t{number}) {}
    FingerprintValue(long long number) : value_(std::int64_t{number}) {}
    FingerprintValue(double number) : value_(number) {}
    FingerprintValue(QString text) : value_(std::move(text)) {}
    // Without this a string literal would become a flag.
    FingerprintValue(const char* text) : value_(QString::fromUtf8(text)) {}
    FingerprintValue(List values);
    FingerprintValue(Map entries);

    FingerprintValueType type() const { return static_cast<FingerprintValueType>(value_.index()); }
    bool isNull() const { return type() == FingerprintValueType::null; }
    bool isNumber() const;

    // The value of the matching type; std::bad_variant_access otherwise.
    bool boolValue() const { return std::get<bool>(value_); }
    std::int64_t integerValue() const { return std::get<std::int64_t>(value_); }
    double realValue() const { return std::get<double>(value_); }
    const QString& textValue() const { return std::get<QString>(value_); }
    const List& listValue() const { return *std::get<std::shared_ptr<const List>>(value_); }
    const Map& mapValue() const { return *std::get<std::shared_ptr<const Map>>(value_); }
    // An integer or real as a real.
    double numberValue() const;

    friend bool operator==(const FingerprintValue& a, const FingerprintValue& b);

private:
    // Lists and maps never change once built, so copies share them.
    std::variant<std::monostate, bool, std::int64_t, double, QString, std::shared_ptr<const List>,
                 std::shared_ptr<const Map>>
        value_;
};

std::size_t hashValue(const FingerprintValue& value);

// The properties of a material requirement that decide which part can be
// bought, as they were when a purchased part was assigned. A parts-list line
// is stale when its requirement's fingerprint now differs from the stored one.
class MaterialRequirementFingerprint {
public:
    // Every fingerprint the program builds has this version; one read from a
    // file keeps the version stored with it.
    static constexpr int currentSchemaVersion = 1;

    MaterialRequirementFingerprint(int schemaVersion, QString kind,
                                   std::vector<FingerprintValue> values);

    // A wire-end terminal: its type's name and the insulated flag.
    static MaterialRequirementFingerprint terminal(const WireTermination& termination);

    int schemaVersion() const { return schemaVersion_; }
    const QString& kind() const { return kind_; }
    const std::vector<FingerprintValue>& values() const { return values_; }

    friend bool operator==(const MaterialRequirementFingerprint&,
                           const MaterialRequirementFingerprint&) = default;

private:
    int schemaVersion_;
    QString kind_;
    std::vector<FingerprintValue> values_;
};

std::size_t hashValue(const MaterialRequirementFingerprint& fingerprint);

}  // namespace veltrion

template <>
struct std::hash<veltrion::FingerprintValue> {
    std::size_t operator()(const veltrion::FingerprintValue& value) const {
        return veltrion::hashValue(value);
    }
};

template <>
struct std::hash<veltrion::MaterialRequirementFingerprint> {
    std::size_t operator()(const veltrion::MaterialRequirementFingerprint& fingerprint) const {
        return veltrion::hashValue(fingerprint);
    }
};
