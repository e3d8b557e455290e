/*
 * Exercises the edit operations of the main page in two settings. The first fixture starts a
 * complete page controller, edits through its parts and then reads the project model, the breakout
 * eligibility, the dirty flag and the signals. The second hands single parts a small in-memory
 * edit path, so that what a part asks of its surroundings becomes visible. Much of the checking
 * concerns order: a refused edit must leave model, eligibility and edit state as they were, and a
 * value stored directly in the model or in the global lengths takes effect on the wires only when
 * a later operation applies it.
 */
#include "pages/main_page_edits.h"

#include "pages/cable_edits.h"
#include "pages/default_projects.h"
#include "pages/cable_end_edits.h"
#include "pages/document_edits.h"
#include "pages/drawing_note_edits.h"
#include "pages/heat_shrink_edits.h"
#include "pages/main_page_controller.h"
#include "pages/marking_edits.h"
#include "pages/review_edits.h"
#include "pages/single_wire_edits.h"
#include "pages/splice_edits.h"
#include "pages/wire_edits.h"
#include "widgets/panels/editor_section.h"

#include "models/cable_run.h"
#include "models/single_wire.h"
#include "utils/errors.h"
#include "utils/wire_gauge_conversion.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace veltrion {
namespace {

// The page right after its start: one brown 100 mm cable with three black
// wires (80/80 mm, cores 15/15 mm, 1 mm²), both ends breakout-eligible.
class MainPageEditsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test begins with a newly started
    // page and no edits from another test.
    MainPageEditsTest() { page.start(); }

    WireEdits& wireEdits() { return page.wireEdits(); }
    CableEdits& cableEdits() { return page.cableEdits(); }
    MarkingEdits& markingEdits() { return page.markingEdits(); }
    CableEndEdits& cableEndEdits() { return page.cableEndEdits(); }
    HeatShrinkEdits& heatShrinkEdits() { return page.heatShrinkEdits(); }
    SpliceEdits& spliceEdits() { return page.spliceEdits(); }
    SingleWireEdits& singleWireEdits() { return page.singleWireEdits(); }
    DocumentEdits& documentEdits() { return page.documentEdits(); }
    DrawingNoteEdits& drawingNoteEdits() { return page.drawingNoteEdits(); }
    ReviewEdits& reviewEdits() { return page.reviewEdits(); }
    const BreakoutEligibility& breakoutEligibility() { return page.breakoutEligibility(); }
    // Asked of the page anew at each call, so the helpers below follow a project that a test has
    // put in place with replaceProject.
    CableProject& project() { return page.project(); }
    // Needs a project with a cable run. The tests that work without a run read the project, the
    // eligibility and the edit state instead of calling this or the helpers built on it.
    Cable& cable() { return *project().cable(); }
    // A wrong index throws from at() instead of reading past the wires, so a wrong wire count
    // shows up as a failed test.
    Wire& wire(std::size_t index) { return *cable().wires.at(index); }
    CableEnd& end(CableSide side) { return *project().endFor(side); }
    QString runId() { return project().primaryCableRun()->id(); }
    // Looks the side up under the ID of the current primary run. After a cable has been replaced,
    // this asks about the new cable and not about the one that went.
    bool eligible(CableSide side) { return breakoutEligibility().ends().contains({runId(), side}); }
    // The pointer to member lets one helper read any double field of the wires in order. Comparing
    // the result with Values(3, 80), three copies of 80, checks the values and the wire count
    // together; Values{80, 70, 80} in braces lists the elements one by one.
    std::vector<double> wireValues(double Wire::*field) {
        std::vector<double> values;
        for (const auto& w : cable().wires) values.push_back((*w).*field);
        return values;
    }
    std::vector<QString> wireColorNames() {
        std::vector<QString> names;
        for (const auto& w : cable().wires) names.push_back(w->color.name());
        return names;
    }
    // Writes to the model directly instead of through CableEndEdits, so the check against the
    // cable length does not run. That makes states possible which the edit operation would refuse,
    // such as 120 mm on the 100 mm cable.
    void enableJacketRemoval(CableSide side, double lengthMm) {
        end(side).jacketExposure->setLengthMm(lengthMm);
        end(side).jacketExposure->enabled = true;
    }
    // A project with one individual wire and no cable run.
    void installIndividualWireProject() {
        // The baseline is set in the same update as the replacement, so the new project counts as
        // the clean state and a later isDirty() speaks only of what the test did.
        page.update([&] {
            page.replaceProject(MainPageController::createDefaultIndividualWireProject(), false, false);
            page.establishCleanBaseline();
        });
    }

    MainPageController page;
};

using Values = std::vector<double>;

// The text of the error of type E that the operation raises; empty (and a
// failure) when it raises none.
template <typename E>
QString raisedText(const std::function<void()>& operation) {
    // Only errors of type E are caught. One of another type leaves this function and fails the
    // test, so the caller checks the error type as well as the text.
    try {
        operation();
    } catch (const E& error) {
        return error.toString();
    }
    // ADD_FAILURE records the failure without leaving the function, which still has a string to
    // return; the fatal FAIL() can be used only in functions returning void.
    ADD_FAILURE() << "no error";
    return QString();
}

// --- Wire configuration.

TEST_F(MainPageEditsTest, GrowingFillsWithTheFirstColourOnlyWhenAllWiresShareIt) {
    const WireColor red = basicWireColor(u"Red");
    // The list names three colours for five wires. With the flag on, the two wires without an
    // entry take the first colour, so five reds come out.
    wireEdits().updateWireConfig(5, {red, red, red}, true);
    EXPECT_EQ(wireColorNames(), (std::vector<QString>(5, QStringLiteral("Red"))));
    EXPECT_TRUE(wireEdits().allWiresSameColor());

    // Back to three wires, so that the next call has to add two again, this time with the flag
    // off.
    wireEdits().updateWireConfig(3, {}, true);
    // Without the flag, wires 3 and 4 have no entry to go by and come out white, although the
    // three wires before them are all red.
    wireEdits().updateWireConfig(5, {red, red, red}, false);
    EXPECT_EQ(wireColorNames(),
              (std::vector<QString>{QStringLiteral("Red"), QStringLiteral("Red"), QStringLiteral("Red"),
                                    QStringLiteral("White"), QStringLiteral("White")}));
    EXPECT_FALSE(wireEdits().allWiresSameColor());

    // The list recolours existing wires and names the colours of new ones.
    const WireColor blue = basicWireColor(u"Blue");
    wireEdits().updateWireConfig(6, {blue, red, red, red, red, blue}, false);
    EXPECT_EQ(wireColorNames().front(), u"Blue");
    EXPECT_EQ(wireColorNames().back(), u"Blue");
    // Both ends hold one wire end per wire, so a growing cable must extend the two lists along
    // with its wires.
    EXPECT_EQ(end(CableSide::a).wireEnds.size(), 6u);
    EXPECT_EQ(end(CableSide::b).wireEnds.size(), 6u);
}

