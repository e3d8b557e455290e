// The wire-group parts of a cable drawing together, in the order the scene
// paints them: group shields, brackets and drain references, the wires
// (twisted where replaced), the group-shield dimensions and the labels.

#include "l10n/drawing_text_catalog.h"
#include "painters/linear_dimension.h"
#include "painters/outer_jacket.h"
#include "painters/prepared_cable_body.h"
#include "painters/wire_group_fixtures.h"
#include "painters/wire_group_labels.h"
#include "painters/wire_group_shields.h"
#include "painters/wire_paths.h"
#include "rendering/drawing_paint.h"
#include "rendering/recording_paint_device.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace veltrion {
namespace {

using testing_support::GroupSetup;
using testing_support::makeGroup;
using testing_support::makeWires;
using Kind = RecordedOperation::Kind;

// Shared by the jacket's preparation, the recording device and the picture, so that they agree on
// one coordinate system.
constexpr QSizeF logicalSize(900, 800);
constexpr double laneStep = 26;

// Must follow the ids that makeWires hands out, since groups refer to their wires by id.
QString groupWireId(int index) {
    return QStringLiteral("w%1").arg(index);
}

// Twelve wires: a shielded twisted pair (0, 1) whose drain wire 2 lies
// outside it, a braided twisted quad (3 to 6), an unshielded custom group
// of wires 7 and 9, and a foil-shielded pair (10, 11) that has no breakout
// at side B, so it is twisted at side A only.
struct GroupScene {
    // The jacket and the wires are initialised before the constructor's body runs, which reads
    // both.
    PreparedOuterJacket jacket = prepareOuterJacket(logicalSize);
    std::vector<std::shared_ptr<Wire>> wires = makeWires(12, 50, 50);
    std::vector<std::shared_ptr<WireGroup>> groups;
    std::vector<double> laneYs;
    WirePathMap basePathsA;
    WirePathMap basePathsB;
    WireValueMap laneYsById;
    WireValueMap strokeWidths;
    PreparedTwistedPathReplacements replacements;
    std::vector<WireGroupVisualLayout> layouts;
    std::vector<PreparedWireGroupShield> shields;

    // Each stage feeds the next: the breakouts and groups, then lanes and straight paths, then the
    // twisted replacements, then the layouts, and last the shields, which need both the layouts
    // and the replacements' envelopes.
    GroupScene() {
        // A breakout of 0 at side B stops the twist there. It has to be set before the
        // replacements are prepared.
        wires[10]->right = 0;
        wires[11]->right = 0;
        groups = {
            makeGroup({.shieldType = GroupShieldType::foilAndBraid,
                       .shieldLengthLeft = 30,
                       .shieldLengthRight = 25,
                       .drainWireId = groupWireId(2),
                       .name = QStringLiteral("CAN"),
                       .id = QStringLiteral("can"),
                       .wireIds = {groupWireId(0), groupWireId(1)}}),
            makeGroup({.type = WireGroupType::quad,
                       .layLengthMm = 20,
                       .shieldType = GroupShieldType::braid,
                       .shieldLengthLeft = 100,
                       .shieldLengthRight = 100,
                       .id = QStringLiteral("quad"),
                       .wireIds = {groupWireId(3), groupWireId(4), groupWireId(5), groupWireId(6)}}),
            makeGroup({.type = WireGroupType::custom,
                       .mode = WireGroupConstructionMode::none,
                       .id = QStringLiteral("custom"),
                       .wireIds = {groupWireId(9), groupWireId(7)}}),
            makeGroup({.shieldType = GroupShieldType::foil,
                       .shieldLengthLeft = 15,
                       .shieldLengthRight = 15,
                       .id = QStringLiteral("half"),
                       .wireIds = {groupWireId(10), groupWireId(11)}}),
        };
        const double centreY = jacket.outerRect.center().y();
        for (std::size_t i = 0; i < wires.size(); ++i) {
            // Centres the twelve lanes on the jacket: wire 0 lies 5.5 * 26 = 143 above its centre
            // and wire 11 as far below.
            const double y = centreY + (static_cast<double>(i) - 5.5) * laneStep;
            laneYs.push_back(y);
            const QString& id = wires[i]->id();
            // Every wire gets a straight path on both sides, even where its breakout is 0. paint()
            // relies on that when it falls back to the straight path without checking for null.
            basePathsA.insert(
                id, wirePathForSide(CableSide::a, centreY, jacket.outerRect.left(), jacket.outerRect.left() - 100, y));
            basePathsB.insert(id, wirePathForSide(CableSide::b, centreY, jacket.outerRect.right(),
                                                  jacket.outerRect.right() + 100, y));
            // The lanes are kept twice: by id for the replacements, by cable position for the
            // layouts and shields.
            laneYsById.insert(id, y);
            strokeWidths.insert(id, wireInsulationStrokeWidth(*wires[i]));
        }
        replacements = prepareTwistedPathReplacements(groups, basePathsA, basePathsB, strokeWidths, laneYsById, wires);
        layouts = wireGroupVisualLayouts(std::nullopt, DrawingTextCatalog::none(), groups, LengthDisplaySystem::metric,
                                         WireLabelMode::numbers, laneYs, jacket.outerRect.left(),
                                         jacket.outerRect.right(), wires);
        shields = prepareWireGroupShields(layouts, replacements.envelopesByGroupIdA, replacements.envelopesByGroupIdB,
                                          laneYs);
    }

