/*
 * Drives the cross-section field with typed text, Return and focus loss, and checks what reaches
 * its owner. The arguments carry a callback that appends to a vector of reports, so an accepted
 * entry shows up as one more element and a refused one as an unchanged vector plus a draft error.
 * Passing new arguments plays the owner's answer: it decides whether the typed text stays or the
 * stored size comes back. The vector is declared before the editor in each test, because the
 * callback keeps a reference to it.
 */
#include "widgets/cross_section_editor.h"

#include "utils/wire_gauge_conversion.h"
#include "widgets/editor_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

#include <vector>

namespace veltrion {
namespace {

using testing_support::typeInto;

// One call of the editor's callback. The gauge is empty for a size entered in metric and set for
// one entered as AWG, so a test can tell which of the two the owner is meant to store.
struct SizeReport {
    double areaMm2;
    std::optional<int> awg;
};

// The returned callback holds a reference to the caller's vector, so the vector has to outlive
// every editor that was given these arguments.
CrossSectionEditorArguments sizeArguments(std::vector<SizeReport>& reports, double area, int awg, bool useAwg,
                                          WireGaugeDisplaySystem system) {
    return {
        .crossSectionMm2 = area,
        .awg = awg,
        .useAwg = useAwg,
        .wireGaugeDisplaySystem = system,
        .onChanged = [&reports](double value, std::optional<int> gauge) { reports.push_back({value, gauge}); },
        .fieldKey = QStringLiteral("global-cross-section"),
    };
}

// Asks isHidden() instead of isVisible(), so the answer depends on the label's own state and not
// on whether the editor window is on screen. The label has to exist, since the pointer is used
// unchecked.
bool noteShown(const CrossSectionEditor& editor) {
    return !editor.findChild<QLabel*>(QStringLiteral("cross-section-approximation"))->isHidden();
}

TEST(CrossSectionEditorTest, MetricAcceptsOnlyPositiveUnsignedDecimals) {
    struct Case {
        const char* typed;
        // Empty means the text is refused: no report, and the draft error is set.
        std::optional<double> reported;
    };
    // Comma and point both separate decimals, and surrounding blanks are dropped. Digits are
    // needed on both sides of the separator, so ".5" and "1." fail. Signs and exponents are
    // refused even where the number itself would be positive, as with "+1" and "1e-3".
    const Case cases[] = {{"0,5", 0.5}, {" 2.5 ", 2.5}, {"16", 16}, {"0", std::nullopt},
                          {"0,0", std::nullopt}, {"-1", std::nullopt}, {"1e-3", std::nullopt},
                          {".5", std::nullopt}, {"1.", std::nullopt}, {"+1", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.typed);
        std::vector<SizeReport> reports;
        // A new editor and vector for each case keep a draft or report from counting towards the
        // next one. Gauge 16 is passed in but not in use, so a metric report still has to come
        // without a gauge.
        CrossSectionEditor editor(sizeArguments(reports, 1.5, 16, false, WireGaugeDisplaySystem::metric));
        editor.show();
        EXPECT_EQ(editor.field()->text(), u"1.5");
        typeInto(editor.field(), QString::fromUtf8(testCase.typed));
        if (testCase.reported) {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_DOUBLE_EQ(reports[0].areaMm2, *testCase.reported);
            EXPECT_FALSE(reports[0].awg.has_value());
            EXPECT_FALSE(editor.draftError().has_value());
        } else {
            EXPECT_TRUE(reports.empty());
            EXPECT_EQ(editor.draftError(), QStringLiteral("Enter a positive cross-section."));
        }
    }
}

TEST(CrossSectionEditorTest, AwgAcceptsWholeGaugesZeroToFortyWithTheirArea) {
    struct Case {
        const char* typed;
        std::optional<int> gauge;
    };
    // 0 and 40 are the inclusive ends of the range, with -1 and 41 just beyond them. "12.5" is
    // inside the range but is not a whole gauge.
    const Case cases[] = {{"0", 0}, {"40", 40}, {"36", 36}, {"41", std::nullopt}, {"-1", std::nullopt},
                          {"12.5", std::nullopt}, {"abc", std::nullopt}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.typed);
        std::vector<SizeReport> reports;
        CrossSectionEditor editor(sizeArguments(reports, 1.5, 16, true, WireGaugeDisplaySystem::awg));
        editor.show();
        EXPECT_EQ(editor.field()->placeholderText(), u"AWG");
        typeInto(editor.field(), QString::fromUtf8(testCase.typed));
        if (testCase.gauge) {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].awg, testCase.gauge);
            // The expected area comes from the conversion function itself. The fixed figures after
            // the loop check that conversion independently.
            EXPECT_DOUBLE_EQ(reports[0].areaMm2, *effectiveCrossSectionMm2(*testCase.gauge, true, 0));
        } else {
            EXPECT_TRUE(reports.empty());
            EXPECT_EQ(editor.draftError(), QStringLiteral("Enter a whole AWG value from 0 to 40."));
        }
    }
    std::vector<SizeReport> reports;
    CrossSectionEditor editor(sizeArguments(reports, 1, 36, true, WireGaugeDisplaySystem::awg));
    typeInto(editor.field(), QStringLiteral("36"));
    // Both submissions go into the same vector, so index 0 belongs to gauge 36 and index 1 to
    // gauge 0. at() throws if a report is missing, where operator[] would read past the end.
    EXPECT_NEAR(reports.at(0).areaMm2, 0.01267, 1e-5);
    typeInto(editor.field(), QStringLiteral("0"));
    EXPECT_NEAR(reports.at(1).areaMm2, 53.5, 0.05);
}