TEST_F(MainPageEditsTest, NewWiresTakeTheirOwnDefaultsBeforeTheGlobalRules) {
    wireEdits().globalLengths().coreLeft = 20;  // not switched on
    wireEdits().setGlobalCrossSectionMm2(0.5);
    enableJacketRemoval(CableSide::a, 40);
    wireEdits().setWireCount(4);
    const Wire& added = wire(3);
    // The 20 stored above stays out of the new wire while its switch is off, which leaves the
    // default of 15. It reaches the wires further down, when setSameCoreLeft is called.
    EXPECT_EQ(added.coreLeft, 15);
    EXPECT_EQ(added.coreRight, 15);
    EXPECT_EQ(added.left, 40);  // the enabled removal at side A
    EXPECT_EQ(added.right, 80);
    EXPECT_EQ(added.crossSectionMm2, 0.5);
    // The gauge is not worked out from the new wire's area: setGlobalCrossSection derives 20 from
    // the same 0.5 mm² in a later test, while this wire stands at 18 with AWG sizing off.
    EXPECT_EQ(added.awg(), 18);
    EXPECT_FALSE(added.useAwg());
    EXPECT_EQ(wire(0).crossSectionMm2, 1.0);  // existing wires keep theirs

    // With the removal off, its 40 mm no longer counts and the next wire gets the default of 80 at
    // side A.
    end(CableSide::a).jacketExposure->enabled = false;
    // Switching on writes the stored 20 to the four existing wires, and the wire added next picks
    // it up through the same rule, so the five equal values below cover both ways.
    wireEdits().setSameCoreLeft(true);
    wireEdits().setWireCount(5);
    EXPECT_EQ(wire(4).left, 80);
    EXPECT_EQ(wireValues(&Wire::coreLeft), Values(5, 20));

    // The value is stored before the switch is turned on, because the switch writes whatever the
    // global lengths hold at that moment.
    wireEdits().globalLengths().wireRight = 66;
    wireEdits().setSameWireRight(true);
    wireEdits().setWireCount(6);
    EXPECT_EQ(wire(5).right, 66);
}

TEST_F(MainPageEditsTest, TheSameCountReappliesTheCrossSectionAndGaugeRules) {
    // Giving a gauge along with the area turns on AWG sizing for this one wire, while the global
    // switch stays off.
    wireEdits().setWireCrossSection(1, 0.34, 22);
    ASSERT_TRUE(wire(1).useAwg());
    // Switching AWG sizing off for all wires also clears a wire's own.
    wireEdits().setWireCount(3);
    EXPECT_FALSE(wire(1).useAwg());
    // Leaving AWG sizing changes how the wire is sized but keeps its area, so 0.34 mm² is still
    // there as the starting point for the next step.
    EXPECT_EQ(wire(1).crossSectionMm2, 0.34);

    wireEdits().setUseAwgGlobal(true);
    wireEdits().setWireCount(3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(wire(i).useAwg());
        // The gauge comes from the area the wire had before, which is 0.34 mm² for wire 1 and 1.0
        // mm² for the others. The area is then replaced by that of the gauge, so the two agree
        // afterwards.
        EXPECT_EQ(wire(i).awg(), mm2ToAwg(i == 1 ? 0.34 : 1.0));
        EXPECT_DOUBLE_EQ(wire(i).crossSectionMm2, awgAreaMm2(wire(i).awg()));
    }

    wireEdits().setUseAwgGlobal(false);
    wireEdits().setSameCrossSection(true);
    wireEdits().setGlobalCrossSectionMm2(2.5);  // the flag alone writes no wire
    wireEdits().setWireCount(3);
    EXPECT_EQ(wireValues(&Wire::crossSectionMm2), Values(3, 2.5));
    // The wire's gauge follows the new area even with AWG sizing off, so it already fits should
    // the sizing be switched on later.
    EXPECT_EQ(wire(0).awg(), mm2ToAwg(2.5));
    EXPECT_FALSE(wire(0).useAwg());
}

TEST_F(MainPageEditsTest, ShrinkingDropsWhatTheRemovedWiresCarried) {
    wireEdits().setWireCount(4);
    // The IDs are taken before the shrink, since the group, the heat shrink and the splice refer
    // to wires by ID and wires 2 and 3 can no longer be asked afterwards.
    const QString third = wire(2).id();
    const QString fourth = wire(3).id();
    const QString first = wire(0).id();
    const QString second = wire(1).id();
    wireEdits().setWireLabel(0, QStringLiteral("PE"));
    // Both members of this group are among the wires to be removed, so the whole group has to go
    // with them.
    wireEdits().createWireGroup(WireGroupType::pair, QStringLiteral("P1"), {third, fourth}, GroupShieldType::none, 15,
                                15, std::nullopt, WireGroupConstruction(WireGroupConstructionMode::twisted, 25));
    // Two of the three wires named here survive, so the heat shrink itself must stay and lose only
    // the fourth wire from its list.
    heatShrinkEdits().addHeatShrink(
        CableSide::a, HeatShrink({.targetType = HeatShrinkTargetType::group, .wireIds = {first, second, fourth}}));
    // Removing the fourth wire would leave this splice with a single connection, and the test
    // expects the splice to disappear rather than to remain with one wire.
    spliceEdits().addElectricalSplice(ElectricalSplice(
        {SpliceConnection(CableSide::a, first), SpliceConnection(CableSide::a, fourth)}, QStringLiteral("S1")));
    // Proves that the group existed before the shrink; otherwise the empty list checked below
    // could also mean that it had never been created.
    ASSERT_EQ(cable().wireGroups.size(), 1u);

    wireEdits().setWireCount(2);
    EXPECT_EQ(cable().wires.size(), 2u);
    // Shrinking cuts from the back and keeps the front wires as they are, including what was set
    // on them.
    EXPECT_EQ(wire(0).customLabel, u"PE");
    EXPECT_TRUE(cable().wireGroups.empty());
    EXPECT_EQ(end(CableSide::a).heatShrinks.front().wireIds(), (std::vector<QString>{first, second}));
    EXPECT_TRUE(project().electricalSplices.empty());
    EXPECT_EQ(end(CableSide::a).wireEnds.size(), 2u);
    EXPECT_EQ(end(CableSide::b).wireEnds.size(), 2u);
}

TEST_F(MainPageEditsTest, ANegativeCountIsRefusedWithTheFlagLeftAlone) {
    // The call also passes false for the colour flag. The flag still being true afterwards shows
    // that the count is checked before anything is stored.
    EXPECT_THROW(wireEdits().updateWireConfig(-1, {}, false), ArgumentError);
    EXPECT_EQ(cable().wires.size(), 3u);
    EXPECT_TRUE(wireEdits().allWiresSameColor());
}

// --- Same and global lengths, cross-section and gauge.

