/*
 * Exercises the cavity dialog as a user would, by finding its widgets under their object names and
 * clicking or typing, and checks both the connector it holds and the connectors it hands to its
 * owner. Widgets of a cavity are looked up by a key ending in the cavity's id, which stays the
 * same while designations change. The fixture opens the dialog and collects one connector per
 * report. Work done in a nested dialog returns to the cavity dialog, which then reports. Closed
 * nested dialogs linger until deferred deletions are delivered, so tests flush those before
 * reusing a name. The last block renders pictures and checks nothing.
 */
#include "widgets/dialogs/cavity_editor_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/wire.h"
#include "models/wire_color.h"
#include "support/pictures.h"
#include "widgets/dialogs/contact_editor_dialog.h"

#include "widgets/editor_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace veltrion {
namespace {

using Catalogue = testing_support::ScopedCatalogue;

// Keeps the given order and passes the text on unchanged, blanks included, so trimming is left to
// the code under test.
std::vector<ConnectorCavity> cavitiesNamed(std::initializer_list<const char*> designations) {
    std::vector<ConnectorCavity> cavities;
    for (const char* designation : designations) cavities.emplace_back(QString::fromLatin1(designation));
    return cavities;
}

QStringList designationsOf(const Connector& connector) {
    QStringList result;
    for (const ConnectorCavity& cavity : connector.cavities()) result << cavity.designation();
    return result;
}

// The id is what the tests look at; the remaining values are the same for all wires made here.
std::shared_ptr<Wire> wireWithId(const QString& id) {
    return std::make_shared<Wire>(basicWireColor(u"Red"), 5, 5, 30, 30, WireOptions{.id = id});
}

// The dialog over a connector with its reports collected.
struct CavityDialogFixture {
    // The callback captures this, so the fixture has to stay where it was built. The dialog member
    // cannot be copied, which rules out copying the fixture as well.
    explicit CavityDialogFixture(const Connector& connector, std::vector<std::shared_ptr<Wire>> wires = {},
                                 bool showWires = true)
        : dialog(connector, {.wires = std::move(wires),
                             .wireLabelMode = WireLabelMode::numbers,
                             .onChanged = [this](const Connector& changed) { reports.push_back(changed); },
                             .showWireAssignment = showWires}) {
        // open() returns at once, whereas exec() would block here in its own event loop until the
        // dialog was closed.
        dialog.open();
    }

