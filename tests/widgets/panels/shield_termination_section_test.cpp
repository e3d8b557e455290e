/*
 * Tests the section that lists the shield terminations of one cable end, together with the dialog
 * that adds and edits them. A fixture plays the part of the surrounding panel: the section reports
 * a change through callbacks, the fixture applies it to the cable end and then passes the new
 * state back with update(). The dialog's dropdowns are rebuilt when a choice changes, and their
 * object names carry the current choice. Tests therefore look widgets up again after each step and
 * flush deferred deletions before doing so. A picture at the end renders the section and its
 * dialog.
 */
#include "widgets/panels/shield_termination_section.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/cable_end.h"
#include "models/wire.h"
#include "models/wire_color.h"
#include "models/wire_group.h"

#include "support/pictures.h"
#include "widgets/editor_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

namespace veltrion {
namespace {

using Catalogue = testing_support::ScopedCatalogue;

// Both pairs made here contain w1 and w2; they differ in id and drain. A drain of nullopt means
// that the pair has no drain wire, which later rules out the conductor method. Passing
// GroupShieldType::none gives a pair without a shield to terminate.
std::shared_ptr<WireGroup> shieldedPair(const QString& id, std::optional<QString> drain,
                                        GroupShieldType shield = GroupShieldType::foil) {
    return std::make_shared<WireGroup>(nullptr, std::move(drain), QString(), shield, WireGroupType::pair,
                                       std::vector<QString>{QStringLiteral("w1"), QStringLiteral("w2")}, 10, 10,
                                       WireGroupOptions{.id = id});
}

// A three-wire cable end with an overall shield and two shielded pairs (g2
// with drain w3); every report lands in the end and the section is updated
// as the panel would.
struct ShieldSectionFixture {
    // Wires, groups and connector must be in place before the section is made, because arguments()
    // reads them at that moment.
    ShieldSectionFixture() {
        for (const char* id : {"w1", "w2", "w3"})
            wires.push_back(std::make_shared<Wire>(basicWireColor(u"Red"), 5, 5, 30, 30,
                                                   WireOptions{.id = QString::fromLatin1(id)}));
        groups = {shieldedPair(QStringLiteral("g1"), std::nullopt), shieldedPair(QStringLiteral("g2"), QStringLiteral("w3"))};
        // The ids c1 and bs1 are what destinations must name to count as present; c9, bs9 or
        // "gone" in the tests stand for parts that do not exist.
        end->setConnector(Connector(QStringLiteral("X1"), {.id = QStringLiteral("c1"),
                                                           .backshell = ConnectorBackshell(30, {.id = QStringLiteral("bs1")})}));
        section = std::make_unique<ShieldTerminationSection>(arguments());
        section->show();
    }

    // Collects the fixture's present state, so a test changes a field and calls refresh() to show
    // it. The callbacks capture this, so the fixture has to stay where it is while the section
    // lives. Each of them changes the cable end first and refreshes after, or the section would be
    // handed the old list.
    ShieldTerminationSectionArguments arguments() {
        return {
            .side = side,
            .cableEnd = end,
            .wires = wires,
            .wireGroups = groups,
            .overallShieldType = overall,
            .wireLabelMode = WireLabelMode::numbers,
            .resolutionOf = [this](const ShieldTermination& t) { return resolution(t); },
            .onAdd = [this](const ShieldTermination& t) { end->addShieldTermination(t); refresh(); },
            .onUpdate = [this](const QString& id, const ShieldTermination& t) { end->updateShieldTermination(id, t); refresh(); },
            .onDelete = [this](const QString& id) { deleted.push_back(id); end->removeShieldTermination(id); refresh(); },
        };
    }
    // Compares ids and not just presence: a shell destination c9 is missing even though a
    // connector c1 is there. A backshell needs the connector, its backshell and the matching id,
    // in that order, since each check guards the next access. Free and wire destinations come out
    // as resolved, so the label for an unavailable wire does not stem from here.
    ShieldTerminationResolution resolution(const ShieldTermination& termination) const {
        const auto connector = end->connector();
        const auto& destination = termination.destination();
        if (destination.destinationKind() == ShieldTerminationDestinationKind::connectorShell &&
            (!connector || connector->id() != destination.referencedId()))
            return ShieldTerminationResolution::missingConnector;
        if (destination.destinationKind() == ShieldTerminationDestinationKind::backshell &&
            (!connector || !connector->backshell() || connector->backshell()->id() != destination.referencedId()))
            return ShieldTerminationResolution::missingBackshell;
        return ShieldTerminationResolution::resolved;
    }
    // Updates the existing section and does not make a new one, which lets an open dialog live on
    // across a change.
    void refresh() { section->update(arguments()); }