TEST_F(MainPageEditsTest, SwitchesWriteOnlyWhenSwitchedOnAndSettersAlways) {
    // One row for each shared length. The setters and fields are pointers to members, so the same
    // steps run on four different lengths, and consumed names the side whose breakout eligibility
    // the length uses up. Core lengths use up none.
    struct Case {
        const char* name;
        std::function<void(WireEdits&, bool)> setSame;
        std::function<void(WireEdits&, double)> setGlobal;
        double Wire::*field;
        double GlobalLengths::*global;
        std::optional<CableSide> consumed;
    };
    const std::vector<Case> cases{
        {"wire left", &WireEdits::setSameWireLeft, &WireEdits::setGlobalWireLeft, &Wire::left, &GlobalLengths::wireLeft,
         CableSide::a},
        {"wire right", &WireEdits::setSameWireRight, &WireEdits::setGlobalWireRight, &Wire::right,
         &GlobalLengths::wireRight, CableSide::b},
        {"core left", &WireEdits::setSameCoreLeft, &WireEdits::setGlobalCoreLeft, &Wire::coreLeft,
         &GlobalLengths::coreLeft, std::nullopt},
        {"core right", &WireEdits::setSameCoreRight, &WireEdits::setGlobalCoreRight, &Wire::coreRight,
         &GlobalLengths::coreRight, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a new default project, because the row before may have used up a
        // side that the checks below expect to be eligible again.
        page.update([&] {
            page.replaceProject(MainPageController::createDefaultProject(), false, true);
            page.establishCleanBaseline();
        });
        // Wire 1 differs from its neighbours and from the stored 33, so a write by switching off
        // would be noticed whichever value it used.
        wire(1).*c.field = 5;
        wireEdits().globalLengths().*c.global = 33;

        c.setSame(wireEdits(), false);
        EXPECT_EQ(wire(1).*c.field, 5);
        EXPECT_TRUE(eligible(CableSide::a) && eligible(CableSide::b));

        // Switching on copies the stored 33 into the three wires and, for the wire lengths, uses
        // up the side they belong to.
        c.setSame(wireEdits(), true);
        EXPECT_EQ(wireValues(c.field), Values(3, 33));
        if (c.consumed) {
            EXPECT_FALSE(eligible(*c.consumed));
        }
        // The count covers the opposite side too: one of two ends remains after a wire length, and
        // both remain after a core length.
        EXPECT_EQ(breakoutEligibility().ends().size(), c.consumed ? 1u : 2u);

        // The switch is off again before the setter runs, so the 44 in all wires comes from the
        // setter alone.
        c.setSame(wireEdits(), false);
        c.setGlobal(wireEdits(), 44);
        EXPECT_EQ(wireEdits().globalLengths().*c.global, 44);
        EXPECT_EQ(wireValues(c.field), Values(3, 44));
    }
}

TEST_F(MainPageEditsTest, GlobalCrossSectionAndGaugeWriteWiresOnlyWhileTheyAreShared) {
    // Stores the area and derives the global gauge from it, here 20 from 0.5 mm². The wires keep
    // their 1.0 mm² because the shared cross-section is off.
    wireEdits().setGlobalCrossSection(0.5);
    EXPECT_EQ(wireEdits().globalCrossSectionMm2(), 0.5);
    EXPECT_EQ(wireEdits().globalAwg(), 20);
    EXPECT_EQ(wire(0).crossSectionMm2, 1.0);

    // Turning the sharing on writes the stored area and its gauge to the wires at once, without
    // waiting for a wire count update.
    wireEdits().setSameCrossSection(true);
    EXPECT_EQ(wireValues(&Wire::crossSectionMm2), Values(3, 0.5));
    EXPECT_EQ(wire(2).awg(), 20);

    // Setting a gauge works the other way round from setting an area: the area is computed from
    // the gauge. The wires switch to AWG sizing with it, although the global AWG switch stays off.
    wireEdits().setGlobalAwg(10);
    EXPECT_EQ(wireEdits().globalAwg(), 10);
    // π (d / 2)² with d = 0.127 × 92^(26 / 39), in double precision.
    const double d = 0.127 * std::pow(92.0, 26.0 / 39.0);
    // The diameter of gauge n has the exponent (36 − n) / 39, so gauge 10 gives 26 / 39. That
    // makes d about 2.588 mm and the area about 5.26 mm².
    EXPECT_DOUBLE_EQ(wireEdits().globalCrossSectionMm2(), 3.141592653589793 * (d / 2) * (d / 2));
    EXPECT_EQ(wire(1).crossSectionMm2, wireEdits().globalCrossSectionMm2());
    EXPECT_TRUE(wire(1).useAwg());
    EXPECT_EQ(wire(1).awg(), 10);
    EXPECT_FALSE(wireEdits().useAwgGlobal());

    // A shared area given in mm² takes the wires out of AWG sizing again, undoing what
    // setGlobalAwg switched on.
    wireEdits().setGlobalCrossSection(1.5);
    EXPECT_FALSE(wire(1).useAwg());
    EXPECT_EQ(wire(1).crossSectionMm2, 1.5);
}

TEST_F(MainPageEditsTest, GlobalAwgIsClamped) {
    // The pairs try one value beyond each limit and both limits themselves: 45 becomes 40, −1
    // becomes 0, and 40 and 0 stay. The area has to follow the stored gauge, not the one given.
    for (const auto& [given, stored] : std::vector<std::pair<int, int>>{{45, 40}, {-1, 0}, {40, 40}, {0, 0}}) {
        wireEdits().setGlobalAwg(given);
        EXPECT_EQ(wireEdits().globalAwg(), stored) << given;
        EXPECT_EQ(wireEdits().globalCrossSectionMm2(), awgAreaMm2(stored));
    }
}

// --- Jacket removals and breakout initialisation.

TEST_F(MainPageEditsTest, ARemovalThatDoesNotFitIsRefusedWithTheMessage) {
    // A removal that does not fit is reported through this signal and not by an exception, so the
    // spy is what shows the refusal.
    QSignalSpy messages(&page, &MainPageController::projectMessageRequested);
    cableEndEdits().setJacketExposureLength(CableSide::b, 50);  // disabled: does not count
    cableEndEdits().setJacketExposureLength(CableSide::a, 60);
    // Accepted although 60 + 50 mm exceeds the 100 mm cable, because the 50 mm at side B is still
    // disabled.
    cableEndEdits().setJacketExposureEnabled(CableSide::a, true);
    EXPECT_TRUE(end(CableSide::a).jacketExposure->enabled);
    // Created after the accepted edits, so its count tells only whether the refused one below was
    // announced as a change.
    QSignalSpy changed(&page, &MainPageController::changed);

    // Side A already takes 60 of the 100 mm, which leaves 40, so the 50 mm stored here cannot be
    // switched on.
    cableEndEdits().setJacketExposureEnabled(CableSide::b, true);
    ASSERT_EQ(messages.count(), 1);
    // The text has no-break spaces between number and unit, and the comparison is exact, so an
    // ordinary space there would fail it.
    EXPECT_EQ(messages.front().front().toString(),
              u"The jacket removal of 50\u00A0mm was not switched on: the raw cable (100\u00A0mm) must also hold "
              u"the jacket removal at the other end (60\u00A0mm), which leaves at most 40\u00A0mm.");
    EXPECT_FALSE(end(CableSide::b).jacketExposure->enabled);
    EXPECT_EQ(changed.count(), 0);

    // A disabled removal takes any length and leaves the wires alone.
    cableEndEdits().setJacketExposureLength(CableSide::b, 40);
    EXPECT_EQ(end(CableSide::b).jacketExposure->lengthMm(), 40);
    EXPECT_EQ(wireValues(&Wire::right), Values(3, 80));
    // 60 + 40 mm uses up the 100 mm exactly. The limit is inclusive, so this is accepted.
    cableEndEdits().setJacketExposureEnabled(CableSide::b, true);
    EXPECT_TRUE(end(CableSide::b).jacketExposure->enabled);

    // With both enabled, a length that would exceed is refused.
    cableEndEdits().setJacketExposureLength(CableSide::a, 61);
    // 61 + 40 mm is 1 mm too much. The edit brings the second message and the length stays at 60.
    EXPECT_EQ(messages.count(), 2);
    EXPECT_EQ(end(CableSide::a).jacketExposure->lengthMm(), 60);
    // On an enabled removal these values are refused with a message instead of being corrected. A
    // disabled one takes a negative length and stores 0, as a later test shows.
    for (double refused : {std::nan(""), -1.0, std::numeric_limits<double>::infinity()}) {
        cableEndEdits().setJacketExposureLength(CableSide::a, refused);
        EXPECT_EQ(end(CableSide::a).jacketExposure->lengthMm(), 60);
    }
    // Switching off is always accepted.
    cableEndEdits().setJacketExposureEnabled(CableSide::a, false);
    EXPECT_FALSE(end(CableSide::a).jacketExposure->enabled);
    // One message for switching on side B, one for the 61 mm and three from the loop make five;
    // switching off added none.
    EXPECT_EQ(messages.count(), 5);
}

// Breakout eligibility lasts for one decision per end. The first length given to an enabled
// removal is copied to the wires on that side and uses the eligibility up, so 30 reaches the wires
// while the 35 after it changes the removal alone.
TEST_F(MainPageEditsTest, TheFirstRemovalLengthOfAnEligibleEndBecomesTheWiresLength) {
    cableEndEdits().setJacketExposureEnabled(CableSide::a, true);
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 80));  // switching on writes no wire
    cableEndEdits().setJacketExposureLength(CableSide::a, 30);
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 30));
    EXPECT_FALSE(eligible(CableSide::a));
    cableEndEdits().setJacketExposureLength(CableSide::a, 35);
    EXPECT_EQ(end(CableSide::a).jacketExposure->lengthMm(), 35);
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 30));

    // A wire length set first consumes the side.
    wireEdits().setWireRightLength(1, 70);
    EXPECT_FALSE(eligible(CableSide::b));
    cableEndEdits().setJacketExposureEnabled(CableSide::b, true);
    cableEndEdits().setJacketExposureLength(CableSide::b, 25);
    // The 25 stays out of the wires, because setting wire 1 to 70 had already used up side B. The
    // other two keep their 80.
    EXPECT_EQ(wireValues(&Wire::right), (Values{80, 70, 80}));
}

