/*
 * Exercises the jacket, identification and marker sections through the panel that holds them. The
 * panel only reports: its callbacks write each request as a line of text, and the model changes
 * only when a test edits the shared cable end, playing the page. A rebuild then shows the edited
 * model. Between a report and that rebuild the widgets show either the stored state or the user's
 * typed text, and several tests check just that gap.
 */
#include "widgets/panels/cable_end_sections.h"

#include "models/cable_end.h"
#include "models/wire.h"
#include "widgets/color_pickers.h"
#include "widgets/editor_test_support.h"
#include "widgets/length_editor.h"
#include "widgets/panels/cable_end_settings_panel.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

namespace veltrion {
namespace {

using testing_support::ScopedCatalogue;
using testing_support::typeInto;

// The three sections inside a panel whose reports are recorded as text.
class CableEndSectionsTest : public ::testing::Test {
protected:
    CableEndSettingsPanelArguments arguments(bool markingsOnly) {
        // Copied into each callback, so all reports land in one list and their order across the
        // sections can be checked too.
        auto record = [this](const QString& text) { reports.push_back(text); };
        std::vector<std::shared_ptr<Wire>> wires;
        // The panel gets a single wire, or none when it shows only the markings.
        if (!markingsOnly) wires.push_back(std::make_shared<Wire>(basicWireColor(u"Red"), 10, 10, 50, 50));
        return {
            .side = CableSide::b,
            .cableEnd = end,
            .wires = wires,
            .callbacks =
                {
                    .onJacketExposureEnabledChanged = [record](CableSide side, bool on) {
                        record(enumName(side) + (on ? u" jacket on"_qs : u" jacket off"_qs));
                    },
                    .onJacketExposureLengthChanged = [record](CableSide side, double mm) {
                        record(enumName(side) + u" jacket "_qs + QString::number(mm));
                    },
                    .onApplyJacketExposure = [record](CableSide side) { record(enumName(side) + u" apply"_qs); },
                    .onAddEndIdentification = [record](CableSide) { record(u"add id"_qs); },
                    .onUpdateEndIdentification = [record](CableSide, const QString& id, const QString& text) {
                        record(u"id "_qs + id + u" '"_qs + text + u'\'');
                    },
                    .onRemoveEndIdentification = [record](CableSide, const QString& id) { record(u"remove id "_qs + id); },
                    .onAddEndMarker = [record](CableSide) { record(u"add marker"_qs); },
                    .onUpdateEndMarker = [record](CableSide, const QString& id, const CableEndMarker& marker) {
                        // The whole marker is written out, which shows the values that did not
                        // change beside the one that did.
                        record(u"marker "_qs + id + u' ' + enumName(marker.type()) + u" '"_qs + marker.text() + u"' "_qs +
                               marker.color().name());
                    },
                    .onRemoveEndMarker = [record](CableSide, const QString& id) { record(u"remove marker "_qs + id); },
                },
            .markingsOnly = markingsOnly,
        };
    }

    void makePanel(bool markingsOnly) {
        panel = std::make_unique<CableEndSettingsPanel>(arguments(markingsOnly));
        panel->resize(420, 1400);
        panel->show();
    }
    // The arguments share the pointer to end, so a test changes end first and calls this to have
    // the panel show it.
    void rebuild() { panel->setArguments(panel->controller().arguments()); }