    // Searches below the section and returns null when nothing has that key and type, which the
    // tests also use to show that a widget is gone.
    template <typename T>
    T* find(const QString& key) {
        return section->findChild<T*>(key);
    }
    // The click returns while the dialog is still open, so the dialog can be picked up as a child
    // of the section and driven step by step. The result is null if none opened.
    ShieldTerminationEditorDialog* openDialog(const QString& buttonKey) {
        QTest::mouseClick(find<QAbstractButton>(buttonKey), Qt::LeftButton);
        return section->findChild<ShieldTerminationEditorDialog*>(QStringLiteral("shield-termination-editor"));
    }
    // Chooses an entry of a dialog dropdown as the user does, then lets the
    // dialog rebuild.
    static void choose(QDialog* dialog, const QString& keyPrefix, int index) {
        QComboBox* box = nullptr;
        for (auto* candidate : dialog->findChildren<QComboBox*>())
            if (candidate->objectName().startsWith(keyPrefix)) box = candidate;
        ASSERT_TRUE(box) << keyPrefix.toStdString();
        // Setting the index in code does not emit activated(), the signal Qt reserves for a choice
        // by the user, so it is emitted by hand in the next line.
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
        // Two passes: the first delivers the events that were posted by the choice, the second
        // removes widgets given to deleteLater(). Without the second, a replaced dropdown could
        // still be found under its old name.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Lists the entries of the first dropdown whose name has the prefix. An empty list can mean an
    // empty dropdown or none at all.
    static QStringList comboTexts(QDialog* dialog, const QString& keyPrefix) {
        for (auto* box : dialog->findChildren<QComboBox*>())
            if (box->objectName().startsWith(keyPrefix)) {
                QStringList texts;
                for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
                return texts;
            }
        return {};
    }
    static QPushButton* save(QDialog* dialog) {
        return dialog->findChild<QPushButton*>(QStringLiteral("save-shield-termination"));
    }

    CableSide side = CableSide::a;
    OverallShieldType overall = OverallShieldType::braid;
    // The count of 3 matches the wires w1 to w3 that the constructor makes.
    std::shared_ptr<CableEnd> end = CableEnd::forWireCount(3);
    std::vector<std::shared_ptr<Wire>> wires;
    std::vector<std::shared_ptr<WireGroup>> groups;
    // Keeps the ids the delete callback received, so a test can tell a reported deletion from a
    // termination that merely vanished.
    std::vector<QString> deleted;
    // Declared last and so destroyed first, while the state its callbacks reach through the
    // fixture still exists.
    std::unique_ptr<ShieldTerminationSection> section;
};

TEST(ShieldTerminationSectionTest, WithoutShieldsThereIsNothingToAdd) {
    Catalogue english("en");
    ShieldSectionFixture fixture;
    // Both sources of a target are switched off: the overall shield here, and the group shield by
    // a pair that exists but is unshielded.
    fixture.overall = OverallShieldType::none;
    fixture.groups = {shieldedPair(QStringLiteral("g1"), std::nullopt, GroupShieldType::none)};
    fixture.refresh();
    EXPECT_TRUE(fixture.section->availableTargets().empty());
    EXPECT_EQ(fixture.find<QLabel>(QStringLiteral("a-shield-termination-empty"))->text(),
              u"Add an overall or group shield before configuring its termination.");
    EXPECT_FALSE(fixture.find<QPushButton>(QStringLiteral("a-add-shield-termination"))->isEnabled());
}

TEST(ShieldTerminationSectionTest, TargetsAndLabels) {
    Catalogue english("en");
    ShieldSectionFixture fixture;
    EXPECT_EQ(fixture.find<QLabel>(QStringLiteral("a-shield-termination-empty"))->text(), u"No shield termination specified.");
    const auto targets = fixture.section->availableTargets();
    ASSERT_EQ(targets.size(), 3u);
    // The overall shield comes first, then the groups in their stored order. The pair number is
    // the place in that order and not part of the id.
    EXPECT_EQ(fixture.section->targetLabel(targets[0]), u"Overall shield");
    EXPECT_EQ(fixture.section->targetLabel(targets[1]), u"Pair 1 shield");
    EXPECT_EQ(fixture.section->targetLabel(targets[2]), u"Pair 2 shield");
    // A group id that is not in the list falls back to a general name without a number.
    EXPECT_EQ(fixture.section->targetLabel(ShieldTarget::group(QStringLiteral("gone"))), u"Group shield");
    EXPECT_EQ(localizedContactMethod(ShieldContactMethod::circumferential), u"360° bond");
    {
        // The labels follow the catalogue in force at the time of the call; the block ends the
        // German one, so the cases below are English again.
        Catalogue german("de");
        EXPECT_EQ(localizedContactMethod(ShieldContactMethod::cutBack), u"Zurückschneiden");
        EXPECT_EQ(localizedContactMethod(ShieldContactMethod::circumferential), u"360°-Kontaktierung");
    }

    struct Case {
        ShieldTerminationDestination destination;
        ShieldContactMethod method;
        const char16_t* label;
    };
    // Each kind is tried with an id that fits or one that does not: w2 gives "Wire 2", while w9
    // gives "Wire — unavailable". The label names the kind even if the part itself is gone.
    const Case cases[] = {
        {ShieldTerminationDestination::free(), ShieldContactMethod::cutBack, u"Free / No connection"},
        {ShieldTerminationDestination::wire(QStringLiteral("w2")), ShieldContactMethod::conductor, u"Wire 2"},
        {ShieldTerminationDestination::wire(QStringLiteral("w9")), ShieldContactMethod::conductor, u"Wire — unavailable"},
        {ShieldTerminationDestination::connectorShell(QStringLiteral("c1")), ShieldContactMethod::circumferential, u"Connector shell"},
        {ShieldTerminationDestination::connectorShell(QStringLiteral("c9")), ShieldContactMethod::circumferential,
         u"Connector shell — unavailable"},
        {ShieldTerminationDestination::backshell(QStringLiteral("bs9")), ShieldContactMethod::circumferential,
         u"Backshell — unavailable"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixture.section->destinationLabel(ShieldTermination(ShieldTarget::overall(), c.method, c.destination)),
                  QString::fromUtf16(c.label));
}

TEST(ShieldTerminationSectionTest, AddingStartsFromCutBackAndTerminatedTargetsAreNoLongerOffered) {
    Catalogue english("en");
    ShieldSectionFixture fixture;
    // Three targets, three rounds: each round saves the dialog's first proposal, so the overall
    // shield goes first, then g1 and g2, and none is left afterwards.
    for (int round = 0; round < 3; ++round) {
        auto* dialog = fixture.openDialog(QStringLiteral("a-add-shield-termination"));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), u"Add shield termination");
        EXPECT_EQ(dialog->state().method, ShieldContactMethod::cutBack);
        EXPECT_EQ(dialog->state().destination, ShieldTerminationDestination::free());
        EXPECT_TRUE(dialog->findChild<QComboBox*>(QStringLiteral("shield-termination-method-cutBack")));
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("shield-termination-destination-free"))->text(),
                  u"Free / No connection");
        // Cut back with a free end needs no further choice, so the proposal can be saved at once.
        EXPECT_TRUE(ShieldSectionFixture::save(dialog)->isEnabled());
        QTest::mouseClick(ShieldSectionFixture::save(dialog), Qt::LeftButton);
        // Removes the closed dialog, since openDialog() in the next round finds it by name and
        // could otherwise return the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const auto terminations = fixture.end->shieldTerminations();
    ASSERT_EQ(terminations.size(), 3u);
    // The termination made by the dialog arrives with an id already generated; the test relies on
    // its prefix alone.
    EXPECT_TRUE(terminations[0].id().startsWith(u"shield_termination"));
    // The third entry belonging to g2 shows that the targets were used up in the order they were
    // offered.
    EXPECT_EQ(terminations[2].target(), ShieldTarget::group(QStringLiteral("g2")));
    EXPECT_FALSE(fixture.find<QPushButton>(QStringLiteral("a-add-shield-termination"))->isEnabled());
    EXPECT_FALSE(fixture.find<QLabel>(QStringLiteral("a-shield-termination-empty"))->isVisible());