TEST_F(MainPageEditsTest, AnEligibleEndWithTheSameLengthOnIsConsumedWithoutWritingWires) {
    wireEdits().globalLengths().sameWireLeft = true;  // on, without consuming
    cableEndEdits().setJacketExposureEnabled(CableSide::a, true);
    cableEndEdits().setJacketExposureLength(CableSide::a, 30);
    // With the shared length on, the wires answer to that length, so the first removal length uses
    // up the side but does not overwrite them.
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 80));
    EXPECT_FALSE(eligible(CableSide::a));
    EXPECT_TRUE(eligible(CableSide::b));

    // A disabled removal consumes nothing; the stored length is cleaned.
    cableEndEdits().setJacketExposureLength(CableSide::b, -5);
    EXPECT_EQ(end(CableSide::b).jacketExposure->lengthMm(), 0);
    EXPECT_TRUE(eligible(CableSide::b));
}

TEST_F(MainPageEditsTest, ApplyingTheRemovalToAllWires) {
    QSignalSpy messages(&page, &MainPageController::projectMessageRequested);
    // The removal is still disabled, so storing the length neither writes the wires nor uses up
    // the side.
    cableEndEdits().setJacketExposureLength(CableSide::a, 30);
    cableEndEdits().applyJacketExposureToAllWires(CableSide::a);  // disabled: nothing
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 80));
    EXPECT_TRUE(eligible(CableSide::a));

    enableJacketRemoval(CableSide::a, 120);  // does not fit: silently nothing
    cableEndEdits().applyJacketExposureToAllWires(CableSide::a);
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 80));
    EXPECT_EQ(messages.count(), 0);

    end(CableSide::a).jacketExposure->setLengthMm(30);
    wireEdits().globalLengths().sameWireLeft = true;
    // This explicit request writes the wires even with the shared length on. The shared value must
    // move to 30 as well, or the next update of the wires would bring back the old length. Side B
    // keeps its 80.
    cableEndEdits().applyJacketExposureToAllWires(CableSide::a);
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 30));
    EXPECT_EQ(wireEdits().globalLengths().wireLeft, 30);
    EXPECT_EQ(wireEdits().globalLengths().wireRight, 80);
    EXPECT_FALSE(eligible(CableSide::a));
}

// --- Cable runs.

TEST_F(MainPageEditsTest, RemovingTheOnlyMemberIsRefusedAndChangesNothing) {
    const QString id = runId();
    // The cable is the project's only member, and a project may not be left with none. The ID, the
    // eligible ends and the dirty flag are compared to show that nothing had been removed before
    // the error.
    EXPECT_THROW(cableEdits().removePrimaryCable(), StateError);
    EXPECT_EQ(runId(), id);
    EXPECT_EQ(breakoutEligibility().ends().size(), 2u);
    EXPECT_FALSE(page.isDirty());
}

TEST_F(MainPageEditsTest, RemovingAndAddingCablesKeepsTheEligibleSetInStep) {
    const QString first = runId();
    // With an individual wire beside it the cable is no longer the only member, which is what
    // allows its removal below.
    singleWireEdits().addSingleWire();
    // Chooses a section that belongs to the cable, so the removal has to move the selection to one
    // that still has something to edit.
    page.setSelectedSection(EditorSection::sideA);
    cableEdits().removePrimaryCable();
    EXPECT_TRUE(project().cableRuns().empty());
    EXPECT_TRUE(breakoutEligibility().ends().empty());
    EXPECT_EQ(page.selectedSection(), EditorSection::singleWires);
    EXPECT_NO_THROW(cableEdits().removePrimaryCable());  // no run: nothing

    cableEdits().addCable();
    ASSERT_EQ(project().cableRuns().size(), 1u);
    // The new run has an ID of its own. Eligibility is kept by run ID, so the ends have to be
    // marked anew for it instead of being carried over.
    EXPECT_NE(runId(), first);
    EXPECT_TRUE(eligible(CableSide::a) && eligible(CableSide::b));
    EXPECT_EQ(end(CableSide::a).wireEnds.size(), 3u);

    // On the new cable the first removal length sets the wires.
    cableEndEdits().setJacketExposureEnabled(CableSide::a, true);
    cableEndEdits().setJacketExposureLength(CableSide::a, 30);
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 30));
}

