/*
 * Tests an editor for the termination of one wire end: a type box, an insulation check box and,
 * for stripped and tinned ends, a length field. The fixture stands in for the owner. Each callback
 * records the report, writes the value into the shared wire end and hands the editor a fresh set
 * of arguments, so a change travels from widget to model and back to the widgets. The tests drive
 * this loop with signals, clicks and typed text, then check both the recorded reports and what the
 * editor shows.
 */
#include "widgets/wire_end_termination_editor.h"

#include "l10n/app_localizations.h"
#include "models/cable_end.h"
#include "widgets/editor_test_support.h"
#include "widgets/length_editor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace veltrion {
namespace {

using testing_support::ScopedCatalogue;
using testing_support::typeInto;

// The default of 15 mm is the "15" that the length field tests expect to read.
std::shared_ptr<WireEnd> endOf(TerminationType type, bool insulated = false, double lengthMm = 15) {
    return std::make_shared<WireEnd>(WireEndOptions{
        .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = type, .insulated = insulated}),
        .terminationLengthMm = lengthMm,
    });
}

// The editor over one wire end that the reports change as the panel's
// owner would, followed by the owner's update.
class WireEndTerminationEditorTest : public ::testing::Test {
protected:
    // The members are set first because arguments() reads them. A second call in the same test
    // replaces the editor but keeps the recorded reports. The editor is shown because isVisible()
    // is false for children of a hidden parent.
    void makeEditor(std::shared_ptr<WireEnd> end, bool enabled = true,
                    LengthDisplaySystem system = LengthDisplaySystem::metric) {
        end_ = std::move(end);
        enabled_ = enabled;
        system_ = system;
        editor = std::make_unique<WireEndTerminationEditor>(arguments());
        editor->show();
    }

    // Builds the arguments anew from the current members. The callbacks capture the fixture, so
    // the editor must not outlive it.
    WireEndTerminationEditorArguments arguments() {
        return {
            .keyPrefix = u"a-termination-0"_qs,
            .wireEnd = end_,
            .onTypeChanged =
                [this](TerminationType type) {
                    // The wire end is changed in place, so setArguments passes back the same
                    // pointer with new contents, and the editor has to read the values again. This
                    // runs inside the editor's own report, so it must cope with being updated, and
                    // with its length field being swapped, before the callback returns.
                    types.push_back(type);
                    end_->termination->setType(type);
                    editor->setArguments(arguments());
                },
            .onInsulatedChanged =
                [this](bool insulated) {
                    insulatedReports.push_back(insulated);
                    end_->termination->setInsulated(insulated);
                    editor->setArguments(arguments());
                },
            .onTerminationLengthChanged =
                [this](double lengthMm) {
                    lengths.push_back(lengthMm);
                    end_->terminationLengthMm = lengthMm;
                    editor->setArguments(arguments());
                },
            .enabled = enabled_,
            .lengthDisplaySystem = system_,
        };
    }

    std::unique_ptr<WireEndTerminationEditor> editor;
    std::shared_ptr<WireEnd> end_;
    bool enabled_ = true;
    LengthDisplaySystem system_ = LengthDisplaySystem::metric;
    // Reports collect in the order they arrive, and GoogleTest builds a new fixture for each test,
    // so they start empty.
    std::vector<TerminationType> types;
    std::vector<bool> insulatedReports;
    std::vector<double> lengths;
};

