/*
 * Follows group shields from the twisted wire paths through the visual layouts to the rectangles,
 * dimensions and patterns that are drawn. GroupShieldScene runs the preparation steps in order on
 * the fixture's cable, and most tests compare its results with coordinates worked out from the
 * lanes and the jacket's ends. One test covers preparations that take over results from an earlier
 * one and must match a fresh run exactly. The dimension tests move existing layouts relative to
 * their shields, and the pattern tests draw single rectangles on a recording device and inspect
 * fills, hatching and outlines.
 */
#include "painters/wire_group_shields.h"

#include "l10n/drawing_text_catalog.h"
#include "painters/wire_group_fixtures.h"
#include "rendering/drawing_paint.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <limits>
#include <string_view>
#include <utility>

namespace veltrion {
namespace {

using namespace testing_support;
using Kind = RecordedOperation::Kind;

// Lanes by cable position, at the same heights that wireDrawingInputs stores by id: 200, 268, 336
// and so on. If the two disagreed, shields and twisted paths would no longer line up.
std::vector<double> groupLanes(const std::vector<std::shared_ptr<Wire>>& wires) {
    std::vector<double> ys;
    for (std::size_t i = 0; i < wires.size(); ++i) ys.push_back(laneY(static_cast<int>(i)));
    return ys;
}

// Replacements, layouts and shields of one cable, as the scene prepares them.
struct GroupShieldScene {
    // The declaration order matters: wires and groups are moved in first, and the constructor's
    // body then computes the rest from the members, not from the emptied parameters.
    std::vector<std::shared_ptr<Wire>> wires;
    std::vector<std::shared_ptr<WireGroup>> groups;
    PreparedTwistedPathReplacements replacements;
    std::vector<WireGroupVisualLayout> layouts;
    std::vector<PreparedWireGroupShield> shields;

