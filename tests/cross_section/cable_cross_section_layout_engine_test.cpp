/*
 * Checks how a cable's cross section is turned into circles: which cores, groups, shields, jackets
 * and fillers are drawn, where, and how large. Each test fills a projection, passes it to the
 * layout engine and compares the result with positions worked out by hand. Sizes are first built
 * up from a core radius of 1 and then divided by the outer jacket's radius, so expected values
 * have the form length * scale. Invalid input is reported through issues, and the layout is still
 * produced. The filler search is also compared with a plain version written out here, which has to
 * choose exactly the same circles.
 */
#include "cross_section/cable_cross_section_layout_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace veltrion {
namespace {

using Code = CableCrossSectionLayoutIssueCode;
using Material = CableCrossSectionShieldMaterial;

// Without a material the shield stays empty, and the core counts with its bare radius of 1; with
// one it takes up 1.18.
CableCrossSectionCore core(const QString& id, std::optional<Material> shield = std::nullopt) {
    CableCrossSectionCore c{.wireId = id, .label = QStringLiteral("Core ") + id, .color = {}, .shield = {}};
    if (shield) c.shield = CableCrossSectionShield{*shield};
    return c;
}

// The drain is a plain wire ID that need not be a member or even exist, which the tests on drains
// rely on.
CableCrossSectionGroup group(const QString& id, std::vector<QString> members,
                             std::optional<Material> shield = std::nullopt,
                             std::optional<QString> drain = std::nullopt) {
    CableCrossSectionGroup g;
    g.id = id;
    g.label = id;
    g.memberWireIds = std::move(members);
    if (shield) g.shield = CableCrossSectionShield{*shield};
    g.drainWireId = std::move(drain);
    return g;
}

// Unshielded cores in the given order. Repeated IDs are kept, as the validation tests need them.
std::vector<CableCrossSectionCore> cores(std::initializer_list<const char*> ids) {
    std::vector<CableCrossSectionCore> result;
    for (const char* id : ids) result.push_back(core(QString::fromUtf8(id)));
    return result;
}

CableCrossSectionInternalElement element(const QString& id, CableInternalElementType type) {
    return {.id = id, .label = id, .type = type, .color = {}};
}

// Uses a new engine for each call, so nothing can carry over from one layout to the next.
std::shared_ptr<const CableCrossSectionLayout> layOut(const CableCrossSectionProjection& projection) {
    return CableCrossSectionLayoutEngine().layout(projection);
}

// Close enough to catch a wrong constant, yet wide enough for the rounding of sines, cosines and
// scaling.
constexpr double kTolerance = 1e-9;

// With nothing to draw, the bundle falls back to a radius of 0.5, so the jacket still encloses an
// area.
TEST(CableCrossSectionLayoutEngineTest, EmptyProjectionHasTheSmallestBundle) {
    CableCrossSectionProjection projection;
    projection.cableRunId = QStringLiteral("R1");
    projection.label = QStringLiteral("W-1");
    const auto layout = layOut(projection);
    EXPECT_EQ(layout->cableRunId, QStringLiteral("R1"));
    EXPECT_EQ(layout->label, QStringLiteral("W-1"));
    EXPECT_EQ(layout->notice, QStringLiteral("Schematic \u2013 not to scale"));
    // The bundle of 0.5 plus 0.35 of outer jacket gives 0.85, and scaling that to 1 puts the
    // bundle's edge at 0.5 / 0.85, about 0.5882.
    EXPECT_NEAR(layout->bounds.maximum, 0.5 / 0.85, kTolerance);
    EXPECT_NEAR(layout->bounds.minimum, -0.5882, 1e-4);
    EXPECT_DOUBLE_EQ(layout->outerJacketCircle.radius, 1.0);
    EXPECT_FALSE(layout->innerJacketCircle);
    EXPECT_FALSE(layout->overallShieldCircle);
    EXPECT_TRUE(layout->coreLayouts.empty());
    EXPECT_TRUE(layout->issues.empty());
}

// Compares one bare core with the same core under an inner jacket and an overall shield. Added
// layers enlarge the total before scaling, so the core itself is drawn smaller.
TEST(CableCrossSectionLayoutEngineTest, JacketsNestOutwardAndScaleToTheUnitCircle) {
    CableCrossSectionProjection projection;
    projection.cores = cores({"a"});
    auto plain = layOut(projection);
    ASSERT_EQ(plain->coreLayouts.size(), 1u);
    // A core of 1 and a jacket of 0.35 make 1.35 in all.
    EXPECT_NEAR(plain->coreLayouts[0].circle.radius, 1 / 1.35, kTolerance);
    EXPECT_NEAR(plain->coreLayouts[0].circle.center.x, 0, kTolerance);

    projection.innerJacket = CableCrossSectionJacket{};
    projection.overallShield = CableCrossSectionShield{Material::braid};
    const auto layered = layOut(projection);
    // From the inside out: core 1, inner jacket 0.35 to 1.35, overall shield 0.25 to 1.60, outer
    // jacket 0.35 to 1.95. Each radius is then divided by 1.95.
    EXPECT_NEAR(layered->coreLayouts[0].circle.radius, 1 / 1.95, kTolerance);
    ASSERT_TRUE(layered->innerJacketCircle && layered->overallShieldCircle && layered->overallShield);
    EXPECT_NEAR(layered->innerJacketCircle->radius, 1.35 / 1.95, kTolerance);
    EXPECT_NEAR(layered->overallShieldCircle->radius, 1.6 / 1.95, kTolerance);
    // The bounds describe the bundle of cores alone, without the layers around it.
    EXPECT_NEAR(layered->bounds.maximum, 1 / 1.95, kTolerance);
    EXPECT_LT(layered->bounds.maximum, layered->innerJacketCircle->radius);
    EXPECT_LT(layered->overallShieldCircle->radius, layered->outerJacketCircle.radius);
    EXPECT_EQ(layered->overallShield->material, Material::braid);
}

// One or two nodes are placed directly, more go into rings around a centre. The cases give
// positions before scaling, so the numbers can be checked by hand.
TEST(CableCrossSectionLayoutEngineTest, PacksLooseCoresSideBySideAndInRings) {
    struct Case {
        const char* name;
        std::vector<CableCrossSectionCore> cores;
        std::vector<CableCrossSectionPoint> centres;  // before normalisation
        double bundle;
    };
    // Distance of the first ring from the centre: a radius of 1 on both sides plus a gap of 0.24.
    const double r = 2.24;
    const double c30 = r * std::cos(std::numbers::pi / 6);
    // Two nodes are placed so that both reach equally far. With a shielded to 1.18, b moves to
    // 1.18 + 0.12 = 1.30 and ends at 2.30; a stays at -(1 + 0.12) = -1.12 and ends at -2.30. In
    // the ring of six the positions start at the top, which is negative y, and go on in steps of
    // 60 degrees.
    const std::vector<Case> cases{
        {"two", cores({"a", "b"}), {{-1.12, 0}, {1.12, 0}}, 2.12},
        {"two, first shielded", {core(QStringLiteral("a"), Material::foil), core(QStringLiteral("b"))},
         {{-1.12, 0}, {1.30, 0}}, 2.30},
        {"seven", cores({"a", "b", "c", "d", "e", "f", "g"}),
         {{0, 0}, {0, -r}, {c30, -r / 2}, {c30, r / 2}, {0, r}, {-c30, r / 2}, {-c30, -r / 2}}, 3.24},
    };
    for (const auto& c : cases) {
        CableCrossSectionProjection projection;
        projection.cores = c.cores;
        const auto layout = layOut(projection);
        // The outer jacket adds 0.35 to the bundle, so a bundle of 2.12 is scaled by 1 / 2.47.
        const double scale = 1 / (c.bundle + 0.35);
        EXPECT_NEAR(layout->bounds.maximum, c.bundle * scale, kTolerance) << c.name;
        ASSERT_EQ(layout->coreLayouts.size(), c.centres.size()) << c.name;
        for (std::size_t i = 0; i < c.centres.size(); ++i) {
            EXPECT_NEAR(layout->coreLayouts[i].circle.center.x, c.centres[i].x * scale, kTolerance) << c.name << i;
            EXPECT_NEAR(layout->coreLayouts[i].circle.center.y, c.centres[i].y * scale, kTolerance) << c.name << i;
        }
    }
}

TEST(CableCrossSectionLayoutEngineTest, ThreeNodesCentreTheLargestAndRingsGrowByTheLargestRadius) {
    // The shielded core (1.18) goes to the centre; eight others fill a ring
    // of six and a second ring whose radius adds both rings' largest radii.
    CableCrossSectionProjection projection;
    projection.cores = cores({"a", "b", "c", "d"});
    // Placed in the middle of the list to show that size, not position, picks the centre.
    projection.cores.push_back(core(QStringLiteral("s"), Material::braid));
    for (const char* id : {"e", "f", "g", "h"}) projection.cores.push_back(core(QString::fromUtf8(id)));
    const auto layout = layOut(projection);
    // The first ring lies at 1.18 + 1 + 0.24 = 2.42 and the second at 2.42 + 1 + 1 + 0.24 = 4.66.
    // With its cores of 1 and the jacket of 0.35 the cable measures 6.01 before scaling.
    const double r1 = 0 + 1.18 + 1 + 0.24;
    const double r2 = r1 + 1 + 1 + 0.24;
    const double scale = 1 / (r2 + 1 + 0.35);
    // Indexes follow the projection: 0 is a, 4 is the shielded s, and 7 and 8 are g and h.
    const auto centre = [&](std::size_t i) { return layout->coreLayouts.at(i).circle.center; };
    EXPECT_NEAR(centre(4).x, 0, kTolerance);
    EXPECT_NEAR(centre(0).y, -r1 * scale, kTolerance);  // ring 1 starts at the top
    EXPECT_NEAR(centre(7).y, -r2 * scale, kTolerance);  // ring 2 of g and h (e, f are in ring 1)
    EXPECT_NEAR(centre(8).y, r2 * scale, kTolerance);   // half a turn on
    ASSERT_TRUE(layout->coreLayouts[4].shieldCircle);
    EXPECT_NEAR(layout->coreLayouts[4].shieldCircle->radius, 1.18 * scale, kTolerance);
}

// A group is packed on its own first and then takes part in the cable's layout as one large node.
// Drain b is a known core but no member, so it stays loose beside the group.
TEST(CableCrossSectionLayoutEngineTest, GroupsEnvelopeTheirMembersAndAddAShieldAllowance) {
    CableCrossSectionProjection projection;
    projection.cores = cores({"a", "b", "c"});
    projection.groups = {group(QStringLiteral("g"), {QStringLiteral("c"), QStringLiteral("a")}, Material::foil,
                               QStringLiteral("b"))};
    projection.groups[0].drainLabel = QStringLiteral("Core b");
    const auto layout = layOut(projection);

    // Group node (outer 2.34 + 0.16) and the loose core b side by side.
    const double groupRadius = 0.22 + 2.12;
    const double outer = groupRadius + 0.16;
    // The group at −(1 + 0.12), b at outer + 0.12: both reach 3.62.
    const double scale = 1 / (1.12 + outer + 0.35);
    ASSERT_EQ(layout->groupLayouts.size(), 1u);
    const auto& g = layout->groupLayouts[0];
    EXPECT_NEAR(g.circle.center.x, -(1 + 0.12) * scale, kTolerance);
    EXPECT_NEAR(g.circle.radius, groupRadius * scale, kTolerance);
    ASSERT_TRUE(g.shieldCircle);
    EXPECT_NEAR(g.shieldCircle->radius, outer * scale, kTolerance);
    EXPECT_EQ(g.drainWireId, QStringLiteral("b"));
    EXPECT_EQ(g.drainLabel, QStringLiteral("Core b"));
    EXPECT_EQ(g.memberWireIds, (std::vector<QString>{QStringLiteral("c"), QStringLiteral("a")}));

    // Core layouts follow the projection's core order, grouped or not;
    // members sit side by side inside the group, c first.
    ASSERT_EQ(layout->coreLayouts.size(), 3u);
    // The group lists c before a, yet the layouts come as a, b, c.
    EXPECT_EQ(layout->coreLayouts[0].wireId, QStringLiteral("a"));
    EXPECT_EQ(layout->coreLayouts[1].wireId, QStringLiteral("b"));
    EXPECT_EQ(layout->coreLayouts[2].wireId, QStringLiteral("c"));
    // Member positions are added to the group's centre: before scaling c is at -1.12 - 1.12 =
    // -2.24, a at 0 and b at 2.50 + 0.12 = 2.62.
    EXPECT_NEAR(layout->coreLayouts[2].circle.center.x, (-(1 + 0.12) - 1.12) * scale, kTolerance);
    EXPECT_NEAR(layout->coreLayouts[0].circle.center.x, (-(1 + 0.12) + 1.12) * scale, kTolerance);
    EXPECT_NEAR(layout->coreLayouts[1].circle.center.x, (outer + 0.12) * scale, kTolerance);
    EXPECT_TRUE(layout->issues.empty());
}

// An empty wireId or groupId is an expectation too: the issue must then leave that field unset.
struct IssueExpectation {
    Code code;
    QString message;
    std::optional<QString> wireId;
    std::optional<QString> groupId;
};

// Runs faulty projections through the engine and compares the issues field by field. A faulty
// group is left out while its cores are still drawn, so no wire vanishes from the picture.
TEST(CableCrossSectionLayoutEngineTest, ValidationReportsEveryIssueInOrderAndDropsInvalidGroups) {
    struct Case {
        const char* name;
        std::vector<CableCrossSectionCore> cores;
        std::vector<CableCrossSectionGroup> groups;
        std::vector<IssueExpectation> issues;
        std::vector<QString> laidOutGroups;
    };
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
    const QString g1 = QStringLiteral("g1"), g2 = QStringLiteral("g2");
    // Each repeat after the first is reported, so three cores named a give two issues, while a
    // group ID used twice gives one and drops both groups. An unknown member listed twice gives
    // three: unknown, repeated, unknown again. A wire shared by two groups is reported with the
    // later group and drops both. A bad drain is reported but costs the group nothing.
    const std::vector<Case> cases{
        {"repeated wire IDs", cores({"a", "a", "b", "a"}), {},
         {{Code::duplicateWireId, QStringLiteral("Wire ID a occurs more than once."), a, std::nullopt},
          {Code::duplicateWireId, QStringLiteral("Wire ID a occurs more than once."), a, std::nullopt}},
         {}},
        {"duplicated group ID drops both", cores({"a", "b"}), {group(g1, {a}), group(g1, {b})},
         {{Code::duplicateGroupId, QStringLiteral("Group ID g1 occurs more than once."), std::nullopt, g1}},
         {}},
        {"repeated member", cores({"a", "b"}), {group(g1, {a, a}), group(g2, {b})},
         {{Code::duplicateGroupMember, QStringLiteral("Group g1 repeats Wire a."), a, g1}},
         {g2}},
        {"unknown member repeated raises two issues", cores({"a"}), {group(g1, {c, c})},
         {{Code::unknownGroupMember, QStringLiteral("Group g1 references unknown Wire c."), c, g1},
          {Code::duplicateGroupMember, QStringLiteral("Group g1 repeats Wire c."), c, g1},
          {Code::unknownGroupMember, QStringLiteral("Group g1 references unknown Wire c."), c, g1}},
         {}},
        {"wire in two groups", cores({"a", "b", "c"}), {group(g1, {a, b}), group(g2, {b, c}), group(QStringLiteral("g3"), {c})},
         {{Code::wireInMultipleGroups, QStringLiteral("Wire b belongs to Groups g1 and g2."), b, g2},
          {Code::wireInMultipleGroups, QStringLiteral("Wire c belongs to Groups g2 and g3."), c,
           QStringLiteral("g3")}},
         {}},
        {"bad drain keeps the group", cores({"a", "b"}), {group(g1, {a, b}, std::nullopt, QStringLiteral("x"))},
         {{Code::invalidDrainReference, QStringLiteral("Group g1 references unknown Drain Wire x."),
           QStringLiteral("x"), g1}},
         {g1}},
    };
    for (const auto& testCase : cases) {
        CableCrossSectionProjection projection;
        projection.cores = testCase.cores;
        projection.groups = testCase.groups;
        const auto layout = layOut(projection);
        // Stops the test on a wrong count, as the loop below indexes both lists.
        ASSERT_EQ(layout->issues.size(), testCase.issues.size()) << testCase.name;
        for (std::size_t i = 0; i < testCase.issues.size(); ++i) {
            const auto& issue = layout->issues[i];
            const auto& expected = testCase.issues[i];
            EXPECT_EQ(issue.code, expected.code) << testCase.name << i;
            EXPECT_EQ(issue.message, expected.message) << testCase.name << i;
            EXPECT_EQ(issue.wireId, expected.wireId) << testCase.name << i;
            EXPECT_EQ(issue.groupId, expected.groupId) << testCase.name << i;
        }
        // Groups that passed validation, in order; this shows which were dropped without relying
        // on the issues.
        std::vector<QString> laidOut;
        for (const auto& g : layout->groupLayouts) laidOut.push_back(g.id);
        EXPECT_EQ(laidOut, testCase.laidOutGroups) << testCase.name;

        // Every distinct wire ID is laid out once, grouped or loose.
        QSet<QString> distinct;
        for (const auto& c : testCase.cores) distinct.insert(c.wireId);
        EXPECT_EQ(layout->coreLayouts.size(), static_cast<std::size_t>(distinct.size())) << testCase.name;
    }
}

// The first core named a brings its shield, but its place in the result is that of the last one.
// From a, b, a the layout therefore gives b, then a with the braid.
TEST(CableCrossSectionLayoutEngineTest, RepeatedWireIdsLayOutTheFirstCoreAtTheLastPosition) {
    CableCrossSectionProjection projection;
    projection.cores = {core(QStringLiteral("a"), Material::braid), core(QStringLiteral("b")),
                        core(QStringLiteral("a"))};
    const auto layout = layOut(projection);
    ASSERT_EQ(layout->coreLayouts.size(), 2u);
    EXPECT_EQ(layout->coreLayouts[0].wireId, QStringLiteral("b"));
    EXPECT_EQ(layout->coreLayouts[1].wireId, QStringLiteral("a"));
    EXPECT_TRUE(layout->coreLayouts[1].shieldCircle);  // the first core's shield
    EXPECT_TRUE(layout->coreLayouts[1].core.shield);
}

// Fillers are drawn where space allows, while strength members go to the legend without a circle.
// A filler that finds no space is treated the same way, so no element is lost.
TEST(CableCrossSectionLayoutEngineTest, FillersTakeTheWidestGapAndStrengthMembersStayInTheLegend) {
    using Type = CableInternalElementType;
    using Placement = CableCrossSectionInternalElementPlacement;
    CableCrossSectionProjection empty;
    // A strength member between two fillers shows that the layouts keep the order of the elements.
    empty.internalElements = {element(QStringLiteral("f1"), Type::filler),
                              element(QStringLiteral("s2"), Type::strengthMember),
                              element(QStringLiteral("f3"), Type::filler)};
    const auto layout = layOut(empty);
    const double bundle = 0.5 / 0.85;
    ASSERT_EQ(layout->internalElementLayouts.size(), 3u);
    const auto& first = layout->internalElementLayouts[0];
    EXPECT_EQ(first.id, QStringLiteral("f1"));
    EXPECT_EQ(first.placement, Placement::schematic);
    ASSERT_TRUE(first.circle);
    EXPECT_NEAR(first.circle->center.x, 0, kTolerance);  // the origin is the widest gap
    // Without cores the bundle serves as the reference size. A filler grows to at most 0.25 of it,
    // here about 0.147, though the free space would allow more.
    EXPECT_NEAR(first.circle->radius, 0.25 * bundle, kTolerance);
    EXPECT_EQ(layout->internalElementLayouts[1].placement, Placement::legendOnly);
    EXPECT_FALSE(layout->internalElementLayouts[1].circle);
    const auto& third = layout->internalElementLayouts[2];
    ASSERT_TRUE(third.circle);
    // The second filler may be smaller, as it has to share the space, but not below 0.1 of the
    // reference size.
    EXPECT_GE(third.circle->radius, 0.1 * bundle - kTolerance);
    EXPECT_LE(third.circle->radius, 0.25 * bundle + kTolerance);
    // Inside the bundle and clear of the first filler.
    EXPECT_LE(std::hypot(third.circle->center.x, third.circle->center.y) + third.circle->radius,
              bundle + kTolerance);
    EXPECT_GE(std::hypot(third.circle->center.x, third.circle->center.y), first.circle->radius + third.circle->radius);

    // One core fills its bundle: no gap is wide enough.
    CableCrossSectionProjection full;
    // The core's radius equals that of the bundle, so no point inside has free space around it.
    full.cores = cores({"a"});
    full.internalElements = {element(QStringLiteral("f1"), Type::filler)};
    const auto crowded = layOut(full);
    EXPECT_EQ(crowded->internalElementLayouts[0].placement, Placement::legendOnly);
    EXPECT_FALSE(crowded->internalElementLayouts[0].circle);
}

// The order matters because of two equally good places the earlier one wins. Midpoints between
// pairs of centres come first, then the origin, then rings of points from the inside out.
TEST(CableCrossSectionLayoutEngineTest, FillerCandidatesComeInTheirOrder) {
    const std::vector<CableCrossSectionPoint> centres{{0, 0}, {2, 0}, {0, 4}};
    const auto candidates = cross_section_detail::fillerCandidates(centres, 1.2, 0.1);
    ASSERT_GE(candidates.size(), 4u);
    // The pairs are taken as first and second, first and third, second and third. The last
    // midpoint (1, 2) is about 2.24 from the origin and so outside the bundle of 1.2; it is listed
    // all the same.
    EXPECT_DOUBLE_EQ(candidates[0].x, 1);
    EXPECT_DOUBLE_EQ(candidates[1].y, 2);
    EXPECT_DOUBLE_EQ(candidates[2].x, 1);
    EXPECT_DOUBLE_EQ(candidates[2].y, 2);
    EXPECT_DOUBLE_EQ(candidates[3].x, 0);
    EXPECT_DOUBLE_EQ(candidates[3].y, 0);
    // Step max(0.25, 0.1) = 0.25: rings 0.25 .. 1.0 (1.0 + 0.1 ≤ 1.2), the
    // first of 12 points starting at the top, the last of ceil(8π) = 26.
    EXPECT_EQ(candidates.size(), 4u + 12 + 13 + 19 + 26);
    EXPECT_NEAR(candidates[4].x, 0, 1e-12);
    EXPECT_NEAR(candidates[4].y, -0.25, 1e-12);
    // The next point is 30 degrees on from the top, at x = 0.25 · cos(-60°) = 0.125.
    EXPECT_NEAR(candidates[5].x, 0.25 * std::cos(2 * std::numbers::pi / 12 - std::numbers::pi / 2), 1e-12);
}

// The search as written out plainly: every candidate against every
// obstacle and every filler placed before it.
std::vector<std::optional<CableCrossSectionCircle>> plainLayoutFillers(
    const std::vector<CableCrossSectionPoint>& candidates, const std::vector<CableCrossSectionCircle>& obstacles,
    std::size_t fillerCount, double bundle, double smallest, double largest) {
    using cross_section_detail::pointDistance;
    // The two vectors run in parallel: which[j] is the number of the filler whose circle is
    // placed[j].
    std::vector<CableCrossSectionCircle> placed;
    std::vector<std::size_t> which;
    // The radius a filler could have at p: the shortest distance to the bundle's edge, an obstacle
    // or another filler, divided by 1.15 to leave a margin. A free distance of 0.23 thus allows
    // 0.2. It is negative inside an obstacle. A filler passes its own index as skip, or it would
    // be blocked by itself.
    const auto clearance = [&](CableCrossSectionPoint p, std::optional<std::size_t> skip) {
        double value = bundle - pointDistance(p, {0, 0});
        for (const auto& o : obstacles) value = std::min(value, pointDistance(p, o.center) - o.radius);
        for (std::size_t k = 0; k < placed.size(); ++k)
            if (!skip || k != *skip) value = std::min(value, pointDistance(p, placed[k].center) - placed[k].radius);
        return value / 1.15;
    };
    // First pass: each filler takes the candidate with the most space and is entered at the
    // smallest radius, which the next one then has to avoid.
    for (std::size_t f = 0; f < fillerCount; ++f) {
        std::optional<std::size_t> best;
        double bestClearance = 0;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const double value = clearance(candidates[i], std::nullopt);
            // The strict comparison lets the earlier candidate win a tie. The 1e-9 admits a place
            // that misses the smallest size by rounding alone.
            if (value + 1e-9 >= smallest && (!best || value > bestClearance)) {
                best = i;
                bestClearance = value;
            }
        }
        // Nothing was placed, so nothing changes for the fillers after it; they fail as well and
        // stay empty.
        if (!best) continue;
        placed.push_back({candidates[*best], smallest});
        which.push_back(f);
    }
    // Second pass: the circles grow in order of placement, up to the largest size. Later ones
    // already see the final radii of those before them, so the order affects the result.
    for (std::size_t j = 0; j < placed.size(); ++j)
        placed[j].radius = std::max(smallest, std::min(largest, clearance(placed[j].center, j)));
    // Brings the circles back to filler numbers; a filler without a place keeps an empty entry.
    std::vector<std::optional<CableCrossSectionCircle>> result(fillerCount);
    for (std::size_t j = 0; j < placed.size(); ++j) result[which[j]] = placed[j];
    return result;
}

