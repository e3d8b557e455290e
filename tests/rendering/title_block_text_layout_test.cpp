#include "rendering/title_block_text_layout.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

// Every code unit is 1 wide at size 1, except where the test says.
double unitWidth(const QString& text) { return static_cast<double>(text.size()); }

TEST(TitleBlockTextFitterTest, EmptyTextHasNoLinesAtTheMaximum) {
    const auto layout = TitleBlockTextFitter::fit(unitWidth, QString(), 10, 10, 1.45, 9);
    EXPECT_TRUE(layout.lines.isEmpty());
    EXPECT_EQ(layout.fontSize, 9);
}

TEST(TitleBlockTextFitterTest, FittingTextStaysOnOneLineAtTheMaximum) {
    // 10 units at size 9 need 90; within the tolerance counts as fitting.
    const auto layout = TitleBlockTextFitter::fit(unitWidth, "ABCDEFGHIJ", 100, 90 - 1e-6, 1, 9);
    EXPECT_EQ(layout.lines, QStringList{"ABCDEFGHIJ"});
    EXPECT_EQ(layout.fontSize, 9);
}

TEST(TitleBlockTextFitterTest, TwoCharactersBreakBetweenThem) {
    const auto layout = TitleBlockTextFitter::fit(unitWidth, "AB", 100, 5, 1.45, 9);
    EXPECT_EQ(layout.lines, (QStringList{"A", "B"}));
    EXPECT_DOUBLE_EQ(layout.fontSize, std::min(5.0, 100 / 2.9));
}

TEST(TitleBlockTextFitterTest, TwoLinesEvenWhereOneSmallerLineWouldBeLarger) {
    // One line: min(40 / 4, 10 / 1) = 10 < 12. Two lines are limited by the
    // height to 10 / 2 = 5, yet the result has two lines.
    const auto layout = TitleBlockTextFitter::fit(unitWidth, "ABCD", 10, 40, 1, 12);
    EXPECT_EQ(layout.lines.size(), 2);
    EXPECT_DOUBLE_EQ(layout.fontSize, 5);
}

TEST(TitleBlockTextFitterTest, SingleCharacterShrinksOnOneLine) {
    const auto layout = TitleBlockTextFitter::fit(unitWidth, "W", 100, 4, 1, 9);
    EXPECT_EQ(layout.lines, QStringList{"W"});
    EXPECT_DOUBLE_EQ(layout.fontSize, 4);
}

TEST(TitleBlockTextFitterTest, PreferredBreaksAroundTheHyphenOnly) {
    // "AAAA-BBB": only 4 ("AAAA" | "-BBB") and 5 ("AAAA-" | "BBB") are
    // candidates; both give width 4 (size 2.5), 4 has equal widths.
    const auto layout = TitleBlockTextFitter::fit(unitWidth, "AAAA-BBB", 100, 10, 1, 9);
    EXPECT_EQ(layout.lines, (QStringList{"AAAA", "-BBB"}));
    EXPECT_DOUBLE_EQ(layout.fontSize, 2.5);

    // Without break characters, every position counts: the middle wins.
    const auto plain = TitleBlockTextFitter::fit(unitWidth, "ABCDEFGH", 100, 10, 1, 9);
    EXPECT_EQ(plain.lines, (QStringList{"ABCD", "EFGH"}));
}

TEST(TitleBlockTextFitterTest, NeverBreaksInsideASurrogatePair) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const auto layout = TitleBlockTextFitter::fit(unitWidth, emoji + emoji, 100, 1, 1, 9);
    EXPECT_EQ(layout.lines, (QStringList{emoji, emoji}));
}

}  // namespace
}  // namespace veltrion