    // Everything is computed here, once. The wires are shared with the caller, so a test that
    // changes one afterwards has to build a new scene to see the effect.
    GroupShieldScene(std::vector<std::shared_ptr<Wire>> cableWires, std::vector<std::shared_ptr<WireGroup>> cableGroups)
        : wires(std::move(cableWires)), groups(std::move(cableGroups)) {
        const WireDrawingInputs in = wireDrawingInputs(wires);
        // The envelopes made in this step are what lets the shields below follow the twist; a
        // group without one on both sides gets a straight shield.
        replacements =
            prepareTwistedPathReplacements(groups, in.basePathsA, in.basePathsB, in.strokeWidths, in.laneYs, wires);
        layouts = wireGroupVisualLayouts(150, DrawingTextCatalog::none(), groups, LengthDisplaySystem::metric,
                                         WireLabelMode::numbers, groupLanes(wires), jacketLeft, jacketRight, wires);
        shields = prepareWireGroupShields(layouts, replacements.envelopesByGroupIdA, replacements.envelopesByGroupIdB,
                                          groupLanes(wires));
    }
};

// Returns the ids in the map's iteration order, so comparisons also check that order.
std::vector<QString> keys(const WirePathMap& map) {
    std::vector<QString> ids;
    for (const auto& [id, path] : map) ids.push_back(id);
    return ids;
}

// The groups name their wires out of cable order, while the replacements are expected in cable
// order and the envelopes in group order.
TEST(TwistedPathReplacements, PairsAndQuadsPerSideWithTheirEnvelopes) {
    auto wires = makeWires(8);
    // The pair's side B breakout is 0 mm: twisted at side A only.
    wires[0]->right = 0;
    // Members with unequal breakouts: the group's breakout at side A is the shorter one, 60 mm.
    wires[0]->left = 80;
    wires[1]->left = 60;
    const auto pair =
        makeGroup({.id = QStringLiteral("pair"), .wireIds = {QStringLiteral("w1"), QStringLiteral("w0")}});
    const auto straight = makeGroup({.mode = WireGroupConstructionMode::none,
                                     .id = QStringLiteral("straight"),
                                     .wireIds = {QStringLiteral("w6"), QStringLiteral("w7")}});
    const auto quad = makeGroup(
        {.type = WireGroupType::quad,
         .id = QStringLiteral("quad"),
         .wireIds = {QStringLiteral("w5"), QStringLiteral("w3"), QStringLiteral("w2"), QStringLiteral("w4")}});
    const GroupShieldScene scene(wires, {pair, straight, quad});
    const PreparedTwistedPathReplacements& r = scene.replacements;

    EXPECT_EQ(keys(r.pathsByWireIdA),
              (std::vector<QString>{QStringLiteral("w0"), QStringLiteral("w1"), QStringLiteral("w2"),
                                    QStringLiteral("w3"), QStringLiteral("w4"), QStringLiteral("w5")}));
    EXPECT_EQ(keys(r.pathsByWireIdB), (std::vector<QString>{QStringLiteral("w2"), QStringLiteral("w3"),
                                                            QStringLiteral("w4"), QStringLiteral("w5")}));
    // The untwisted group between the two others leaves no entry, so the quad follows the pair
    // directly.
    ASSERT_EQ(r.envelopesByGroupIdA.size(), 2u);
    EXPECT_EQ(r.envelopesByGroupIdA.at(0).first, QStringLiteral("pair"));
    EXPECT_EQ(r.envelopesByGroupIdA.at(1).first, QStringLiteral("quad"));
    ASSERT_EQ(r.envelopesByGroupIdB.size(), 1u);
    EXPECT_EQ(r.envelopesByGroupIdB.at(0).first, QStringLiteral("quad"));

    const PreparedWireGroupEnvelope& pairA = *r.envelopesByGroupIdA.find(QStringLiteral("pair"));
    // The drawn breakout stays 100 units whatever its length in millimetres; both values are kept
    // so that a shield's share can be scaled.
    EXPECT_DOUBLE_EQ(pairA.visualBreakoutLength, 100);
    EXPECT_EQ(pairA.breakoutLengthMm, 60);
    // The twist begins 20 units outside the jacket's end, 200 - 20 = 180, and ends 80 outside it,
    // 200 - 80 = 120. Its height is the middle of lanes 200 and 268.
    EXPECT_EQ(pairA.twistStart, QPointF(180, 234));
    EXPECT_EQ(pairA.twistEnd, QPointF(120, 234));
    EXPECT_EQ(r.envelopesByGroupIdB.find(QStringLiteral("quad"))->breakoutLengthMm, 50);
}

// Paths with the same elements, bit for bit, and the same envelopes, in
// the same order.
void expectSameReplacements(const PreparedTwistedPathReplacements& a, const PreparedTwistedPathReplacements& b) {
    for (const auto& [mapA, mapB] : {std::pair(&a.pathsByWireIdA, &b.pathsByWireIdA),
                                     std::pair(&a.pathsByWireIdB, &b.pathsByWireIdB)}) {
        // Equal keys are established first, because the loop dereferences the lookup in the other
        // map without testing for null.
        ASSERT_EQ(keys(*mapA), keys(*mapB));
        for (const auto& [id, path] : *mapA) {
            const QPainterPath& other = *mapB->find(id);
            ASSERT_EQ(path.elementCount(), other.elementCount()) << id.toStdString();
            for (int i = 0; i < path.elementCount(); ++i) {
                EXPECT_EQ(path.elementAt(i).type, other.elementAt(i).type);
                // Compared without tolerance: a result taken over has to be the same number, not
                // merely a close one.
                EXPECT_EQ(path.elementAt(i).x, other.elementAt(i).x);
                EXPECT_EQ(path.elementAt(i).y, other.elementAt(i).y);
            }
        }
    }
    for (const auto& [mapA, mapB] : {std::pair(&a.envelopesByGroupIdA, &b.envelopesByGroupIdA),
                                     std::pair(&a.envelopesByGroupIdB, &b.envelopesByGroupIdB)}) {
        ASSERT_EQ(mapA->size(), mapB->size());
        for (std::size_t i = 0; i < mapA->size(); ++i) {
            // Envelopes are compared by position, so a different group order fails even if the
            // contents agree.
            EXPECT_EQ(mapA->at(i).first, mapB->at(i).first);
            EXPECT_EQ(mapA->at(i).second, mapB->at(i).second);
        }
    }
}

// A preparation taking over the groups of the one before it gives what a
// fresh one gives, whichever input of a group changed.
TEST(TwistedPathReplacements, TakenOverGroupByGroupAsAFreshPreparationGivesThem) {
    // Every instance creates its own wires and groups, so an edit to one cable can't leak into
    // another that it is compared with.
    struct Cable {
        // w10 belongs to no group.
        std::vector<std::shared_ptr<Wire>> wires = makeWires(11, 60, 70);
        std::vector<std::shared_ptr<WireGroup>> groups{
            makeGroup({.id = QStringLiteral("p1"), .wireIds = {QStringLiteral("w0"), QStringLiteral("w1")}}),
            makeGroup({.id = QStringLiteral("p2"), .wireIds = {QStringLiteral("w2"), QStringLiteral("w3")}}),
            makeGroup({.type = WireGroupType::quad,
                       .id = QStringLiteral("q"),
                       .wireIds = {QStringLiteral("w4"), QStringLiteral("w5"), QStringLiteral("w6"),
                                   QStringLiteral("w7")}}),
            makeGroup({.mode = WireGroupConstructionMode::none,
                       .id = QStringLiteral("s"),
                       .wireIds = {QStringLiteral("w8"), QStringLiteral("w9")}})};
        double strokeWidth = 4;
        double breakoutLength = 100;
    };
    // Each entry changes one kind of input, or two in different groups, and is applied to a new
    // cable. Some leave the groups overlapping: with w1 and w2 as members, the first pair shares
    // w2 with the second.
    const std::vector<std::pair<const char*, std::function<void(Cable&)>>> edits{
        {"nothing", [](Cable&) {}},
        {"a member's breakout at side A", [](Cable& c) { c.wires[1]->left = 90; }},
        {"a member's breakout at side B", [](Cable& c) { c.wires[5]->right = 20; }},
        {"a breakout of a wire in no group", [](Cable& c) { c.wires[10]->left = 90; }},
        {"a breakout of an untwisted group's member", [](Cable& c) { c.wires[8]->right = 20; }},
        {"a member's breakout and a lay length",
         [](Cable& c) {
             // Two groups change at once, by different inputs: the quad through a breakout and the
             // first pair through its lay length.
             c.wires[6]->left = 90;
             c.groups[0]->construction->layLengthMm = 12;
         }},
        {"a lay length", [](Cable& c) { c.groups[1]->construction->layLengthMm = 12; }},
        {"a group untwisted", [](Cable& c) { c.groups[0]->construction->mode = WireGroupConstructionMode::none; }},
        {"a group twisted", [](Cable& c) { c.groups[3]->construction->mode = WireGroupConstructionMode::twisted; }},
        {"the members swapped", [](Cable& c) { std::swap(c.wires[2], c.wires[3]); }},
        // Neither pair stands side by side any more.
        {"members of two pairs swapped", [](Cable& c) { std::swap(c.wires[1], c.wires[2]); }},
        {"a member replaced", [](Cable& c) { c.groups[0]->wireIds = {QStringLiteral("w1"), QStringLiteral("w2")}; }},
        {"a group renamed by id",
         [](Cable& c) {
             // The new group takes the id the first pair already has, so a group's id alone can't
             // tell which earlier result belongs to it. The old wire ids are copied into the setup
             // before the assignment replaces the group that holds them.
             const WireGroup& old = *c.groups[1];
             c.groups[1] = makeGroup({.id = QStringLiteral("p1"), .wireIds = old.wireIds});
         }},
        {"the stroke widths", [](Cable& c) { c.strokeWidth = 6; }},
        {"the straight paths", [](Cable& c) { c.breakoutLength = 140; }},
        {"a wire not a number", [](Cable& c) { c.wires[0]->left = std::numeric_limits<double>::quiet_NaN(); }},
        {"two groups' lay lengths",
         [](Cable& c) {
             // Two changed groups with an unchanged one between them, which can still be taken
             // over.
             c.groups[0]->construction->layLengthMm = 12;
             c.groups[2]->construction->layLengthMm = 14;
         }},
        {"a group's type", [](Cable& c) { c.groups[1]->type = WireGroupType::custom; }},
    };
    // Rebuilds the drawing inputs from the cable on every call, so equal inputs arrive as new
    // objects. A null previous means a fresh preparation; a null made means that nothing is to be
    // kept.
    const auto prepare = [](const Cable& c, const TwistedGroupPreparations* previous,
                            std::shared_ptr<const TwistedGroupPreparations>* made) {
        const WireDrawingInputs in = wireDrawingInputs(c.wires, c.strokeWidth, c.breakoutLength);
        return prepareTwistedPathReplacements(c.groups, in.basePathsA, in.basePathsB, in.strokeWidths, in.laneYs,
                                              c.wires, previous, made);
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        const Cable before;
        std::shared_ptr<const TwistedGroupPreparations> kept;
        // The result itself is dropped; this call is made for what it leaves in kept.
        prepare(before, nullptr, &kept);
        ASSERT_NE(kept, nullptr);
        Cable after;
        edit(after);
        // The reference for all comparisons below, prepared without any predecessor.
        const PreparedTwistedPathReplacements fresh = prepare(after, nullptr, nullptr);
        std::shared_ptr<const TwistedGroupPreparations> keptAgain;
        // The previous preparation is passed as a plain pointer, so kept has to stay alive during
        // the call.
        const PreparedTwistedPathReplacements reused = prepare(after, kept.get(), &keptAgain);
        expectSameReplacements(reused, fresh);
        // And once more from what the reusing preparation kept.
        expectSameReplacements(prepare(after, keptAgain.get(), nullptr), fresh);

        // Shared, on the basis of the same straight paths, widths, lanes
        // and wire ids where the edit left them so, else on a new one.
        const auto ids = [](const Cable& c) {
            // The list is in cable order, so swapping two wires counts as a change although the
            // set of ids is the same.
            std::vector<QString> list;
            for (const auto& wire : c.wires) list.push_back(wire->id());
            return list;
        };
        // Breakouts in millimetres, lay lengths and group settings are left out on purpose of the
        // comparison: wireDrawingInputs reads none of them, so they don't alter the straight
        // paths, widths or lanes.
        const bool sameBasis = after.strokeWidth == before.strokeWidth &&
                               after.breakoutLength == before.breakoutLength && ids(after) == ids(before);
        // A basis is passed as a pointer to void, so its identity is what counts and not the
        // number inside. Both objects are alive at the same time, which keeps their addresses
        // distinct.
        const std::shared_ptr<const void> basis = std::make_shared<int>(0);
        const std::shared_ptr<const void> basisAfter = sameBasis ? basis : std::make_shared<int>(1);
        // The overload that takes shared ownership of the previous preparation and a basis, and
        // returns a handle to the replacements instead of a value.
        const auto prepareShared = [](const Cable& c, const std::shared_ptr<const TwistedGroupPreparations>& previous,
                                      const std::shared_ptr<const void>& on,
                                      std::shared_ptr<const TwistedGroupPreparations>* made) {
            const WireDrawingInputs in = wireDrawingInputs(c.wires, c.strokeWidth, c.breakoutLength);
            return prepareTwistedPathReplacements(c.groups, in.basePathsA, in.basePathsB, in.strokeWidths, in.laneYs,
                                                  c.wires, previous, on, made);
        };
        std::shared_ptr<const TwistedGroupPreparations> first;
        const auto firstResult = prepareShared(before, nullptr, basis, &first);
        std::shared_ptr<const TwistedGroupPreparations> second;
        // The predecessor was made on the first basis. After an edit that changes paths, widths or
        // ids this call names another one, and the result must still equal the fresh one.
        const auto shared = prepareShared(after, first, basisAfter, &second);
        expectSameReplacements(*shared, fresh);
        // Here predecessor and successor share a basis and the cable is unchanged since.
        expectSameReplacements(*prepareShared(after, second, basisAfter, nullptr), fresh);
        // Nothing changed on the same basis: the replacements are handed on.
        if (std::string_view(name) == "nothing") {
            // Compares the two handles rather than the paths behind them, so an equal copy would
            // not pass.
            EXPECT_EQ(shared, firstResult);
        }
    }
}

// Member lanes 200 and 268 are neighbours and form one run; lane 404 stands alone because wire 2
// between them is no member.
TEST(WireGroupShields, StraightRunsAroundMemberLanes) {
    const auto wires = makeWires(5);
    const auto group = makeGroup({.type = WireGroupType::custom,
                                  .mode = WireGroupConstructionMode::none,
                                  .shieldType = GroupShieldType::foil,
                                  .shieldLengthLeft = 30,
                                  .shieldLengthRight = 250,
                                  .wireIds = {QStringLiteral("w0"), QStringLiteral("w1"), QStringLiteral("w3")}});
    const GroupShieldScene scene(wires, {group});
    ASSERT_EQ(scene.shields.size(), 1u);
    const PreparedWireGroupShield& shield = scene.shields[0];
    EXPECT_EQ(shield.groupId, group->id());
    EXPECT_EQ(shield.shieldType, GroupShieldType::foil);
    EXPECT_FALSE(shield.followsTwist);
    EXPECT_FALSE(shield.twistStartA || shield.shieldEndA || shield.twistStartB || shield.shieldEndB);
    // At side A the run reaches 30 units out for 30 mm, 200 - 30 = 170, and 8 units into the
    // jacket, to 208. The run of two lanes extends 7 beyond them, 193 to 275, and the single lane
    // has 5 on either side, 399 to 409.
    EXPECT_EQ(shield.runRectsA, (std::vector<QRectF>{QRectF(QPointF(170, 193), QPointF(208, 275)),
                                                     QRectF(QPointF(170, 399), QPointF(208, 409))}));
    // The 250 mm asked for at side B are drawn as 70 units, from 700 - 8 = 692 to 770.
    EXPECT_EQ(shield.runRectsB, (std::vector<QRectF>{QRectF(QPointF(692, 193), QPointF(770, 275)),
                                                     QRectF(QPointF(692, 399), QPointF(770, 409))}));

    // Unshielded groups get no shield; a length of 0 leaves only the part
    // inside the jacket.
    const auto bare = makeGroup({.shieldLengthLeft = 0, .shieldLengthRight = 0, .wireIds = {QStringLiteral("w4")}});
    const auto inside = makeGroup({.mode = WireGroupConstructionMode::none,
                                   .shieldType = GroupShieldType::braid,
                                   .shieldLengthLeft = 0,
                                   .shieldLengthRight = 0,
                                   .wireIds = {QStringLiteral("w4")}});
    // Both groups hold the same wire, but the unshielded one yields no entry, so index 0 is the
    // second group.
    const GroupShieldScene zero(wires, {bare, inside});
    ASSERT_EQ(zero.shields.size(), 1u);
    EXPECT_EQ(zero.shields[0].groupId, inside->id());
    ASSERT_EQ(zero.shields[0].runRectsA.size(), 1u);
    // What remains is the stretch under the jacket, 200 to 208 at side A and 692 to 700 at side B.
    EXPECT_EQ(zero.shields[0].runRectsA[0].width(), 8);
    EXPECT_EQ(zero.shields[0].runRectsB[0].width(), 8);
}

// The covered length is the shield's share of the breakout times its 100 drawn units: 20 of 200 mm
// gives 10. It stops at the twist's end, 60 units from its start, so 100 of 50 mm covers the whole
// twist.
TEST(WireGroupShields, FollowTheTwistForTheShareOfTheBreakout) {
    struct Case {
        double breakoutMm;
        double shieldMm;
        // Drawing units covered from the twist start; none for the whole
        // twist.
        std::optional<double> covered;
    };
    const Case cases[] = {{50, 100, std::nullopt}, {200, 20, 10.0}, {100, 0, 0.0}};
    for (const Case& c : cases) {
        const auto wires = makeWires(2, c.breakoutMm, c.breakoutMm);
        const auto pair = makeGroup({.shieldType = GroupShieldType::foilAndBraid,
                                     .shieldLengthLeft = c.shieldMm,
                                     .shieldLengthRight = c.shieldMm,
                                     .wireIds = {QStringLiteral("w0"), QStringLiteral("w1")}});
        const GroupShieldScene scene(wires, {pair});
        ASSERT_EQ(scene.shields.size(), 1u);
        const PreparedWireGroupShield& shield = scene.shields[0];
        EXPECT_TRUE(shield.followsTwist) << c.breakoutMm;
        // The envelopes come from the same scene, so the checks hold the shield against the twist
        // as it was drawn instead of repeating its bounds as numbers.
        const QRectF boundsA = scene.replacements.envelopesByGroupIdA.find(pair->id())->bounds;
        const QRectF boundsB = scene.replacements.envelopesByGroupIdB.find(pair->id())->bounds;
        ASSERT_EQ(shield.runRectsA.size(), 1u);
        ASSERT_EQ(shield.runRectsB.size(), 1u);
        const QRectF& a = shield.runRectsA[0];
        const QRectF& b = shield.runRectsB[0];
        // The shield stands 5 units clear of the twisted wires above and below, but is flush with
        // them at the end near the jacket.
        EXPECT_EQ(a.top(), boundsA.top() - 5);
        EXPECT_EQ(a.bottom(), boundsA.bottom() + 5);
        EXPECT_EQ(a.right(), boundsA.right());
        EXPECT_EQ(b.left(), boundsB.left());
        EXPECT_EQ(shield.twistStartA, QPointF(180, 234));
        EXPECT_EQ(shield.twistStartB, QPointF(720, 234));
        // With 0 mm the rectangle has no width and the shield's end falls on the twist's start,
        // yet the run is still listed.
        if (c.covered) {
            EXPECT_DOUBLE_EQ(a.left(), boundsA.right() - *c.covered);
            EXPECT_DOUBLE_EQ(b.right(), boundsB.left() + *c.covered);
            EXPECT_EQ(shield.shieldEndA, QPointF(180 - *c.covered, 234));
            EXPECT_EQ(shield.shieldEndB, QPointF(720 + *c.covered, 234));
        } else {
            // The outer edges meet those of the twist, and the shield's ends are the twist's own
            // ends: 200 - 80 = 120 and 700 + 80 = 780.
            EXPECT_EQ(a.left(), boundsA.left());
            EXPECT_EQ(b.right(), boundsB.right());
            EXPECT_EQ(shield.shieldEndA, QPointF(120, 234));
            EXPECT_EQ(shield.shieldEndB, QPointF(780, 234));
        }
    }
}

// A single member without a breakout at side B is enough to untwist the pair there. The wires at
// side A stay twisted, but the shield is drawn straight on both sides.
TEST(WireGroupShields, StraightOnBothSidesWhenTwistedOnOneOnly) {
    auto wires = makeWires(2);
    wires[1]->right = 0;
    const auto pair =
        makeGroup({.shieldType = GroupShieldType::foil, .wireIds = {QStringLiteral("w0"), QStringLiteral("w1")}});
    const GroupShieldScene scene(wires, {pair});
    EXPECT_TRUE(scene.replacements.pathsByWireIdA.contains(QStringLiteral("w0")));
    EXPECT_FALSE(scene.replacements.pathsByWireIdB.contains(QStringLiteral("w0")));
    ASSERT_EQ(scene.shields.size(), 1u);
    EXPECT_FALSE(scene.shields[0].followsTwist);
    // The default shield length of 20 mm gives 200 - 20 = 180, and the run ends 8 units inside the
    // jacket. Compare the envelope-based rectangles of a shield that follows the twist.
    EXPECT_EQ(scene.shields[0].runRectsA, (std::vector<QRectF>{QRectF(QPointF(180, 193), QPointF(208, 275))}));
    EXPECT_EQ(scene.shields[0].runRectsB, (std::vector<QRectF>{QRectF(QPointF(692, 193), QPointF(720, 275))}));
}

// The shield dimensions of a group without drain label stand just above
// its shield (below it, below the cable's centre), with extension lines from the shield's outline (where its
// corners are rounded, from where its sides begin): along the twist, they
// span the shield's rectangle and their labels stand past the jacket's
// edge; a straight shield keeps the span outside the jacket. Placing them
// again changes nothing; a drained group's stay on the stack.
TEST(WireGroupShields, DimensionsStandByTheirShields) {
    auto wires = makeWires(3);
    const auto twisted = makeGroup({.shieldType = GroupShieldType::foil,
                                    .shieldLengthLeft = 20,
                                    .shieldLengthRight = 20,
                                    .wireIds = {QStringLiteral("w0"), QStringLiteral("w1")}});
    GroupShieldScene scene(wires, {twisted});
    ASSERT_TRUE(scene.shields.at(0).followsTwist);
    // Edits the layouts in place. The last argument is the height of the cable's centre; 1000 puts
    // the shield above it.
    placeGroupShieldDimensionsByShields(scene.layouts, scene.shields, 1000);
    // A copy, so that the references taken from it below keep their values when the scene's
    // layouts are placed again.
    const std::vector<WireGroupVisualLayout> placed = scene.layouts;
    const QRectF a = scene.shields[0].runRectsA.at(0);
    const QRectF b = scene.shields[0].runRectsB.at(0);
    // The corner radius is 5, or half the shorter side where that is less. 20 of 50 mm covers 40
    // units here, so 5 applies.
    const double corner = std::min(std::min(a.width(), a.height()) / 2, 5.0);
    const LinearDimensionLayout& dimensionA = *placed[0].shieldDimensionA;
    const LinearDimensionLayout& dimensionB = *placed[0].shieldDimensionB;
    EXPECT_EQ(dimensionA.start, QPointF(a.left(), a.top() - 6));
    EXPECT_EQ(dimensionA.end, QPointF(a.right(), a.top() - 6));
    // At the shield's ends the outline is rounded, so a line at the rectangle's corner would hang
    // in the air; it starts one radius further down, where the side begins.
    EXPECT_EQ(dimensionA.startExtensionOrigin, QPointF(a.left(), a.top() + corner));
    EXPECT_EQ(dimensionA.endExtensionOrigin, QPointF(a.right(), a.top() + corner));
    EXPECT_EQ(dimensionB.start, QPointF(b.left(), b.top() - 6));
    EXPECT_EQ(dimensionB.end, QPointF(b.right(), b.top() - 6));
    EXPECT_GT(linearDimensionLabelBounds(dimensionA).left(), jacketLeft);
    EXPECT_LT(linearDimensionLabelBounds(dimensionB).right(), jacketRight);
    // The second call starts from dimensions that are already placed, so an offset added to the
    // current position would show up here.
    placeGroupShieldDimensionsByShields(scene.layouts, scene.shields, 1000);
    EXPECT_EQ(scene.layouts, placed);
    // Below the cable's centre, they stand below the shield.
    placeGroupShieldDimensionsByShields(scene.layouts, scene.shields, 0);
    const LinearDimensionLayout& belowA = *scene.layouts[0].shieldDimensionA;
    EXPECT_EQ(belowA.start, QPointF(a.left(), a.bottom() + 6));
    EXPECT_EQ(belowA.end, QPointF(a.right(), a.bottom() + 6));
    EXPECT_EQ(belowA.startExtensionOrigin, QPointF(a.left(), a.bottom() - corner));

    // The first scene has finished its calculations, so this change affects only the scene built
    // next.
    wires[1]->right = 0;
    const auto drained = makeGroup({.shieldType = GroupShieldType::braid,
                                    .drainWireId = QStringLiteral("w2"),
                                    .wireIds = {QStringLiteral("w0"), QStringLiteral("w1")}});
    // Both groups enclose wires 0 and 1 and differ in that the second has a drain wire, and with
    // it a drain label.
    GroupShieldScene straight(wires, {twisted, drained});
    ASSERT_FALSE(straight.shields.at(0).followsTwist);
    const std::vector<WireGroupVisualLayout> before = straight.layouts;
    placeGroupShieldDimensionsByShields(straight.layouts, straight.shields, 1000);
    const QRectF run = straight.shields[0].runRectsA.at(0);
    const LinearDimensionLayout& straightA = *straight.layouts[0].shieldDimensionA;
    // Spans the 20 units outside the jacket, 180 to 200, although the run itself goes on to 208.
    EXPECT_EQ(straightA.start, QPointF(jacketLeft - 20, run.top() - 6));
    EXPECT_EQ(straightA.end, QPointF(jacketLeft, run.top() - 6));
    // The outer end lies at a rounded corner and so starts 5 further down. The jacket's edge is 8
    // units from the run's inner end, beyond the corner, so the line there can start from the top
    // edge itself.
    EXPECT_EQ(straightA.startExtensionOrigin, QPointF(jacketLeft - 20, run.top() + 5));
    EXPECT_EQ(straightA.endExtensionOrigin, QPointF(jacketLeft, run.top()));
    EXPECT_EQ(straight.layouts[1], before[1]);
}

// A shield dimension moved across its shield reaches it from the side its
// line ends up on; one on the side of its origins, or one that measures
// no shield, stays as it is.
TEST(WireGroupShields, AMovedDimensionReachesItsShieldFromItsSide) {
    PreparedWireGroupShield shield;
    shield.runRectsB = {QRectF(QPointF(700, 100), QPointF(740, 140))};
    // Extension lines start at originY for both ends, at the shield's left and right edges, 700
    // and 740. Whether the dimension lies on their side depends on how the two heights relate.
    const auto dimension = [](double lineY, double originY) {
        LinearDimensionLayout layout;
        layout.start = QPointF(700, lineY);
        layout.end = QPointF(740, lineY);
        layout.text = QStringLiteral("Group shield 20 mm");
        layout.startExtensionOrigin = QPointF(700, originY);
        layout.endExtensionOrigin = QPointF(740, originY);
        return layout;
    };
    struct Case {
        const char* name;
        LinearDimensionLayout placed;
        std::optional<double> reachedY;  // none: unchanged
    };
    LinearDimensionLayout unrelated = dimension(90, 95);
    // Shifting one origin to x 10 is enough: the pair no longer matches the shield's edges, so the
    // dimension isn't taken for this shield's.
    unrelated.startExtensionOrigin = QPointF(10, 95);
    // The origins lie one corner radius of 5 inside the outline: 100 + 5 = 105 when reached from
    // above, 140 - 5 = 135 from below.
    const Case cases[] = {
        {"above, as placed", dimension(90, 105), std::nullopt},
        {"moved below", dimension(160, 105), 135.0},
        {"moved above", dimension(60, 135), 105.0},
        {"no shield there", unrelated, std::nullopt},
    };
    for (const Case& c : cases) {
        const LinearDimensionLayout reached = groupShieldDimensionFromItsSide(c.placed, {shield});
        if (!c.reachedY) {
            EXPECT_EQ(reached, c.placed) << c.name;
            continue;
        }
        // The dimension line stays where it was moved to; just the origins of its extension lines
        // change.
        EXPECT_EQ(reached.start, c.placed.start) << c.name;
        EXPECT_EQ(reached.startExtensionOrigin, QPointF(700, *c.reachedY)) << c.name;
        EXPECT_EQ(reached.endExtensionOrigin, QPointF(740, *c.reachedY)) << c.name;
    }
}

// A dimension without extension lines reads as its shield's within two
// lanes of it; further off, it reaches the nearest of the shield's
// rectangles on its side with them.
TEST(WireGroupShields, ADimensionFarFromItsShieldReachesItWithExtensionLines) {
    PreparedWireGroupShield shield;
    // Two runs at side A with a space from 340 to 500 between them. The run at side B is there to
    // be ignored, since the calls below pass true for side A.
    shield.runRectsA = {QRectF(QPointF(100, 300), QPointF(140, 340)), QRectF(QPointF(100, 500), QPointF(140, 540))};
    shield.runRectsB = {QRectF(QPointF(700, 900), QPointF(740, 940))};
    const auto bare = [](double lineY) {
        LinearDimensionLayout layout;
        layout.start = QPointF(110, lineY);
        layout.end = QPointF(130, lineY);
        layout.text = QStringLiteral("Group shield 20 mm");
        return layout;
    };
    struct Case {
        const char* name;
        double lineY;
        std::optional<double> reachedY;  // none: unchanged
    };
    // The limit is 36 units and inclusive: 36 above the run changes nothing, 37 adds lines. At 450
    // the lower run is 50 away and the upper one 110. At 800 side B's run would be nearer, but the
    // lines go to side A's lower edge at 540.
    const Case cases[] = {
        {"two lanes above", 300 - 36, std::nullopt},
        {"just past two lanes above", 300 - 37, 300.0},
        {"far above", 40, 300.0},
        {"between the runs, nearer the lower", 450, 500.0},
        {"far below", 800, 540.0},
    };
    for (const Case& c : cases) {
        const LinearDimensionLayout placed = bare(c.lineY);
        const LinearDimensionLayout reached = groupShieldDimensionReachingItsShield(placed, shield, true);
        if (!c.reachedY) {
            EXPECT_EQ(reached, placed) << c.name;
            continue;
        }
        // Fatal, because the following checks dereference the origin.
        ASSERT_TRUE(reached.startExtensionOrigin.has_value()) << c.name;
        EXPECT_DOUBLE_EQ(reached.startExtensionOrigin->y(), *c.reachedY) << c.name;
        // The line's ends, 110 and 130, both lie over the run from 100 to 140, so the extension
        // lines go straight up or down.
        EXPECT_DOUBLE_EQ(reached.startExtensionOrigin->x(), 110) << c.name;
        EXPECT_DOUBLE_EQ(reached.endExtensionOrigin->x(), 130) << c.name;
    }
    // A line laid out from the jacket's edge, past the shield's run, spans
    // the run so that both extension lines end on the shield.
    LinearDimensionLayout past = bare(40);
    // The end at 160 lies 20 beyond the run's right edge, where an extension line would meet
    // nothing.
    past.end = QPointF(160, 40);
    const LinearDimensionLayout cut = groupShieldDimensionReachingItsShield(past, shield, true);
    // The start is already over the run and stays; the end is drawn back to the edge at 140.
    EXPECT_EQ(cut.start, QPointF(110, 40));
    EXPECT_EQ(cut.end, QPointF(140, 40));
    ASSERT_TRUE(cut.endExtensionOrigin.has_value());
    EXPECT_EQ(cut.endExtensionOrigin->x(), 140);
    // One with extension lines already keeps them.
    LinearDimensionLayout withLines = bare(40);
    withLines.startExtensionOrigin = QPointF(110, 45);
    withLines.endExtensionOrigin = QPointF(130, 45);
    EXPECT_EQ(groupShieldDimensionReachingItsShield(withLines, shield, true), withLines);
}

// Paints one rectangle on a device of its own, so the operations returned belong to that pattern
// alone.
std::vector<RecordedOperation> drawPattern(const QRectF& rect, GroupShieldType type, bool followsTwist) {
    RecordingPaintDevice device;
    QPainter painter(&device);
    drawGroupShieldPattern(painter, rect, type, followsTwist);
    painter.end();
    return device.operations();
}

// The foil's fill is a path as well, but has no pen; the pen tells an outline from it.
std::vector<RecordedOperation> outlines(const std::vector<RecordedOperation>& operations) {
    std::vector<RecordedOperation> strokes;
    for (const RecordedOperation& op : operations) {
        if (op.kind == Kind::path && op.pen().style() != Qt::NoPen) strokes.push_back(op);
    }
    return strokes;
}

// Keeps the whole operations, since the tests look at pen and clip as well as at the end points.
std::vector<RecordedOperation> lineOperationsOf(const std::vector<RecordedOperation>& operations) {
    std::vector<RecordedOperation> lines;
    for (const RecordedOperation& op : operations) {
        if (op.kind == Kind::line) lines.push_back(op);
    }
    return lines;
}

// The three values stand for the fill, the number of hatching directions and the inner outline, as
// the drawing tests below bear out. The second contour of foil and braid is left out once the
// shield follows a twist.
TEST(GroupShieldPattern, LayersByShieldType) {
    EXPECT_EQ(groupShieldPatternLayers(GroupShieldType::none), (GroupShieldPatternLayers{false, 0, false}));
    EXPECT_EQ(groupShieldPatternLayers(GroupShieldType::foil), (GroupShieldPatternLayers{true, 1, false}));
    EXPECT_EQ(groupShieldPatternLayers(GroupShieldType::braid), (GroupShieldPatternLayers{false, 2, false}));
    EXPECT_EQ(groupShieldPatternLayers(GroupShieldType::foilAndBraid), (GroupShieldPatternLayers{true, 2, true}));
    EXPECT_EQ(groupShieldOuterContourCount(GroupShieldType::foilAndBraid, false), 2);
    EXPECT_EQ(groupShieldOuterContourCount(GroupShieldType::foilAndBraid, true), 1);
    EXPECT_EQ(groupShieldOuterContourCount(GroupShieldType::braid, false), 1);
}

TEST(GroupShieldPattern, FoilFillsAndHatchesOnceInsideTheRoundedOutline) {
    const QRectF rect(100, 50, 30, 20);
    const auto ops = drawPattern(rect, GroupShieldType::foil, false);
    ASSERT_FALSE(ops.empty());
    // The fill first.
    EXPECT_EQ(ops.front().kind, Kind::path);
    EXPECT_EQ(ops.front().pen().style(), Qt::NoPen);
    EXPECT_EQ(ops.front().brush().color(), withOpacity(0xFF90A4AE, 0.18));
    // The bounds equal the full rectangle although the corners are rounded, because the straight
    // parts of the sides still touch its edges.
    EXPECT_EQ(ops.front().path().boundingRect(), rect);

    // Lines every 11 from left - H while x < right + H: 80, 91, ..., 146.
    const auto lines = lineOperationsOf(ops);
    ASSERT_EQ(lines.size(), 7u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double x = 80 + 11.0 * static_cast<double>(i);
        // Each line climbs from the bottom edge at y 70 to the top at y 50 while moving 20 to the
        // right, which makes it slope at 45 degrees.
        EXPECT_EQ(QPointF(lines[i].path().elementAt(0)), QPointF(x, 70));
        EXPECT_EQ(QPointF(lines[i].path().elementAt(1)), QPointF(x + 20, 50));
        EXPECT_EQ(lines[i].pen().color(), withOpacity(0xFF78909C, 0.28));
        EXPECT_EQ(lines[i].pen().widthF(), 0.7);
        // The first line starts at x 80, 20 units left of the rectangle, so without the clip the
        // hatching would spill over the outline.
        EXPECT_TRUE(lines[i].clipEnabled());
        EXPECT_EQ(lines[i].clipPath().boundingRect(), rect);
    }

    const auto strokes = outlines(ops);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].pen().color(), QColor(0x60, 0x7D, 0x8B));
    EXPECT_EQ(strokes[0].pen().widthF(), 1.0);
    // The stroke is centred on the outline, so the hatching's clip would cut away its outer half;
    // the clip has to be gone by then.
    EXPECT_FALSE(strokes[0].clipEnabled());
    EXPECT_EQ(strokes[0].path().boundingRect(), rect);
}

