/*
 * Drives a started page controller through its edit operations and checks the project model, the
 * page's global settings, the breakout-eligible set, the dirty flag and the emitted signals. The
 * fixture starts a page with the default cable, and its helpers look the current run, cable, ends
 * and wires up again through the page. Tests call the page for the behaviour under check and write
 * straight to the model when they need a state that skips the page's own rules. Order matters in
 * many tests: the first length edit on an eligible end uses that eligibility up, so later steps
 * build on earlier ones.
 */
#include "pages/main_page_controller.h"

#include "models/cable_run.h"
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
class MainPageEditCallbacksTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test begins with its own started
    // page and no edits carry over. The page member is already constructed when this body runs.
    MainPageEditCallbacksTest() { page.start(); }

    // These accessors fetch from the page on each call instead of keeping pointers, because tests
    // replace the project and remove or add cable runs. Those that dereference the cable or an end
    // need a project with a cable run.
    CableProject& project() { return page.project(); }
    Cable& cable() { return *project().cable(); }
    Wire& wire(std::size_t index) { return *cable().wires.at(index); }
    CableEnd& end(CableSide side) { return *project().endFor(side); }
    QString runId() { return project().primaryCableRun()->id(); }
    // Eligibility is stored as pairs of run ID and side. The lookup uses the current run's ID, so
    // after a cable is removed and another added it asks about the new cable.
    bool eligible(CableSide side) { return page.breakoutEligibleEnds().contains({runId(), side}); }
    // Collects one field of every wire in wire order, so a single comparison with Values(n, x)
    // checks both the number of wires and that each one holds x.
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
    // Writes the jacket removal straight into the model, past the page's fit check and its
    // eligibility handling. Tests can thus set up a removal that is enabled but too long for the
    // cable, or enabled while the end is still eligible.
    void enableJacketRemoval(CableSide side, double lengthMm) {
        end(side).jacketExposure->setLengthMm(lengthMm);
        end(side).jacketExposure->enabled = true;
    }
    // A project with one individual wire and no cable run.
    void installIndividualWireProject() {
        // Replacing the project and taking the clean baseline happen inside one update, so the
        // page reports no unsaved change for the new project afterwards.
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
    // An exception of another type is not caught here. It passes through to the test framework,
    // which fails the running test, so a wrong error type cannot pass as the expected one.
    try {
        operation();
    } catch (const E& error) {
        return error.toString();
    }
    // This failure is non-fatal, so the caller goes on with the empty string and its own text
    // comparison fails too.
    ADD_FAILURE() << "no error";
    return QString();
}

// --- Wire configuration.

TEST_F(MainPageEditCallbacksTest, GrowingFillsWithTheFirstColourOnlyWhenAllWiresShareIt) {
    // The default wires are black. Passing three reds recolours them, and with the flag set the
    // two added wires take the first colour as well, giving five reds.
    const WireColor red = basicWireColor(u"Red");
    page.updateWireConfig(5, {red, red, red}, true);
    EXPECT_EQ(wireColorNames(), (std::vector<QString>(5, QStringLiteral("Red"))));
    EXPECT_TRUE(page.allWiresSameColor());

    // Back to three red wires, so that the same growth to five can be repeated with the flag off.
    // The list still names only three colours, and wires 4 and 5 now fall back to white.
    page.updateWireConfig(3, {}, true);
    page.updateWireConfig(5, {red, red, red}, false);
    EXPECT_EQ(wireColorNames(),
              (std::vector<QString>{QStringLiteral("Red"), QStringLiteral("Red"), QStringLiteral("Red"),
                                    QStringLiteral("White"), QStringLiteral("White")}));
    EXPECT_FALSE(page.allWiresSameColor());

    // The list recolours existing wires and names the colours of new ones.
    const WireColor blue = basicWireColor(u"Blue");
    page.updateWireConfig(6, {blue, red, red, red, red, blue}, false);
    EXPECT_EQ(wireColorNames().front(), u"Blue");
    EXPECT_EQ(wireColorNames().back(), u"Blue");
    EXPECT_EQ(end(CableSide::a).wireEnds.size(), 6u);
    EXPECT_EQ(end(CableSide::b).wireEnds.size(), 6u);
}

// A new wire is built from per-wire defaults and the jacket removal at its end, and only then do
// the switched-on global rules overwrite it. Swapping those steps would let the defaults undo a
// shared length.
TEST_F(MainPageEditCallbacksTest, NewWiresTakeTheirOwnDefaultsBeforeTheGlobalRules) {
    page.globalLengths().coreLeft = 20;  // not switched on
    // Stores the global area without touching wires or the global gauge. The added wire picks up
    // 0.5 mm² but keeps gauge 18, not the 20 that setGlobalCrossSection derives from the same
    // area.
    page.setGlobalCrossSectionMm2(0.5);
    enableJacketRemoval(CableSide::a, 40);
    page.setWireCount(4);
    const Wire& added = wire(3);
    EXPECT_EQ(added.coreLeft, 15);
    EXPECT_EQ(added.coreRight, 15);
    EXPECT_EQ(added.left, 40);  // the enabled removal at side A
    EXPECT_EQ(added.right, 80);
    EXPECT_EQ(added.crossSectionMm2, 0.5);
    EXPECT_EQ(added.awg(), 18);
    EXPECT_FALSE(added.useAwg());
    EXPECT_EQ(wire(0).crossSectionMm2, 1.0);  // existing wires keep theirs

    // With the removal off, the next wire's left length goes back to 80. Switching the shared core
    // length on writes the stored 20 to the four existing wires, and the fifth gets it on
    // creation.
    end(CableSide::a).jacketExposure->enabled = false;
    page.setSameCoreLeft(true);
    page.setWireCount(5);
    EXPECT_EQ(wire(4).left, 80);
    EXPECT_EQ(wireValues(&Wire::coreLeft), Values(5, 20));

    // The global value is written directly, so no wire changes until the switch turns on and
    // copies 66 to them. The sixth wire then takes 66 instead of its default 80.
    page.globalLengths().wireRight = 66;
    page.setSameWireRight(true);
    page.setWireCount(6);
    EXPECT_EQ(wire(5).right, 66);
}

