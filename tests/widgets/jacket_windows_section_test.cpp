/*
 * Checks how jacket windows are placed, validated and edited. Two free functions are tried against
 * tables of cases, then the section widget is driven through typed text and button clicks. The
 * fixture's callbacks write what the widget reports into vectors, and a test plays the model's
 * answer by calling setArguments with new windows. Between such calls the section goes on working
 * from its own committed windows, which is why edits can build on each other before an answer
 * arrives.
 */
#include "widgets/jacket_windows_section.h"

#include "widgets/editor_test_support.h"
#include "widgets/length_editor.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>
#include <vector>

namespace veltrion {
namespace {

using testing_support::typeInto;

JacketWindow window(const char* id, double start, double length) {
    return JacketWindow(start, length, {.id = QString::fromUtf8(id)});
}

// A new window gets 20 mm where there is room and otherwise the shorter space that is left. The
// space after the last window is tried before the gaps: with 10..20 taken, the new window goes to
// 20 although 0..10 is free.
TEST(JacketWindowPlacementTest, NewWindowGoesAfterTheLastThenIntoTheFirstGap) {
    struct Case {
        const char* name;
        std::vector<JacketWindow> windows;
        double available;
        std::optional<std::pair<double, double>> expected;  // start, length
    };
    // NaN compares false with every number, so a plain test for a length of zero or less would let
    // it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In the short gap case 0..30 and 40..100 are taken, so the length is cut to 10. In the last
    // case -5 lies before the body, 90 + 20 = 110 passes its end and NaN has no position, so the
    // three windows block nothing and the result is that of an empty body.
    const Case cases[] = {
        {"empty body", {}, 100, std::pair{0.0, 20.0}},
        {"after the last", {window("a", 10, 10)}, 100, std::pair{20.0, 20.0}},
        {"short gap", {window("a", 0, 30), window("b", 40, 60)}, 100, std::pair{30.0, 10.0}},
        {"short tail", {window("a", 0, 95)}, 100, std::pair{95.0, 5.0}},
        {"full", {window("a", 0, 50), window("b", 50, 50)}, 100, std::nullopt},
        {"no body", {}, 0, std::nullopt},
        {"body not finite", {}, nan, std::nullopt},
        {"unusable windows ignored", {window("a", -5, 10), window("b", 90, 20), window("c", nan, 5)}, 100,
         std::pair{0.0, 20.0}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::optional<JacketWindow> placed = firstFreeJacketWindow(testCase.windows, testCase.available);
        ASSERT_EQ(placed.has_value(), testCase.expected.has_value());
        if (!placed) continue;
        EXPECT_DOUBLE_EQ(placed->startOffsetMm(), testCase.expected->first);
        EXPECT_DOUBLE_EQ(placed->lengthMm(), testCase.expected->second);
        EXPECT_TRUE(placed->id().startsWith(u"jacket_window"));
    }
}

// Rows with two faults fix which message wins: a start of -5 with length 0 reports the start. A
// candidate is not compared with the window that has its own id, so "a" may grow from 10 to 20 mm.
TEST(JacketWindowPlacementTest, CandidateMessagesInTheirOrder) {
    const std::vector<JacketWindow> all{window("a", 0, 10), window("b", 20, 10)};
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        JacketWindow candidate;
        const char* message;
    };
    // With b at 20..30, a window 0..21 overlaps it by 1 mm, while 0..20 and 10..20 merely touch
    // their neighbours and pass.
    const Case cases[] = {
        {window("a", inf, 5), "Start offset must be a finite number"},
        {window("a", -5, 0), "Start offset must not be negative"},
        {window("a", 0, inf), "Window length must be a finite number"},
        {window("a", 0, 0), "Window length must be greater than zero"},
        {window("a", 95, 10), "Window exceeds available jacket length"},
        {window("a", 0, 21), "Jacket windows must not overlap"},
        {window("a", 0, 20), ""},
        {window("c", 10, 10), ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.message);
        EXPECT_EQ(jacketWindowCandidateError(all, testCase.candidate, 100).value_or(QString()),
                  QString::fromUtf8(testCase.message));
    }
}

class JacketWindowsSectionTest : public ::testing::Test {
protected:
    JacketWindowsSectionArguments arguments(std::vector<JacketWindow> windows, double available = 100) {
        return {
            .windows = std::move(windows),
            .availableLengthMm = available,
            .onAddWindow = [this](const JacketWindow& added) { adds.push_back(added); },
            .onUpdateWindow = [this](const QString& id, const JacketWindow& changed) {
                updates.emplace_back(id, changed);
            },
            .onRemoveWindow = [this](const QString& id) { removals.push_back(id); },
        };
    }
    template <typename T>
    T* child(const QString& key) {
        T* found = section->findChild<T*>(key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }
    QLineEdit* field(const QString& key) { return child<QLineEdit>(key); }
    LengthEditor* editorOf(const QString& key) { return dynamic_cast<LengthEditor*>(field(key)->parentWidget()); }
    QString titleOf(const QString& id) {
        // Relies on the title being the first label found inside the block.
        return child<QWidget>(QStringLiteral("jacket-window-") + id)->findChildren<QLabel*>().front()->text();
    }

    // Nothing clears these lists, so the sizes checked in a test are running totals.
    std::vector<JacketWindow> adds;
    std::vector<std::pair<QString, JacketWindow>> updates;
    std::vector<QString> removals;
    // Declared after the lists its callbacks write to, so it is destroyed before them.
    std::unique_ptr<JacketWindowsSection> section;
};

TEST_F(JacketWindowsSectionTest, StartThenLengthEditIsCheckedAgainstTheFirstBeforeTheModelAnswers) {
    // The later window is passed first: the titles below show that numbering follows the start, 10
    // before 50, and not the order in the vector.
    section = std::make_unique<JacketWindowsSection>(arguments({window("w2", 50, 10), window("w1", 10, 10)}));
    section->show();
    EXPECT_EQ(child<QLabel>(QStringLiteral("jacket-windows-available-length"))->text(),
              u"Available jacket body: 100 mm");
    EXPECT_TRUE(child<QLabel>(QStringLiteral("jacket-windows-empty"))->isHidden());
    EXPECT_EQ(titleOf(QStringLiteral("w1")), u"Window 1");
    EXPECT_EQ(titleOf(QStringLiteral("w2")), u"Window 2");
    EXPECT_EQ(child<QLabel>(QStringLiteral("jacket-window-end-w1"))->text(), u"End position: 20 mm");

    // Start 10 -> 35 is fine; then length 10 -> 20 would reach 55 and overlap
    // w2 (50..60): refused against the committed start, not the model's.
    typeInto(field(QStringLiteral("jacket-window-start-w1")), QStringLiteral("35"));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_DOUBLE_EQ(updates[0].second.startOffsetMm(), 35);
    // Counted from the old start of 10 this window would end at 30, clear of w2, so the refusal
    // shows that the committed 35 is used.
    typeInto(field(QStringLiteral("jacket-window-length-w1")), QStringLiteral("20"));
    EXPECT_EQ(updates.size(), 1u);
    EXPECT_EQ(editorOf(QStringLiteral("jacket-window-length-w1"))->shownError(),
              u"Jacket windows must not overlap");
    // Ending exactly where w2 starts is accepted.
    typeInto(field(QStringLiteral("jacket-window-length-w1")), QStringLiteral("15"));
    ASSERT_EQ(updates.size(), 2u);
    // An update carries the whole window, so the start of 35 comes along with the new length.
    EXPECT_DOUBLE_EQ(updates[1].second.startOffsetMm(), 35);
    EXPECT_DOUBLE_EQ(updates[1].second.lengthMm(), 15);
    EXPECT_DOUBLE_EQ(section->committedWindows().at(QStringLiteral("w1")).lengthMm(), 15);

    typeInto(field(QStringLiteral("jacket-window-start-w2")), QStringLiteral("-5"));
    EXPECT_EQ(editorOf(QStringLiteral("jacket-window-start-w2"))->shownError(), u"Start offset must not be negative");
    typeInto(field(QStringLiteral("jacket-window-length-w2")), QStringLiteral("0"));
    EXPECT_EQ(editorOf(QStringLiteral("jacket-window-length-w2"))->shownError(),
              u"Window length must be greater than zero");
    EXPECT_EQ(updates.size(), 2u);

    // The model moves w2 before w1: the blocks follow, numbered by position.
    section->setArguments(arguments({window("w2", 0, 5), window("w1", 35, 15)}));
    EXPECT_EQ(titleOf(QStringLiteral("w2")), u"Window 1");
    EXPECT_EQ(titleOf(QStringLiteral("w1")), u"Window 2");
    EXPECT_EQ(field(QStringLiteral("jacket-window-start-w2"))->text(), u"0");
}

TEST_F(JacketWindowsSectionTest, AddPlacesFreeAreaOrShowsTheErrorUntilAnAddSucceeds) {
    section = std::make_unique<JacketWindowsSection>(arguments({window("a", 0, 50), window("b", 50, 50)}));
    section->show();
    // Both pointers are used again after setArguments, so the button and the error label must
    // survive an update.
    auto* add = child<QPushButton>(QStringLiteral("add-jacket-window"));
    auto* addError = child<QLabel>(QStringLiteral("add-jacket-window-error"));
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_TRUE(adds.empty());
    EXPECT_FALSE(addError->isHidden());
    EXPECT_EQ(addError->text(), u"No free jacket area is available for another window.");

    QTest::mouseClick(child<QPushButton>(QStringLiteral("remove-jacket-window-b")), Qt::LeftButton);
    EXPECT_EQ(removals, std::vector<QString>{QStringLiteral("b")});
    // The removed window leaves the committed set at the click, before setArguments confirms it.
    EXPECT_FALSE(section->committedWindows().contains(QStringLiteral("b")));
    section->setArguments(arguments({window("a", 0, 50)}));
    // 50..100 is free now, so the 20 mm fit at 50 and the success hides the earlier error.
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_DOUBLE_EQ(adds[0].startOffsetMm(), 50);
    EXPECT_DOUBLE_EQ(adds[0].lengthMm(), 20);
    EXPECT_TRUE(addError->isHidden());

    section->setArguments(arguments({}, 0));
    EXPECT_FALSE(child<QLabel>(QStringLiteral("jacket-windows-empty"))->isHidden());
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(adds.size(), 1u);
    EXPECT_FALSE(addError->isHidden());
}

TEST_F(JacketWindowsSectionTest, AWindowInvalidInTheModelShowsItsMessage) {
    // 40 + 30 = 70 passes the 50 mm body. A length of 10 ends exactly at 50, which is accepted,
    // and the message goes without waiting for the model.
    section = std::make_unique<JacketWindowsSection>(arguments({window("a", 40, 30)}, 50));
    section->show();
    auto* error = child<QLabel>(QStringLiteral("jacket-window-error-a"));
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), u"Window exceeds available jacket length");
    typeInto(field(QStringLiteral("jacket-window-length-a")), QStringLiteral("10"));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(error->isHidden());
}

}  // namespace
}  // namespace veltrion