TEST_F(MainPageEditsTest, CableOperationsWithoutARunRaiseAndLeaveTheEditStateAlone) {
    installIndividualWireProject();
    const std::vector<std::pair<const char*, std::function<void()>>> operations{
        {"setGlobalWireLeft", [&] { wireEdits().setGlobalWireLeft(50); }},
        {"setSameWireLeft", [&] { wireEdits().setSameWireLeft(true); }},
        {"setGlobalAwg", [&] { wireEdits().setGlobalAwg(10); }},
        {"setGlobalCrossSection", [&] { wireEdits().setGlobalCrossSection(2); }},
        {"setSameCrossSection", [&] { wireEdits().setSameCrossSection(true); }},
        {"updateWireConfig", [&] { wireEdits().updateWireConfig(4, {}, false); }},
        {"setJacketColor", [&] { cableEdits().setJacketColor(basicWireColor(u"Red")); }},
        {"setWireTermination", [&] { cableEndEdits().setWireTermination(CableSide::a, 0, TerminationType::ferrule); }},
        {"addHarnessCovering", [&] { cableEdits().addHarnessCovering(); }},
    };
    // The global lengths, the gauge and the switches are held outside the project. An operation
    // that stored its value before looking for the cable run would raise the right error and still
    // leave that value behind, so the start values are compared after each one.
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        EXPECT_EQ(raisedText<StateError>(operation), u"Bad state: CableProject contains no CableRun.");
        EXPECT_EQ(wireEdits().globalLengths().wireLeft, 80);
        EXPECT_FALSE(wireEdits().globalLengths().sameWireLeft);
        EXPECT_FALSE(wireEdits().sameCrossSection());
        EXPECT_EQ(wireEdits().globalAwg(), 17);
        EXPECT_EQ(wireEdits().globalCrossSectionMm2(), 1.0);
        EXPECT_TRUE(wireEdits().allWiresSameColor());
        EXPECT_FALSE(page.isDirty());
    }
}

// --- A stale wire index.