// Calling setWireCount with the present count adds and removes nothing, yet still runs the
// cross-section and gauge rules over the existing wires. The test uses that as a way to reapply
// them.
TEST_F(MainPageEditCallbacksTest, TheSameCountReappliesTheCrossSectionAndGaugeRules) {
    page.setWireCrossSection(1, 0.34, 22);
    ASSERT_TRUE(wire(1).useAwg());
    // Switching AWG sizing off for all wires also clears a wire's own.
    page.setWireCount(3);
    EXPECT_FALSE(wire(1).useAwg());
    EXPECT_EQ(wire(1).crossSectionMm2, 0.34);

    // Each wire's gauge is derived from its own area, and the area is then replaced by the exact
    // area of that gauge. A 1.0 mm² wire becomes gauge 17 and so about 1.04 mm²; the stored area
    // is no longer the one entered.
    page.setUseAwgGlobal(true);
    page.setWireCount(3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(wire(i).useAwg());
        EXPECT_EQ(wire(i).awg(), mm2ToAwg(i == 1 ? 0.34 : 1.0));
        EXPECT_DOUBLE_EQ(wire(i).crossSectionMm2, awgAreaMm2(wire(i).awg()));
    }

    page.setUseAwgGlobal(false);
    page.setSameCrossSection(true);
    page.setGlobalCrossSectionMm2(2.5);  // the flag alone writes no wire
    page.setWireCount(3);
    EXPECT_EQ(wireValues(&Wire::crossSectionMm2), Values(3, 2.5));
    EXPECT_EQ(wire(0).awg(), mm2ToAwg(2.5));
    EXPECT_FALSE(wire(0).useAwg());
}

TEST_F(MainPageEditCallbacksTest, ShrinkingDropsWhatTheRemovedWiresCarried) {
    page.setWireCount(4);
    // The IDs are read before shrinking because wires 2 and 3 are gone afterwards, and wire()
    // would throw for their indexes.
    const QString third = wire(2).id();
    const QString fourth = wire(3).id();
    const QString first = wire(0).id();
    const QString second = wire(1).id();
    page.setWireLabel(0, QStringLiteral("PE"));
    page.createWireGroup(WireGroupType::pair, QStringLiteral("P1"), {third, fourth}, GroupShieldType::none, 15, 15,
                         std::nullopt, WireGroupConstruction(WireGroupConstructionMode::twisted, 25));
    // The heat shrink covers two wires that stay and one that goes, while the splice joins one of
    // each. The two cases end differently: the heat shrink is trimmed and the splice is deleted.
    page.addHeatShrink(CableSide::a,
                       HeatShrink({.targetType = HeatShrinkTargetType::group, .wireIds = {first, second, fourth}}));
    page.addElectricalSplice(ElectricalSplice(
        {SpliceConnection(CableSide::a, first), SpliceConnection(CableSide::a, fourth)}, QStringLiteral("S1")));
    ASSERT_EQ(cable().wireGroups.size(), 1u);

    // Cutting four wires to two removes the third and fourth. Their group loses both members and
    // disappears, the heat shrink keeps the first two IDs, and the splice is left with one
    // connection, so it is dropped. Both ends must lose the matching wire ends, as these are
    // addressed by wire index.
    page.setWireCount(2);
    EXPECT_EQ(cable().wires.size(), 2u);
    EXPECT_EQ(wire(0).customLabel, u"PE");
    EXPECT_TRUE(cable().wireGroups.empty());
    EXPECT_EQ(end(CableSide::a).heatShrinks.front().wireIds(), (std::vector<QString>{first, second}));
    EXPECT_TRUE(project().electricalSplices.empty());
    EXPECT_EQ(end(CableSide::a).wireEnds.size(), 2u);
    EXPECT_EQ(end(CableSide::b).wireEnds.size(), 2u);
}

// The call passes false for the shared-colour flag, so a flag that is still true shows that the
// count is checked before the flag is stored.
TEST_F(MainPageEditCallbacksTest, ANegativeCountIsRefusedWithTheFlagLeftAlone) {
    EXPECT_THROW(page.updateWireConfig(-1, {}, false), ArgumentError);
    EXPECT_EQ(cable().wires.size(), 3u);
    EXPECT_TRUE(page.allWiresSameColor());
}

// --- Same and global lengths, cross-section and gauge.