TEST(CableCrossSectionLayoutEngineTest, PrunedFillerSearchChoosesWhatThePlainSearchChooses) {
    // A fixed seed repeats the same projections on each run, so a failing round can be looked at
    // again.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> coreCount(0, 40);
    std::uniform_int_distribution<int> fillerCount(1, 5);
    std::uniform_int_distribution<int> shieldChoice(0, 3);
    int placedFillers = 0;
    // Symmetric bundles first: their candidates tie, and the earlier must win.
    const std::vector<int> symmetric{0, 1, 2, 3, 7, 19};
    for (int round = 0; round < 100 + static_cast<int>(symmetric.size()); ++round) {
        CableCrossSectionProjection projection;
        const bool isSymmetric = round < static_cast<int>(symmetric.size());
        // The first six rounds use the fixed core counts, the hundred after them random ones.
        const int n = isSymmetric ? symmetric[static_cast<std::size_t>(round)] : coreCount(random);
        for (int i = 0; i < n; ++i) {
            // Symmetric rounds use a fixed 1, which means no shield; cores of different outer size
            // would break the ties these rounds are about. In the others about one core in four
            // gets a foil.
            const int shield = isSymmetric ? 1 : shieldChoice(random);
            projection.cores.push_back(core(QStringLiteral("w%1").arg(i),
                                            shield == 0 ? std::optional(Material::foil) : std::nullopt));
        }
        // Some pairs and triples as groups, some shielded.
        for (int i = 0; !isSymmetric && i + 1 < n; i += 5) {
            // Groups start 5 cores apart and hold at most 3, so no wire is in two groups and none
            // of them is dropped by validation.
            std::vector<QString> members{QStringLiteral("w%1").arg(i), QStringLiteral("w%1").arg(i + 1)};
            if (i % 3 == 0 && i + 2 < n) members.push_back(QStringLiteral("w%1").arg(i + 2));
            projection.groups.push_back(group(QStringLiteral("g%1").arg(i), members,
                                              shieldChoice(random) < 2 ? std::optional(Material::braid) : std::nullopt));
        }
        const auto layout = layOut(projection);
        std::vector<CableCrossSectionCircle> obstacles;
        std::vector<CableCrossSectionPoint> centres;
        // Holds the bundle's radius as the reference when there are no cores. Otherwise it ends up
        // as the last core's radius, which will do because cores have the same radius of 1 before
        // scaling.
        double smallestCore = layout->bounds.maximum;
        for (const auto& c : layout->coreLayouts) {
            // A shield widens what a filler must avoid, so the outer circle counts. Candidates are
            // still taken from the core centres.
            obstacles.push_back(c.shieldCircle ? *c.shieldCircle : c.circle);
            centres.push_back(c.circle.center);
            smallestCore = c.circle.radius;
        }
        for (const auto& g : layout->groupLayouts) obstacles.push_back(g.shieldCircle ? *g.shieldCircle : g.circle);
        const double bundle = layout->bounds.maximum;
        // The same limits as in the filler test above, 0.1 and 0.25 of the reference size.
        const double smallest = 0.1 * smallestCore;
        const double largest = 0.25 * smallestCore;
        const auto candidates = cross_section_detail::fillerCandidates(centres, bundle, smallest);
        // Six fillers in the symmetric rounds, so several of them in turn have to choose between
        // equal places.
        const auto count = isSymmetric ? std::size_t{6} : static_cast<std::size_t>(fillerCount(random));
        const auto pruned =
            cross_section_detail::layoutFillers(candidates, obstacles, count, bundle, smallest, largest);
        const auto plain = plainLayoutFillers(candidates, obstacles, count, bundle, smallest, largest);
        ASSERT_EQ(pruned.size(), plain.size());
        for (std::size_t f = 0; f < count; ++f) {
            ASSERT_EQ(pruned[f].has_value(), plain[f].has_value()) << "round " << round << " filler " << f;
            if (!plain[f]) continue;
            ++placedFillers;
            // Compared exactly, without a tolerance: the pruned search may skip work but has to
            // reach the same candidate and the same arithmetic.
            EXPECT_EQ(pruned[f]->center.x, plain[f]->center.x) << "round " << round;
            EXPECT_EQ(pruned[f]->center.y, plain[f]->center.y) << "round " << round;
            EXPECT_EQ(pruned[f]->radius, plain[f]->radius) << "round " << round;
        }
    }
    EXPECT_GT(placedFillers, 100);  // the comparison saw real placements
}

TEST(CableCrossSectionLayoutEngineTest, EnumerationsPrintTheirTypeAndValue) {
    EXPECT_EQ(enumText(CableCrossSectionLayoutIssueCode::wireInMultipleGroups),
              QStringLiteral("CableCrossSectionLayoutIssueCode.wireInMultipleGroups"));
    EXPECT_EQ(enumText(CableCrossSectionInternalElementPlacement::legendOnly),
              QStringLiteral("CableCrossSectionInternalElementPlacement.legendOnly"));
    const CableCrossSectionCircle circle{{2, 5}, 0.5};
    // The bounds run along x: 2 - 0.5 and 2 + 0.5. The y of 5 plays no part.
    EXPECT_DOUBLE_EQ(circle.bounds().minimum, 1.5);
    EXPECT_DOUBLE_EQ(circle.bounds().maximum, 2.5);
}

}  // namespace
}  // namespace veltrion