    template <typename T>
    T* find(const QString& key) {
        return dialog.findChild<T*>(key);
    }
    void click(const QString& key) {
        // Looks for the common button base class, so push buttons and tool buttons are both found.
        auto* button = dialog.findChild<QAbstractButton*>(key);
        // A failed ASSERT leaves this function but not the test that called it, so the test goes
        // on after a missing button.
        ASSERT_TRUE(button) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString countLine() { return find<QLabel>(QStringLiteral("cavity-count"))->text(); }
    // The nested dialog that is open, if any.
    template <typename T>
    T* nested(const char* key) {
        return dialog.findChild<T*>(QString::fromLatin1(key));
    }

    // Declared before the dialog so that it is constructed first and destroyed last; the dialog's
    // callback writes into it.
    std::vector<Connector> reports;
    CavityEditorDialog dialog;
};

TEST(CavityEditorDialogTest, NextDesignationIsTheLowestFreeTrimmedNumber) {
    struct Case {
        std::initializer_list<const char*> taken;
        const char* next;
    };
    // In the third case " 1 " counts as 1 and "A" takes no number, so with 2 also taken the result
    // is 3. Counting starts at 1, which is why "0" does not matter, and "-2" does not occupy 2.
    const Case cases[] = {{{}, "1"},          {{"1", "2", "4"}, "3"}, {{" 1 ", "A", "2"}, "3"},
                          {{"x", "", "0"}, "1"}, {{"1", "-2", "3"}, "2"}};
    for (const Case& c : cases) EXPECT_EQ(nextAvailableCavityDesignation(cavitiesNamed(c.taken)), QLatin1String(c.next));
    // A batch skips taken numbers as it goes: with 1 and 3 present, three new ones are 2, 4 and 5.
    EXPECT_EQ(nextAvailableCavityDesignations(cavitiesNamed({"1", "3"}), 3),
              (std::vector<QString>{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")}));
    // The limit of 1000 applies to how many are created and not to the numbers themselves: with 1
    // taken, a thousand new ones run from 2 to 1001.
    EXPECT_EQ(nextAvailableCavityDesignations(cavitiesNamed({"1"}), 1000).back(), u"1001");
}

TEST(CavityEditorDialogTest, BatchCountTakesDigitsUpToTheBound) {
    const QString tooFew = QStringLiteral("Enter a whole number of at least 1.");
    const QString tooMany = QStringLiteral("Enter a whole number of at most 1000.");
    struct Case {
        const char* text;
        std::optional<int> count;
        QString error;
    };
    // Leading zeros and outer blanks are accepted. Empty and negative text get the "at least 1"
    // message. The long run of nines does not fit a 64-bit integer, yet it has to be reported as
    // too large and not as unreadable.
    const Case cases[] = {{"007", 7, {}},       {" 3 ", 3, {}},      {"1000", 1000, {}}, {"0", std::nullopt, tooFew},
                          {"", std::nullopt, tooFew}, {"-2", std::nullopt, tooFew}, {"1001", std::nullopt, tooMany},
                          {"99999999999999999999999", std::nullopt, tooMany}};
    for (const Case& c : cases) {
        const NumberedCavityCount parsed = parseNumberedCavityCount(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed.count, c.count) << c.text;
        EXPECT_EQ(parsed.error, c.error) << c.text;
    }
}

TEST(CavityEditorDialogTest, TitleAndCountFollowTheCatalogue) {
    {
        // The enclosing block destroys this catalogue and its dialog before the German one is set
        // up.
        Catalogue english("en");
        CavityDialogFixture empty(Connector(QStringLiteral("  X1 ")));
        // The blanks around the designation are trimmed for the title.
        EXPECT_EQ(empty.dialog.windowTitle(), u"Edit cavities – X1");
        EXPECT_EQ(empty.countLine(), u"No cavities configured.");
        empty.click(QStringLiteral("add-cavity"));
        // Zero, one and several cavities have separate wordings; this block covers the first two
        // and the German part the plural.
        EXPECT_EQ(empty.countLine(), u"1 cavity");
        ASSERT_EQ(empty.reports.size(), 1u);
        EXPECT_EQ(designationsOf(empty.reports.back()), QStringList{QStringLiteral("1")});
        EXPECT_TRUE(empty.reports.back().cavities().front().id().startsWith(u"connector_cavity"));
    }
    Catalogue german("de");
    // A designation of blanks counts as none, so the title drops the dash and the name.
    CavityDialogFixture three(Connector(QStringLiteral(" "), {.cavities = cavitiesNamed({"1", "2", "3"})}));
    EXPECT_EQ(three.dialog.windowTitle(), u"Steckerkammern bearbeiten");
    EXPECT_EQ(three.countLine(), u"3 Steckerkammern");
    EXPECT_EQ(three.find<QLabel>(QStringLiteral("contact-summary-") + three.dialog.connector().cavities()[0].id())->text(),
              u"Kontakt: nicht eingebaut");
}

TEST(CavityEditorDialogTest, AddingFillsGapsAndNumberedBatchesReportOnce) {
    CavityDialogFixture fixture(Connector(QStringLiteral("X"), {.cavities = cavitiesNamed({"1", "2", "4"})}));
    fixture.click(QStringLiteral("add-cavity"));
    fixture.click(QStringLiteral("add-cavity"));
    // New cavities go to the end whatever their number: the first click fills the gap with 3, the
    // second takes 5, and the list is not sorted.
    EXPECT_EQ(designationsOf(fixture.dialog.connector()), (QStringList{"1", "2", "4", "3", "5"}));
    EXPECT_EQ(fixture.reports.size(), 2u);

    fixture.click(QStringLiteral("create-numbered-cavities"));
    auto* numbered = fixture.nested<NumberedCavityDialog>("numbered-cavity-dialog");
    ASSERT_TRUE(numbered);
    auto* count = numbered->findChild<QLineEdit*>(QStringLiteral("numbered-cavity-count"));
    EXPECT_EQ(count->text(), u"1");
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("0a"));  // letters are not taken
    EXPECT_EQ(count->text(), u"0");
    // Zero is refused: the nested dialog stays open for correction and nothing is reported.
    QTest::keyClick(count, Qt::Key_Return);
    EXPECT_TRUE(numbered->isVisible());
    EXPECT_EQ(fixture.reports.size(), 2u);
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("007"));
    QTest::mouseClick(numbered->findChild<QPushButton*>(QStringLiteral("confirm-numbered-cavities")), Qt::LeftButton);
    // "007" asks for seven cavities. 1 to 5 are taken, so 6 to 12 are added, giving twelve in all,
    // and the whole batch arrives as a single report.
    ASSERT_EQ(fixture.reports.size(), 3u);
    EXPECT_EQ(fixture.dialog.connector().cavities().size(), 12u);
    EXPECT_EQ(fixture.dialog.connector().cavities().back().designation(), u"12");
    EXPECT_EQ(fixture.countLine(), u"12 cavities");
}

TEST(CavityEditorDialogTest, TypingReportsTheWholeConnectorOnEveryKeystrokeUntrimmed) {
    CavityDialogFixture fixture(Connector(QStringLiteral("X"), {.cavities = cavitiesNamed({"1", "2"})}));
    // The id is taken once and used as the key from here on, since the designation is about to
    // change.
    const QString id = fixture.dialog.connector().cavities()[1].id();
    auto* field = fixture.find<QLineEdit>(QStringLiteral("cavity-designation-") + id);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral(" A1"));
    // Three keystrokes make three reports. The first replaces the selected "2" with a blank, and
    // that blank is reported as it is, because trimming during typing would make a leading blank
    // impossible to enter.
    ASSERT_EQ(fixture.reports.size(), 3u);
    EXPECT_EQ(designationsOf(fixture.reports[0]), (QStringList{"1", " "}));
    EXPECT_EQ(designationsOf(fixture.reports[2]), (QStringList{"1", " A1"}));
    EXPECT_EQ(field->text(), u" A1");
    // The caret stays behind the typed text, so the update that follows a report must not disturb
    // the field that caused it.
    EXPECT_EQ(field->cursorPosition(), 3);
    // The card is the same widget throughout.
    EXPECT_EQ(fixture.find<QLineEdit>(QStringLiteral("cavity-designation-") + id), field);

    // A designation that changes otherwise replaces the text, caret at the end.
    field->setCursorPosition(0);
    // Calling the method directly stands for a change that did not come from the field. The caret
    // moves from 0 to 3, the length of "B12".
    fixture.dialog.updateDesignation(id, QStringLiteral("B12"));
    EXPECT_EQ(field->text(), u"B12");
    EXPECT_EQ(field->cursorPosition(), 3);
}

TEST(CavityEditorDialogTest, AssigningAWireMovesItAndAnUnofferedWireIsKeptUntilChosen) {
    const std::vector<std::shared_ptr<Wire>> wires{wireWithId(QStringLiteral("w1")), wireWithId(QStringLiteral("w2"))};
    std::vector<ConnectorCavity> cavities{
        ConnectorCavity(QStringLiteral("1"), {.wireId = QStringLiteral("w1")}),
        ConnectorCavity(QStringLiteral("2")),
        ConnectorCavity(QStringLiteral("3"), {.wireId = QStringLiteral("gone")}),
    };
    CavityDialogFixture fixture(Connector(QStringLiteral("X"), {.cavities = cavities}), wires);
    // Looks the box up afresh through the current connector, so an index always means the cavity's
    // present position.
    const auto wireBox = [&](int index) {
        return fixture.find<QComboBox>(QStringLiteral("cavity-wire-") + fixture.dialog.connector().cavities()[index].id());
    };
    EXPECT_EQ(wireBox(0)->currentText(), u"Wire 1");
    // Three entries: "Unassigned" at index 0, then the two wires at 1 and 2. The boxes share one
    // model, so the list is not built again for each cavity.
    EXPECT_EQ(wireBox(0)->count(), 3);
    EXPECT_EQ(wireBox(0)->model(), wireBox(1)->model());
    // The box reads "Unassigned" while the cavity still holds "gone"; the display alone must not
    // be taken as a choice and written back.
    EXPECT_EQ(wireBox(2)->currentText(), u"Unassigned");

    wireBox(1)->setCurrentIndex(1);  // a programmatic change is no choice
    EXPECT_TRUE(fixture.reports.empty());
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the test emits it to
    // play the user.
    Q_EMIT wireBox(1)->activated(1);
    ASSERT_EQ(fixture.reports.size(), 1u);
    // Refers to an element of the reports vector, so it must not be used after the next report,
    // which may reallocate the storage.
    const Connector& moved = fixture.reports.back();
    // A wire belongs to one cavity at a time. Choosing w1 for the second cavity clears it from the
    // first, and both changes come in the same report.
    EXPECT_FALSE(moved.cavities()[0].endpoint());
    EXPECT_EQ(moved.cavities()[1].endpoint()->conductorId, u"w1");
    EXPECT_EQ(moved.cavities()[2].endpoint()->conductorId, u"gone");
    EXPECT_EQ(wireBox(0)->currentText(), u"Unassigned");
    EXPECT_EQ(wireBox(1)->currentText(), u"Wire 1");

    // The box already stands at index 0, but choosing that entry explicitly does count and removes
    // the reference to "gone".
    Q_EMIT wireBox(2)->activated(0);
    EXPECT_FALSE(fixture.reports.back().cavities()[2].endpoint());
}

TEST(CavityEditorDialogTest, WithoutWireAssignmentThereIsNoWireColumn) {
    CavityDialogFixture fixture(Connector(QStringLiteral("X"), {.cavities = cavitiesNamed({"1"})}), {}, false);
    // The box is not created at all, so the lookup gives null; a hidden one would still be found.
    EXPECT_FALSE(fixture.find<QComboBox>(QStringLiteral("cavity-wire-") + fixture.dialog.connector().cavities()[0].id()));
}

TEST(CavityEditorDialogTest, ContactsAreAddedEditedAndRemovedAfterTheQuestion) {
    CavityDialogFixture fixture(Connector(QStringLiteral("X"), {.cavities = cavitiesNamed({"1"})}));
    const QString id = fixture.dialog.connector().cavities()[0].id();
    fixture.click(QStringLiteral("add-contact-") + id);
    auto* contactDialog = fixture.nested<ContactEditorDialog>("contact-editor-dialog");
    ASSERT_TRUE(contactDialog);
    EXPECT_EQ(contactDialog->windowTitle(), u"Add Contact");
    QTest::keyClicks(contactDialog->findChild<QLineEdit*>(QStringLiteral("contact-maximum-cross-section")),
                     QStringLiteral("1,5"));
    QTest::mouseClick(contactDialog->findChild<QPushButton*>(QStringLiteral("save-contact-editor")), Qt::LeftButton);
    ASSERT_EQ(fixture.reports.size(), 1u);
    // A copy taken now, so its id can be compared after the edit has replaced the contact in the
    // connector.
    const auto contact = fixture.dialog.connector().cavities()[0].contact();
    ASSERT_TRUE(contact);
    EXPECT_TRUE(contact->id().startsWith(u"connector_contact"));
    // Technology and form were left unset and each shows as "Unspecified". The typed "1,5" comes
    // back with a decimal point.
    EXPECT_EQ(fixture.find<QLabel>(QStringLiteral("contact-summary-") + id)->text(), u"Unspecified · Unspecified · ≤ 1.5 mm²");
    // Checked before the deferred deletions are delivered, so the old button has to leave the
    // dialog's children as soon as the contact is saved.
    EXPECT_FALSE(fixture.find<QPushButton>(QStringLiteral("add-contact-") + id));
    // Carries out pending deleteLater requests now. Without it the next lookup under the same name
    // could return the dialog that was just closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    fixture.click(QStringLiteral("edit-contact-") + id);
    contactDialog = fixture.nested<ContactEditorDialog>("contact-editor-dialog");
    ASSERT_TRUE(contactDialog);
    EXPECT_EQ(contactDialog->windowTitle(), u"Edit Contact");
    QTest::mouseClick(contactDialog->findChild<QPushButton*>(QStringLiteral("save-contact-editor")), Qt::LeftButton);
    // Saving an edit keeps the contact's id, so it remains the same contact with a possibly
    // different specification.
    EXPECT_EQ(fixture.dialog.connector().cavities()[0].contact()->id(), contact->id());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    fixture.click(QStringLiteral("remove-contact-") + id);
    auto* question = fixture.nested<QDialog>("remove-contact-dialog");
    ASSERT_TRUE(question);
    // Cancelling must leave the contact in place. The flush that follows makes sure the second
    // question is found and not this one.
    QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("cancel-remove-contact")), Qt::LeftButton);
    EXPECT_TRUE(fixture.dialog.connector().cavities()[0].contact());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    fixture.click(QStringLiteral("remove-contact-") + id);
    question = fixture.nested<QDialog>("remove-contact-dialog");
    QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("confirm-remove-contact")), Qt::LeftButton);
    EXPECT_FALSE(fixture.dialog.connector().cavities()[0].contact());
    EXPECT_TRUE(fixture.find<QPushButton>(QStringLiteral("add-contact-") + id));
    EXPECT_EQ(fixture.find<QLabel>(QStringLiteral("contact-summary-") + id)->text(), u"Contact: Not installed");
}