TEST_F(MainPageEditCallbacksTest, SwitchesWriteOnlyWhenSwitchedOnAndSettersAlways) {
    // Each case pairs a switch and a setter with the wire field and the global field they work on.
    // The consumed side is the end that loses its breakout eligibility; core lengths have none,
    // since only the wire lengths use eligibility up.
    struct Case {
        const char* name;
        std::function<void(MainPageController&, bool)> setSame;
        std::function<void(MainPageController&, double)> setGlobal;
        double Wire::*field;
        double GlobalLengths::*global;
        std::optional<CableSide> consumed;
    };
    const std::vector<Case> cases{
        {"wire left", &MainPageController::setSameWireLeft, &MainPageController::setGlobalWireLeft, &Wire::left,
         &GlobalLengths::wireLeft, CableSide::a},
        {"wire right", &MainPageController::setSameWireRight, &MainPageController::setGlobalWireRight, &Wire::right,
         &GlobalLengths::wireRight, CableSide::b},
        {"core left", &MainPageController::setSameCoreLeft, &MainPageController::setGlobalCoreLeft, &Wire::coreLeft,
         &GlobalLengths::coreLeft, std::nullopt},
        {"core right", &MainPageController::setSameCoreRight, &MainPageController::setGlobalCoreRight, &Wire::coreRight,
         &GlobalLengths::coreRight, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarting from a fresh default project makes both ends eligible again, which the
        // earlier cases would otherwise have used up.
        page.update([&] {
            page.replaceProject(MainPageController::createDefaultProject(), false, true);
            page.establishCleanBaseline();
        });
        // One wire gets a value that differs from the others and from the global 33, so a write to
        // all wires can be told apart from no write.
        wire(1).*c.field = 5;
        page.globalLengths().*c.global = 33;

        c.setSame(page, false);
        EXPECT_EQ(wire(1).*c.field, 5);
        EXPECT_TRUE(eligible(CableSide::a) && eligible(CableSide::b));

        c.setSame(page, true);
        EXPECT_EQ(wireValues(c.field), Values(3, 33));
        if (c.consumed) {
            EXPECT_FALSE(eligible(*c.consumed));
        }
        // The default project begins with two eligible ends. A wire-length switch leaves one, a
        // core-length switch leaves both.
        EXPECT_EQ(page.breakoutEligibleEnds().size(), c.consumed ? 1u : 2u);

        // The switch is off again here, yet the setter stores 44 and writes it to all three wires.
        // The cross-section setter behaves differently: it leaves the wires alone unless they
        // share the value.
        c.setSame(page, false);
        c.setGlobal(page, 44);
        EXPECT_EQ(page.globalLengths().*c.global, 44);
        EXPECT_EQ(wireValues(c.field), Values(3, 44));
    }
}

TEST_F(MainPageEditCallbacksTest, GlobalCrossSectionAndGaugeWriteWiresOnlyWhileTheyAreShared) {
    // Updates the global area and derives gauge 20 from it, but the wires keep 1.0 mm² because
    // sharing is off. Switching sharing on then copies the stored value to them.
    page.setGlobalCrossSection(0.5);
    EXPECT_EQ(page.globalCrossSectionMm2(), 0.5);
    EXPECT_EQ(page.globalAwg(), 20);
    EXPECT_EQ(wire(0).crossSectionMm2, 1.0);

    page.setSameCrossSection(true);
    EXPECT_EQ(wireValues(&Wire::crossSectionMm2), Values(3, 0.5));
    EXPECT_EQ(wire(2).awg(), 20);

    // Setting a gauge works the other way round: the area is derived from it. Because sharing is
    // on, the wires take both values and are marked as sized by gauge, while the page-wide gauge
    // switch stays off.
    page.setGlobalAwg(10);
    EXPECT_EQ(page.globalAwg(), 10);
    // π (d / 2)² with d = 0.127 × 92^(26 / 39), in double precision.
    const double d = 0.127 * std::pow(92.0, 26.0 / 39.0);
    // The exponent 26 is 36 minus gauge 10. That gives a diameter of about 2.588 mm and an area of
    // about 5.26 mm².
    EXPECT_DOUBLE_EQ(page.globalCrossSectionMm2(), 3.141592653589793 * (d / 2) * (d / 2));
    EXPECT_EQ(wire(1).crossSectionMm2, page.globalCrossSectionMm2());
    EXPECT_TRUE(wire(1).useAwg());
    EXPECT_EQ(wire(1).awg(), 10);
    EXPECT_FALSE(page.useAwgGlobal());

    // Entering an area again takes the wires off gauge sizing, so the last kind of value entered
    // decides how they are sized.
    page.setGlobalCrossSection(1.5);
    EXPECT_FALSE(wire(1).useAwg());
    EXPECT_EQ(wire(1).crossSectionMm2, 1.5);
}

TEST_F(MainPageEditCallbacksTest, GlobalAwgIsClamped) {
    // The range is 0 to 40 with both limits valid: 45 is stored as 40 and -1 as 0. The area is
    // derived from the stored gauge, not from the one given.
    for (const auto& [given, stored] : std::vector<std::pair<int, int>>{{45, 40}, {-1, 0}, {40, 40}, {0, 0}}) {
        page.setGlobalAwg(given);
        EXPECT_EQ(page.globalAwg(), stored) << given;
        EXPECT_EQ(page.globalCrossSectionMm2(), awgAreaMm2(stored));
    }
}

// --- Jacket removals and breakout initialisation.

TEST_F(MainPageEditCallbacksTest, ARemovalThatDoesNotFitIsRefusedWithTheMessage) {
    // The cable is 100 mm long and only enabled removals count against it. Side A at 60 mm fits
    // while side B's 50 mm is still disabled.
    QSignalSpy messages(&page, &MainPageController::projectMessageRequested);
    page.setJacketExposureLength(CableSide::b, 50);  // disabled: does not count
    page.setJacketExposureLength(CableSide::a, 60);
    page.setJacketExposureEnabled(CableSide::a, true);
    EXPECT_TRUE(end(CableSide::a).jacketExposure->enabled);
    // Created after the accepted edits, so it counts signals from the next call alone. That call
    // would make 60 + 50 = 110 mm of removal on a 100 mm cable, and a refusal must not signal a
    // change.
    QSignalSpy changed(&page, &MainPageController::changed);

    page.setJacketExposureEnabled(CableSide::b, true);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.front().front().toString(), u"Jacket removals exceed the raw cable length.");
    EXPECT_FALSE(end(CableSide::b).jacketExposure->enabled);
    EXPECT_EQ(changed.count(), 0);

    // A disabled removal takes any length and leaves the wires alone.
    page.setJacketExposureLength(CableSide::b, 40);
    EXPECT_EQ(end(CableSide::b).jacketExposure->lengthMm(), 40);
    EXPECT_EQ(wireValues(&Wire::right), Values(3, 80));
    // 60 + 40 is exactly 100 mm, which is accepted: the removals may use up the whole cable but
    // not exceed it.
    page.setJacketExposureEnabled(CableSide::b, true);
    EXPECT_TRUE(end(CableSide::b).jacketExposure->enabled);

    // With both enabled, a length that would exceed is refused.
    page.setJacketExposureLength(CableSide::a, 61);
    EXPECT_EQ(messages.count(), 2);
    EXPECT_EQ(end(CableSide::a).jacketExposure->lengthMm(), 60);
    // On an enabled removal, values that are not finite or are negative are refused like an
    // excessive length, each with its own message. On a disabled one a negative length is stored
    // as 0 instead.
    for (double refused : {std::nan(""), -1.0, std::numeric_limits<double>::infinity()}) {
        page.setJacketExposureLength(CableSide::a, refused);
        EXPECT_EQ(end(CableSide::a).jacketExposure->lengthMm(), 60);
    }
    // Switching off is always accepted.
    page.setCableLength(50);
    page.setJacketExposureEnabled(CableSide::a, false);
    EXPECT_FALSE(end(CableSide::a).jacketExposure->enabled);
    // Two refusals for excess length and three for the bad values make five. Neither shortening
    // the cable nor switching off adds one.
    EXPECT_EQ(messages.count(), 5);
}