TEST(TerminationTypeLabelTest, NamesEveryTypeInBothLanguages) {
    struct Case {
        TerminationType type;
        QString english;
        QString german;
    };
    // A new type needs a row here, and the count of twelve in the next test changes with it.
    const Case cases[] = {
        {TerminationType::none, u"None"_qs, u"Kein Abschluss"_qs},
        {TerminationType::stripped, u"Stripped"_qs, u"Abisoliert"_qs},
        {TerminationType::tinned, u"Tinned"_qs, u"Verzinnt"_qs},
        {TerminationType::ferrule, u"Ferrule"_qs, u"Aderendhülse"_qs},
        {TerminationType::ringTerminal, u"Ring terminal"_qs, u"Ringkabelschuh"_qs},
        {TerminationType::forkTerminal, u"Fork terminal"_qs, u"Gabelkabelschuh"_qs},
        {TerminationType::pinTerminal, u"Pin terminal"_qs, u"Stiftkabelschuh"_qs},
        {TerminationType::maleBlade, u"Male blade"_qs, u"Flachstecker"_qs},
        {TerminationType::femaleReceptacle, u"Female receptacle"_qs, u"Flachsteckhülse"_qs},
        {TerminationType::bulletMale, u"Bullet male"_qs, u"Rundstecker"_qs},
        {TerminationType::bulletFemale, u"Bullet female"_qs, u"Rundsteckhülse"_qs},
        {TerminationType::splice, u"Splice"_qs, u"Spleiß"_qs},
    };
    const auto english = lookupAppLocalizations(u"en"_qs);
    const auto german = lookupAppLocalizations(u"de"_qs);
    for (const Case& c : cases) {
        EXPECT_EQ(localizedTerminationTypeLabel(c.type, *english), c.english);
        EXPECT_EQ(localizedTerminationTypeLabel(c.type, *german), c.german);
    }
}

TEST_F(WireEndTerminationEditorTest, OffersTheTwelveTypesInOrderUnderTheDerivedKeys) {
    // Must come before makeEditor, so that the box is filled with English names.
    ScopedCatalogue catalogue("en");
    makeEditor(endOf(TerminationType::ringTerminal, true));
    QComboBox* type = editor->findChild<QComboBox*>(u"a-termination-0-type"_qs);
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->count(), 12);
    EXPECT_EQ(type->itemText(0), u"None"_qs);
    EXPECT_EQ(type->itemText(11), u"Splice"_qs);
    // The box index is the enum value itself, so the order of the entries and of the enumerators
    // must stay in step.
    EXPECT_EQ(type->currentIndex(), int(TerminationType::ringTerminal));
    QCheckBox* insulated = editor->findChild<QCheckBox*>(u"a-termination-0-insulated"_qs);
    ASSERT_NE(insulated, nullptr);
    EXPECT_TRUE(insulated->isVisible());
    EXPECT_TRUE(insulated->isChecked());
    EXPECT_EQ(editor->lengthEditor(), nullptr);
}

TEST_F(WireEndTerminationEditorTest, SwitchingFromRingTerminalToStrippedShowsTheVisualExtentInsteadOfTheBox) {
    makeEditor(endOf(TerminationType::ringTerminal));
    // activated is the signal for a choice made by the user, and setting an index in code does not
    // send it. Emitting it runs the full loop: the type is reported, stored and passed back, and
    // the editor then swaps its controls.
    Q_EMIT editor->typeBox()->activated(int(TerminationType::stripped));
    EXPECT_EQ(types, std::vector{TerminationType::stripped});
    EXPECT_FALSE(editor->insulatedBox()->isVisible());
    ASSERT_NE(editor->lengthEditor(), nullptr);
    EXPECT_EQ(editor->lengthEditor()->field()->objectName(), u"a-termination-0-length-stripped"_qs);
    EXPECT_EQ(editor->lengthEditor()->field()->text(), u"15"_qs);

    // Another type is another field: a draft typed for stripped is gone.
    LengthEditor* stripped = editor->lengthEditor();
    // With false the text stays an uncommitted draft, so 22 is not reported and the stored length
    // remains 15.
    typeInto(stripped->field(), u"22"_qs, false);
    Q_EMIT editor->typeBox()->activated(int(TerminationType::tinned));
    // The old pointer is only compared from here on, since its editor may be gone.
    ASSERT_NE(editor->lengthEditor(), stripped);
    EXPECT_EQ(editor->lengthEditor()->field()->objectName(), u"a-termination-0-length-tinned"_qs);
    EXPECT_EQ(editor->lengthEditor()->field()->text(), u"15"_qs);
    EXPECT_TRUE(lengths.empty());
}

TEST_F(WireEndTerminationEditorTest, ReportsInsulationAndCommittedVisualExtent) {
    makeEditor(endOf(TerminationType::ferrule));
    // A check box reacts only over its indicator and label, so the click goes near the left edge
    // at half height; the centre of a wide box could miss.
    QTest::mouseClick(editor->insulatedBox(), Qt::LeftButton, {}, QPoint(4, editor->insulatedBox()->height() / 2));
    EXPECT_EQ(insulatedReports, std::vector{true});
    EXPECT_TRUE(editor->insulatedBox()->isChecked());

    // Switching to tinned brings up the length field that the next step types into.
    Q_EMIT editor->typeBox()->activated(int(TerminationType::tinned));
    typeInto(editor->lengthEditor()->field(), u"0"_qs);
    // Zero is the lowest length accepted: it is reported, while the next test has -2 refused.
    EXPECT_EQ(lengths, std::vector{0.0});
}

