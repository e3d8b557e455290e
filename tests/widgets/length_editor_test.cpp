/*
 * Drives the two length editors as a user and an owner would: text is typed and committed with
 * Enter or by leaving the field, and new arguments play the owner's rebuild. Callbacks append
 * committed values and draft changes to vectors, so the tests check both what was reported and
 * that nothing else was. The editor never stores a value itself; it reports one and waits for the
 * owner's next arguments. The second editor differs in that blank text is a value of its own.
 */
#include "widgets/length_editor.h"

#include "widgets/editor_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <limits>
#include <vector>

namespace veltrion {
namespace {

using testing_support::typeInto;

// What an editor reported, in order. A draft entry is true when typing opens a draft and false
// when a commit closes it.
struct Reports {
    std::vector<double> values;
    std::vector<bool> drafts;
};

// The callbacks hold a reference to reports, so it must outlive the editor; the tests declare it
// first for that reason.
LengthEditorArguments lengthArguments(Reports& reports, double valueMm,
                                      LengthDisplaySystem system = LengthDisplaySystem::metric) {
    return {
        .valueMm = valueMm,
        .lengthDisplaySystem = system,
        .onChanged = [&reports](double value) { reports.values.push_back(value); },
        .label = QStringLiteral("Length"),
        .fieldKey = QStringLiteral("test-length"),
        .onDraftChanged = [&reports](bool open) { reports.drafts.push_back(open); },
    };
}

QString unitText(const QWidget& editor) {
    return editor.findChild<QLabel*>(QStringLiteral("length-unit"))->text();
}

TEST(LengthEditorTest, ShowsTheModelInTheUnitWithItsKeyAndSwitchesUnits) {
    Reports reports;
    LengthEditor editor(lengthArguments(reports, 1500));
    EXPECT_EQ(editor.field()->objectName(), u"test-length");
    EXPECT_EQ(editor.field()->text(), u"1500");
    EXPECT_EQ(unitText(editor), u"mm");
    EXPECT_GE(editor.findChild<QLabel*>(QStringLiteral("length-unit"))->minimumWidth(), 42);

    editor.setArguments(lengthArguments(reports, 1500, LengthDisplaySystem::imperial));
    // 1500 / 25.4 = 59.055..., shown with two decimals. The model value stays in millimetres
    // whatever the unit.
    EXPECT_EQ(editor.field()->text(), u"59.06");
    EXPECT_EQ(unitText(editor), u"in");
    editor.setArguments(lengthArguments(reports, 25.4, LengthDisplaySystem::imperial));
    EXPECT_EQ(editor.field()->text(), u"1");

    // NaN stands for no value to show, so the field is empty instead of printing it. Neither this
    // nor the unit switches count as typing, hence no reports and no drafts.
    editor.setArguments(lengthArguments(reports, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(editor.field()->text(), u"");
    EXPECT_TRUE(reports.values.empty());
    EXPECT_TRUE(reports.drafts.empty());
}

struct TypedCase {
    const char* typed;
    LengthDisplaySystem system;
    // In millimetres also for imperial input: 2,5 typed in inches is 2.5 * 25.4 = 63.5.
    std::optional<double> reported;  // none: refused with the invalid message
};

// Comma and dot both work as decimal separator, a sign is allowed and outer spaces are dropped.
// Exponents and a separator without digits on both sides are refused, and so is an empty field,
// since this editor has no absent value.
TEST(LengthEditorTest, EnterCommitsParsedInputAndRefusesTheRest) {
    const TypedCase cases[] = {
        {"10,5", LengthDisplaySystem::metric, 10.5},
        {"  7.25  ", LengthDisplaySystem::metric, 7.25},
        {"1", LengthDisplaySystem::imperial, 25.4},
        {"2,5", LengthDisplaySystem::imperial, 63.5},
        {"-5", LengthDisplaySystem::metric, -5},
        {"+3", LengthDisplaySystem::metric, 3},
        {"1e3", LengthDisplaySystem::metric, std::nullopt},
        {".5", LengthDisplaySystem::metric, std::nullopt},
        {"5.", LengthDisplaySystem::metric, std::nullopt},
        {"abc", LengthDisplaySystem::metric, std::nullopt},
        {"", LengthDisplaySystem::metric, std::nullopt},
        {"", LengthDisplaySystem::imperial, std::nullopt},
        {"1e3", LengthDisplaySystem::imperial, std::nullopt},
    };
    for (const TypedCase& testCase : cases) {
        SCOPED_TRACE(testCase.typed);
        // Each case gets a fresh editor over 100, so a draft left open by a refused text cannot
        // reach the next one.
        Reports reports;
        LengthEditor editor(lengthArguments(reports, 100, testCase.system));
        editor.show();
        typeInto(editor.field(), QString::fromUtf8(testCase.typed));
        if (testCase.reported.has_value()) {
            ASSERT_EQ(reports.values.size(), 1u);
            EXPECT_NEAR(reports.values[0], *testCase.reported, 1e-9);
            EXPECT_EQ(reports.drafts, (std::vector<bool>{true, false}));
            EXPECT_FALSE(editor.hasDraft());
            EXPECT_EQ(editor.shownError(), u"");
        } else {
            EXPECT_TRUE(reports.values.empty());
            // The draft opened and was never closed: a refused text stays in the field for the
            // user to correct. That holds for the empty text too, as clearing the 100 is an edit.
            EXPECT_EQ(reports.drafts, std::vector<bool>{true});
            EXPECT_TRUE(editor.hasDraft());
            EXPECT_EQ(editor.shownError(), u"Enter a valid length.");
            EXPECT_EQ(editor.field()->text(), QString::fromUtf8(testCase.typed));
        }
    }
}

TEST(LengthEditorTest, ValidatorErrorStaysUntilTypingAndOwnerErrorShowsWithoutOne) {
    Reports reports;
    LengthEditorArguments arguments = lengthArguments(reports, 100);
    arguments.validator = [](double value) -> std::optional<QString> {
        if (value > 0) return std::nullopt;
        return QStringLiteral("Length must be greater than zero.");
    };
    // The owner's error is the fallback: it shows whenever the editor has no error of its own.
    arguments.errorText = QStringLiteral("Owner says no");
    arguments.helpText = QStringLiteral("Help");
    LengthEditor editor(arguments);
    editor.show();
    EXPECT_EQ(editor.shownError(), u"Owner says no");

    typeInto(editor.field(), QStringLiteral("0"));
    EXPECT_EQ(editor.shownError(), u"Length must be greater than zero.");
    EXPECT_TRUE(reports.values.empty());
    // Leaving the field commits nothing.
    editor.field()->clearFocus();
    EXPECT_TRUE(editor.hasDraft());

    // Any edit drops the validator's message, even before the new text is checked, so the owner's
    // error comes back.
    QTest::keyClick(editor.field(), Qt::Key_Backspace);
    EXPECT_EQ(editor.shownError(), u"Owner says no");
    QTest::keyClicks(editor.field(), QStringLiteral("-5"));
    QTest::keyClick(editor.field(), Qt::Key_Return);
    EXPECT_EQ(editor.shownError(), u"Length must be greater than zero.");
    typeInto(editor.field(), QStringLiteral("12"));
    EXPECT_EQ(reports.values, std::vector<double>{12});
    // Two refused values, a correction and an accepted one are still a single draft, opened once
    // and closed once.
    EXPECT_EQ(reports.drafts, (std::vector<bool>{true, false}));
}

TEST(LengthEditorTest, UntypedSubmitNothingAndASameValueOnlyReformats) {
    Reports reports;
    LengthEditor editor(lengthArguments(reports, std::numeric_limits<double>::quiet_NaN()));
    editor.show();
    // Enter without typing is no commit, so the empty field is not even refused as invalid.
    QTest::keyClick(editor.field(), Qt::Key_Return);
    EXPECT_TRUE(reports.values.empty());
    EXPECT_TRUE(reports.drafts.empty());

    editor.setArguments(lengthArguments(reports, 10));
    // Parses to the stored 10, so there is nothing to report, but the draft still closes and the
    // text returns to its normal form.
    typeInto(editor.field(), QStringLiteral("10.000"));
    EXPECT_TRUE(reports.values.empty());
    EXPECT_EQ(editor.field()->text(), u"10");
    EXPECT_EQ(reports.drafts, (std::vector<bool>{true, false}));

    editor.setArguments(lengthArguments(reports, 100));
    // Differs from the stored value by 1e-11, which counts as the same at 100, although
    // sameTechnicalValue already tells 2e-12 from 0.
    typeInto(editor.field(), QStringLiteral("100.00000000001"));
    EXPECT_TRUE(reports.values.empty());
    EXPECT_EQ(editor.field()->text(), u"100");
    EXPECT_TRUE(sameTechnicalValue(0, 1e-12));
    EXPECT_FALSE(sameTechnicalValue(0, 2e-12));
    // NaN does not match even itself, so a missing value never passes for an unchanged one.
    EXPECT_FALSE(sameTechnicalValue(std::nan(""), std::nan("")));
}

TEST(LengthEditorTest, OutsideChangeReplacesTheDraftSilentlyAndOtherRebuildsKeepIt) {
    Reports reports;
    LengthEditor editor(lengthArguments(reports, 100));
    editor.show();
    typeInto(editor.field(), QStringLiteral("abc"));
    ASSERT_TRUE(editor.hasDraft());

    // Only the help text differs. A rebuild for some other reason must not wipe out what the user
    // is typing.
    LengthEditorArguments sameValue = lengthArguments(reports, 100);
    sameValue.helpText = QStringLiteral("other help");
    editor.setArguments(sameValue);
    EXPECT_EQ(editor.field()->text(), u"abc");
    EXPECT_TRUE(editor.hasDraft());

    editor.setArguments(lengthArguments(reports, 250));
    EXPECT_EQ(editor.field()->text(), u"250");
    // The cursor goes to the end of the new text, after its three digits.
    EXPECT_EQ(editor.field()->cursorPosition(), 3);
    EXPECT_FALSE(editor.hasDraft());
    EXPECT_EQ(editor.shownError(), u"");
    // No false follows for the draft the new value replaced: the owner caused that itself and must
    // not wait for a report.
    EXPECT_EQ(reports.drafts, std::vector<bool>{true});
}

// The focus leaving the field for the reason, as Qt tells the field.
void leaveWithReason(QLineEdit* field, Qt::FocusReason reason) {
    // Sent straight to the field because clearFocus() offers no choice of reason. The event is
    // handled before sendEvent returns, so results can be checked at once.
    QFocusEvent event(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(field, &event);
}

// A popup, such as a context menu, takes the focus only for a while, so the draft has to survive
// it uncommitted.
TEST(LengthEditorTest, LeavingTheFieldCommitsAsEnterDoesUnlessAPopupOpensOverIt) {
    struct Case {
        Qt::FocusReason reason;
        bool commits;
    };
    for (const Case& c : {Case{Qt::MouseFocusReason, true}, Case{Qt::TabFocusReason, true},
                          Case{Qt::BacktabFocusReason, true}, Case{Qt::ActiveWindowFocusReason, true},
                          Case{Qt::OtherFocusReason, true}, Case{Qt::PopupFocusReason, false}}) {
        SCOPED_TRACE(int(c.reason));
        Reports reports;
        LengthEditor editor(lengthArguments(reports, 2500));
        editor.show();
        typeInto(editor.field(), QStringLiteral("3000"), false);
        leaveWithReason(editor.field(), c.reason);
        EXPECT_EQ(reports.values, c.commits ? std::vector<double>{3000} : std::vector<double>{});
        EXPECT_EQ(editor.hasDraft(), !c.commits);
        // The typed text stays in both cases. After a commit it stands until the owner's next
        // arguments.
        EXPECT_EQ(editor.field()->text(), u"3000");
    }

    // Enter, then leaving: one commit. Leaving a field nobody typed in, or
    // with text that is no length, reports nothing; the error shows.
    Reports reports;
    LengthEditor editor(lengthArguments(reports, 2500));
    editor.show();
    typeInto(editor.field(), QStringLiteral("3000"));
    // Enter has already closed the draft, so leaving finds nothing to commit and 3000 is not
    // reported twice.
    leaveWithReason(editor.field(), Qt::MouseFocusReason);
    editor.setArguments(lengthArguments(reports, 3000));
    // The field shows the stored 3000 and nobody has typed since the rebuild.
    leaveWithReason(editor.field(), Qt::MouseFocusReason);
    typeInto(editor.field(), QStringLiteral("3x"), false);
    leaveWithReason(editor.field(), Qt::TabFocusReason);
    EXPECT_EQ(reports.values, std::vector<double>{3000});
    EXPECT_EQ(editor.shownError(), u"Enter a valid length.");
    EXPECT_EQ(editor.field()->text(), u"3x");
    EXPECT_TRUE(editor.hasDraft());
}

TEST(LengthEditorTest, AValueTheOwnerRefusesGivesWayToTheStoredOneAtItsNextRebuild) {
    Reports reports;
    LengthEditor editor(lengthArguments(reports, 25));
    editor.show();
    typeInto(editor.field(), QStringLiteral("100000"), false);
    leaveWithReason(editor.field(), Qt::MouseFocusReason);
    ASSERT_EQ(reports.values, std::vector<double>{100000});
    // The owner kept 25 and rebuilt.
    editor.setArguments(lengthArguments(reports, 25));
    EXPECT_EQ(editor.field()->text(), u"25");
    EXPECT_FALSE(editor.hasDraft());

    // A value the owner took shows as stored; a later rebuild with that value
    // leaves a new draft alone.
    typeInto(editor.field(), QStringLiteral("30"));
    editor.setArguments(lengthArguments(reports, 30));
    EXPECT_EQ(editor.field()->text(), u"30");
    typeInto(editor.field(), QStringLiteral("31"), false);
    // Here 31 was typed but not committed, so the rebuild with the unchanged 30 is no answer to
    // it.
    editor.setArguments(lengthArguments(reports, 30));
    EXPECT_EQ(editor.field()->text(), u"31");
    EXPECT_TRUE(editor.hasDraft());
}

// With asked given, the validator also records every value it is asked about, which shows that it
// is consulted for a blank too. Both vectors must outlive the editor.
NullableLengthEditorArguments nullableArguments(std::vector<std::optional<double>>& reports,
                                                std::optional<double> valueMm,
                                                std::vector<std::optional<double>>* asked = nullptr) {
    return {
        .valueMm = valueMm,
        .onChanged = [&reports](std::optional<double> value) { reports.push_back(value); },
        .label = QString(),
        .fieldKey = QStringLiteral("nullable"),
        .validator = [asked](std::optional<double> value) -> std::optional<QString> {
            if (asked != nullptr) asked->push_back(value);
            if (value.has_value() && *value < 0) return QStringLiteral("No negatives");
            return std::nullopt;
        },
    };
}

TEST(NullableLengthEditorTest, BlankIsTheAbsentValueAskedOfTheValidator) {
    std::vector<std::optional<double>> reports;
    std::vector<std::optional<double>> asked;
    NullableLengthEditor editor(nullableArguments(reports, 12.5, &asked));
    editor.show();
    EXPECT_EQ(editor.field()->text(), u"12.5");

    typeInto(editor.field(), QStringLiteral("   "));
    // Spaces alone count as blank. The absent value goes through the validator once and is then
    // reported like any other.
    EXPECT_EQ(asked, (std::vector<std::optional<double>>{std::nullopt}));
    EXPECT_EQ(reports, (std::vector<std::optional<double>>{std::nullopt}));

    editor.setArguments(nullableArguments(reports, std::nullopt, &asked));
    EXPECT_EQ(editor.field()->text(), u"");
    // Blank over an already absent value is the same value: no second report, and the stray space
    // is cleared from the field.
    typeInto(editor.field(), QStringLiteral(" "));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(editor.field()->text(), u"");

    typeInto(editor.field(), QStringLiteral("abc"));
    EXPECT_EQ(editor.shownError(), u"Enter a valid length.");
    // Text that is no length stops at parsing; -1 parses, so it gets as far as the validator and
    // its message replaces the earlier one.
    typeInto(editor.field(), QStringLiteral("-1"));
    EXPECT_EQ(editor.shownError(), u"No negatives");
    typeInto(editor.field(), QStringLiteral("1,5"));
    EXPECT_EQ(reports.back(), std::optional<double>(1.5));
}

TEST(NullableLengthEditorTest, LeavingCommitsAndARefusedValueGivesWayToTheStoredOne) {
    std::vector<std::optional<double>> reports;
    NullableLengthEditor editor(nullableArguments(reports, 12.5));
    editor.show();
    typeInto(editor.field(), QStringLiteral("20"), false);
    leaveWithReason(editor.field(), Qt::TabFocusReason);
    EXPECT_EQ(reports, (std::vector<std::optional<double>>{20.0}));
    // The owner kept 12.5, so the committed 20 gives way to it.
    editor.setArguments(nullableArguments(reports, 12.5));
    EXPECT_EQ(editor.field()->text(), u"12.5");

    typeInto(editor.field(), QStringLiteral("-1"), false);
    leaveWithReason(editor.field(), Qt::PopupFocusReason);
    // A popup does not trigger the check, so the bad value has no error until the field is really
    // left.
    EXPECT_EQ(editor.shownError(), u"");
    leaveWithReason(editor.field(), Qt::MouseFocusReason);
    EXPECT_EQ(editor.shownError(), u"No negatives");
    EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
}  // namespace veltrion