TEST_F(MainPageEditCallbacksTest, TheFirstRemovalLengthOfAnEligibleEndBecomesTheWiresLength) {
    page.setJacketExposureEnabled(CableSide::a, true);
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 80));  // switching on writes no wire
    // The end is enabled and still eligible, so this first length is copied to the wires on side A
    // and uses up the eligibility. The following change to 35 therefore moves only the removal and
    // leaves the wires at 30.
    page.setJacketExposureLength(CableSide::a, 30);
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 30));
    EXPECT_FALSE(eligible(CableSide::a));
    page.setJacketExposureLength(CableSide::a, 35);
    EXPECT_EQ(end(CableSide::a).jacketExposure->lengthMm(), 35);
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 30));

    // A wire length set first consumes the side.
    page.setWireRightLength(1, 70);
    EXPECT_FALSE(eligible(CableSide::b));
    page.setJacketExposureEnabled(CableSide::b, true);
    page.setJacketExposureLength(CableSide::b, 25);
    EXPECT_EQ(wireValues(&Wire::right), (Values{80, 70, 80}));
}

TEST_F(MainPageEditCallbacksTest, AnEligibleEndWithTheSameLengthOnIsConsumedWithoutWritingWires) {
    // Setting the flag directly skips setSameWireLeft, which would have used up the eligibility
    // and spoiled the starting state.
    page.globalLengths().sameWireLeft = true;  // on, without consuming
    page.setJacketExposureEnabled(CableSide::a, true);
    page.setJacketExposureLength(CableSide::a, 30);
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 80));
    EXPECT_FALSE(eligible(CableSide::a));
    EXPECT_TRUE(eligible(CableSide::b));

    // A disabled removal consumes nothing; the stored length is cleaned.
    page.setJacketExposureLength(CableSide::b, -5);
    EXPECT_EQ(end(CableSide::b).jacketExposure->lengthMm(), 0);
    EXPECT_TRUE(eligible(CableSide::b));
}

TEST_F(MainPageEditCallbacksTest, ApplyingTheRemovalToAllWires) {
    QSignalSpy messages(&page, &MainPageController::projectMessageRequested);
    page.setJacketExposureLength(CableSide::a, 30);
    // Unlike the first length edit, this operation is an explicit request, but it still needs an
    // enabled removal that fits. Otherwise it returns without a message and without using up the
    // eligibility.
    page.applyJacketExposureToAllWires(CableSide::a);  // disabled: nothing
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 80));
    EXPECT_TRUE(eligible(CableSide::a));

    enableJacketRemoval(CableSide::a, 120);  // does not fit: silently nothing
    page.applyJacketExposureToAllWires(CableSide::a);
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 80));
    EXPECT_EQ(messages.count(), 0);

    end(CableSide::a).jacketExposure->setLengthMm(30);
    // With the shared length on, the applied 30 also has to become the global left length. If it
    // did not, the wires and their shared value would disagree. The right side keeps its 80.
    page.globalLengths().sameWireLeft = true;
    page.applyJacketExposureToAllWires(CableSide::a);
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 30));
    EXPECT_EQ(page.globalLengths().wireLeft, 30);
    EXPECT_EQ(page.globalLengths().wireRight, 80);
    EXPECT_FALSE(eligible(CableSide::a));
}

