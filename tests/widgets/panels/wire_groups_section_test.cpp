/*
 * Drives the wire groups section and its dialog through their widgets, found by object name, and
 * checks what comes out of the section's callbacks. GroupsSectionFixture builds the section over a
 * row of wires and records each create, update and delete call; it does not change the groups it
 * passed in, so the rows stay as they were after a save. The usual path is to open the dialog,
 * click member boxes, save, and read the recorded report. A catalogue is set before the fixture,
 * because the expected texts depend on the language.
 */
#include "widgets/panels/wire_groups_section.h"

#include "models/wire.h"
#include "models/wire_color.h"
#include "models/wire_group.h"
#include "support/pictures.h"
#include "widgets/length_editor.h"

#include "widgets/editor_test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace veltrion {
namespace {

using Catalogue = testing_support::ScopedCatalogue;

// Ids count from 1 while the dialog's member boxes count from 0, so member(0) is w1 and member(4)
// is w5. A count of 0 gives an empty cable.
std::vector<std::shared_ptr<Wire>> redWires(int count) {
    std::vector<std::shared_ptr<Wire>> wires;
    for (int i = 1; i <= count; ++i)
        wires.push_back(std::make_shared<Wire>(basicWireColor(u"Red"), 5, 5, 30, 30,
                                               WireOptions{.id = QStringLiteral("w%1").arg(i)}));
    return wires;
}

// Member and drain ids are not checked against the wires, so a test can name a wire that does not
// exist. The lay length here is 25 with construction mode none.
std::shared_ptr<WireGroup> group(const QString& id, WireGroupType type, std::vector<QString> members,
                                 GroupShieldType shield = GroupShieldType::none,
                                 std::optional<QString> drain = std::nullopt) {
    return std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::none, 25), std::move(drain), QString(),
        shield, type, std::move(members), 25, 25, WireGroupOptions{.id = id});
}

// One call of the create or update callback. An empty groupId marks a creation, which is how a
// test tells the two apart. The name and the two plain doubles are not recorded.
struct Report {
    std::optional<QString> groupId;
    WireGroupType type;
    std::vector<QString> wireIds;
    std::optional<QString> drainWireId;
    GroupShieldType shieldType;
    WireGroupConstructionMode mode;
    double layLengthMm;
};

// A section over six wires; every report is recorded.
struct GroupsSectionFixture {
    // The callbacks capture this and the section gets the address of unit, so a fixture has to
    // stay where it was built. Both callbacks append to the same list, which keeps the order of
    // calls across creations and updates.
    explicit GroupsSectionFixture(std::vector<std::shared_ptr<WireGroup>> groups = {}, int wireCount = 6) {
        arguments.wires = redWires(wireCount);
        arguments.groups = std::move(groups);
        arguments.lengthDisplaySystem = &unit;
        arguments.onCreateGroup = [this](WireGroupType type, const QString&, const std::vector<QString>& ids,
                                         GroupShieldType shield, double, double, const std::optional<QString>& drain,
                                         const WireGroupConstruction& c) {
            reports.push_back({std::nullopt, type, ids, drain, shield, c.mode, c.layLengthMm});
        };
        arguments.onUpdateGroup = [this](const QString& id, WireGroupType type, const QString&,
                                         const std::vector<QString>& ids, GroupShieldType shield, double, double,
                                         const std::optional<QString>& drain, const WireGroupConstruction& c) {
            reports.push_back({id, type, ids, drain, shield, c.mode, c.layLengthMm});
        };
        arguments.onDeleteGroup = [this](const QString& id) { deleted.push_back(id); };
        // Built only after the arguments are filled in, then shown so that its layout gives the
        // rows real heights and positions for the tests that measure them.
        section = std::make_unique<WireGroupsSection>(arguments);
        section->show();
    }

