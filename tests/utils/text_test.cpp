/*
 * Pins the text helpers to fixed results: which characters count as white space, how strings order
 * by raw UTF-16 units, how case is folded without a locale, and how identifier names become words.
 * The tests feed literals to free functions and share no state.
 */
#include "utils/text.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(Text, TrimsEveryUnicodeWhiteSpace) {
    const char16_t spaces[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680,
                               0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F,
                               0x3000, 0xFEFF};
    for (char16_t space : spaces) {
        // The inner space of "a b" must survive while the character under test goes from both
        // ends. The number printed on failure names a character that would itself be invisible.
        const QString text = QString(QChar(space)) + QStringLiteral("a b") + QChar(space);
        EXPECT_EQ(trimmed(text), QStringLiteral("a b")) << int(space);
        EXPECT_TRUE(isBlank(QString(QChar(space)))) << int(space);
    }
    // Zero-width space and the information separators are not white space.
    EXPECT_FALSE(isBlank(QString(QChar(0x200B))));
    // U+001F sits next to the ASCII white space but must be kept.
    EXPECT_FALSE(isBlank(QString(QChar(0x1F))));
    EXPECT_TRUE(isBlank(QString()));
}

TEST(Text, ComparesCodeUnitByCodeUnit) {
    // 'B' is 0x42 and 'a' is 0x61, so capitals sort first; a locale-aware comparison would put "a"
    // before "B".
    EXPECT_LT(compareCodeUnits(u"B", u"a"), 0);
    EXPECT_LT(compareCodeUnits(u"ab", u"abc"), 0);
    EXPECT_EQ(compareCodeUnits(u"x", u"x"), 0);
    // U+FF5E sorts after a surrogate pair (U+1F600 begins with 0xD83D).
    EXPECT_LT(compareCodeUnits(u"\U0001F600", u"\uFF5E"), 0);
}

TEST(Text, LowerCasesWithoutLocale) {
    EXPECT_EQ(toLowerCase(u"ÄÖÜ MM²"), QString::fromUtf8("äöü mm²"));
    // Under Turkish rules "I" would become a dotless i.
    EXPECT_EQ(toLowerCase(u"I"), QStringLiteral("i"));
}

TEST(Text, EnumerationNamesInWords) {
    EXPECT_EQ(enumNameWords(u"harnessCovering"), QStringLiteral("Harness Covering"));
    EXPECT_EQ(enumNameWords(u"ringTerminal"), QStringLiteral("Ring Terminal"));
    // Leading, trailing and doubled underscores must not produce empty words or extra spaces.
    EXPECT_EQ(enumNameWords(u"_cut__back_"), QStringLiteral("Cut Back"));
    EXPECT_EQ(enumNameWords(u"none"), QStringLiteral("None"));
    EXPECT_EQ(enumNameWords(u""), QString());
}

}  // namespace
}  // namespace veltrion
