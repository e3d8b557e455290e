// Edits of a run's structure (wire colours and count, groups, the overall
// shield) compare again only the sections they wrote: the synchronisation of
// the ends tells which parts it changed. The unsaved-change flag must still
// agree with a comparison of the whole saved project after every such edit,
// on large cables as on projects whose ends the synchronisation changes.

#include "large_project_generator.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/connector.h"
#include "models/heat_shrink.h"
#include "models/wire.h"
#include "models/wire_color.h"
#include "models/wire_group.h"
#include "pages/cable_edits.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_unsaved_changes.h"
#include "pages/wire_edits.h"
#include "project_io/project_persistence_snapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace veltrion {
namespace {

// The yardstick for these tests: it captures the whole project afresh and compares that with the
// clean snapshot, so its answer does not depend on which sections an edit said it wrote.
bool savesDifferently(const MainPageController& page) {
    return !(ProjectPersistenceSnapshot::capture(page.project()) == page.cleanProjectSnapshot());
}

// One wire's colour, as the wire list's colour field sets it.
void setWireColor(MainPageController& page, std::size_t wire, const WireColor& color) {
    // The edit takes the full list of colours, so the list is rebuilt from the cable and one entry
    // replaced. The count passed is the size of that list, which asks for no wire more or less. An
    // index past the last wire throws at `at`.
    std::vector<WireColor> colors;
    for (const auto& each : page.project().cable()->wires) colors.push_back(each->color);
    colors.at(wire) = color;
    page.wireEdits().updateWireConfig(int(colors.size()), colors, page.wireEdits().allWiresSameColor());
}

// The reference points into the project, so callers copy the values they want to restore before
// they edit. A cable without groups throws here.
const WireGroup& firstGroup(const MainPageController& page) {
    return *page.project().cable()->wireGroups.at(0);
}

// Every value of the first group kept but those the change sets.
void editFirstGroup(MainPageController& page, const std::function<void(WireGroup&)>& change) {
    const WireGroup& group = firstGroup(page);
    // The construction is copied because a change writes through the pointer. Sharing it would let
    // the new lay length reach the project ahead of updateWireGroup, and the edit would then find
    // nothing to change.
    auto edited = std::make_shared<WireGroup>(group.construction->copy(), group.drainWireId, group.name,
                                              group.shieldType, group.type, group.wireIds, group.shieldLengthLeft,
                                              group.shieldLengthRight);
    change(*edited);
    // The id comes from the group in the project. `edited` merely carries the values and was not
    // given that id.
    page.wireEdits().updateWireGroup(group.id(), edited->type, edited->name, edited->wireIds, edited->shieldType,
                                     edited->shieldLengthLeft, edited->shieldLengthRight, edited->drainWireId,
                                     *edited->construction);
}

// A structure edit: applies its change and answers the edit that takes it
// back to the values before.
using StructureEdit = std::function<std::function<void()>(MainPageController&)>;

struct NamedEdit {
    const char* name;
    StructureEdit apply;
};

// Edits of a cable that has at least four wires and a group over the
// first two.
std::vector<NamedEdit> structureEdits() {
    // The answered undo functions hold the page by reference and the former values by copy, so
    // they must run while the page lives and before another edit changes the same value.
    return {
        {"wire colour",
         [](MainPageController& page) -> std::function<void()> {
             // With 40 wires this is index 20, with 7 it is 3 and with 4 it is 2, so the wire lies
             // outside the group over the first two as long as the cable keeps its four wires.
             const std::size_t wire = page.project().cable()->wires.size() / 2;
             const WireColor before = page.project().cable()->wires[wire]->color;
             setWireColor(page, wire, basicWireColor(u"Violet"));
             return [&page, wire, before] { setWireColor(page, wire, before); };
         }},
        {"lay length",
         [](MainPageController& page) -> std::function<void()> {
             const double before = firstGroup(page).construction->layLengthMm;
             editFirstGroup(page, [](WireGroup& group) { group.construction->layLengthMm += 7; });
             // The undo writes the saved number instead of subtracting 7, since adding and then
             // subtracting a floating-point value need not give back the exact number, and any
             // difference would save differently.
             return [&page, before] {
                 editFirstGroup(page, [&](WireGroup& group) { group.construction->layLengthMm = before; });
             };
         }},
        {"group name",
         [](MainPageController& page) -> std::function<void()> {
             const QString before = firstGroup(page).name;
             editFirstGroup(page, [](WireGroup& group) { group.name = QStringLiteral("TP-X"); });
             return [&page, before] { editFirstGroup(page, [&](WireGroup& group) { group.name = before; }); };
         }},
        {"group shield",
         [](MainPageController& page) -> std::function<void()> {
             const GroupShieldType before = firstGroup(page).shieldType;
             editFirstGroup(page, [](WireGroup& group) { group.shieldType = GroupShieldType::foil; });
             return [&page, before] { editFirstGroup(page, [&](WireGroup& group) { group.shieldType = before; }); };
         }},
        {"wire count",
         [](MainPageController& page) -> std::function<void()> {
             const int before = int(page.project().cable()->wires.size());
             // From 40 wires to 42 and back to 40. The undo ends clean only if the lower count
             // drops the added wires together with whatever came with them at the ends and
             // connectors.
             page.wireEdits().setWireCount(before + 2);
             return [&page, before] { page.wireEdits().setWireCount(before); };
         }},
        {"overall shield",
         [](MainPageController& page) -> std::function<void()> {
             const OverallShieldType type = page.project().cable()->construction()->overallShield->type;
             const ShieldMode mode = page.project().cable()->shieldMode;
             // Picks a type that differs from the present one, so the edit is a real change
             // whichever shield the project starts with.
             page.cableEdits().setOverallShieldType(type == OverallShieldType::foil ? OverallShieldType::braid
                                                                                    : OverallShieldType::foil);
             // Type first, mode last: whatever setting the type does to the mode, the saved mode
             // has the final word.
             return [&page, type, mode] {
                 page.cableEdits().setOverallShieldType(type);
                 page.cableEdits().setShieldMode(mode);
             };
         }},
    };
}

// The baseline is taken in the same update that puts the project in place, so the generated
// project itself is the clean state the edits are judged against.
void loadLarge(MainPageController& page, const bench::LargeProjectShape& shape) {
    page.start();
    page.update([&] {
        page.replaceProject(bench::buildLargeProject(shape), false, true);
        page.establishCleanBaseline();
    });
}

class LargeStructureEditTest : public ::testing::TestWithParam<bench::LargeProjectShape> {};

// One page serves all the edits in turn, so an undo that leaves something behind also fails the
// edits after it. Flag and full comparison are each held against a fixed answer, because two wrong
// answers could still agree.
TEST_P(LargeStructureEditTest, EveryEditIsAnUnsavedChangeAndItsUndoIsNone) {
    MainPageController page;
    loadLarge(page, GetParam());
    ASSERT_FALSE(page.isDirty());
    for (const NamedEdit& edit : structureEdits()) {
        SCOPED_TRACE(edit.name);
        const std::function<void()> undo = edit.apply(page);
        EXPECT_TRUE(page.isDirty());
        EXPECT_TRUE(savesDifferently(page));
        undo();
        EXPECT_FALSE(page.isDirty());
        EXPECT_FALSE(savesDifferently(page));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LargeStructureEditTest,
                         ::testing::Values(bench::LargeProjectShape{.cableWires = 40},
                                           bench::LargeProjectShape{.cableWires = 40, .sideBReversed = true},
                                           bench::LargeProjectShape{.cableWires = 2000}));

// What a project holds that the synchronisation of the ends brings back
// in line with the wires: each case names something the synchronisation
// changes in a clean project, and the section that shows it.
struct Unsynchronized {
    const char* name;
    // Writes straight into the project, past the page's edit classes, to leave the ends out of
    // line with the wires.
    std::function<void(CableProject&)> make;
};

std::vector<Unsynchronized> unsynchronizedProjects() {
    // The cases capture this helper by value because they run after the function has returned; a
    // reference to it would dangle by then.
    const auto wireId = [](const CableProject& project, std::size_t index) {
        return project.cable()->wires.at(index)->id();
    };
    return {
        {"heat shrink over a wire that is gone",
         [=](CableProject& project) {
             // The first two ids belong to wires of the cable and the third to none, so the heat
             // shrink is out of line in one entry only.
             project.endFor(CableSide::b)->heatShrinks.push_back(
                 HeatShrink({.targetType = HeatShrinkTargetType::group,
                             .wireIds = {wireId(project, 0), wireId(project, 1), QStringLiteral("gone")},
                             .lengthMm = 20}));
         }},
        {"group member that is gone",
         [=](CableProject& project) {
             project.cable()->wireGroups.front()->wireIds.push_back(QStringLiteral("gone"));
         }},
        {"drain wire of an unshielded group",
         [=](CableProject& project) { project.cable()->wireGroups.front()->drainWireId = wireId(project, 3); }},
        // The connectors' cavities and a terminal's purchased part name
        // the last wire, and the ends hold its wire ends.
        {"a wire less", [](CableProject& project) { project.cable()->wires.pop_back(); }},
    };
}

TEST(UnsynchronizedProjectTest, WhatTheSynchronisationChangesStaysAnUnsavedChange) {
    for (const Unsynchronized& kind : unsynchronizedProjects()) {
        for (const NamedEdit& edit : structureEdits()) {
            SCOPED_TRACE(std::string(kind.name) + ", " + edit.name);
            // A new page for each pair: the first edit already brings the ends in line, after
            // which the project would no longer show the case under test.
            MainPageController page;
            // Eight wires satisfy all the cases: the drain wire case reads index 3, and the case
            // that removes a wire leaves seven, still above the four that the structure edits
            // need.
            loadLarge(page, {.cableWires = 8});
            page.update([&] {
                // The project is put out of line before the baseline is taken, so the clean state
                // holds the stale entries and their later removal counts as a change.
                kind.make(page.project());
                page.establishCleanBaseline();
            });
            ASSERT_FALSE(page.isDirty());
            const std::function<void()> undo = edit.apply(page);
            EXPECT_TRUE(page.isDirty());
            EXPECT_TRUE(savesDifferently(page));
            // The edit's own values are back, what the synchronisation
            // changed is not.
            undo();
            EXPECT_EQ(page.isDirty(), savesDifferently(page));
            // Agreement alone would also hold if both answers were false, so the expected answer
            // is stated as well.
            EXPECT_TRUE(page.isDirty());
        }
    }
}

TEST(UnsynchronizedProjectTest, TheSynchronisationNamesEverySectionItChanges) {
    // The sections of the project that the synchronisation may change, and
    // whether it reported each as changed.
    const auto sections = [](const CableProject& project) {
        const QString run = project.primaryCableRun()->id();
        // The order here must match the list of flags in `reported` below, since the two are
        // compared index by index.
        return std::vector<ProjectField>{ProjectField::wiring(run), ProjectField::cableEnd(run, CableSide::a),
                                         ProjectField::cableEnd(run, CableSide::b), ProjectField::connectors(),
                                         ProjectField::electricalSplices(), ProjectField::cable(run)};
    };
    const auto reported = [](const CableEndsSynchronization& changed) {
        // Wire ends and wire groups both show in the wiring section, so either one sets its flag.
        // The closing false stands for the cable section: a synchronisation that altered it would
        // save differently there and fail the comparison.
        return std::vector<bool>{changed.wireEnds || changed.wireGroups,
                                 changed.endA,
                                 changed.endB,
                                 changed.connectors,
                                 changed.electricalSplices,
                                 false};
    };
    std::vector<Unsynchronized> cases = unsynchronizedProjects();
    // The generated project untouched, which catches a flag that is set although its section saves
    // the same.
    cases.push_back({"nothing to change", [](CableProject&) {}});
    cases.push_back({"two wires more", [](CableProject& project) {
                         for (int added = 0; added < 2; ++added)
                             project.cable()->wires.push_back(std::make_shared<Wire>(basicWireColor(u"Red"), 15, 15,
                                                                                     80, 80, WireOptions{}));
                     }});
    for (const std::size_t wires : {std::size_t(8), std::size_t(2000)}) {
        for (const Unsynchronized& kind : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(wires) + " wires");
            // Built anew for each case, as both the case and the synchronisation write into the
            // project.
            const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = wires});
            kind.make(*project);
            std::vector<std::optional<ProjectFieldValue>> before;
            for (const ProjectField& section : sections(*project)) before.push_back(readProjectField(*project, section));
            const std::vector<bool> changed = reported(project->synchronizeCableEnds());
            const std::vector<ProjectField> after = sections(*project);
            for (std::size_t index = 0; index < after.size(); ++index) {
                const std::optional<ProjectFieldValue> value = readProjectField(*project, after[index]);
                ASSERT_TRUE(value && before[index]);
                // Holds in both directions: a section that changed without its flag fails, and so
                // does a flag whose section saves as before.
                EXPECT_EQ(changed[index], !savesTheSame(*value, *before[index])) << "section " << index;
            }
            // Once in line, the project stays as it is.
            const std::vector<bool> again = reported(project->synchronizeCableEnds());
            // A second run must report nothing, otherwise the first one left work undone or raises
            // flags without a change.
            EXPECT_EQ(again, std::vector<bool>(again.size(), false));
        }
    }
}

}  // namespace
}  // namespace veltrion