    // While a dialog is open only its children are searched, so the section's own buttons come
    // back as null until the dialog is closed. Keys used in both places would otherwise be
    // ambiguous.
    template <typename W>
    W* find(const QString& key) const {
        if (auto* dialog = section->openDialog()) return dialog->findChild<W*>(key);
        return section->findChild<W*>(key);
    }
    QCheckBox* member(int index) const { return find<QCheckBox>(QStringLiteral("wire-group-member-%1").arg(index)); }
    QPushButton* save() const { return find<QPushButton>(QStringLiteral("save-wire-group")); }
    QLabel* error() const { return find<QLabel>(QStringLiteral("wire-group-member-error")); }
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand. The index is moved first so that box and signal agree.
    void choose(const QString& key, int index) {
        auto* box = find<QComboBox>(key);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    // The button belongs to the section, so this works only while no dialog is open.
    void create() { find<QPushButton>(QStringLiteral("create-wire-group"))->click(); }

    // Declared before the section: members are destroyed in reverse order, so the section is gone
    // before the unit value it points to.
    LengthDisplaySystemValue unit;
    WireGroupsSectionArguments arguments;
    std::unique_ptr<WireGroupsSection> section;
    std::vector<Report> reports;
    std::vector<QString> deleted;
};

// A new group starts as a pair. The test goes through one wire, two wires with a gap, and two
// neighbours, and only the last may be saved.
TEST(WireGroupsSectionTest, PairOfNonAdjacentWiresShowsTheErrorAndShrinksTheList) {
    Catalogue en("en");
    GroupsSectionFixture f;
    f.create();
    ASSERT_NE(f.section->openDialog(), nullptr);
    EXPECT_EQ(f.section->openDialog()->windowTitle(), QStringLiteral("Create group"));
    auto* list = f.find<QScrollArea>(QStringLiteral("wire-group-member-list"));
    f.member(0)->click();
    EXPECT_TRUE(f.error()->isHidden()) << "one wire: no error yet";
    EXPECT_FALSE(f.save()->isEnabled());
    // Indices 0 and 2 are w1 and w3 with w2 between them. The pair now has its two members, so
    // adjacency can be judged.
    f.member(2)->click();
    EXPECT_FALSE(f.error()->isHidden());
    EXPECT_EQ(f.error()->text(), QStringLiteral("Pair members must be adjacent."));
    // The list gives up 20 pixels while the error is shown: 168 here against 188 once the error is
    // gone.
    EXPECT_EQ(list->height(), 168);
    EXPECT_FALSE(f.save()->isEnabled());
    EXPECT_FALSE(f.member(1)->isEnabled()) << "the selection is full";
    // A click on a disabled box does nothing, so one of the two members has to be unticked before
    // w2 can be ticked.
    f.member(2)->click();
    EXPECT_TRUE(f.member(1)->isEnabled());
    EXPECT_EQ(list->height(), 188);
    f.member(1)->click();
    EXPECT_TRUE(f.save()->isEnabled());
    f.save()->click();
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_FALSE(f.reports[0].groupId);
    EXPECT_EQ(f.reports[0].wireIds, (std::vector<QString>{QStringLiteral("w1"), QStringLiteral("w2")}));
}

// The boxes are ticked as w5, w3, w2, w4. The order of clicks must not reach the report, which
// lists w2 to w5 by their place in the cable.
TEST(WireGroupsSectionTest, QuadTickedOutOfOrderIsReportedInCableOrder) {
    Catalogue en("en");
    GroupsSectionFixture f;
    f.create();
    // Index 1 is the quad, as the reported type below confirms.
    f.choose(QStringLiteral("wire-group-type"), 1);
    for (int index : {4, 2, 1, 3}) f.member(index)->click();
    EXPECT_TRUE(f.error()->isHidden());
    ASSERT_TRUE(f.save()->isEnabled());
    f.save()->click();
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports[0].type, WireGroupType::quad);
    EXPECT_EQ(f.reports[0].wireIds, (std::vector<QString>{QStringLiteral("w2"), QStringLiteral("w3"),
                                                          QStringLiteral("w4"), QStringLiteral("w5")}));
}

// Switching to a type that takes fewer wires must not throw away the user's ticks. Five wires are
// fine for the type at index 2, but too many for the pair at index 0.
TEST(WireGroupsSectionTest, TypeChangeKeepsTheSelection) {
    Catalogue en("en");
    GroupsSectionFixture f;
    f.create();
    f.choose(QStringLiteral("wire-group-type"), 2);
    for (int index = 0; index < 5; ++index) f.member(index)->click();
    EXPECT_TRUE(f.save()->isEnabled());
    f.choose(QStringLiteral("wire-group-type"), 0);
    EXPECT_EQ(f.section->openDialog()->state().selectedWireIds.size(), 5u);
    // Too many members is not an adjacency error, so only Save is blocked and no message appears.
    EXPECT_TRUE(f.error()->isHidden());
    EXPECT_FALSE(f.save()->isEnabled());
    // Ticked boxes can still be clicked when the selection is over full. Unticking w3, w4 and w5
    // leaves w1 and w2, a valid pair.
    for (int index : {2, 3, 4}) f.member(index)->click();
    EXPECT_TRUE(f.save()->isEnabled());
}