TEST(GroupShieldPattern, BraidCrossHatchesWithAHeavierOutline) {
    const QRectF rect(0, 0, 12, 4);
    const auto ops = drawPattern(rect, GroupShieldType::braid, false);
    // Braid has no fill, so no path may come without a pen.
    for (const RecordedOperation& op : ops) EXPECT_FALSE(op.kind == Kind::path && op.pen().style() == Qt::NoPen);
    // x = -4, 2, 8, 14: two lines each.
    const auto lines = lineOperationsOf(ops);
    // Lines are 6 apart, starting at 0 - 4 and staying below 12 + 4 = 16, which gives four
    // positions with one line in each direction.
    ASSERT_EQ(lines.size(), 8u);
    // The rising line comes first and the falling one second, both from the same x.
    EXPECT_EQ(QPointF(lines[0].path().elementAt(0)), QPointF(-4, 4));
    EXPECT_EQ(QPointF(lines[0].path().elementAt(1)), QPointF(0, 0));
    EXPECT_EQ(QPointF(lines[1].path().elementAt(0)), QPointF(-4, 0));
    EXPECT_EQ(QPointF(lines[1].path().elementAt(1)), QPointF(0, 4));
    EXPECT_EQ(lines[7].pen().color(), withOpacity(0xFF455A64, 0.38));
    EXPECT_EQ(lines[7].pen().widthF(), 1.05);
    const auto strokes = outlines(ops);
    ASSERT_EQ(strokes.size(), 1u);
    // Foil alone is outlined with a width of 1.0.
    EXPECT_EQ(strokes[0].pen().widthF(), 1.45);
}