TEST(CavityEditorDialogTest, AnAnswerAfterTheDialogHasGoneChangesNothing) {
    std::vector<Connector> reports;
    // Created with new so that the test decides when it goes, before the nested dialog does.
    auto* dialog = new CavityEditorDialog(Connector(QStringLiteral("X"), {.cavities = cavitiesNamed({"1"})}),
                                          {.onChanged = [&](const Connector& c) { reports.push_back(c); }});
    dialog->open();
    dialog->createNumberedCavities();
    auto* numbered = dialog->findChild<NumberedCavityDialog*>();
    ASSERT_TRUE(numbered);
    numbered->setParent(nullptr);  // outlives its opener
    delete dialog;
    // Submits after the opener has been destroyed. The answer must neither touch the deleted
    // dialog nor reach the owner's callback.
    numbered->submit();
    EXPECT_TRUE(reports.empty());
    delete numbered;
}

TEST(CavityEditorDialogTest, AChangeTheReceiverRefusesIsTakenBackAndShown) {
    // The owner refuses by throwing. The dialog has to catch this itself, because Qt does not
    // support exceptions passing through its event delivery.
    CavityEditorDialog dialog(Connector(QStringLiteral("X"), {.cavities = cavitiesNamed({"1"})}),
                              {.onChanged = [](const Connector&) { throw std::runtime_error("refused"); }});
    dialog.open();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("add-cavity")), Qt::LeftButton);
    // The new cavity was already in the connector when the callback ran, so the count of 1 shows
    // that the change was rolled back.
    EXPECT_EQ(dialog.connector().cavities().size(), 1u);
    auto* message = dialog.findChild<QMessageBox*>(QStringLiteral("dialog-error-message"));
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->text().contains(u"refused"));
    message->close();
}

