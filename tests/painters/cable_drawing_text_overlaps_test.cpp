// No text of a cable drawing covers another text, a wire, a dimension or a
// part it does not label: the painter fixtures, the reference renderings,
// small drawings that combine what lies close together, and the 500-wire
// drawing, in English and German (whose texts are longer).
#include "painters/cable_painter.h"
#include "painters/cable_painter_fixtures.h"
#include "support/text_overlaps.h"

#include "enriched_cable_drawing.h"
#include "l10n/app_localizations.h"
#include "models/cable_end_marker.h"
#include "models/cable_jacket_marking.h"
#include "painters/cable_end_markers.h"
#include "rendering/drawing_rect.h"

#include <gtest/gtest.h>


namespace veltrion {
namespace {

using namespace testing_support;

HeatShrink labelledCableSleeve(const char* label) {
    return HeatShrink({.targetType = HeatShrinkTargetType::cable, .lengthMm = 40, .label = QString::fromUtf8(label)});
}

HeatShrink labelledWireSleeve(int wire, double offset) {
    return HeatShrink({.targetType = HeatShrinkTargetType::wire, .wireIds = {cableFixtureWireId(wire)}, .lengthMm = 25,
                       .color = HeatShrinkColor::blue, .offsetFromCableBodyMm = offset});
}

HeatShrink labelledGroupSleeve(int first, int second) {
    return HeatShrink({.targetType = HeatShrinkTargetType::group,
                       .wireIds = {cableFixtureWireId(first), cableFixtureWireId(second)}, .lengthMm = 20,
                       .color = HeatShrinkColor::red, .offsetFromCableBodyMm = 5});
}

std::shared_ptr<WireGroup> shieldedPair(int first, int second, std::optional<int> drain, const char* name,
                                        const char* id) {
    return std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, 25),
        drain ? std::optional<QString>(cableFixtureWireId(*drain)) : std::nullopt, QString::fromUtf8(name),
        GroupShieldType::foil, WireGroupType::pair,
        std::vector<QString>{cableFixtureWireId(first), cableFixtureWireId(second)}, 20, 20,
        WireGroupOptions{.id = QString::fromUtf8(id)});
}

void splice(CablePainterValues& values, int first, int second, const char* reference) {
    values.electricalSplices.push_back(
        ElectricalSplice({SpliceConnection(CableSide::b, cableFixtureWireId(first)),
                          SpliceConnection(CableSide::b, cableFixtureWireId(second))},
                         QString::fromUtf8(reference)));
}

// Six wires with a shielded pair and its drain, two windows, a splice, two
// connectors, sleeves, markers and a long cable identification.
CablePainterValues sixWireCable() {
    CablePainterValues values = cableFixture(6);
    values.cableId = QStringLiteral("W1 6x0,5 mm² LiYCY");
    values.wireGroups.push_back(shieldedPair(0, 1, 2, "Shielded pair", "pair-1"));
    values.jacketWindows = {JacketWindow(300, 60), JacketWindow(600, 80)};
    values.sideA.connector = cableFixtureConnector(CableSide::a, 6, false);
    values.sideB.connector = cableFixtureConnector(CableSide::b, 6, false);
    splice(values, 3, 4, "SP1");
    for (CablePainterEnd* end : {&values.sideA, &values.sideB}) {
        end->heatShrinks = {labelledCableSleeve("Heat shrink"), labelledWireSleeve(5, 0)};
        end->markers.push_back(CableEndMarker(
            {.type = CableEndMarkerType::flag, .text = QStringLiteral("W1"), .color = basicWireColor(u"Yellow")}));
    }
    values.sideA.identifications.push_back(CableEndIdentification(QStringLiteral("=A1+B2-W1")));
    return values;
}

// Two shielded pairs, each with its drain, beside two loose wires.
CablePainterValues drainsAndGroupShields() {
    CablePainterValues values = cableFixture(8);
    values.wireGroups.push_back(shieldedPair(0, 1, 2, "Pair A", "pair-a"));
    values.wireGroups.push_back(shieldedPair(3, 4, 5, "Pair B", "pair-b"));
    values.shieldMode = ShieldMode::both;
    values.overallShieldType = OverallShieldType::braid;
    values.shieldLeftLength = 20;
    values.shieldRightLength = 20;
    return values;
}