// A drain wire cannot also be a member, and it needs a shield. The test breaks each rule in turn
// and expects the drain wire to be dropped without a message.
TEST(WireGroupsSectionTest, DrainWireRules) {
    Catalogue en("en");
    GroupsSectionFixture f;
    f.create();
    f.member(0)->click();
    f.member(1)->click();
    f.choose(QStringLiteral("group-shield-type"), 1);
    auto* drain = f.find<QComboBox>(QStringLiteral("group-drain-wire"));
    // Six wires less the two members, plus the None entry, make five.
    ASSERT_EQ(drain->count(), 5) << "None and the four wires that are not members";
    EXPECT_EQ(drain->itemText(1), QStringLiteral("3 – 3"));
    // Entry 0 is None, so entry 1 is the first wire that is not a member, w3.
    f.choose(QStringLiteral("group-drain-wire"), 1);
    EXPECT_EQ(f.section->openDialog()->state().drainWireId, QStringLiteral("w3"));
    // Ticking the drain wire as a member clears it (the pair is full: free one first).
    f.member(1)->click();
    f.member(2)->click();
    EXPECT_FALSE(f.section->openDialog()->state().drainWireId);
    EXPECT_EQ(drain->findData(QStringLiteral("w3")), -1);
    // The entry is looked up by wire id because positions move with the members. With w1 and w3
    // ticked the list is None, w2, w4, w5, w6, so w5 is at 3.
    f.choose(QStringLiteral("group-drain-wire"), drain->findData(QStringLiteral("w5")));
    // Shield none drops the drain wire from the draft.
    f.choose(QStringLiteral("group-shield-type"), 0);
    // The members are w1 and w3 at this point, which are not adjacent. Swapping w3 for w2 makes
    // the pair one that can be saved.
    f.member(2)->click();
    f.member(1)->click();
    f.save()->click();
    ASSERT_EQ(f.reports.size(), 1u);
    // w5 was chosen before the shield was set to none, so a drain wire in the report would mean
    // the old choice had survived.
    EXPECT_FALSE(f.reports[0].drainWireId);
    EXPECT_EQ(f.reports[0].shieldType, GroupShieldType::none);
}

// An entry still being typed blocks Save, but only while the group is twisted and the length
// counts. The steps cover a draft, a refused value, a unit change and an accepted value.
TEST(WireGroupsSectionTest, OpenLayLengthDraftKeepsSaveDisabled) {
    Catalogue en("en");
    GroupsSectionFixture f;
    f.create();
    f.member(0)->click();
    f.member(1)->click();
    auto* twisted = f.find<QCheckBox>(QStringLiteral("wire-group-twisted"));
    twisted->click();
    auto* editor = f.find<LengthEditor>(QStringLiteral("wire-group-lay-length-editor"));
    ASSERT_TRUE(editor->field()->isEnabled());
    // 40 would be a valid length, so what blocks Save here is that the entry is still open, not
    // its value.
    testing_support::typeInto(editor->field(), QStringLiteral("40"), false);
    EXPECT_FALSE(f.save()->isEnabled());
    twisted->click();
    EXPECT_TRUE(f.save()->isEnabled()) << "not twisted: the draft no longer blocks";
    twisted->click();
    testing_support::typeInto(editor->field(), QStringLiteral("0"));
    EXPECT_EQ(editor->shownError(), QStringLiteral("Enter a value greater than 0 mm."));
    // The refused 0 does not replace the stored length, which is still the 25 the dialog began
    // with.
    EXPECT_EQ(f.section->openDialog()->state().layLengthMm, 25);
    EXPECT_FALSE(f.save()->isEnabled());
    // A unit change closes every draft.
    f.unit.setValue(LengthDisplaySystem::imperial);
    EXPECT_FALSE(f.section->openDialog()->state().layLengthDraftOpen);
    EXPECT_TRUE(f.save()->isEnabled());
    testing_support::typeInto(editor->field(), QStringLiteral("0"));
    EXPECT_EQ(editor->shownError(), QStringLiteral("Enter a value greater than 0 in."));
    // The entry is now read in inches while the report stays in millimetres, so 1 comes out as
    // 25.4.
    testing_support::typeInto(editor->field(), QStringLiteral("1"));
    f.save()->click();
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports[0].mode, WireGroupConstructionMode::twisted);
    EXPECT_DOUBLE_EQ(f.reports[0].layLengthMm, 25.4);
}