TEST_F(WireEndTerminationEditorTest, ANegativeVisualExtentIsRefusedWithTheZeroLengthInTheUnit) {
    struct Case {
        const char* language;
        LengthDisplaySystem system;
        QString message;
    };
    const Case cases[] = {
        {"en", LengthDisplaySystem::metric, u"Enter a length of at least 0 mm."_qs},
        {"en", LengthDisplaySystem::imperial, u"Enter a length of at least 0 in."_qs},
        {"de", LengthDisplaySystem::metric, u"Geben Sie eine Länge von mindestens 0 mm ein."_qs},
    };
    for (const Case& c : cases) {
        ScopedCatalogue catalogue(c.language);
        // The fixture lives through all rows, so the record is emptied for each.
        lengths.clear();
        makeEditor(endOf(TerminationType::stripped), true, c.system);
        // The refused value must leave the wire end alone: the message appears and no length is
        // reported.
        typeInto(editor->lengthEditor()->field(), u"-2"_qs);
        EXPECT_EQ(editor->lengthEditor()->shownError(), c.message);
        EXPECT_TRUE(lengths.empty());
    }
    // A stored value that breaks the rule shows the message at once.
    makeEditor(endOf(TerminationType::stripped, false, -1));
    // The last row was German, but its catalogue ended with the loop body, so English is expected
    // again.
    EXPECT_EQ(editor->lengthEditor()->shownError(), u"Enter a length of at least 0 mm."_qs);
}

TEST_F(WireEndTerminationEditorTest, DisabledControlsShowTheStoredValuesAndReportNothing) {
    makeEditor(endOf(TerminationType::pinTerminal, true), false);
    EXPECT_FALSE(editor->typeBox()->isEnabled());
    EXPECT_EQ(editor->typeBox()->currentIndex(), int(TerminationType::pinTerminal));
    EXPECT_FALSE(editor->insulatedBox()->isEnabled());
    EXPECT_TRUE(editor->insulatedBox()->isChecked());
    // Disabling a widget stops user input but not signals emitted by code, so the empty records
    // show that the editor itself holds reports back.
    Q_EMIT editor->typeBox()->activated(0);
    Q_EMIT editor->insulatedBox()->clicked(false);
    EXPECT_TRUE(types.empty());
    EXPECT_TRUE(insulatedReports.empty());

    // A disabled editor reports no type change, so the length field needs a second editor that
    // starts out tinned. The 7 differs from the default 15 and so proves that the stored value is
    // shown.
    makeEditor(endOf(TerminationType::tinned, false, 7), false);
    ASSERT_NE(editor->lengthEditor(), nullptr);
    EXPECT_FALSE(editor->lengthEditor()->field()->isEnabled());
    EXPECT_EQ(editor->lengthEditor()->field()->text(), u"7"_qs);
}

TEST_F(WireEndTerminationEditorTest, ExplicitKeysReplaceTheDerivedOnes) {
    // makeEditor is bypassed because the keys must be in the arguments before the editor is built.
    // The wire end has to be set first, as arguments() copies the pointer.
    end_ = endOf(TerminationType::stripped);
    WireEndTerminationEditorArguments withKeys = arguments();
    withKeys.typeKey = u"t"_qs;
    withKeys.insulatedKey = u"i"_qs;
    withKeys.lengthKey = u"l"_qs;
    editor = std::make_unique<WireEndTerminationEditor>(withKeys);
    EXPECT_EQ(editor->typeBox()->objectName(), u"t"_qs);
    EXPECT_EQ(editor->insulatedBox()->objectName(), u"i"_qs);
    // An explicit length key is used as it stands, without the type suffix that a derived key
    // gets.
    EXPECT_EQ(editor->lengthEditor()->field()->objectName(), u"l"_qs);
}

}  // namespace
}  // namespace veltrion
