// The labels of the sleeves over wires and groups and the splices'
// references stand where nothing drawn before or after them hides them: on
// their sleeve where it is free, else beside it, else further off with a
// leader to it, on a plate of their own where the paper holds no place.
#include "painters/cable_painter.h"
#include "painters/cable_painter_fixtures.h"
#include "painters/heat_shrink_label.h"
#include "support/random_projects.h"
#include "support/text_overlaps.h"

#include "l10n/app_localizations.h"
#include "models/cable_project.h"
#include "painters/cable_painter_factory.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <numbers>

namespace veltrion {
namespace {

using namespace testing_support;

TEST(MovedHeatShrinkLabelTest, BesideItsSleeveTheTextTurnsDarkAndStaysReadable) {
    const std::optional<PreparedHeatShrinkLabel> label =
        prepareHeatShrinkLabel(QPointF(10, 10), HeatShrinkColor::black, QStringLiteral("W1.1"), 10, 60);
    ASSERT_TRUE(label);
    ASSERT_EQ(label->style.color, QColor(Qt::white)) << "white on a black sleeve";
    const struct {
        double angle;
        bool beside;
        double readable;
        QColor color;
    } cases[] = {
        {0, false, 0, Qt::white},
        {std::numbers::pi, false, 0, Qt::white},
        {std::numbers::pi / 4, true, std::numbers::pi / 4, QColor(0xFF202428)},
        {-3 * std::numbers::pi / 4, true, std::numbers::pi / 4, QColor(0xFF202428)},
    };
    for (const auto& c : cases) {
        const PreparedHeatShrinkLabel moved = movedHeatShrinkLabel(*label, QPointF(40, 5), c.angle, c.beside);
        EXPECT_EQ(moved.position, QPointF(40, 5));
        EXPECT_NEAR(moved.angleRadians, c.readable, 1e-12) << c.angle;
        EXPECT_EQ(moved.style.color, c.color) << c.angle;
        EXPECT_EQ(moved.text, label->text);
        EXPECT_EQ(moved.size, label->size);
        EXPECT_FALSE(moved.leader);
    }
}

TEST(HeatShrinkLabelLeaderTest, EndsAtTheLabelsNearestPoint) {
    const QRectF label(100, 50, 40, 10);
    const struct {
        QPointF anchor;
        QPointF end;
    } cases[] = {
        {{80, 55}, {100, 55}},   // left of it, level with it
        {{120, 90}, {120, 60}},  // below it
        {{150, 30}, {140, 50}},  // off a corner
        {{110, 55}, {110, 55}},  // within it: no length
    };
    for (const auto& c : cases) {
        const QLineF leader = heatShrinkLabelLeader(c.anchor, label);
        EXPECT_EQ(leader.p1(), c.anchor);
        EXPECT_EQ(leader.p2(), c.end) << c.anchor.x() << ", " << c.anchor.y();
    }
}

std::shared_ptr<WireGroup> twistedPair(int first, int second, const char* name, const char* id) {
    return std::make_shared<WireGroup>(std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, 25),
                                       std::nullopt, QString::fromUtf8(name), GroupShieldType::none,
                                       WireGroupType::pair,
                                       std::vector<QString>{cableFixtureWireId(first), cableFixtureWireId(second)}, 0,
                                       0, WireGroupOptions{.id = QString::fromUtf8(id)});
}

HeatShrink wireSleeve(int wire, double lengthMm, const char* label, HeatShrinkColor color = HeatShrinkColor::black) {
    return HeatShrink({.targetType = HeatShrinkTargetType::wire, .wireIds = {cableFixtureWireId(wire)},
                       .lengthMm = lengthMm, .color = color, .label = QString::fromUtf8(label)});
}

// Both wires of a twisted pair sleeved over the same stretch, at both ends,
// fanning into connectors: the two sleeves cross each other along the twist.
CablePainterValues sleevedTwistedPair() {
    CablePainterValues values = cableFixture(4);
    values.wireGroups.push_back(twistedPair(0, 1, "Pair", "pair-1"));
    values.sideA.connector = cableFixtureConnector(CableSide::a, 4, false);
    values.sideB.connector = cableFixtureConnector(CableSide::b, 4, true);
    for (CablePainterEnd* end : {&values.sideA, &values.sideB}) {
        end->heatShrinks = {wireSleeve(0, 30, "W1.1"), wireSleeve(1, 30, "W1.2"),
                            wireSleeve(2, 30, "W1.3", HeatShrinkColor::greenYellow)};
    }
    return values;
}

// Long labels on short sleeves side by side on neighbouring wires, a group
// sleeve over two of them, and a splice with a long reference beside a
// named pair.
CablePainterValues crowdedSleevesAndASplice() {
    CablePainterValues values = cableFixture(6);
    values.wireGroups.push_back(twistedPair(4, 5, "Named pair", "pair-1"));
    values.sideA.connector = cableFixtureConnector(CableSide::a, 6, false);
    values.sideA.heatShrinks = {wireSleeve(0, 25, "Kennzeichnung 24V Versorgung", HeatShrinkColor::transparent),
                                wireSleeve(1, 25, "Drain to housing"), wireSleeve(2, 25, "X1"),
                                HeatShrink({.targetType = HeatShrinkTargetType::group,
                                            .wireIds = {cableFixtureWireId(1), cableFixtureWireId(2)},
                                            .lengthMm = 20, .color = HeatShrinkColor::red,
                                            .label = QStringLiteral("24V"), .offsetFromCableBodyMm = 30})};
    values.electricalSplices.push_back(
        ElectricalSplice({SpliceConnection(CableSide::b, cableFixtureWireId(3)),
                          SpliceConnection(CableSide::b, cableFixtureWireId(4))},
                         QStringLiteral("Sammelpunkt 0V")));
    return values;
}

// Many wires fanning into a connector seated in reverse, each with a
// long-labelled sleeve where the lead-ins cross: most labels find no free
// place on or beside their sleeves.
CablePainterValues sleevedCrossingFan() {
    CablePainterValues values = largeReversedRun(24);
    for (int wire = 0; wire < values.wireCount; ++wire) {
        values.sideB.heatShrinks.push_back(HeatShrink(
            {.targetType = HeatShrinkTargetType::wire, .wireIds = {cableFixtureWireId(wire)}, .lengthMm = 25,
             .color = HeatShrinkColor::black, .label = QStringLiteral("Kennzeichnung %1").arg(wire),
             .offsetFromCableBodyMm = 10}));
    }
    return values;
}

std::vector<RecordedOperation> recorded(CablePainterValues values, const char* language) {
    values.drawingTexts =
        DrawingTextCatalog::fromLocalizations(lookupAppLocalizations(QString::fromUtf8(language)));
    const CablePainter painter(std::move(values));
    EXPECT_FALSE(painter.recordingError());
    return recordedCableParts(painter);
}

TEST(WireSleeveLabelsTest, CrowdedSleeveLabelsAndReferencesCoverNothingAndAreCoveredByNothing) {
    const struct {
        const char* name;
        CablePainterValues (*values)();
    } drawings[] = {{"sleeved twisted pair", &sleevedTwistedPair},
                    {"crowded sleeves and a splice", &crowdedSleevesAndASplice},
                    {"sleeved crossing fan", &sleevedCrossingFan}};
    for (const char* language : {"en", "de"}) {
        for (const auto& drawing : drawings) {
            const std::vector<TextOverlap> overlaps = textOverlaps(recorded(drawing.values(), language));
            EXPECT_TRUE(overlaps.empty()) << drawing.name << " (" << language << "): " << overlaps.size()
                                          << " covered text(s)\n"
                                          << describeTextOverlaps(overlaps).toStdString();
        }
    }
}

// A group sleeve lying whole under the name of its group, which stands
// beside its brackets over a cable sleeve (the random project of seed
// 219): every leader from the sleeve passes under the name, so the label
// stands off the sleeve on its plate with a leader the name's plate hides,
// never under the name.
TEST(WireSleeveLabelsTest, ALabelWhoseSleeveLiesUnderAGroupsNameStandsOffIt) {
    const std::unique_ptr<CableProject> project = buildRandomProject(219);
    for (const char* language : {"en", "de"}) {
        const auto painter = createProjectCablePainter(
            *project, DrawingTextCatalog::fromLocalizations(lookupAppLocalizations(QString::fromUtf8(language))),
            LengthDisplaySystem::metric);
        const std::vector<TextOverlap> overlaps = textOverlaps(recordedCableParts(*painter));
        EXPECT_TRUE(overlaps.empty()) << describeRandomProject(219).toStdString() << " (" << language
                                      << "):\n"
                                      << describeTextOverlaps(overlaps).toStdString();
    }
}

// Where its first place is free, a label keeps it: on its sleeve, without a
// leader; the same label among crowded sleeves still shows in full.
TEST(WireSleeveLabelsTest, ALabelOnAFreeSleeveKeepsItsPlace) {
    CablePainterValues values = cableFixture(1);
    values.sideB.heatShrinks = {wireSleeve(0, 40, "HS7")};
    const std::vector<RecordedOperation> operations = recorded(std::move(values), "en");
    const auto text = std::find_if(operations.begin(), operations.end(),
                                   [](const RecordedOperation& op) { return op.text == QStringLiteral("HS7"); });
    ASSERT_NE(text, operations.end());
    ASSERT_TRUE(text->part);
    for (const RecordedOperation& op : operations) {
        if (op.part && op.part->owner == text->part->owner) {
            EXPECT_NE(op.kind, RecordedOperation::Kind::line) << "a leader";
        }
    }
    EXPECT_EQ(text->pen().color(), QColor(Qt::white)) << "on its black sleeve";
    EXPECT_TRUE(textOverlaps(operations).empty());
}

}  // namespace
}  // namespace veltrion
