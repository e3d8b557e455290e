/*
 * Gives fingerprint values an equality and a hash that agree with each other, and builds the
 * fingerprint of a terminal. Integers and reals are stored as different types but compared by
 * exact value, and both operations rely on exactInteger for this. Lists and maps recurse through
 * the same two operations. A change to equality here needs the matching change in hashValue.
 */
#include "models/material_fingerprint.h"

#include "models/wire_termination.h"
#include "utils/hashing.h"

#include <cmath>

namespace veltrion {

namespace {

// -2^63 and 2^63 as reals; the int64 range is [first, second).
constexpr double int64Lower = -9223372036854775808.0;
// Exclusive because 2^63 itself no longer fits, and the largest int64, 2^63 - 1, has no exact
// double.
constexpr double int64UpperExclusive = 9223372036854775808.0;

// The integer equal to a real, when there is one.
std::optional<std::int64_t> exactInteger(double number) {
    // Written as a negation so that not-a-number is turned away too. The cast below is undefined
    // for values outside the range.
    if (!(number >= int64Lower && number < int64UpperExclusive)) return std::nullopt;
    if (std::trunc(number) != number) return std::nullopt;
    return static_cast<std::int64_t>(number);
}

bool numbersEqual(const FingerprintValue& a, const FingerprintValue& b) {
    using Type = FingerprintValueType;
    if (a.type() == Type::real && b.type() == Type::real) return a.realValue() == b.realValue();
    if (a.type() == Type::integer && b.type() == Type::integer)
        return a.integerValue() == b.integerValue();
    // One of each: compared exactly, not through a rounded conversion.
    const std::int64_t integer = a.type() == Type::integer ? a.integerValue() : b.integerValue();
    const double real = a.type() == Type::real ? a.realValue() : b.realValue();
    // Converting the integer instead would round: 9007199254740993 would become 9007199254740992.0
    // and wrongly equal that real. A real with a fraction equals no integer.
    const auto asInteger = exactInteger(real);
    return asInteger && *asInteger == integer;
}

}  // namespace

FingerprintValue::FingerprintValue(List values)
    : value_(std::make_shared<const List>(std::move(values))) {}

FingerprintValue::FingerprintValue(Map entries)
    : value_(std::make_shared<const Map>(std::move(entries))) {}

bool FingerprintValue::isNumber() const {
    return type() == FingerprintValueType::integer || type() == FingerprintValueType::real;
}

double FingerprintValue::numberValue() const {
    // Integers beyond 2^53 may be rounded here, which is why equality does not use this method.
    return type() == FingerprintValueType::integer ? static_cast<double>(integerValue())
                                                   : realValue();
}

bool operator==(const FingerprintValue& a, const FingerprintValue& b) {
    using Type = FingerprintValueType;
    // Must come before the type test, or 1 and 1.0 would differ.
    if (a.isNumber() && b.isNumber()) return numbersEqual(a, b);
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Type::null:
            return true;
        case Type::boolean:
            return a.boolValue() == b.boolValue();
        case Type::text:
            return a.textValue() == b.textValue();
        case Type::list:
            return a.listValue() == b.listValue();
        case Type::map:
            return a.mapValue() == b.mapValue();
        // Two numbers were settled above, so these cases are listed only to complete the switch.
        case Type::integer:
        case Type::real:
            break;
    }
    return false;
}

std::size_t hashValue(const FingerprintValue& value) {
    using Type = FingerprintValueType;
    // Numbers with an integer value hash as that integer, so that 1 and 1.0
    // (and -0.0 and 0) hash alike.
    const std::size_t typeSeed = static_cast<std::size_t>(value.type());
    switch (value.type()) {
        case Type::null:
            return typeSeed;
        case Type::boolean:
            return hashFields(typeSeed, value.boolValue());
        case Type::integer:
            return hashFields(std::size_t{2}, value.integerValue());
        case Type::real:
            // Uses the same seed as the integer case, so 2.0 hashes like 2. A real such as 2.5
            // takes the other seed.
            if (const auto integer = exactInteger(value.realValue()))
                return hashFields(std::size_t{2}, *integer);
            return hashFields(std::size_t{3}, value.realValue());
        case Type::text:
            return hashFields(typeSeed, value.textValue());
        case Type::list:
            return hashFields(typeSeed, hashList(value.listValue()));
        case Type::map: {
            // Entries in any order hash alike, as they compare equal.
            std::size_t sum = 0;
            // Adding the entry hashes makes their order irrelevant.
            for (const auto& [key, entry] : value.mapValue()) sum += hashFields(key, entry);
            return hashFields(typeSeed, value.mapValue().size(), sum);
        }
    }
    return typeSeed;
}

MaterialRequirementFingerprint::MaterialRequirementFingerprint(int schemaVersion, QString kind,
                                                               std::vector<FingerprintValue> values)
    : schemaVersion_(schemaVersion), kind_(std::move(kind)), values_(std::move(values)) {}

// Only the type and the insulated flag count, so other changes to a termination leave the
// fingerprint equal. The values are compared by position, so swapping them would make stored
// fingerprints differ.
MaterialRequirementFingerprint MaterialRequirementFingerprint::terminal(
    const WireTermination& termination) {
    return MaterialRequirementFingerprint(
        currentSchemaVersion, QStringLiteral("terminal"),
        {FingerprintValue(enumName(termination.type())), FingerprintValue(termination.insulated())});
}

std::size_t hashValue(const MaterialRequirementFingerprint& fingerprint) {
    return hashFields(fingerprint.schemaVersion(), fingerprint.kind(), hashList(fingerprint.values()));
}

}  // namespace veltrion
