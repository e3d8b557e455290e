/*
 * Checks the connector editor, which collects every edit in a working copy inside its state and
 * gives it out through value() on confirm alone. The cavity editor opens as a child dialog and
 * writes to the same copy, so cancelling the outer dialog drops its changes too. Backshell and
 * boot are switched by check boxes that add or remove a length field, and a length still being
 * typed or failing its check blocks the confirm button. A shared unit value decides how lengths
 * are shown.
 */
#include "widgets/dialogs/project_connector_editor_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "support/pictures.h"
#include "widgets/dialogs/cavity_editor_dialog.h"
#include "widgets/length_display_system_value.h"
#include "widgets/length_editor.h"

#include "widgets/editor_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace veltrion {
namespace {

using Catalogue = testing_support::ScopedCatalogue;

// Holds an opened dialog together with the unit it reads, and wraps the clicks and typing that the
// tests share.
struct ConnectorDialogFixture {
    explicit ConnectorDialogFixture(const Connector& connector, bool isNew = true)
        : dialog(connector, isNew, &unit) {
        dialog.open();
    }
    template <typename T>
    T* find(const char* key) {
        return dialog.findChild<T*>(QString::fromLatin1(key));
    }
    QPushButton* confirm() { return find<QPushButton>("save-project-connector"); }
    // The click is placed near the left edge at half height, where the box itself is drawn,
    // because a check box reacts to its indicator and label and not to empty space beside them.
    void toggle(const char* key) {
        auto* box = find<QCheckBox>(key);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        // Delivers pending deleteLater() requests for all objects, so that a lookup after
        // switching off does not find a length field waiting for deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // With submit false the text stays an open draft; with true it is committed and checked. The
    // assertion leaves this helper only, and the calling test goes on.
    void type(const char* key, const QString& text, bool submit) {
        auto* field = find<QLineEdit>(key);
        ASSERT_TRUE(field) << key;
        testing_support::typeInto(field, text, submit);
    }

    // Has to stay before the dialog: members are built in declaration order and destroyed in
    // reverse, and the dialog receives a pointer to this one.
    LengthDisplaySystemValue unit;
    ProjectConnectorEditorDialog dialog;
};

// No value means the length is fine. NaN has to be refused as well, and since it compares false
// with everything, a plain test for "at most 0" would let it pass.
TEST(ProjectConnectorEditorDialogTest, PositiveLengthErrorNamesZeroInTheUnit) {
    EXPECT_FALSE(positiveLengthError(0.1, LengthDisplaySystem::metric));
    EXPECT_EQ(positiveLengthError(0, LengthDisplaySystem::metric), u"Enter a length greater than 0 mm.");
    EXPECT_EQ(positiveLengthError(-3, LengthDisplaySystem::imperial), u"Enter a length greater than 0 in.");
    EXPECT_TRUE(positiveLengthError(std::numeric_limits<double>::quiet_NaN(), LengthDisplaySystem::metric));
}

// Follows one new connector through all kinds of edits up to confirm. The identifier "pc1" set at
// the start must still be there in the result.
TEST(ProjectConnectorEditorDialogTest, ANewConnectorIsCreatedWithItsEditsOnlyOnConfirm) {
    Catalogue english("en");
    const Connector start(QStringLiteral("J1"), {.id = QStringLiteral("pc1")});
    ConnectorDialogFixture fixture(start);
    EXPECT_EQ(fixture.dialog.windowTitle(), u"New Connector");
    EXPECT_EQ(fixture.confirm()->text(), u"Create");
    EXPECT_TRUE(fixture.confirm()->isEnabled());
    EXPECT_EQ(fixture.find<QLabel>("project-connector-cavity-count")->text(), u"No cavities configured.");

    fixture.type("project-connector-reference", QStringLiteral(" J2 "), false);
    auto* type = fixture.find<QComboBox>("project-connector-type");
    // The loop below walks the whole list, so adding a connector type means changing this number.
    ASSERT_EQ(type->count(), 17);
    for (int index = 0; index < type->count(); ++index) {
        // Setting the index in code does not emit activated, so the signal a user's choice would
        // send is emitted separately.
        type->setCurrentIndex(index);
        Q_EMIT type->activated(index);
        // The position in the box is used as an index into the catalogue, so both must keep the
        // same order.
        EXPECT_EQ(fixture.dialog.state().connector.type(), connectorTypeCatalogue()[static_cast<std::size_t>(index)]);
    }

    fixture.toggle("project-connector-backshell");
    auto* backshellLength = fixture.find<QLineEdit>("project-connector-backshell-length");
    ASSERT_TRUE(backshellLength);
    EXPECT_EQ(backshellLength->text(), u"30");
    // A copy of the text, since switching the backshell off and on replaces the object it came
    // from.
    const QString firstBackshellId = fixture.dialog.state().connector.backshell()->id();
    EXPECT_TRUE(firstBackshellId.startsWith(u"connector_backshell"));
    fixture.toggle("project-connector-backshell");
    EXPECT_FALSE(fixture.find<QLineEdit>("project-connector-backshell-length"));
    fixture.toggle("project-connector-backshell");
    // Switching off discards the backshell instead of hiding it: the new one has a fresh
    // identifier and starts at 30 mm again.
    EXPECT_NE(fixture.dialog.state().connector.backshell()->id(), firstBackshellId);
    EXPECT_EQ(fixture.dialog.state().connector.backshell()->lengthMm(), 30);
    fixture.unit.setValue(LengthDisplaySystem::imperial);
    // 30 mm divided by 25.4 is 1.181, shown with two decimals as 1.18.
    EXPECT_EQ(fixture.find<QLineEdit>("project-connector-backshell-length")->text(), u"1.18");

    // Cavities edited in the nested dialog go to the working copy.
    QTest::mouseClick(fixture.find<QPushButton>("project-connector-edit-cavities"), Qt::LeftButton);
    auto* cavities = fixture.dialog.findChild<CavityEditorDialog*>();
    ASSERT_TRUE(cavities);
    // The cavity editor must come up without any combo box.
    EXPECT_FALSE(cavities->findChild<QComboBox*>());
    cavities->addCavity();
    cavities->addCavity();
    // The count changes while the nested dialog is still open, so its edits arrive one by one and
    // not on closing.
    EXPECT_EQ(fixture.find<QLabel>("project-connector-cavity-count")->text(), u"2 cavities");
    cavities->close();

    QSignalSpy finished(&fixture.dialog, &QDialog::finished);
    QTest::mouseClick(fixture.confirm(), Qt::LeftButton);
    ASSERT_EQ(finished.count(), 1);
    const auto& result = fixture.dialog.value();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->id(), u"pc1");
    // The reference keeps its outer spaces.
    EXPECT_EQ(result->reference(), u" J2 ");
    EXPECT_EQ(result->cavities().size(), 2u);
    EXPECT_TRUE(result->backshell());
    EXPECT_FALSE(result->boot());
}

// Confirm needs two things at once: no length draft left open, and a last submitted length that
// passes its check.
TEST(ProjectConnectorEditorDialogTest, ConfirmFollowsTheLengthDraftsAndTheirChecks) {
    Catalogue english("en");
    ConnectorDialogFixture fixture(Connector(QStringLiteral("J1")), false);
    EXPECT_EQ(fixture.confirm()->text(), u"Save");
    fixture.toggle("project-connector-boot");
    EXPECT_TRUE(fixture.confirm()->isEnabled());

    fixture.type("project-connector-boot-length", QStringLiteral("2"), false);
    // The text "2" would be a valid length, yet the button is disabled because it has not been
    // submitted.
    EXPECT_TRUE(fixture.dialog.state().bootLengthDraftOpen);
    EXPECT_FALSE(fixture.confirm()->isEnabled());
    // Now the draft is submitted but the length fails the check, so the button stays disabled for
    // the other reason.
    fixture.type("project-connector-boot-length", QStringLiteral("0"), true);
    EXPECT_FALSE(fixture.confirm()->isEnabled());
    // The editor is the field's owner (it declares no meta-object of its own).
    LengthEditor* bootEditor = nullptr;
    // Climbs from the line edit through its parents and stops at the first one that is a
    // LengthEditor.
    for (QWidget* w = fixture.find<QLineEdit>("project-connector-boot-length"); w && !bootEditor; w = w->parentWidget())
        bootEditor = dynamic_cast<LengthEditor*>(w);
    ASSERT_TRUE(bootEditor);
    EXPECT_EQ(bootEditor->shownError(), u"Enter a length greater than 0 mm.");
    fixture.type("project-connector-boot-length", QStringLiteral("25"), true);
    EXPECT_TRUE(fixture.confirm()->isEnabled());
    EXPECT_EQ(fixture.dialog.state().connector.boot()->lengthMm(), 25);

    // An open draft is dropped by switching the boot off, and by a unit change.
    fixture.type("project-connector-boot-length", QStringLiteral("abc"), false);
    EXPECT_FALSE(fixture.confirm()->isEnabled());
    fixture.unit.setValue(LengthDisplaySystem::imperial);
    EXPECT_TRUE(fixture.confirm()->isEnabled());
    // The unfinished "abc" is gone and the last submitted length is back: 25 mm divided by 25.4 is
    // 0.984, shown as 0.98.
    EXPECT_EQ(fixture.find<QLineEdit>("project-connector-boot-length")->text(), u"0.98");
    fixture.type("project-connector-boot-length", QStringLiteral("1"), false);
    EXPECT_FALSE(fixture.confirm()->isEnabled());
    // Removing the boot takes its open draft with it, otherwise a field that no longer exists
    // would block confirm.
    fixture.toggle("project-connector-boot");
    EXPECT_TRUE(fixture.confirm()->isEnabled());
}

// The cavity is added first and shows up in the count, so there is a real change for Cancel to
// throw away. The nested dialog is still open at that moment.
TEST(ProjectConnectorEditorDialogTest, CancelDiscardsEveryChangeCavitiesIncluded) {
    Catalogue german("de");
    ConnectorDialogFixture fixture(Connector(QStringLiteral("J1")), false);
    EXPECT_EQ(fixture.dialog.windowTitle(), u"Steckverbinder bearbeiten");
    QTest::mouseClick(fixture.find<QPushButton>("project-connector-edit-cavities"), Qt::LeftButton);
    fixture.dialog.findChild<CavityEditorDialog*>()->addCavity();
    EXPECT_EQ(fixture.find<QLabel>("project-connector-cavity-count")->text(), u"1 Steckerkammer");
    QTest::mouseClick(fixture.find<QPushButton>("cancel-project-connector"), Qt::LeftButton);
    EXPECT_EQ(fixture.dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(fixture.dialog.value());
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

VELTRION_PICTURE(project_connector_dialog) {
    Catalogue english("en");
    // The connector comes with a backshell of 30 mm, so the picture shows its length field without
    // a click.
    ConnectorDialogFixture fixture(Connector(QStringLiteral("J1"), {.backshell = ConnectorBackshell(30)}));
    fixture.toggle("project-connector-boot");
    // Zero is submitted on purpose, so that the picture includes the error text and the disabled
    // confirm button.
    fixture.type("project-connector-boot-length", QStringLiteral("0"), true);
    QCoreApplication::processEvents();
    fixture.dialog.grab().save(folder.file(QStringLiteral("project_connector_dialog.png")));
}

}  // namespace
}  // namespace veltrion
