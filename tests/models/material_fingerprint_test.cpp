/*
 * Checks the typed values that make up a material fingerprint, and the fingerprint itself. A value
 * remembers whether it was given as an integer or a real, yet the two compare equal when they
 * stand for exactly the same number. A fingerprint adds a schema version and a kind to an ordered
 * list of such values, and its equality and hash build on theirs. The numeric edge cases therefore
 * decide which material requirements count as the same.
 */
#include "models/material_fingerprint.h"

#include "models/wire_termination.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

using Value = FingerprintValue;
using Type = FingerprintValueType;

TEST(FingerprintValue, KeepsItsTypeForTheWriter) {
    EXPECT_EQ(Value().type(), Type::null);
    EXPECT_EQ(Value(nullptr).type(), Type::null);
    // In C++ a bool converts to an integer and a string literal's pointer converts to bool. Each
    // therefore needs a constructor of its own, or true would be stored as a number and "text" as
    // a boolean.
    EXPECT_EQ(Value(true).type(), Type::boolean);
    EXPECT_EQ(Value(1).type(), Type::integer);
    // The braces make the shift 64 bits wide. The result does not fit in 32 bits, so a narrower
    // store would lose it.
    EXPECT_EQ(Value(std::int64_t{1} << 40).integerValue(), std::int64_t{1} << 40);
    EXPECT_EQ(Value(1.0).type(), Type::real);
    EXPECT_EQ(Value("text").type(), Type::text);
    EXPECT_EQ(Value("text").textValue(), QStringLiteral("text"));
    EXPECT_EQ(Value(Value::List{1, "a"}).listValue().size(), 2u);
    EXPECT_EQ(Value(Value::Map{{QStringLiteral("k"), 2.5}}).mapValue().at(0).second.realValue(), 2.5);
    EXPECT_EQ(Value(3).numberValue(), 3.0);
}

TEST(FingerprintValue, NumbersCompareByNumericValueAndHashAlike) {
    // 2^53 and the lowest 64-bit integer, -2^63, are both exact as doubles, so they must match
    // their real forms. Numbers inside lists and maps follow the same rule, and the order of map
    // entries does not matter.
    const std::vector<std::pair<Value, Value>> equal{
        {Value(1), Value(1.0)},
        {Value(0), Value(-0.0)},
        {Value(-0.0), Value(0.0)},
        {Value(std::int64_t{1} << 53), Value(9007199254740992.0)},
        {Value(std::numeric_limits<std::int64_t>::min()), Value(-9223372036854775808.0)},
        {Value(Value::List{1, 2.0}), Value(Value::List{1.0, 2})},
        {Value(Value::Map{{QStringLiteral("a"), 1}, {QStringLiteral("b"), "x"}}),
         Value(Value::Map{{QStringLiteral("b"), "x"}, {QStringLiteral("a"), 1.0}})},
    };
    for (const auto& [a, b] : equal) {
        EXPECT_TRUE(a == b);
        // Integer against real and real against integer are separate operand orders, so equality
        // is tried both ways round.
        EXPECT_TRUE(b == a);
        EXPECT_EQ(hashValue(a), hashValue(b));
    }
    // The largest 64-bit integer is 2^63 - 1, which rounds up to 2^63 when converted to a double.
    // Comparing both sides as doubles would wrongly call them equal, and 2^63 itself does not fit
    // back into the integer type. A boolean matches no number, and null matches neither false nor
    // 0.
    const std::vector<std::pair<Value, Value>> unequal{
        {Value(1), Value(1.5)},
        {Value(true), Value(1)},
        {Value(false), Value()},
        {Value(0), Value()},
        {Value("1"), Value(1)},
        {Value(std::numeric_limits<double>::quiet_NaN()), Value(std::numeric_limits<double>::quiet_NaN())},
        // 2^53 + 1 has no exact real; the nearest real must not pass for it.
        {Value((std::int64_t{1} << 53) + 1), Value(9007199254740992.0)},
        {Value(std::numeric_limits<std::int64_t>::max()), Value(9223372036854775808.0)},
        {Value(Value::List{1, 2}), Value(Value::List{2, 1})},
        {Value(Value::List{}), Value(Value::Map{})},
        {Value(Value::Map{{QStringLiteral("a"), 1}}), Value(Value::Map{{QStringLiteral("A"), 1}})},
    };
    for (const auto& [a, b] : unequal) {
        EXPECT_FALSE(a == b);
        EXPECT_FALSE(b == a);
    }
}

TEST(MaterialRequirementFingerprint, ComparesValuesInOrder) {
    const MaterialRequirementFingerprint cable(1, QStringLiteral("cable"), {"LiYY", 0.25, 4, true, nullptr});
    EXPECT_EQ(cable, MaterialRequirementFingerprint(1, QStringLiteral("cable"), {"LiYY", 0.25, 4.0, true, Value()}));
    EXPECT_EQ(hashValue(cable),
              hashValue(MaterialRequirementFingerprint(1, QStringLiteral("cable"), {"LiYY", 0.25, 4.0, true, Value()})));
    // The same values in another order are another requirement: position gives each value its
    // meaning.
    EXPECT_NE(cable, MaterialRequirementFingerprint(1, QStringLiteral("cable"), {0.25, "LiYY", 4, true, nullptr}));
    EXPECT_NE(cable, MaterialRequirementFingerprint(2, QStringLiteral("cable"), {"LiYY", 0.25, 4, true, nullptr}));
    EXPECT_NE(cable, MaterialRequirementFingerprint(1, QStringLiteral("wire"), {"LiYY", 0.25, 4, true, nullptr}));
    // A missing last value is not the same as a null one, so the length of the list counts.
    EXPECT_NE(cable, MaterialRequirementFingerprint(1, QStringLiteral("cable"), {"LiYY", 0.25, 4, true}));
}

TEST(MaterialRequirementFingerprint, OfATerminalNamesTypeAndInsulation) {
    const WireTermination ferrule({.type = TerminationType::ferrule, .insulated = true});
    const auto fingerprint = MaterialRequirementFingerprint::terminal(ferrule);
    EXPECT_EQ(fingerprint.schemaVersion(), 1);
    EXPECT_EQ(fingerprint.kind(), QStringLiteral("terminal"));
    EXPECT_EQ(fingerprint.values(), (std::vector<Value>{"ferrule", true}));
    EXPECT_EQ(fingerprint.values()[1].type(), Type::boolean);
    // Leaving the insulation out must give a different fingerprint, so a ferrule counts as
    // uninsulated unless told otherwise.
    EXPECT_NE(fingerprint, MaterialRequirementFingerprint::terminal(
                               WireTermination({.type = TerminationType::ferrule})));
}

}  // namespace
}  // namespace veltrion