// g2 names a wire that does not exist, both as a member and as its drain. It also holds w5, which
// makes that wire unavailable to g1.
TEST(WireGroupsSectionTest, RowsAndAvailabilityAndDeletion) {
    Catalogue en("en");
    GroupsSectionFixture f({group(QStringLiteral("g1"), WireGroupType::pair, {QStringLiteral("w1"), QStringLiteral("w2")},
                            GroupShieldType::foilAndBraid, QStringLiteral("w3")),
                      group(QStringLiteral("g2"), WireGroupType::custom, {QStringLiteral("w5"), QStringLiteral("gone")},
                            GroupShieldType::foil, QStringLiteral("gone"))});
    EXPECT_EQ(f.section->groupSummary(*f.arguments.groups[0]), QStringLiteral("Pair · 1, 2 · Foil + Braid · Drain: 3"));
    // A missing member is shown as a question mark so that the count of wires still reads right,
    // while a missing drain wire is left out of the summary.
    EXPECT_EQ(f.section->groupSummary(*f.arguments.groups[1]), QStringLiteral("Group · 5, ? · Foil"));
    EXPECT_TRUE(f.find<QLabel>(QStringLiteral("wire-groups-empty"))->isHidden());

    f.find<QToolButton>(QStringLiteral("edit-wire-group-g1"))->click();
    EXPECT_EQ(f.section->openDialog()->windowTitle(), QStringLiteral("Edit group"));
    // Index 4 is w5, a member of g2. Wires of the group being edited stay enabled, or its own
    // members could not be unticked.
    EXPECT_FALSE(f.member(4)->isEnabled());
    EXPECT_TRUE(f.member(4)->text().contains(QStringLiteral("Already grouped")));
    EXPECT_TRUE(f.member(0)->isChecked());
    EXPECT_EQ(f.section->openDialog()->state().drainWireId, QStringLiteral("w3"));
    // Unticking w1 frees a place in the pair. Ticking w3 afterwards turns the drain wire into a
    // member, which clears it as drain and leaves w2 and w3, a valid pair.
    f.member(0)->click();
    EXPECT_TRUE(f.member(2)->isEnabled()) << "the edited group's own drain wire stays available";
    f.member(2)->click();
    EXPECT_FALSE(f.section->openDialog()->state().drainWireId);
    f.save()->click();
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports[0].groupId, QStringLiteral("g1"));
    EXPECT_EQ(f.reports[0].wireIds, (std::vector<QString>{QStringLiteral("w2"), QStringLiteral("w3")}));
    EXPECT_FALSE(f.reports[0].drainWireId);

    // Saving has closed the dialog, so find looks in the section again, where the row of g1 still
    // stands.
    f.find<QToolButton>(QStringLiteral("delete-wire-group-g1"))->click();
    EXPECT_EQ(f.deleted, std::vector<QString>{QStringLiteral("g1")});
}