TEST(GroupShieldPattern, FoilAndBraidHasAnInnerOutlineOnStraightRunsOnly) {
    const QRectF rect(10, 10, 40, 30);
    const auto straight = outlines(drawPattern(rect, GroupShieldType::foilAndBraid, false));
    ASSERT_EQ(straight.size(), 2u);
    EXPECT_EQ(straight[0].pen().widthF(), 1.45);
    // The inner outline is inset by 2 on every side: 40 - 4 = 36 wide and 30 - 4 = 26 high.
    EXPECT_EQ(straight[1].path().boundingRect(), QRectF(12, 12, 36, 26));
    EXPECT_EQ(straight[1].pen().color(), withOpacity(0xFF90A4AE, 0.7));
    EXPECT_EQ(straight[1].pen().widthF(), 0.8);
    // Along a twist a single contour is left, in line with groupShieldOuterContourCount.
    EXPECT_EQ(outlines(drawPattern(rect, GroupShieldType::foilAndBraid, true)).size(), 1u);

    // Nothing is painted for a group without a shield, a rectangle of width 0 or one whose height
    // is negative, here 5 - 10 = -5. The first of these sizes occurs in practice when a twisted
    // shield is 0 mm long.
    EXPECT_TRUE(drawPattern(rect, GroupShieldType::none, false).empty());
    EXPECT_TRUE(drawPattern(QRectF(10, 10, 0, 30), GroupShieldType::braid, false).empty());
    EXPECT_TRUE(drawPattern(QRectF(QPointF(10, 10), QPointF(20, 5)), GroupShieldType::foil, false).empty());
}