TEST_F(MainPageEditsTest, AnIndexPastTheWiresIsRefusedWithNothingChanged) {
    wireEdits().setWireCount(2);  // a panel still showing three wires
    // The indexes lie one past the end, below zero and well beyond the end, and the operations
    // cover both wires and wire ends.
    const std::vector<std::pair<const char*, std::function<void()>>> operations{
        {"setWireLeftLength", [&] { wireEdits().setWireLeftLength(2, 10); }},
        {"setWireLabel", [&] { wireEdits().setWireLabel(2, QStringLiteral("X")); }},
        {"setWireCrossSection", [&] { wireEdits().setWireCrossSection(-1, 2.5, std::nullopt); }},
        {"setWireTermination", [&] { cableEndEdits().setWireTermination(CableSide::b, 2, TerminationType::ferrule); }},
        {"setWirePreparation", [&] { cableEndEdits().setWirePreparation(CableSide::a, 7, 5.0, std::nullopt); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        // Only the beginning of the text is compared, because the index at its end differs between
        // the operations.
        EXPECT_TRUE(
            raisedText<ArgumentError>(operation).startsWith(u"Invalid argument (wireIndex): No wire at this index: "));
        EXPECT_EQ(cable().wires.size(), 2u);
        // Setting a wire length normally uses up its side, so two remaining ends show that the
        // index is checked first.
        EXPECT_EQ(breakoutEligibility().ends().size(), 2u);
    }
    EXPECT_EQ(wireValues(&Wire::left), Values(2, 80));

    // An end that lags behind its wires (edited outside these operations)
    // is refused as well.
    end(CableSide::a).wireEnds.pop_back();
    // Wire 1 exists, but its end at side A was taken away, so the message names the wire end and
    // not the wire.
    EXPECT_EQ(raisedText<ArgumentError>([&] { cableEndEdits().setWireTerminationLength(CableSide::a, 1, 12); }),
              u"Invalid argument (wireIndex): No wire end at this index: 1");
    // The end lists are checked per side: the same index is accepted here because side B still has
    // both of its wire ends.
    cableEndEdits().setWireTerminationLength(CableSide::b, 1, 12);
    EXPECT_EQ(end(CableSide::b).wireEnds[1]->terminationLengthMm, 12);
}

// --- Wires, ends and lists.

TEST_F(MainPageEditsTest, WireAndWireEndSetters) {
    // Without a gauge the wire derives one from its area and stays out of AWG sizing; the call
    // with 19 stores the given gauge and turns the sizing on.
    wireEdits().setWireCrossSection(0, 0.75, std::nullopt);
    EXPECT_EQ(wire(0).awg(), mm2ToAwg(0.75));
    EXPECT_FALSE(wire(0).useAwg());
    wireEdits().setWireCrossSection(0, 0.75, 19);
    EXPECT_EQ(wire(0).awg(), 19);
    EXPECT_TRUE(wire(0).useAwg());
    // A gauge outside 0 to 40 is the model's error; the wire stays as it was.
    EXPECT_THROW(wireEdits().setWireCrossSection(0, 0.5, 45), ArgumentError);
    EXPECT_EQ(wire(0).awg(), 19);
    // The area given with the refused gauge was 0.5. The old 0.75 shows that the call does not
    // store one half of the pair before the other half fails.
    EXPECT_EQ(wire(0).crossSectionMm2, 0.75);

    cableEndEdits().setWireTermination(CableSide::a, 1, TerminationType::ringTerminal);
    cableEndEdits().setWireTerminationInsulated(CableSide::a, 1, true);
    EXPECT_TRUE(end(CableSide::a).wireEnds[1]->termination->insulated());
    // A new termination type starts without insulation, so the setting made for the ring terminal
    // does not carry over to it.
    cableEndEdits().setWireTermination(CableSide::a, 1, TerminationType::stripped);
    EXPECT_FALSE(end(CableSide::a).wireEnds[1]->termination->insulated());
    EXPECT_EQ(end(CableSide::b).wireEnds[1]->termination->type(), TerminationType::none);

    cableEndEdits().setWirePreparation(CableSide::b, 2, 6.0, 3.0);
    // The two lengths are replaced together. An empty strip length therefore clears the 6 mm
    // stored before, instead of meaning that it should be kept.
    cableEndEdits().setWirePreparation(CableSide::b, 2, std::nullopt, 2.0);
    EXPECT_EQ(end(CableSide::b).wireEnds[2]->stripLengthMm, std::nullopt);
    EXPECT_EQ(end(CableSide::b).wireEnds[2]->tinningLengthMm, 2.0);
}

TEST_F(MainPageEditsTest, ListsByIdReplaceInPlaceAndIgnoreUnknownIds) {
    cableEndEdits().addEndMarker(CableSide::a);
    cableEndEdits().addEndMarker(CableSide::a);
    // A copy rather than a reference, since the updates below replace the list entry and the
    // removal takes it away while the ID and contents are still needed.
    const CableEndMarker second = end(CableSide::a).markers[1];
    EXPECT_EQ(second.type(), CableEndMarkerType::flag);
    EXPECT_EQ(second.color().name(), u"White");
    cableEndEdits().updateEndMarker(CableSide::a, second.id(), second.copyWith({.text = QStringLiteral("X1")}));
    EXPECT_EQ(end(CableSide::a).markers[1].text(), u"X1");
    cableEndEdits().updateEndMarker(CableSide::a, QStringLiteral("unknown"),
                                    second.copyWith({.text = QStringLiteral("Z")}));
    EXPECT_EQ(end(CableSide::a).markers[1].text(), u"X1");
    cableEndEdits().removeEndMarker(CableSide::a, second.id());
    EXPECT_EQ(end(CableSide::a).markers.size(), 1u);
    EXPECT_TRUE(end(CableSide::b).markers.empty());

    cableEndEdits().addEndIdentification(CableSide::b);
    const QString identification = end(CableSide::b).identifications.front().id();
    cableEndEdits().updateEndIdentification(CableSide::b, identification, QStringLiteral("-W1"));
    EXPECT_EQ(end(CableSide::b).identifications.front().text(), u"-W1");
    // The text changes but the ID remains, so whoever holds the ID can still find the entry after
    // an update.
    EXPECT_EQ(end(CableSide::b).identifications.front().id(), identification);

    markingEdits().addJacketMarking();
    const auto marking = cable().jacketMarkings.front();
    EXPECT_EQ(marking->repeatDistanceMm, 100);
    markingEdits().updateJacketMarking(marking->id(), marking->copyWith({.text = QStringLiteral("LAPP")}));
    EXPECT_EQ(cable().jacketMarkings.front()->text, u"LAPP");

    cableEdits().addInternalElement();
    const auto element = cable().construction()->internalElements.front();
    cableEdits().updateInternalElement(element->id(),
                                       element->copyWith({.type = CableInternalElementType::strengthMember}));
    EXPECT_EQ(cable().construction()->internalElements.front()->type, CableInternalElementType::strengthMember);
    cableEdits().removeInternalElement(element->id());
    EXPECT_TRUE(cable().construction()->internalElements.empty());

    // Window and termination updates raise their model errors for an unknown ID.
    EXPECT_THROW(cableEdits().updateJacketWindow(QStringLiteral("unknown"), JacketWindow(10, 20)), ArgumentError);
    EXPECT_THROW(drawingNoteEdits().updateDrawingNote(QStringLiteral("unknown"), DrawingNote(runId(), {})),
                 ArgumentError);
}

TEST_F(MainPageEditsTest, TheCoveringTakesTheJacketBodyAtTheCall) {
    cableEndEdits().setJacketExposureLength(CableSide::a, 20);
    cableEndEdits().setJacketExposureEnabled(CableSide::a, true);
    cableEdits().addHarnessCovering();
    ASSERT_EQ(cable().harnessCoverings.size(), 1u);
    // 100 mm of cable less the 20 mm removal at side A leaves 80 mm of jacket.
    EXPECT_EQ(cable().harnessCoverings[0].lengthMm(), 80);
    EXPECT_EQ(cable().harnessCoverings[0].startOffsetMm(), 0);
    EXPECT_EQ(cable().harnessCoverings[0].type(), HarnessCoveringType::braidedSleeve);

    // The removal of 20 mm now takes up the whole 20 mm cable. No jacket is left, and the covering
    // gets the minimum length of 1 mm instead of 0.
    cableEdits().setCableLength(20);
    cableEdits().addHarnessCovering();
    EXPECT_EQ(cable().harnessCoverings[1].lengthMm(), 1);
    EXPECT_NE(cable().harnessCoverings[1].id(), cable().harnessCoverings[0].id());
}

TEST_F(MainPageEditsTest, WireGroupsAreCheckedAndKeepTheEndsInStep) {
    const QString a = wire(0).id();
    const QString b = wire(1).id();
    const QString c = wire(2).id();
    const WireGroupConstruction twisted(WireGroupConstructionMode::twisted, 30);
    // The drain wire is the one outside the pair, and the foil shield gives it something to belong
    // to.
    wireEdits().createWireGroup(WireGroupType::pair, QStringLiteral("P1"), {a, b}, GroupShieldType::foil, 10, 12, c,
                                twisted);
    ASSERT_EQ(cable().wireGroups.size(), 1u);
    // This reference is read again after updateWireGroup, so the test also relies on the update
    // changing the group in place and not putting a new object in the list.
    const WireGroup& group = *cable().wireGroups.front();
    EXPECT_EQ(group.drainWireId, c);
    // The group must hold a construction of its own: the one passed in is a local variable of the
    // caller.
    EXPECT_NE(group.construction.get(), &twisted);

    EXPECT_THROW(wireEdits().updateWireGroup(QStringLiteral("unknown"), WireGroupType::pair, QStringLiteral("X"),
                                             {b, c}, GroupShieldType::none, 1, 1, std::nullopt, twisted),
                 ArgumentError);
    // The refused update used another name, so P1 shows that it did not fall through to the only
    // group there is.
    EXPECT_EQ(group.name, u"P1");

    wireEdits().updateWireGroup(group.id(), WireGroupType::pair, QStringLiteral("P2"), {b, c}, GroupShieldType::none, 5,
                                6, a, WireGroupConstruction(WireGroupConstructionMode::none, 0));
    EXPECT_EQ(group.name, u"P2");
    EXPECT_EQ(group.wireIds, (std::vector<QString>{b, c}));
    EXPECT_EQ(group.drainWireId, std::nullopt);  // no group shield, no drain
    EXPECT_EQ(group.shieldLengthRight, 6);
    EXPECT_EQ(group.construction->mode, WireGroupConstructionMode::none);

    wireEdits().deleteWireGroup(group.id());
    EXPECT_TRUE(cable().wireGroups.empty());
}

TEST_F(MainPageEditsTest, OverallShieldTypeSetsTheShieldMode) {
    cableEdits().setOverallShieldType(OverallShieldType::none);
    EXPECT_EQ(cable().shieldMode, ShieldMode::none);
    // A real shield type lifts the mode from none to normal, because a shield that is present
    // needs a mode other than none.
    cableEdits().setOverallShieldType(OverallShieldType::braid);
    EXPECT_EQ(cable().shieldMode, ShieldMode::normal);
    cableEdits().setShieldMode(ShieldMode::both);
    cableEdits().setOverallShieldType(OverallShieldType::foil);
    // Changing from braid to foil keeps the mode chosen above; the type alters the mode only when
    // one of the two goes to or from none.
    EXPECT_EQ(cable().shieldMode, ShieldMode::both);
    EXPECT_EQ(cable().construction()->overallShield->type, OverallShieldType::foil);
}

TEST_F(MainPageEditsTest, ANewIndividualWireFillsTheFirstGapInTheLabels) {
    EXPECT_EQ(SingleWireEdits::nextSingleWireLabel(project()), u"SW1");
    singleWireEdits().addSingleWire();
    singleWireEdits().addSingleWire();
    singleWireEdits().addSingleWire();
    // Takes SW2 out of SW1 to SW3. Counting the remaining wires would yield SW3 a second time, so
    // the next label has to come from a search for the first free number. The new wire is still
    // appended at the end of the list.
    singleWireEdits().removeSingleWire(project().singleWires()[1]->id());
    singleWireEdits().addSingleWire();
    ASSERT_EQ(project().singleWires().size(), 3u);
    EXPECT_EQ(project().singleWires().back()->customLabel(), u"SW2");
    EXPECT_EQ(project().singleWires().back()->lengthMm(), 1000);
}

TEST_F(MainPageEditsTest, ProjectLevelSettersGoThroughTheEditPath) {
    // Each of the six setters up to the count below announces its change once, whether it belongs
    // to the wire or the document part.
    QSignalSpy changed(&page, &MainPageController::changed);
    wireEdits().setWireLabelMode(WireLabelMode::letters);
    wireEdits().setShowDimensionLabels(false);
    wireEdits().setShowStripTinningLengths(true);
    EXPECT_EQ(project().drawingPresentation, (DrawingPresentationSettings{WireLabelMode::letters, false, true}));
    documentEdits().setGeneralNotes(QStringLiteral("n"));
    documentEdits().setTitleBlockSize(TitleBlockSize::large);
    documentEdits().setShowTitleBlock(true);
    EXPECT_EQ(project().generalNotes, u"n");
    EXPECT_TRUE(page.isDirty());
    EXPECT_EQ(changed.count(), 6);
    // Puts the six values back to what they were at the start. The page must come out clean, so
    // the dirty flag is a comparison with the baseline and not a mark left by the first edit.
    documentEdits().setGeneralNotes(QString());
    documentEdits().setTitleBlockSize(TitleBlockSize::medium);
    documentEdits().setShowTitleBlock(false);
    wireEdits().setWireLabelMode(WireLabelMode::numbers);
    wireEdits().setShowDimensionLabels(true);
    wireEdits().setShowStripTinningLengths(false);
    EXPECT_FALSE(page.isDirty());
}

// --- Outside the edit path.

TEST_F(MainPageEditsTest, DraftNotesChangeDraggingWithoutAnUpdate) {
    QSignalSpy changed(&page, &MainPageController::changed);
    // Without an ID there is no note to mark, so the set of drafts stays empty.
    drawingNoteEdits().setDrawingNoteDraftState(std::nullopt, true);
    EXPECT_TRUE(drawingNoteEdits().draftNoteIds().isEmpty());
    drawingNoteEdits().setDrawingNoteDraftState(QStringLiteral("n1"), true);
    // A note still being drafted cannot be dragged; other notes are not affected, and ending the
    // draft releases it again.
    EXPECT_FALSE(drawingNoteEdits().canDragDrawingNote(QStringLiteral("n1")));
    EXPECT_TRUE(drawingNoteEdits().canDragDrawingNote(QStringLiteral("n2")));
    drawingNoteEdits().setDrawingNoteDraftState(QStringLiteral("n1"), false);
    EXPECT_TRUE(drawingNoteEdits().canDragDrawingNote(QStringLiteral("n1")));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(MainPageEditsTest, ReviewsRefreshTheFlagOnlyWhenTheyApply) {
    // Registered on the project directly. The variable is a copy that keeps its old status, so it
    // serves for the ID while the checks read the status from the project.
    const EngineeringReview review =
        project().registerEngineeringReview(QStringLiteral("CODE"), QStringLiteral("explanation"),
                                            EngineeringReviewSource::cableCore(runId(), wire(0).id()));
    page.setSelectedSection(EditorSection::designCheck);
    reviewEdits().acknowledgeEngineeringReview(review.id());
    EXPECT_TRUE(page.isDirty());
    EXPECT_EQ(project().engineeringReviews().front().status(), EngineeringReviewStatus::acknowledged);
    reviewEdits().resolveEngineeringReview(review.id());
    EXPECT_EQ(project().engineeringReviews().front().status(), EngineeringReviewStatus::resolved);

    // Made clean again, a refused acknowledgement recomputes nothing.
    page.update([&] { page.establishCleanBaseline(); });
    // Written past the page, so the project differs from the baseline while the flag still says
    // clean. The flag turns only when something recomputes it, which tells a refused review action
    // from an applied one.
    project().generalNotes = QStringLiteral("changed outside the edit path");
    EXPECT_EQ(raisedText<StateError>([&] { reviewEdits().acknowledgeEngineeringReview(review.id()); }),
              u"Bad state: A resolved engineering review cannot be acknowledged.");
    EXPECT_FALSE(page.isDirty());
    EXPECT_THROW(reviewEdits().resolveEngineeringReview(QStringLiteral("unknown")), ArgumentError);
    EXPECT_EQ(page.selectedSection(), EditorSection::designCheck);

    // Recomputes the flag and so finds the note text changed above, which the refused actions had
    // left unnoticed.
    reviewEdits().handlePartsListChanged();
    EXPECT_TRUE(page.isDirty());
}

// --- Each part alone, given a path that runs every change straight on its
// own project: what a part needs of the page is its edit path and the state
// it is handed, nothing else.

class EditPathOfItsOwn final : public ProjectEditPath {
public:
    const CableProject& project() const override { return *project_; }
    void updateDrawing(const std::function<void(CableProject&)>& change) override {
        // Asked before the counter and the change, so an edit that is turned away leaves no trace
        // in either.
        requireProjectEditable();
        ++updates;
        change(*project_);
    }
    void updateField(const ProjectField&, const std::function<void(CableProject&)>& change) override {
        // Forwards without looking at the field, so a field edit is guarded and counted once like
        // any other.
        updateDrawing(change);
    }
    void updateSections(const std::vector<ProjectField>& sections,
                        const std::function<void(CableProject&)>& change) override {
        // Recorded before the guard in updateDrawing is asked, so the list names the sections of
        // the latest attempt, even one that was turned away.
        lastSections = sections;
        updateDrawing(change);
    }
    void updateWrittenSections(
        const std::vector<ProjectField>& sections,
        const std::function<void(CableProject&, std::vector<ProjectField>& written)>& change) override {
        lastSections = sections;
        updateDrawing([&](CableProject& project) {
            // Cleared inside the change, so the list holds what the latest edit reported writing.
            // An edit refused by the guard leaves the previous list in place.
            lastWritten.clear();
            change(project, lastWritten);
        });
    }
    // Counts the change without asking the guard, since what runs here is edit state and not a
    // change to the project.
    void updateEditState(const std::function<void()>& change) override {
        ++updates;
        change();
    }
    void requireProjectEditable() const override {
        if (opening) throw StateError(QStringLiteral("opening"));
    }
    void updateBesideEditPath(const std::function<void(CableProject&)>& change) override {
        // Leaves out the guard on purpose of its contract: such a change to the project goes
        // through even while opening is set.
        ++updates;
        change(*project_);
    }
    void showProjectMessage(const QString& text) override { messages.push_back(text); }
    LengthDisplaySystem lengthDisplaySystem() const override { return LengthDisplaySystem::metric; }

    std::unique_ptr<CableProject> project_ = defaultCableProject();
    bool opening = false;
    int updates = 0;
    std::vector<ProjectField> lastSections;
    std::vector<ProjectField> lastWritten;
    std::vector<QString> messages;
};

// Holds the path and the eligibility that the parts are constructed with. Being members, they
// outlive the parts, which are local to the test bodies. Tests that need eligible ends mark them
// with markRuns first.
class EditPartAloneTest : public ::testing::Test {
protected:
    Cable& cable() { return *path.project_->cable(); }
    CableEnd& end(CableSide side) { return *path.project_->endFor(side); }
    QString runId() { return path.project_->primaryCableRun()->id(); }

    EditPathOfItsOwn path;
    BreakoutEligibility eligibility;
};

TEST_F(EditPartAloneTest, WireEditsKeepTheirStateAndConsumeTheEligibilityTheyAreGiven) {
    WireEdits wires(path, eligibility);
    eligibility.markRuns(path.project_->cableRuns());
    wires.globalLengths().wireLeft = 42;
    wires.setSameWireLeft(true);
    EXPECT_EQ(cable().wires.at(2)->left, 42);
    // Read from the fixture's own object, which shows that the part works on the eligibility it
    // was handed and not on a copy.
    EXPECT_FALSE(eligibility.isEligible(*path.project_, CableSide::a));
    EXPECT_TRUE(eligibility.isEligible(*path.project_, CableSide::b));
    wires.setWireCount(4);
    EXPECT_EQ(cable().wires.at(3)->left, 42);
    EXPECT_EQ(path.lastSections.size(), 6u);  // the run's structure and the connectors and splices
    // A new wire reaches the wiring alone: nothing at the ends named the
    // wire that was not there.
    EXPECT_EQ(path.lastWritten, std::vector<ProjectField>{ProjectField::wiring(runId())});
}

TEST_F(EditPartAloneTest, CableEditsAddAndRemoveRunsWithTheirEligibility) {
    CableEdits cables(path, eligibility);
    eligibility.markRuns(path.project_->cableRuns());
    const QString first = runId();
    cables.setCableLength(250);
    EXPECT_EQ(cable().length, 250);
    cables.addCable();
    // Two runs with two ends each; the new run is marked eligible without disturbing the entries
    // of the first.
    EXPECT_EQ(eligibility.ends().size(), 4u);
    cables.removePrimaryCable();
    ASSERT_EQ(path.project_->cableRuns().size(), 1u);
    // The run ID is read after the removal and so names the second run. Its two ends must be the
    // ones left, with those of the removed run gone.
    EXPECT_EQ(eligibility.ends(), (std::set<CableEndKey>{{runId(), CableSide::a}, {runId(), CableSide::b}}));
    EXPECT_NE(runId(), first);
}

TEST_F(EditPartAloneTest, CableEndEditsRefuseThroughThePathAndWriteTheLengthsTheyAreGiven) {
    // Belongs to the test and is handed to the part, which must write its result back here. The
    // shared length is on with 10, a value that differs from those used below.
    GlobalLengths globalLengths{.sameWireLeft = true, .wireLeft = 10};
    CableEndEdits ends(path, eligibility, globalLengths);
    eligibility.markRuns(path.project_->cableRuns());
    end(CableSide::a).jacketExposure->setLengthMm(20);
    end(CableSide::a).jacketExposure->enabled = true;
    // Too long for the cable, so the part reports the refusal through the path. The text is
    // compared with the one the part builds itself for the same side and length.
    ends.setJacketExposureLength(CableSide::a, 400);
    EXPECT_EQ(path.messages, std::vector<QString>{ends.jacketRemovalRefusalText(CableSide::a, 400)});
    ends.setJacketExposureLength(CableSide::a, 30);
    // With the shared length on, the call before stored 30 in the removal without writing the
    // wires. This one brings it to the wires and replaces the 10 in the global lengths.
    ends.applyJacketExposureToAllWires(CableSide::a);
    EXPECT_EQ(globalLengths.wireLeft, 30);
    EXPECT_EQ(cable().wires.at(0)->left, 30);
    EXPECT_FALSE(eligibility.isEligible(*path.project_, CableSide::a));
    ends.addEndMarker(CableSide::b);
    EXPECT_EQ(end(CableSide::b).markers.size(), 1u);
}

TEST_F(EditPartAloneTest, TheProjectPartsEditTheirOwnLists) {
    MarkingEdits markings(path);
    HeatShrinkEdits heatShrinks(path);
    SpliceEdits splices(path);
    SingleWireEdits singleWires(path);
    DocumentEdits documents(path);
    markings.setCableId(QStringLiteral("W7"));
    heatShrinks.addHeatShrink(CableSide::a, HeatShrink());
    splices.addElectricalSplice(ElectricalSplice({SpliceConnection(CableSide::a, cable().wires.at(0)->id()),
                                                  SpliceConnection(CableSide::a, cable().wires.at(1)->id())},
                                                 QStringLiteral("SP1")));
    singleWires.addSingleWire();
    singleWires.addSingleWire();
    documents.setGeneralNotes(QStringLiteral("notes"));
    EXPECT_EQ(cable().cableId, u"W7");
    EXPECT_EQ(end(CableSide::a).heatShrinks.size(), 1u);
    EXPECT_EQ(path.project_->electricalSplices.size(), 1u);
    ASSERT_EQ(path.project_->singleWires().size(), 2u);
    // The second wire sees the first one's label in the project and takes the next number.
    EXPECT_EQ(path.project_->singleWires().back()->customLabel(), u"SW2");
    EXPECT_EQ(path.project_->generalNotes, u"notes");
    // One update for each edit: the cable ID, the heat shrink, the splice, two individual wires
    // and the notes.
    EXPECT_EQ(path.updates, 6);
}

TEST_F(EditPartAloneTest, NotesAndReviewsAskThePathWhetherTheProjectMayChange) {
    DrawingNoteEdits notes(path);
    ReviewEdits reviews(path);
    notes.setDrawingNoteDraftState(QStringLiteral("n1"), true);
    EXPECT_FALSE(notes.canDragDrawingNote(QStringLiteral("n1")));
    // From here the path turns project edits away, as the page would while a project is being
    // opened.
    path.opening = true;
    EXPECT_THROW(notes.addDrawingNote(DrawingNote(runId())), StateError);
    // No review has this ID, which otherwise raises an ArgumentError. The StateError shows that
    // the path is asked before the review is looked up.
    EXPECT_THROW(reviews.acknowledgeEngineeringReview(QStringLiteral("r1")), StateError);
    // Zero also covers the draft state set at the start, which does not pass through the path.
    EXPECT_EQ(path.updates, 0);
    // The parts list's own change is taken whatever runs.
    reviews.handlePartsListChanged();
    EXPECT_EQ(path.updates, 1);
}

}  // namespace
}  // namespace veltrion