    // The other end is its own card with its own keys.
    ShieldSectionFixture other;
    // The constructor has already built a section for side a, so the side is changed and the
    // section made again. Its widget keys then begin with b in place of a.
    other.side = CableSide::b;
    other.section = std::make_unique<ShieldTerminationSection>(other.arguments());
    EXPECT_TRUE(other.find<QPushButton>(QStringLiteral("b-add-shield-termination"))->isEnabled());
    EXPECT_EQ(other.section->objectName(), u"b-shield-termination-section");
}

TEST(ShieldTerminationSectionTest, MethodsChooseTheirDestinations) {
    Catalogue english("en");
    ShieldSectionFixture fixture;
    auto* dialog = fixture.openDialog(QStringLiteral("a-add-shield-termination"));
    ASSERT_TRUE(dialog);
    const QString method = QStringLiteral("shield-termination-method-");
    const QString destination = QStringLiteral("shield-termination-destination-");

    // Overall shield, conductor: the first wire, every wire offered.
    ShieldSectionFixture::choose(dialog, method, 1);
    EXPECT_TRUE(dialog->findChild<QComboBox*>(QStringLiteral("shield-termination-destination-wire-w1")));
    EXPECT_EQ(ShieldSectionFixture::comboTexts(dialog, destination), (QStringList{"Wire 1", "Wire 2", "Wire 3"}));
    // The entries count from 0, so index 2 is w3, and the rebuilt dropdown takes that id into its
    // name.
    ShieldSectionFixture::choose(dialog, destination, 2);
    EXPECT_EQ(dialog->state().destination, ShieldTerminationDestination::wire(QStringLiteral("w3")));
    EXPECT_TRUE(dialog->findChild<QComboBox*>(QStringLiteral("shield-termination-destination-wire-w3")));

    // 360° bond: the shell first, the backshell offered beside it.
    ShieldSectionFixture::choose(dialog, method, 2);
    EXPECT_TRUE(dialog->findChild<QComboBox*>(QStringLiteral("shield-termination-method-circumferential")));
    // The wire chosen before does not suit this method, so the destination moves to the connector
    // shell c1.
    EXPECT_EQ(dialog->state().destination, ShieldTerminationDestination::connectorShell(QStringLiteral("c1")));
    EXPECT_EQ(ShieldSectionFixture::comboTexts(dialog, destination), (QStringList{"Connector shell", "Backshell"}));

    // A pair without drain: conductor disabled and the notice shown.
    ShieldSectionFixture::choose(dialog, QStringLiteral("shield-termination-target"), 1);
    // Switching to g1 drops the bond chosen for the overall shield and starts again from cut back.
    EXPECT_EQ(dialog->state().method, ShieldContactMethod::cutBack);
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("shield-termination-drain-notice")));
    auto* methods = dialog->findChild<QComboBox*>(QStringLiteral("shield-termination-method-cutBack"));
    auto* model = qobject_cast<QStandardItemModel*>(methods->model());
    // Item 1 is the same conductor entry as before: it stays in the list, so the indexes do not
    // shift, but it is greyed out.
    EXPECT_FALSE(model->item(1)->isEnabled());
    EXPECT_FALSE(dialog->state().methodEnabled(ShieldContactMethod::conductor));

    // The pair with drain w3: conductor offers exactly that wire.
    ShieldSectionFixture::choose(dialog, QStringLiteral("shield-termination-target"), 2);
    EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("shield-termination-drain-notice")));
    ShieldSectionFixture::choose(dialog, method, 1);
    EXPECT_EQ(ShieldSectionFixture::comboTexts(dialog, destination), QStringList{"Wire 3"});
    EXPECT_TRUE(ShieldSectionFixture::save(dialog)->isEnabled());
    // Choices live in the dialog until it is saved, so rejecting it must leave the cable end
    // without a termination.
    dialog->reject();
    EXPECT_TRUE(fixture.end->shieldTerminations().empty());
}