// --- Cable runs.

TEST_F(MainPageEditCallbacksTest, RemovingTheOnlyMemberIsRefusedAndChangesNothing) {
    const QString id = runId();
    // The cable is the project's only content, so removing it would leave the project empty. The
    // checks after the throw show that the run, the eligible set and the dirty flag are as before.
    EXPECT_THROW(page.removePrimaryCable(), StateError);
    EXPECT_EQ(runId(), id);
    EXPECT_EQ(page.breakoutEligibleEnds().size(), 2u);
    EXPECT_FALSE(page.isDirty());
}

TEST_F(MainPageEditCallbacksTest, RemovingAndAddingCablesKeepsTheEligibleSetInStep) {
    const QString first = runId();
    // The individual wire gives the project a second member, which is what allows the cable to be
    // removed.
    page.addSingleWire();
    page.setSelectedSection(EditorSection::sideA);
    page.removePrimaryCable();
    EXPECT_TRUE(project().cableRuns().empty());
    EXPECT_TRUE(page.breakoutEligibleEnds().empty());
    // Side A no longer exists without a cable, so the selection moves to the individual wires.
    EXPECT_EQ(page.selectedSection(), EditorSection::singleWires);
    EXPECT_NO_THROW(page.removePrimaryCable());  // no run: nothing

    page.addCable();
    ASSERT_EQ(project().cableRuns().size(), 1u);
    // The added cable is a new run with its own ID. Both its ends must be entered as eligible
    // under that ID; the removed run's entries would not match.
    EXPECT_NE(runId(), first);
    EXPECT_TRUE(eligible(CableSide::a) && eligible(CableSide::b));
    EXPECT_EQ(end(CableSide::a).wireEnds.size(), 3u);

    // On the new cable the first removal length sets the wires.
    page.setJacketExposureEnabled(CableSide::a, true);
    page.setJacketExposureLength(CableSide::a, 30);
    EXPECT_EQ(wireValues(&Wire::left), Values(3, 30));
}