// Sleeves of all three kinds at both ends, labelled.
CablePainterValues heatShrinksAtBothEnds() {
    CablePainterValues values = cableFixture(5);
    values.wireGroups.push_back(shieldedPair(0, 1, std::nullopt, "Signal", "pair-1"));
    for (CablePainterEnd* end : {&values.sideA, &values.sideB}) {
        end->heatShrinks = {labelledCableSleeve("HS1"), labelledWireSleeve(2, 0), labelledWireSleeve(3, 10), labelledGroupSleeve(0, 1)};
    }
    return values;
}

// Splices with references, markers of every type and identifications at
// both ends, on a cable with one connector.
CablePainterValues splicesMarkersAndIdentifications() {
    CablePainterValues values = cableFixture(6);
    values.sideA.connector = cableFixtureConnector(CableSide::a, 6, false);
    splice(values, 0, 1, "SP1");
    splice(values, 2, 3, "SP2");
    for (CablePainterEnd* end : {&values.sideA, &values.sideB}) {
        end->markers = {CableEndMarker({.type = CableEndMarkerType::flag, .text = QStringLiteral("M1")}),
                        CableEndMarker({.type = CableEndMarkerType::tag, .text = QStringLiteral("M2")}),
                        CableEndMarker({.type = CableEndMarkerType::wrapAround, .text = QStringLiteral("M3"),
                                        .color = basicWireColor(u"Yellow")})};
        end->identifications = {CableEndIdentification(QStringLiteral("=A1+B2-W1")),
                                CableEndIdentification(QStringLiteral("-W1.1"))};
    }
    return values;
}

// A single wire with sleeves and markers.
CablePainterValues singleWireCable() {
    CablePainterValues values = cableFixture(1);
    for (CablePainterEnd* end : {&values.sideA, &values.sideB}) {
        end->heatShrinks = {labelledCableSleeve("HS"), labelledWireSleeve(0, 0)};
        end->markers.push_back(CableEndMarker({.type = CableEndMarkerType::flag, .text = QStringLiteral("1")}));
    }
    return values;
}

// Wire 4 seated in no cavity of side A's connector, which has a backshell:
// its tinned end lies under the connector, its strip and tin lengths shown.
CablePainterValues freeEndUnderItsConnector() {
    CablePainterValues values = cableFixture(4);
    values.sideA = cableFixtureEnd(4, TerminationType::tinned);
    for (PreparedConductorPreparation& preparation : values.sideA.conductorPreparations) {
        preparation = PreparedConductorPreparation{
            .validStripLengthMm = 6, .validTinningLengthMm = 4, .drawnStripLength = 6, .drawnTinningLength = 4};
    }
    std::vector<ConnectorCavity> cavities = cableFixtureConnector(CableSide::a, 4, false).cavities();
    cavities.back() = ConnectorCavity(QStringLiteral("4"), ConnectorCavityOptions{.id = QStringLiteral("cav-a-3")});
    values.sideA.connector = Connector(QStringLiteral("XA"), ConnectorOptions{.id = QStringLiteral("XA"),
                                                                              .cavities = std::move(cavities),
                                                                              .backshell = ConnectorBackshell(22.5)});
    values.showStripTinningLengths = true;
    return values;
}

// A print near each end under the end markers' bands, and one cable sleeve
// over another print: the bands and the sleeve are laid over the jacket.
CablePainterValues printsUnderMarkerBandsAndSleeves() {
    CablePainterValues values = cableFixture(4);
    for (const CableJacketMarkingPosition position :
         {CableJacketMarkingPosition::nearSideA, CableJacketMarkingPosition::nearSideB}) {
        values.jacketMarkings.push_back(std::make_shared<CableJacketMarking>(
            CableJacketMarkingOptions{.text = QStringLiteral("W1 4x0,5 mm² CY"), .position = position}));
    }
    values.jacketMarkings.push_back(std::make_shared<CableJacketMarking>(
        CableJacketMarkingOptions{.text = QStringLiteral("W1 4x0,5 mm² CY"),
                                  .placementMode = CableJacketMarkingPlacementMode::repeated,
                                  .repeatStartMm = 10,
                                  .repeatDistanceMm = 150}));
    for (CablePainterEnd* end : {&values.sideA, &values.sideB}) {
        end->markers.push_back(CableEndMarker({.type = CableEndMarkerType::wrapAround,
                                               .text = QStringLiteral("W1"),
                                               .color = basicWireColor(u"Yellow")}));
    }
    values.sideB.heatShrinks = {labelledCableSleeve("")};
    return values;
}

struct Drawing {
    const char* name;
    CablePainterValues (*values)();
};