    template <typename T>
    T* child(const QString& key) {
        T* found = panel->findChild<T*>(key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }
    // False both for a widget that does not exist and for a hidden one, so a test need not know
    // which way the panel drops a row.
    bool shown(const QString& key) {
        auto* widget = panel->findChild<QWidget*>(key);
        return widget != nullptr && widget->isVisibleTo(panel.get());
    }
    QString textOf(const QString& key) { return child<QWidget>(key)->findChild<QLabel*>()->text(); }
    // Acts like a user's click: a disabled button ignores it.
    void click(const QString& key) { child<QAbstractButton>(key)->click(); }
    QLineEdit* jacketField() { return child<QLineEdit>(u"b-jacket-exposure-length"_qs); }
    QString jacketError() { return panel->jacketExposureSection()->lengthEditor()->shownError(); }

    // Shared with the panel's arguments. Tests set it up before makePanel and change it later as
    // the page would.
    std::shared_ptr<CableEnd> end = CableEnd::forWireCount(1);
    std::vector<QString> reports;
    // Declared last and so destroyed first, while the list its callbacks write to still exists.
    std::unique_ptr<CableEndSettingsPanel> panel;
};

TEST_F(CableEndSectionsTest, ApplyToAllWaitsForTheTypedLengthToBeCommitted) {
    end->jacketExposure->enabled = true;
    end->jacketExposure->setLengthMm(25);
    makePanel(false);
    auto* apply = child<QPushButton>(u"b-apply-jacket-exposure-to-wires"_qs);
    EXPECT_EQ(apply->text(), u"Apply to all Side B wires");
    EXPECT_EQ(jacketField()->text(), u"25");
    EXPECT_TRUE(apply->isEnabled());

    // Typed but not committed. Applying now would spread the old 25 while the field shows 30, so
    // the button is off.
    typeInto(jacketField(), u"30"_qs, false);
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(panel->controller().state().jacketLengthDraftOpen);
    // A rebuild with the same stored length keeps the draft and the button off.
    rebuild();
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(jacketField()->text(), u"30");
    // The button is off, so the click has no effect and nothing is reported.
    click(u"b-apply-jacket-exposure-to-wires"_qs);
    EXPECT_TRUE(reports.empty());

    QTest::keyClick(jacketField(), Qt::Key_Return);
    EXPECT_EQ(reports, (std::vector<QString>{u"b jacket 30"_qs}));
    // The commit closes the draft, which turns the button on again even before the page has stored
    // the 30.
    EXPECT_TRUE(apply->isEnabled());
    end->jacketExposure->setLengthMm(30);
    rebuild();
    click(u"b-apply-jacket-exposure-to-wires"_qs);
    EXPECT_EQ(reports.back(), u"b apply");
}

TEST_F(CableEndSectionsTest, JacketRemovalLengthMayBeZeroButNotNegative) {
    end->jacketExposure->enabled = true;
    makePanel(false);
    typeInto(jacketField(), u"-1"_qs);
    EXPECT_EQ(jacketError(), u"Enter a length of at least 0 mm.");
    EXPECT_TRUE(reports.empty());
    // Zero is the lowest length accepted, and committing it also clears the error left by -1.
    typeInto(jacketField(), u"0"_qs);
    EXPECT_EQ(jacketError(), u"");
    EXPECT_EQ(reports, (std::vector<QString>{u"b jacket 0"_qs}));
}

TEST_F(CableEndSectionsTest, SwitchingTheRemovalOffHidesItsFieldsAndKeepsTheLength) {
    end->jacketExposure->enabled = true;
    end->jacketExposure->setLengthMm(25);
    makePanel(false);
    EXPECT_TRUE(shown(u"b-jacket-exposure-length"_qs));
    click(u"b-jacket-exposure-enabled"_qs);
    // The click only asks for the change; end is still enabled at this point.
    EXPECT_EQ(reports, (std::vector<QString>{u"b jacket off"_qs}));
    // The page applies it.
    end->jacketExposure->enabled = false;
    rebuild();
    EXPECT_FALSE(child<QCheckBox>(u"b-jacket-exposure-enabled"_qs)->isChecked());
    EXPECT_FALSE(shown(u"b-jacket-exposure-length"_qs));
    EXPECT_FALSE(shown(u"b-apply-jacket-exposure-to-wires"_qs));
    // Switching off leaves the stored length alone, so it is still there when the removal is
    // switched on again.
    EXPECT_EQ(end->jacketExposure->lengthMm(), 25);
    click(u"b-jacket-exposure-enabled"_qs);
    EXPECT_EQ(reports.back(), u"b jacket on");
    // Until the page's update the switch shows the stored state.
    EXPECT_FALSE(child<QCheckBox>(u"b-jacket-exposure-enabled"_qs)->isChecked());
}

TEST_F(CableEndSectionsTest, IdentificationsAreNumberedInOrderAndReportEveryKeystroke) {
    for (const char* id : {"i1", "i2", "i3"}) {
        end->identifications.push_back(CableEndIdentification(u"text "_qs + QString::fromLatin1(id),
                                                              {.id = QString::fromLatin1(id)}));
    }
    makePanel(true);
    EXPECT_EQ(textOf(u"b-end-identification-row-i1"_qs), u"End identification 1");
    EXPECT_EQ(textOf(u"b-end-identification-row-i3"_qs), u"End identification 3");
    QLineEdit* third = child<QLineEdit>(u"b-end-identification-i3"_qs);
    EXPECT_EQ(third->text(), u"text i3");

    // The key lands at the end of the text, and the report carries the complete new text, not just
    // the key.
    QTest::keyClicks(third, u"x"_qs);
    click(u"b-remove-end-identification-i2"_qs);
    click(u"b-add-end-identification"_qs);
    EXPECT_EQ(reports, (std::vector<QString>{u"id i3 'text i3x'"_qs, u"remove id i2"_qs, u"add id"_qs}));

    // Removes i2, the middle one. The number is a position, not part of the identity, so i3
    // becomes number 2.
    end->identifications.erase(end->identifications.begin() + 1);
    rebuild();
    EXPECT_FALSE(shown(u"b-end-identification-row-i2"_qs));
    EXPECT_EQ(textOf(u"b-end-identification-row-i3"_qs), u"End identification 2");
    // Same element, same field: the typed text stays.
    EXPECT_EQ(child<QLineEdit>(u"b-end-identification-i3"_qs), third);
    // The model still holds "text i3", as the page never stored the x. Rebuilding the row from the
    // model would lose the user's typing.
    EXPECT_EQ(third->text(), u"text i3x");
}

TEST_F(CableEndSectionsTest, MarkersShowTheirValuesAndReportCopies) {
    // Only the id is given, so the checks below pin the defaults: a flag without text in white.
    end->markers.push_back(CableEndMarker({.id = u"m1"_qs}));
    makePanel(true);
    EXPECT_EQ(textOf(u"b-end-marker-row-m1"_qs), u"End marker 1");
    auto* type = child<QComboBox>(u"b-end-marker-type-m1"_qs);
    auto* color = child<WireColorComboBox>(u"b-end-marker-color-m1"_qs);
    EXPECT_EQ(type->currentText(), u"Flag");
    EXPECT_EQ(child<QLineEdit>(u"b-end-marker-text-m1"_qs)->text(), u"");
    EXPECT_EQ(color->currentText(), u"White");
    EXPECT_EQ(color->count(), 11);

    // Emitting activated stands for a user's choice without moving the box's own selection.
    Q_EMIT type->activated(2);
    QTest::keyClicks(child<QLineEdit>(u"b-end-marker-text-m1"_qs), u"A"_qs);
    Q_EMIT color->activated(color->findText(u"Red"_qs));
    click(u"b-remove-end-marker-m1"_qs);
    click(u"b-add-end-marker"_qs);
    // Each report is the stored marker with one value changed. Since the page stores nothing in
    // between, the earlier tag and the A do not appear in the later lines.
    EXPECT_EQ(reports, (std::vector<QString>{u"marker m1 tag '' White"_qs, u"marker m1 flag 'A' White"_qs,
                                             u"marker m1 flag '' Red"_qs, u"remove marker m1"_qs, u"add marker"_qs}));

    // Shown from the model: nothing reported.
    reports.clear();
    // The copy keeps the id m1, so the row and its boxes survive the rebuild and the pointers
    // taken above remain usable.
    end->markers[0] = end->markers[0].copyWith({.type = CableEndMarkerType::wrapAround, .color = basicWireColor(u"Blue")});
    rebuild();
    EXPECT_EQ(type->currentText(), u"Wrap-around");
    EXPECT_EQ(color->currentText(), u"Blue");
    // Setting the boxes from the model must not count as a choice, or every rebuild would send a
    // change back to the page.
    EXPECT_TRUE(reports.empty());
}

TEST_F(CableEndSectionsTest, GermanCaptionsAndColourNames) {
    // In force before makePanel creates the captions and until the test ends.
    ScopedCatalogue german("de");
    end->markers.push_back(CableEndMarker({.id = u"m1"_qs}));
    end->identifications.push_back(CableEndIdentification(QString(), {.id = u"i1"_qs}));
    makePanel(true);
    EXPECT_EQ(textOf(u"b-end-marker-row-m1"_qs), u"Endmarkierung 1");
    EXPECT_EQ(textOf(u"b-end-identification-row-i1"_qs), u"Endkennzeichnung 1");
    // The same default colour that reads White above; only the shown name is translated.
    EXPECT_EQ(child<QComboBox>(u"b-end-marker-color-m1"_qs)->currentText(), u"Weiß");
}

}  // namespace
}  // namespace veltrion