TEST_F(MainPageEditCallbacksTest, CableOperationsWithoutARunRaiseAndLeaveTheEditStateAlone) {
    installIndividualWireProject();
    // The operations are kept as callables so that one loop can check the same untouched state
    // after each. Because the values are checked every time, an operation that stored its setting
    // before finding that there is no run would show up under its own name.
    const std::vector<std::pair<const char*, std::function<void()>>> operations{
        {"setGlobalWireLeft", [&] { page.setGlobalWireLeft(50); }},
        {"setSameWireLeft", [&] { page.setSameWireLeft(true); }},
        {"setGlobalAwg", [&] { page.setGlobalAwg(10); }},
        {"setGlobalCrossSection", [&] { page.setGlobalCrossSection(2); }},
        {"setSameCrossSection", [&] { page.setSameCrossSection(true); }},
        {"updateWireConfig", [&] { page.updateWireConfig(4, {}, false); }},
        {"setJacketColor", [&] { page.setJacketColor(basicWireColor(u"Red")); }},
        {"setWireTermination", [&] { page.setWireTermination(CableSide::a, 0, TerminationType::ferrule); }},
        {"addHarnessCovering", [&] { page.addHarnessCovering(); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        EXPECT_EQ(raisedText<StateError>(operation), u"Bad state: CableProject contains no CableRun.");
        EXPECT_EQ(page.globalLengths().wireLeft, 80);
        EXPECT_FALSE(page.globalLengths().sameWireLeft);
        EXPECT_FALSE(page.sameCrossSection());
        // Gauge 17 is the starting value that goes with 1.0 mm².
        EXPECT_EQ(page.globalAwg(), 17);
        EXPECT_EQ(page.globalCrossSectionMm2(), 1.0);
        EXPECT_TRUE(page.allWiresSameColor());
        EXPECT_FALSE(page.isDirty());
    }
}

// --- A stale wire index.

TEST_F(MainPageEditCallbacksTest, AnIndexPastTheWiresIsRefusedWithNothingChanged) {
    page.setWireCount(2);  // a panel still showing three wires
    // The indexes cover one past the last wire, a negative value and one far beyond the end, for
    // operations on wires as well as on wire ends.
    const std::vector<std::pair<const char*, std::function<void()>>> operations{
        {"setWireLeftLength", [&] { page.setWireLeftLength(2, 10); }},
        {"setWireLabel", [&] { page.setWireLabel(2, QStringLiteral("X")); }},
        {"setWireCrossSection", [&] { page.setWireCrossSection(-1, 2.5, std::nullopt); }},
        {"setWireTermination", [&] { page.setWireTermination(CableSide::b, 2, TerminationType::ferrule); }},
        {"setWirePreparation", [&] { page.setWirePreparation(CableSide::a, 7, 5.0, std::nullopt); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(
            raisedText<ArgumentError>(operation).startsWith(u"Invalid argument (wireIndex): No wire at this index: "));
        EXPECT_EQ(cable().wires.size(), 2u);
        // setWireLeftLength normally uses up side A, so two remaining ends show that the index is
        // checked before eligibility is touched.
        EXPECT_EQ(page.breakoutEligibleEnds().size(), 2u);
    }
    EXPECT_EQ(wireValues(&Wire::left), Values(2, 80));

    // An end that lags behind its wires (edited outside these operations)
    // is refused as well.
    end(CableSide::a).wireEnds.pop_back();
    // Index 1 is valid for the two wires but not for the single wire end left on side A, so the
    // second check catches it and names the wire end. Side B still has both ends and accepts the
    // same index.
    EXPECT_EQ(raisedText<ArgumentError>([&] { page.setWireTerminationLength(CableSide::a, 1, 12); }),
              u"Invalid argument (wireIndex): No wire end at this index: 1");
    page.setWireTerminationLength(CableSide::b, 1, 12);
    EXPECT_EQ(end(CableSide::b).wireEnds[1]->terminationLengthMm, 12);
}

// --- Wires, ends and lists.

TEST_F(MainPageEditCallbacksTest, WireAndWireEndSetters) {
    // Without a gauge, the wire derives one from the area and is not marked as gauge-sized. With a
    // gauge given, 19 is stored beside the 0.75 mm² and the mark is set.
    page.setWireCrossSection(0, 0.75, std::nullopt);
    EXPECT_EQ(wire(0).awg(), mm2ToAwg(0.75));
    EXPECT_FALSE(wire(0).useAwg());
    page.setWireCrossSection(0, 0.75, 19);
    EXPECT_EQ(wire(0).awg(), 19);
    EXPECT_TRUE(wire(0).useAwg());
    // A gauge outside 0 to 40 is the model's error; the wire stays as it was.
    EXPECT_THROW(page.setWireCrossSection(0, 0.5, 45), ArgumentError);
    EXPECT_EQ(wire(0).awg(), 19);
    EXPECT_EQ(wire(0).crossSectionMm2, 0.75);

    page.setWireTermination(CableSide::a, 1, TerminationType::ringTerminal);
    page.setWireTerminationInsulated(CableSide::a, 1, true);
    EXPECT_TRUE(end(CableSide::a).wireEnds[1]->termination->insulated());
    // Choosing another termination type clears the insulated mark left by the ring terminal. Side
    // B's end of the same wire is not affected.
    page.setWireTermination(CableSide::a, 1, TerminationType::stripped);
    EXPECT_FALSE(end(CableSide::a).wireEnds[1]->termination->insulated());
    EXPECT_EQ(end(CableSide::b).wireEnds[1]->termination->type(), TerminationType::none);

    page.setWirePreparation(CableSide::b, 2, 6.0, 3.0);
    // Both lengths are written on each call, so a null strip length clears the stored 6.0 instead
    // of keeping it.
    page.setWirePreparation(CableSide::b, 2, std::nullopt, 2.0);
    EXPECT_EQ(end(CableSide::b).wireEnds[2]->stripLengthMm, std::nullopt);
    EXPECT_EQ(end(CableSide::b).wireEnds[2]->tinningLengthMm, 2.0);
}

TEST_F(MainPageEditCallbacksTest, ListsByIdReplaceInPlaceAndIgnoreUnknownIds) {
    page.addEndMarker(CableSide::a);
    page.addEndMarker(CableSide::a);
    // A copy rather than a reference, because the list entry is replaced and then removed below
    // while this value's ID is still needed.
    const CableEndMarker second = end(CableSide::a).markers[1];
    EXPECT_EQ(second.type(), CableEndMarkerType::flag);
    EXPECT_EQ(second.color().name(), u"White");
    page.updateEndMarker(CableSide::a, second.id(), second.copyWith({.text = QStringLiteral("X1")}));
    EXPECT_EQ(end(CableSide::a).markers[1].text(), u"X1");
    page.updateEndMarker(CableSide::a, QStringLiteral("unknown"), second.copyWith({.text = QStringLiteral("Z")}));
    EXPECT_EQ(end(CableSide::a).markers[1].text(), u"X1");
    // The original ID still finds the marker after its update, since copyWith keeps the ID when
    // only the text changes.
    page.removeEndMarker(CableSide::a, second.id());
    EXPECT_EQ(end(CableSide::a).markers.size(), 1u);
    EXPECT_TRUE(end(CableSide::b).markers.empty());

    page.addEndIdentification(CableSide::b);
    const QString identification = end(CableSide::b).identifications.front().id();
    page.updateEndIdentification(CableSide::b, identification, QStringLiteral("-W1"));
    EXPECT_EQ(end(CableSide::b).identifications.front().text(), u"-W1");
    EXPECT_EQ(end(CableSide::b).identifications.front().id(), identification);

    page.addJacketMarking();
    const auto marking = cable().jacketMarkings.front();
    EXPECT_EQ(marking->repeatDistanceMm, 100);
    page.updateJacketMarking(marking->id(), marking->copyWith({.text = QStringLiteral("LAPP")}));
    EXPECT_EQ(cable().jacketMarkings.front()->text, u"LAPP");

    page.addInternalElement();
    const auto element = cable().construction()->internalElements.front();
    page.updateInternalElement(element->id(), element->copyWith({.type = CableInternalElementType::strengthMember}));
    EXPECT_EQ(cable().construction()->internalElements.front()->type, CableInternalElementType::strengthMember);
    page.removeInternalElement(element->id());
    EXPECT_TRUE(cable().construction()->internalElements.empty());

    // Window and termination updates raise their model errors for an unknown ID.
    EXPECT_THROW(page.updateJacketWindow(QStringLiteral("unknown"), JacketWindow(10, 20)), ArgumentError);
    EXPECT_THROW(page.updateDrawingNote(QStringLiteral("unknown"), DrawingNote(runId(), {})), ArgumentError);
}

TEST_F(MainPageEditCallbacksTest, TheCoveringTakesTheJacketBodyAtTheCall) {
    // The covering's length is the cable length minus the enabled removals at the moment it is
    // added: 100 - 20 = 80 mm.
    page.setJacketExposureLength(CableSide::a, 20);
    page.setJacketExposureEnabled(CableSide::a, true);
    page.addHarnessCovering();
    ASSERT_EQ(cable().harnessCoverings.size(), 1u);
    EXPECT_EQ(cable().harnessCoverings[0].lengthMm(), 80);
    EXPECT_EQ(cable().harnessCoverings[0].startOffsetMm(), 0);
    EXPECT_EQ(cable().harnessCoverings[0].type(), HarnessCoveringType::braidedSleeve);

    // A 20 mm cable with 20 mm removed has no jacket body left. The new covering gets the minimum
    // of 1 mm instead of 0.
    page.setCableLength(20);
    page.addHarnessCovering();
    EXPECT_EQ(cable().harnessCoverings[1].lengthMm(), 1);
    EXPECT_NE(cable().harnessCoverings[1].id(), cable().harnessCoverings[0].id());
}

TEST_F(MainPageEditCallbacksTest, WireGroupsAreCheckedAndKeepTheEndsInStep) {
    const QString a = wire(0).id();
    const QString b = wire(1).id();
    const QString c = wire(2).id();
    const WireGroupConstruction twisted(WireGroupConstructionMode::twisted, 30);
    page.createWireGroup(WireGroupType::pair, QStringLiteral("P1"), {a, b}, GroupShieldType::foil, 10, 12, c, twisted);
    ASSERT_EQ(cable().wireGroups.size(), 1u);
    // This reference is read again after both updates, so the test relies on updateWireGroup
    // changing the group object in place. It must not be used once the group is deleted.
    const WireGroup& group = *cable().wireGroups.front();
    EXPECT_EQ(group.drainWireId, c);
    // The group holds its own copy of the construction, so it does not depend on the caller's
    // local object.
    EXPECT_NE(group.construction.get(), &twisted);

    EXPECT_THROW(page.updateWireGroup(QStringLiteral("unknown"), WireGroupType::pair, QStringLiteral("X"), {b, c},
                                      GroupShieldType::none, 1, 1, std::nullopt, twisted),
                 ArgumentError);
    EXPECT_EQ(group.name, u"P1");

    // The drain wire is passed on purpose together with no shield, to show that the shield type
    // decides whether it is kept.
    page.updateWireGroup(group.id(), WireGroupType::pair, QStringLiteral("P2"), {b, c}, GroupShieldType::none, 5, 6, a,
                         WireGroupConstruction(WireGroupConstructionMode::none, 0));
    EXPECT_EQ(group.name, u"P2");
    EXPECT_EQ(group.wireIds, (std::vector<QString>{b, c}));
    EXPECT_EQ(group.drainWireId, std::nullopt);  // no group shield, no drain
    EXPECT_EQ(group.shieldLengthRight, 6);
    EXPECT_EQ(group.construction->mode, WireGroupConstructionMode::none);

    page.deleteWireGroup(group.id());
    EXPECT_TRUE(cable().wireGroups.empty());
}

TEST_F(MainPageEditCallbacksTest, OverallShieldTypeSetsTheShieldMode) {
    page.setOverallShieldType(OverallShieldType::none);
    EXPECT_EQ(cable().shieldMode, ShieldMode::none);
    // Choosing a shield while the mode is none raises the mode to normal. A mode that already
    // shows a shield, such as both, is left as it is when the type changes, and choosing no shield
    // resets it.
    page.setOverallShieldType(OverallShieldType::braid);
    EXPECT_EQ(cable().shieldMode, ShieldMode::normal);
    page.setShieldMode(ShieldMode::both);
    page.setOverallShieldType(OverallShieldType::foil);
    EXPECT_EQ(cable().shieldMode, ShieldMode::both);
    EXPECT_EQ(cable().construction()->overallShield->type, OverallShieldType::foil);
}

TEST_F(MainPageEditCallbacksTest, ANewIndividualWireFillsTheFirstGapInTheLabels) {
    EXPECT_EQ(MainPageController::nextSingleWireLabel(project()), u"SW1");
    page.addSingleWire();
    page.addSingleWire();
    page.addSingleWire();
    // Three additions give SW1, SW2 and SW3, and this takes out SW2. The next wire fills that gap
    // instead of becoming SW4, but is still appended at the end of the list.
    page.removeSingleWire(project().singleWires()[1]->id());
    page.addSingleWire();
    ASSERT_EQ(project().singleWires().size(), 3u);
    EXPECT_EQ(project().singleWires().back()->customLabel(), u"SW2");
    EXPECT_EQ(project().singleWires().back()->lengthMm(), 1000);
}

TEST_F(MainPageEditCallbacksTest, ProjectLevelSettersGoThroughTheEditPath) {
    QSignalSpy changed(&page, &MainPageController::changed);
    page.setWireLabelMode(WireLabelMode::letters);
    page.setShowDimensionLabels(false);
    page.setShowStripTinningLengths(true);
    EXPECT_EQ(project().drawingPresentation, (DrawingPresentationSettings{WireLabelMode::letters, false, true}));
    page.setGeneralNotes(QStringLiteral("n"));
    page.setTitleBlockSize(TitleBlockSize::large);
    page.setShowTitleBlock(true);
    EXPECT_EQ(project().generalNotes, u"n");
    EXPECT_TRUE(page.isDirty());
    // Six setters were called and each signalled one change.
    EXPECT_EQ(changed.count(), 6);
    // Putting every value back to its start clears the dirty flag, so the flag comes from
    // comparing the project with its baseline, not from the mere fact that edits were made.
    page.setGeneralNotes(QString());
    page.setTitleBlockSize(TitleBlockSize::medium);
    page.setShowTitleBlock(false);
    page.setWireLabelMode(WireLabelMode::numbers);
    page.setShowDimensionLabels(true);
    page.setShowStripTinningLengths(false);
    EXPECT_FALSE(page.isDirty());
}

// --- Outside the edit path.

TEST_F(MainPageEditCallbacksTest, DraftNotesChangeDraggingWithoutAnUpdate) {
    QSignalSpy changed(&page, &MainPageController::changed);
    // Without a note ID there is nothing to mark, so the set stays empty even though the state is
    // true.
    page.setDrawingNoteDraftState(std::nullopt, true);
    EXPECT_TRUE(page.draftNoteIds().isEmpty());
    page.setDrawingNoteDraftState(QStringLiteral("n1"), true);
    // A note being drafted cannot be dragged, while others can. Clearing the draft state makes it
    // draggable again, and none of this emits a change signal, since drafts are page state and not
    // project data.
    EXPECT_FALSE(page.canDragDrawingNote(QStringLiteral("n1")));
    EXPECT_TRUE(page.canDragDrawingNote(QStringLiteral("n2")));
    page.setDrawingNoteDraftState(QStringLiteral("n1"), false);
    EXPECT_TRUE(page.canDragDrawingNote(QStringLiteral("n1")));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(MainPageEditCallbacksTest, ReviewsRefreshTheFlagOnlyWhenTheyApply) {
    // Registered directly on the project, so the page has not yet recomputed its dirty flag when
    // the acknowledgement comes.
    const EngineeringReview review =
        project().registerEngineeringReview(QStringLiteral("CODE"), QStringLiteral("explanation"),
                                            EngineeringReviewSource::cableCore(runId(), wire(0).id()));
    page.setSelectedSection(EditorSection::designCheck);
    page.acknowledgeEngineeringReview(review.id());
    EXPECT_TRUE(page.isDirty());
    EXPECT_EQ(project().engineeringReviews().front().status(), EngineeringReviewStatus::acknowledged);
    page.resolveEngineeringReview(review.id());
    EXPECT_EQ(project().engineeringReviews().front().status(), EngineeringReviewStatus::resolved);

    // Made clean again, a refused acknowledgement recomputes nothing.
    page.update([&] { page.establishCleanBaseline(); });
    // The dirty flag is a stored result that this direct write does not refresh. It still reads
    // clean after the refused call, which shows that the error left before any recomputation.
    project().generalNotes = QStringLiteral("changed outside the edit path");
    EXPECT_EQ(raisedText<StateError>([&] { page.acknowledgeEngineeringReview(review.id()); }),
              u"Bad state: A resolved engineering review cannot be acknowledged.");
    EXPECT_FALSE(page.isDirty());
    EXPECT_THROW(page.resolveEngineeringReview(QStringLiteral("unknown")), ArgumentError);
    EXPECT_EQ(page.selectedSection(), EditorSection::designCheck);

    // This handler recomputes the flag and so picks up the note text that was changed directly
    // above.
    page.handlePartsListChanged();
    EXPECT_TRUE(page.isDirty());
}

TEST_F(MainPageEditCallbacksTest, TheDrawingToggleWaitsForFileActionsAndExports) {
    page.toggleDrawing();
    EXPECT_TRUE(page.drawingShown());
    // Either an export or a file action in progress blocks the toggle on its own, so each is tried
    // alone with the drawing already shown. Once both are off, the same call hides it.
    page.exports().setInProgress(true);
    page.toggleDrawing();
    EXPECT_TRUE(page.drawingShown());
    page.exports().setInProgress(false);
    page.fileSession().setActionInProgress(true);
    page.toggleDrawing();
    EXPECT_TRUE(page.drawingShown());
    page.fileSession().setActionInProgress(false);
    page.toggleDrawing();
    EXPECT_FALSE(page.drawingShown());

    // Moving to another section is navigation, not an edit, so the project stays clean.
    page.selectEditorSection(EditorSection::wiring);
    EXPECT_EQ(page.selectedSection(), EditorSection::wiring);
    EXPECT_FALSE(page.isDirty());
}

}  // namespace
}  // namespace veltrion