const Drawing smallDrawings[] = {
    {"four-wire cable with connectors", &fourWireCableWithConnectors},
    {"shielded twisted pair with heat shrinks and splice", &shieldedTwistedPairWithHeatShrinksAndSplice},
    {"body with markings and windows", &bodyWithMarkingsAndWindows},
    {"large reversed run", [] { return largeReversedRun(24); }},
    {"six-wire cable", &sixWireCable},
    {"drains and group shields", &drainsAndGroupShields},
    {"heat shrinks at both ends", &heatShrinksAtBothEnds},
    {"splices, markers and identifications", &splicesMarkersAndIdentifications},
    {"single wire", &singleWireCable},
    {"free end under its connector", &freeEndUnderItsConnector},
    {"prints under marker bands and sleeves", &printsUnderMarkerBandsAndSleeves},
};

DrawingTextCatalog catalogFor(const char* language) {
    return DrawingTextCatalog::fromLocalizations(lookupAppLocalizations(QString::fromUtf8(language)));
}

void expectNoCoveredText(CablePainterValues values, const std::string& name) {
    const CablePainter painter(std::move(values));
    ASSERT_FALSE(painter.recordingError()) << name;
    const std::vector<TextOverlap> overlaps = textOverlaps(recordedCableParts(painter));
    EXPECT_TRUE(overlaps.empty()) << name << ": " << overlaps.size() << " covered text(s)\n"
                                  << describeTextOverlaps(overlaps).toStdString();
}

TEST(CableDrawingTextOverlapsTest, SmallDrawingsCoverNoText) {
    for (const char* language : {"en", "de"}) {
        const DrawingTextCatalog catalog = catalogFor(language);
        for (const Drawing& drawing : smallDrawings) {
            CablePainterValues values = drawing.values();
            values.drawingTexts = catalog;
            expectNoCoveredText(std::move(values), std::string(drawing.name) + " (" + language + ")");
        }
    }
}

// The 500-wire drawing, whose group sleeves sit among the wires that fan
// out to the tall connectors: their dimensions stay by their sleeves, their
// texts on their plates over the wires and the identifications' long
// leaders, every extension line whole. One test per language and seating,
// as each draws the whole drawing.
class LargeCableDrawingTextOverlapsTest
    : public ::testing::TestWithParam<std::pair<std::string, bench::SideBSeating>> {};

TEST_P(LargeCableDrawingTextOverlapsTest, CoversNoText) {
    const auto& [language, seating] = GetParam();
    expectNoCoveredText(bench::enrichedDrawingValues(true, seating, catalogFor(language.c_str())),
                        std::string(seating == bench::SideBSeating::reversed ? "reversed" : "in order") + " (" +
                            language + ")");
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndSeatings, LargeCableDrawingTextOverlapsTest,
                         ::testing::Values(std::pair{std::string("en"), bench::SideBSeating::inOrder},
                                           std::pair{std::string("en"), bench::SideBSeating::reversed},
                                           std::pair{std::string("de"), bench::SideBSeating::inOrder},
                                           std::pair{std::string("de"), bench::SideBSeating::reversed}),
                         // Names that say the case and stay the same from build to build.
                         [](const auto& info) {
                             return info.param.first +
                                    (info.param.second == bench::SideBSeating::inOrder ? "_inOrder" : "_reversed");
                         });

// A marker over the middle of the body: the cable identification takes the
// nearest free place beside it on the same row, still over the jacket.
TEST(CableDrawingTextOverlapsTest, TheCableIdentificationMovesAwayFromAMarker) {
    const QRectF jacket(100, 200, 800, 100);
    const QString id = QStringLiteral("W1 6x0,5 mm² LiYCY");
    const QRectF natural = cableIdentificationBounds(id, jacket);
    EXPECT_EQ(cableIdentificationBounds(id, jacket, std::vector<QRectF>{QRectF(100, 100, 50, 50)}), natural)
        << "nothing in the way: centred";
    const QRectF marker(natural.center().x() - 20, natural.top() - 10, 40, natural.height() + 20);
    const QRectF moved = cableIdentificationBounds(id, jacket, std::vector<QRectF>{marker});
    EXPECT_FALSE(rectsOverlap(moved, marker));
    EXPECT_EQ(moved.top(), natural.top());
    EXPECT_GE(moved.left(), jacket.left());
    EXPECT_LE(moved.right(), jacket.right());
    EXPECT_LE(std::abs(moved.center().x() - natural.center().x()), natural.width() / 2 + 20 + 8);
}

}  // namespace
}  // namespace veltrion