TEST(CrossSectionEditorTest, ApproximatedGaugeShowsTheNoteAndSubmittingAdoptsIt) {
    std::vector<SizeReport> reports;
    // Gauge 99 is not in use here, so the displayed 16 is derived from the 1.5 mm² area and has to
    // be marked as an approximation.
    CrossSectionEditor editor(sizeArguments(reports, 1.5, 99, false, WireGaugeDisplaySystem::awg));
    editor.show();
    EXPECT_EQ(editor.field()->text(), u"16");
    EXPECT_TRUE(noteShown(editor));
    EXPECT_EQ(editor.findChild<QLabel*>(QStringLiteral("cross-section-approximation"))->text(),
              u"≈ AWG 16 (display approximation; submit to apply)");
    // Return submits although nothing was typed. The report then carries the area of AWG 16, about
    // 1.31 mm², and no longer the 1.5 mm² that was stored.
    QTest::keyClick(editor.field(), Qt::Key_Return);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].awg, 16);
    EXPECT_DOUBLE_EQ(reports[0].areaMm2, *effectiveCrossSectionMm2(16, true, 0));

    // Sized by a gauge outside 0..40: the area's gauge, no note.
    editor.setArguments(sizeArguments(reports, 1.5, 99, true, WireGaugeDisplaySystem::awg));
    EXPECT_EQ(editor.field()->text(), u"16");
    EXPECT_FALSE(noteShown(editor));
}

TEST(CrossSectionEditorTest, TypingKeepsTheErrorAndAChangedInputResetsTheText) {
    std::vector<SizeReport> reports;
    CrossSectionEditor editor(sizeArguments(reports, 0.75, 18, false, WireGaugeDisplaySystem::metric));
    editor.show();
    typeInto(editor.field(), QStringLiteral("x"));
    // A further keystroke does not clear the error left by the refused "x"; the text is now "xy".
    QTest::keyClicks(editor.field(), QStringLiteral("y"));
    EXPECT_TRUE(editor.draftError().has_value());

    // The same inputs leave the typed text.
    editor.setArguments(sizeArguments(reports, 0.75, 18, false, WireGaugeDisplaySystem::metric));
    EXPECT_EQ(editor.field()->text(), u"xy");
    // Each entry differs from the one before in a single input: display system, gauge, gauge use,
    // then area. A comparison that overlooked one of them would leave the typed "9" in the field
    // and fail on that step.
    for (const auto& changed : {sizeArguments(reports, 0.75, 18, false, WireGaugeDisplaySystem::awg),
                                sizeArguments(reports, 0.75, 19, false, WireGaugeDisplaySystem::awg),
                                sizeArguments(reports, 0.75, 19, true, WireGaugeDisplaySystem::awg),
                                sizeArguments(reports, 0.5, 19, true, WireGaugeDisplaySystem::awg)}) {
        QTest::keyClicks(editor.field(), QStringLiteral("9"));
        editor.setArguments(changed);
        EXPECT_EQ(editor.field()->text(), editor.modelText());
        EXPECT_FALSE(editor.draftError().has_value());
    }
    editor.setArguments(sizeArguments(reports, 16, 19, false, WireGaugeDisplaySystem::metric));
    EXPECT_EQ(editor.field()->text(), u"16");
    EXPECT_TRUE(reports.empty());
}

TEST(CrossSectionEditorTest, LeavingCommitsWhatWasTypedOnceAndARefusedSizeGivesWayToTheStoredOne) {
    std::vector<SizeReport> reports;
    CrossSectionEditor editor(sizeArguments(reports, 0.75, 18, false, WireGaugeDisplaySystem::metric));
    editor.show();
    // Sends the focus event straight to the field, so the outcome depends on the given reason and
    // not on the window system moving the real focus.
    const auto leave = [&](Qt::FocusReason reason) {
        QFocusEvent event(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(editor.field(), &event);
    };
    // Not typed in: nothing. A popup over the field: nothing.
    leave(Qt::MouseFocusReason);
    // The last argument keeps the helper from submitting, which leaves the text as an open draft
    // for the focus loss to commit.
    typeInto(editor.field(), QStringLiteral("1,5"), false);
    leave(Qt::PopupFocusReason);
    EXPECT_TRUE(reports.empty());
    leave(Qt::TabFocusReason);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_DOUBLE_EQ(reports[0].areaMm2, 1.5);
    leave(Qt::TabFocusReason);
    EXPECT_EQ(reports.size(), 1u) << "once";

    // The owner kept 0.75: the field shows it again.
    editor.setArguments(sizeArguments(reports, 0.75, 18, false, WireGaugeDisplaySystem::metric));
    EXPECT_EQ(editor.field()->text(), editor.modelText());

    // Enter, then leaving: one report.
    typeInto(editor.field(), QStringLiteral("2.5"));
    leave(Qt::MouseFocusReason);
    EXPECT_EQ(reports.size(), 2u);
}

}  // namespace
}  // namespace veltrion