TEST(ShieldTerminationSectionTest, WithoutConnectorOrWiresThereIsNoDestinationToSave) {
    Catalogue english("en");
    ShieldSectionFixture fixture;
    fixture.end->setConnector(std::nullopt);
    // Clears the fixture's own list; the section sees it with the refresh that follows.
    fixture.wires.clear();
    fixture.refresh();
    auto* dialog = fixture.openDialog(QStringLiteral("a-add-shield-termination"));
    // The bond needs a shell or backshell, and both went with the connector, so no destination can
    // be proposed.
    ShieldSectionFixture::choose(dialog, QStringLiteral("shield-termination-method-"), 2);
    EXPECT_FALSE(dialog->state().destination);
    // With nothing chosen, the name carries null for both the kind and the id.
    EXPECT_TRUE(dialog->findChild<QComboBox*>(QStringLiteral("shield-termination-destination-null-null")));
    EXPECT_FALSE(ShieldSectionFixture::save(dialog)->isEnabled());
    // The conductor method fails in the same way, because no wire is left to connect to.
    ShieldSectionFixture::choose(dialog, QStringLiteral("shield-termination-method-"), 1);
    EXPECT_FALSE(ShieldSectionFixture::save(dialog)->isEnabled());
}

TEST(ShieldTerminationSectionTest, AStaleBackshellIsShownEditedAndDeleted) {
    Catalogue english("en");
    ShieldSectionFixture fixture;
    const ShieldTermination stored(ShieldTarget::overall(), ShieldContactMethod::circumferential,
                                   ShieldTerminationDestination::backshell(QStringLiteral("bs1")));
    // Put straight into the cable end and not through the dialog, so the section shows it after
    // the refresh below.
    fixture.end->addShieldTermination(stored);
    // The backshell is removed from the connector.
    fixture.end->setConnector(fixture.end->connector()->copyWith({.backshell = std::nullopt}));
    fixture.refresh();
    const QString id = stored.id();
    auto* tileDestination = fixture.find<QLabel>(QStringLiteral("a-shield-destination-") + id);
    ASSERT_TRUE(tileDestination);
    EXPECT_EQ(tileDestination->text(), u"Backshell — unavailable");
    // The colour in the style sheet sets a stale destination apart from a valid one, beyond the
    // wording.
    EXPECT_TRUE(tileDestination->styleSheet().contains(u"#ba1a1a"));

    auto* dialog = fixture.openDialog(QStringLiteral("a-edit-shield-termination-") + id);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), u"Edit shield termination");
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("shield-termination-unavailable-notice")));
    // When editing, the target is fixed: a read-only line takes the place of the dropdown used for
    // adding.
    EXPECT_TRUE(dialog->findChild<QLineEdit*>(QStringLiteral("shield-termination-target-readonly")));
    EXPECT_FALSE(dialog->findChild<QComboBox*>(QStringLiteral("shield-termination-target")));
    EXPECT_TRUE(dialog->findChild<QComboBox*>(QStringLiteral("shield-termination-destination-backshell-bs1")));
    // The stale backshell stays in the list as the current choice, so opening the dialog does not
    // silently change the stored value.
    EXPECT_EQ(ShieldSectionFixture::comboTexts(dialog, QStringLiteral("shield-termination-destination-")),
              (QStringList{"Connector shell", "Backshell — unavailable"}));
    // Index 0 is the connector shell, which replaces the stale backshell as the destination.
    ShieldSectionFixture::choose(dialog, QStringLiteral("shield-termination-destination-"), 0);
    QTest::mouseClick(ShieldSectionFixture::save(dialog), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const auto updated = fixture.end->shieldTerminations();
    ASSERT_EQ(updated.size(), 1u);
    // An edit replaces the content under the same id, so the tile can still be found by the id it
    // had before.
    EXPECT_EQ(updated[0].id(), id);
    EXPECT_EQ(updated[0].destination(), ShieldTerminationDestination::connectorShell(QStringLiteral("c1")));
    EXPECT_EQ(fixture.find<QLabel>(QStringLiteral("a-shield-destination-") + id)->text(), u"Connector shell");

    QTest::mouseClick(fixture.find<QAbstractButton>(QStringLiteral("a-delete-shield-termination-") + id), Qt::LeftButton);
    EXPECT_EQ(fixture.deleted, std::vector<QString>{id});
    EXPECT_TRUE(fixture.end->shieldTerminations().empty());
    // The tile is removed by a deferred deletion, so it is still found as a child until this has
    // run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fixture.find<QWidget>(QStringLiteral("a-shield-termination-") + id));
}