TEST(CavityEditorDialogTest, RemovingACavityKeepsTheOtherCards) {
    CavityDialogFixture fixture(Connector(QStringLiteral("X"), {.cavities = cavitiesNamed({"1", "2", "3"})}));
    // A copy from before the removal, so index 1 still names the removed cavity and index 2 the
    // last one.
    const auto cavities = fixture.dialog.connector().cavities();
    auto* lastCard = fixture.find<QWidget>(QStringLiteral("cavity-row-") + cavities[2].id());
    fixture.click(QStringLiteral("remove-cavity-") + cavities[1].id());
    EXPECT_EQ(designationsOf(fixture.reports.back()), (QStringList{"1", "3"}));
    // The removed card is deleted later and not during the click, so the deletion has to be
    // delivered before its absence can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fixture.find<QWidget>(QStringLiteral("cavity-row-") + cavities[1].id()));
    // Compares pointers: the remaining card must be the very same widget and not a rebuilt one,
    // which would lose its focus and caret.
    EXPECT_EQ(fixture.find<QWidget>(QStringLiteral("cavity-row-") + cavities[2].id()), lastCard);
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// For looking at: the dialog as the user sees it, and a contact's dialog.
VELTRION_PICTURE(cavity_and_contact_dialogs) {
    // Fixes the language so that the pictures do not depend on the machine's settings.
    Catalogue english("en");
    // One cavity with a wire, one with a contact and one with neither, so the three states of a
    // card appear in a single picture.
    std::vector<ConnectorCavity> cavities{
        ConnectorCavity(QStringLiteral("1"), {.wireId = QStringLiteral("w1")}),
        ConnectorCavity(QStringLiteral("2"),
                        {.contact = ConnectorContact(ContactSpecification({.technicalDescription = QStringLiteral("Gold plated"),
                                                                           .technology = ContactTechnology::crimp,
                                                                           .interfaceForm = ContactInterfaceForm::pin,
                                                                           .minimumCrossSectionMm2 = 0.5,
                                                                           .maximumCrossSectionMm2 = 1.5}))}),
        ConnectorCavity(QStringLiteral("3")),
    };
    CavityDialogFixture fixture(Connector(QStringLiteral("X1"), {.cavities = cavities}),
                                {wireWithId(QStringLiteral("w1")), wireWithId(QStringLiteral("w2"))});
    fixture.dialog.resize(600, 520);
    // Lets pending layout and paint events run, so the grab shows the dialog at its new size.
    QCoreApplication::processEvents();
    fixture.dialog.grab().save(folder.file(QStringLiteral("cavity_editor_dialog.png")));
    // Uses the second cavity because it is the one with a contact; the others have no
    // specification to show.
    ContactEditorDialog contact(cavities[1].contact()->specification(), false);
    contact.show();
    QCoreApplication::processEvents();
    contact.grab().save(folder.file(QStringLiteral("contact_editor_dialog.png")));
}

}  // namespace
}  // namespace veltrion