TEST(WireGroupShields, DrawsSideAThenSideBOfEveryShield) {
    // Built by hand rather than by the preparation, with two runs at side A and one at side B, so
    // that the order of runs within a side shows too.
    const PreparedWireGroupShield shield{.groupId = QStringLiteral("g"),
                                         .shieldType = GroupShieldType::braid,
                                         .runRectsA = {QRectF(0, 0, 10, 10), QRectF(0, 20, 10, 10)},
                                         .runRectsB = {QRectF(100, 0, 10, 10)},
                                         .followsTwist = false,
                                         .twistStartA = std::nullopt,
                                         .shieldEndA = std::nullopt,
                                         .twistStartB = std::nullopt,
                                         .shieldEndB = std::nullopt};
    RecordingPaintDevice device;
    QPainter painter(&device);
    drawWireGroupShields(painter, {shield});
    painter.end();
    const auto strokes = outlines(device.operations());
    // Braid has one outline per run, so three strokes stand for the three rectangles and their
    // order is the order of painting.
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_EQ(strokes[0].path().boundingRect(), QRectF(0, 0, 10, 10));
    EXPECT_EQ(strokes[1].path().boundingRect(), QRectF(0, 20, 10, 10));
    EXPECT_EQ(strokes[2].path().boundingRect(), QRectF(100, 0, 10, 10));
}

}  // namespace
}  // namespace veltrion