TEST(ShieldTerminationSectionTest, AnOpenDialogSurvivesAnUpdateOfItsSection) {
    Catalogue english("en");
    ShieldSectionFixture fixture;
    auto* dialog = fixture.openDialog(QStringLiteral("a-add-shield-termination"));
    // Updates the section as a change elsewhere would, while the dialog is open. The flush after
    // it would destroy the dialog if the update had marked it for deletion.
    fixture.refresh();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(fixture.section->findChild<ShieldTerminationEditorDialog*>(), dialog);
    // The dialog that survived must also still work: its save has to reach the cable end through
    // the add callback.
    QTest::mouseClick(ShieldSectionFixture::save(dialog), Qt::LeftButton);
    EXPECT_EQ(fixture.end->shieldTerminations().size(), 1u);
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// For looking at: the section and its dialog.
VELTRION_PICTURE(shield_termination_section) {
    Catalogue english("en");
    ShieldSectionFixture fixture;
    // The id "gone" does not match the backshell bs1, so the picture shows the tile in its
    // unavailable state.
    fixture.end->addShieldTermination(ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::circumferential,
                                                        ShieldTerminationDestination::backshell(QStringLiteral("gone"))));
    fixture.refresh();
    fixture.section->resize(420, 220);
    // Lets layout and painting settle before the section is grabbed; the dialog gets the same
    // treatment below.
    QCoreApplication::processEvents();
    fixture.section->grab().save(folder.file(QStringLiteral("shield_termination_section.png")));
    const auto stored = fixture.end->shieldTerminations().front();
    auto* dialog = fixture.openDialog(QStringLiteral("a-edit-shield-termination-") + stored.id());
    QCoreApplication::processEvents();
    dialog->grab().save(folder.file(QStringLiteral("shield_termination_dialog.png")));
}

}  // namespace
}  // namespace veltrion