// Rows are made only for the part of the list in view, so a large project does not build hundreds
// of widgets. Group i holds wires 2i-1 and 2i, so g200 holds w399 and w400.
TEST(WireGroupsSectionTest, ManyGroupsScrollInABoxOfSixRowsMadeForTheViewOnly) {
    Catalogue en("en");
    std::vector<std::shared_ptr<WireGroup>> groups;
    for (int i = 1; i <= 200; ++i)
        groups.push_back(group(QStringLiteral("g%1").arg(i), WireGroupType::pair,
                               {QStringLiteral("w%1").arg(2 * i - 1), QStringLiteral("w%1").arg(2 * i)}));
    GroupsSectionFixture f(std::move(groups), 400);
    auto* list = f.find<QScrollArea>(QStringLiteral("wire-group-list"));
    auto* first = f.find<QWidget>(QStringLiteral("wire-group-g1"));
    const int rowHeight = first->height();
    // The distance from one row's top to the next, which includes any gap between them.
    const int pitch = f.find<QWidget>(QStringLiteral("wire-group-g2"))->y() - first->y();
    EXPECT_GE(pitch, rowHeight);
    // Six rows have five gaps: five times the pitch, plus the height of the last row, which has no
    // gap after it.
    EXPECT_EQ(list->height(), 5 * pitch + rowHeight);
    // A row has an edit and a delete button, so 40 buttons allow for at most 20 rows out of 200.
    EXPECT_LE(f.section->findChildren<QToolButton*>().size(), 2 * 20);
    EXPECT_EQ(f.section->findChild<QWidget*>(QStringLiteral("wire-group-g200")), nullptr);

    // Scrolled to the end, the last group's row is there with its texts
    // and buttons.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    // findChild returns a row until it is really destroyed, so removed rows have to be gone before
    // g1 is looked for.
    testing_support::dropRemovedWidgets();
    EXPECT_EQ(f.section->findChild<QWidget*>(QStringLiteral("wire-group-g1")), nullptr);
    auto* last = f.find<QWidget>(QStringLiteral("wire-group-g200"));
    EXPECT_TRUE(last->isVisibleTo(f.section.get()));
    bool summaryShown = false;
    for (QLabel* label : last->findChildren<QLabel*>())
        summaryShown = summaryShown || label->text() == QStringLiteral("Pair · 399, 400");
    EXPECT_TRUE(summaryShown);
    f.find<QToolButton>(QStringLiteral("delete-wire-group-g200"))->click();
    EXPECT_EQ(f.deleted, std::vector<QString>{QStringLiteral("g200")});

    // Fewer groups than the box holds: no scrolling, every row at once.
    f.section->update({.wires = f.arguments.wires, .groups = {f.arguments.groups[0], f.arguments.groups[1]},
                       .lengthDisplaySystem = &f.unit});
    // Two rows are one pitch plus one row height. The same list pointer is still used, as the
    // update resizes the list and does not replace it.
    EXPECT_EQ(list->height(), pitch + rowHeight);
    EXPECT_NE(f.section->findChild<QWidget*>(QStringLiteral("wire-group-g1")), nullptr);
}

// Also covers the German texts, for which the catalogue is set before either fixture is built.
TEST(WireGroupsSectionTest, EmptyCableCannotCreateAndCancelReportsNothing) {
    Catalogue de("de");
    GroupsSectionFixture empty({}, 0);
    EXPECT_FALSE(empty.find<QPushButton>(QStringLiteral("create-wire-group"))->isEnabled());
    GroupsSectionFixture f;
    f.create();
    EXPECT_EQ(f.section->openDialog()->windowTitle(), QStringLiteral("Adergruppe erstellen"));
    EXPECT_EQ(f.find<QLabel>(QStringLiteral("wire-group-member-instruction"))->text(),
              QStringLiteral("Genau zwei aufeinanderfolgende Adern auswählen"));
    // w1 and w2 make a valid pair, so the dialog could be saved. This way the empty report comes
    // from the rejection and not from a blocked Save.
    f.member(0)->click();
    f.member(1)->click();
    f.section->openDialog()->reject();
    EXPECT_TRUE(f.reports.empty());
}

// For looking at: the section and an open dialog.
VELTRION_PICTURE(wire_groups_section) {
    // Nothing is asserted; the result is two image files. Pending events are processed before each
    // grab so that the layout is finished.
    Catalogue en("en");
    GroupsSectionFixture f({group(QStringLiteral("g1"), WireGroupType::pair, {QStringLiteral("w1"), QStringLiteral("w2")},
                            GroupShieldType::braid, QStringLiteral("w3"))});
    f.section->resize(420, 160);
    QCoreApplication::processEvents();
    f.section->grab().save(folder.file(QStringLiteral("wire_groups_section.png")));
    f.create();
    // Indices 3 and 5 are w4 and w6, with w5 between them, so the picture shows the dialog with
    // its adjacency error.
    f.member(3)->click();
    f.member(5)->click();
    f.choose(QStringLiteral("group-shield-type"), 2);
    QCoreApplication::processEvents();
    f.section->openDialog()->grab().save(folder.file(QStringLiteral("wire_group_dialog.png")));
}

}  // namespace
}  // namespace veltrion