    void paint(QPainter& painter) const {
        drawOuterJacket(painter, jacket, WireColor(QStringLiteral("Grey"), {0xFF9E9E9E}));
        drawWireGroupShields(painter, shields);
        // Painted before the wires, so the wires cover brackets and drain references where they
        // meet.
        drawWireGroupGeometry(painter, layouts, shields);
        static constexpr std::uint32_t colours[] = {0xFF8D6E63, 0xFF1E88E5, 0xFF43A047, 0xFFE53935};
        for (std::size_t i = 0; i < wires.size(); ++i) {
            const QString& id = wires[i]->id();
            const QPen pen = strokePen(argbColor(colours[i % 4]), *strokeWidths.find(id), Qt::RoundCap);
            for (const auto& [replaced, base] : {std::pair{&replacements.pathsByWireIdA, &basePathsA},
                                                 std::pair{&replacements.pathsByWireIdB, &basePathsB}}) {
                // A wire without a replacement on this side yields null and keeps its straight
                // path. Wire 10, for example, is twisted at side A and straight at side B.
                const QPainterPath* twisted = replaced->find(id);
                painter.strokePath(twisted != nullptr ? *twisted : *base->find(id), pen);
            }
        }
        for (const WireGroupVisualLayout& layout : layouts) {
            // A dimension is optional on each side, and a group without a shield has no need of
            // one.
            if (layout.shieldDimensionA) drawLinearDimension(painter, *layout.shieldDimensionA);
            if (layout.shieldDimensionB) drawLinearDimension(painter, *layout.shieldDimensionB);
        }
        drawWireGroupLabels(painter, layouts);
    }
};

TEST(WireGroupScene, TwistsShieldsBracketsLabelsAndDrainReferences) {
    const GroupScene scene;
    // Joins the ids in the map's own order, so the expected strings check the order along with the
    // content.
    const auto keys = [](const WirePathMap& map) {
        QStringList ids;
        for (const auto& [id, path] : map) ids.push_back(id);
        return ids.join(u' ');
    };
    // Wire 2 lies outside its pair, wires 7 and 9 belong to an untwisted group and wire 8 to none,
    // so these four have no replacement.
    EXPECT_EQ(keys(scene.replacements.pathsByWireIdA), QStringLiteral("w0 w1 w3 w4 w5 w6 w10 w11"));
    EXPECT_EQ(keys(scene.replacements.pathsByWireIdB), QStringLiteral("w0 w1 w3 w4 w5 w6"));
    EXPECT_EQ(scene.replacements.envelopesByGroupIdA.size(), 3u);
    EXPECT_EQ(scene.replacements.envelopesByGroupIdB.size(), 2u);

    // Every group has a layout; the lanes stack upwards in group order.
    ASSERT_EQ(scene.layouts.size(), 4u);
    // Since y grows downwards, a label further up has its bottom at a smaller y than the top of
    // the one before.
    for (std::size_t i = 1; i < scene.layouts.size(); ++i) {
        EXPECT_LT(scene.layouts[i].nameLabelRectA.bottom(), scene.layouts[i - 1].nameLabelRectA.top()) << i;
    }
    // The group lists wire 9 first, yet its runs come in lane order, and wire 8 between them
    // splits them in two.
    EXPECT_EQ(scene.layouts[2].memberRuns, (std::vector<std::vector<int>>{{7}, {9}}));
    // Labels count wires from 1, so the wire at index 2 reads 3.
    EXPECT_EQ(scene.layouts[0].drainText, QStringLiteral("Drain: 3"));

    // The two groups twisted on both sides follow the twist; the pair
    // twisted on one side only is shielded straight.
    ASSERT_EQ(scene.shields.size(), 3u);
    // The unshielded custom group has no entry, so from here on shield indices differ from group
    // indices: shield 2 belongs to group 3.
    EXPECT_TRUE(scene.shields[0].followsTwist);
    EXPECT_TRUE(scene.shields[1].followsTwist);
    EXPECT_FALSE(scene.shields[2].followsTwist);
    EXPECT_EQ(scene.shields[2].groupId, QStringLiteral("half"));
    // The quad's shield, 100 mm of a 50 mm breakout, covers its whole twist.
    EXPECT_EQ(scene.shields[1].shieldEndA,
              scene.replacements.envelopesByGroupIdA.find(QStringLiteral("quad"))->twistEnd);

    const auto drain = wireGroupDrainReferenceGeometry(scene.layouts[0], &scene.shields[0]);
    ASSERT_TRUE(drain.has_value());
    // The reference ends halfway up the outer edge of the shield's run, which at side A is the
    // left one.
    EXPECT_EQ(drain->left.shieldAnchor,
              QPointF(scene.shields[0].runRectsA[0].left(), scene.shields[0].runRectsA[0].center().y()));
    EXPECT_DOUBLE_EQ(drain->left.markerCenter.y(), scene.laneYs[2] - 8);

    RecordingPaintDevice device(logicalSize.toSize());
    {
        // The inner block ends the painter before the recorded texts are read.
        QPainter painter(&device);
        scene.paint(painter);
    }
    const QStringList texts = device.texts();
    for (const QString& name : {QStringLiteral("CAN"), QStringLiteral("Quad 1"), QStringLiteral("Group 1"),
                                QStringLiteral("Pair 2"), QStringLiteral("Drain: 3")}) {
        // Once for each side of the cable.
        EXPECT_EQ(texts.count(name), 2) << name.toStdString();
    }
    EXPECT_EQ(texts.count(QStringLiteral("Group shield 100 mm")), 2);
    // The first pair's shield is 30 mm at side A but 25 mm at side B, so this text occurs once,
    // whereas the quad's 100 mm occurs twice.
    EXPECT_EQ(texts.count(QStringLiteral("Group shield 30 mm")), 1);
    // The labels come last, over everything else; the second pair counts
    // as "Pair 2" although the first has a name.
    EXPECT_EQ(texts.last(), QStringLiteral("Pair 2"));
}

// A picture of the scene to look at.
VELTRION_PICTURE(wire_group_scene) {
    constexpr double scale = 2;
    QImage image((logicalSize * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it needs a background before anything is painted on
    // it.
    image.fill(Qt::white);
    {
        // The painter must have ended before the image is saved, hence the block.
        QPainter painter(&image);
        prepareDrawingPainter(painter);
        // The scene keeps its logical coordinates; the scale maps 900 by 800 units onto 1800 by
        // 1600 pixels.
        painter.scale(scale, scale);
        GroupScene().paint(painter);
    }
    EXPECT_TRUE(image.save(folder.file(QStringLiteral("wire_group_scene.png"))));
}

}  // namespace
}  // namespace veltrion
