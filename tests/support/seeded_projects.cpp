/*
 * Turns a seed into a complete cable project for tests, in two steps. seededShape draws the
 * choices into a plain SeededShape, and buildSeededProject assembles the model objects from it
 * without drawing anything more. describeSeededProject repeats only the first step, so its words
 * fit the built project without building one. The parts refer to each other by id strings, so the
 * ids used by cavities, sleeves, pairs and splices have to agree with those given to the wires and
 * the run. hasGroupSleeveOverSpliceBesideConnector reads a finished project and needs no seed.
 */
#include "support/seeded_projects.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_end_marker.h"
#include "models/cable_jacket_marking.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/conductor_endpoint_reference.h"
#include "models/connector.h"
#include "models/connector_cavity.h"
#include "models/electrical_splice.h"
#include "models/harness_covering.h"
#include "models/heat_shrink.h"
#include "models/jacket_window.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_color.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <random>
#include <utility>

namespace veltrion::testing_support {

namespace {

// The run and the cable core references in the cavities both use this id; if they differed, the
// connectors would name a run the project does not have.
const QString seededRunId = QStringLiteral("R1");

// Numbers count from 1, so the ids of a four-wire cable are "w1" to "w4"; a loop that starts at 0
// must not pass its index in directly.
QString seededWireId(std::size_t number) { return QStringLiteral("w") + QString::number(number); }

// The seed's choices. The engine's output is fixed by the standard; the
// picks are made from it by remainders, which are too.
class SeededChoices {
public:
    // Unsigned arithmetic wraps modulo 2^32, and the odd multiplier keeps different seeds
    // different after it. Neighbouring seeds start the engine far apart: seed 0 gives 17, seed 1
    // gives 2654435778.
    explicit SeededChoices(std::uint32_t seed) : engine_(seed * 2654435761U + 17) {}

    // Takes exactly one number from the engine and returns 0 to count - 1; count must not be 0. A
    // standard distribution would not do here, since its results may differ between library
    // implementations.
    std::size_t below(std::size_t count) { return static_cast<std::size_t>(engine_() % count); }
    // True `in` times out of `of`.
    bool chance(std::size_t in, std::size_t of) { return below(of) < in; }
    // An entry listed twice is twice as likely. The reference points into the argument, which
    // seededShape passes as a temporary, so the value has to be copied within the same statement,
    // as the assignments there do.
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& values) {
        return values[below(N)];
    }

private:
    // Each draw moves this state on, so a result depends on how many draws came before it.
    std::mt19937 engine_;
};

// Everything the seed decides, drawn in one fixed order.
struct SeededShape {
    // seededShape assigns each of these fields, so the initial values here do not reach a built
    // project.
    std::size_t wires = 2;
    double cableLengthMm = 1000;
    std::array<double, 2> breakoutMm{40, 40};
    bool firstPair = false;
    // Shield, name and drain can be set while firstPair is false; buildSeededProject looks at them
    // only inside its firstPair branch.
    GroupShieldType firstPairShield = GroupShieldType::none;
    bool firstPairNamed = false;
    bool drain = false;
    bool secondPair = false;
    ShieldMode shieldMode = ShieldMode::normal;
    OverallShieldType overallShield = OverallShieldType::braid;
    double shieldPullBackMm = 15;
    bool connectorA = true;
    bool connectorB = true;
    bool reversedB = false;
    bool backshells = false;
    bool splice = false;
    bool spliceSleeve = false;
    double spliceSleeveOffsetMm = 0;
    HeatShrinkColor spliceSleeveColor = HeatShrinkColor::black;
    bool labelledGroupSleeveA = false;
    // In the two-element arrays for end fittings, index 0 is side A and index 1 side B, matching
    // the side loop in buildSeededProject.
    std::array<bool, 2> cableSleeve{false, false};
    bool wireSleeve = false;
    std::array<bool, 2> marker{false, false};
    std::array<CableEndMarkerType, 2> markerType{CableEndMarkerType::flag, CableEndMarkerType::flag};
    std::array<bool, 2> identification{false, false};
    bool jacketPrint = false;
    CableJacketMarkingPlacementMode printMode = CableJacketMarkingPlacementMode::preset;
    CableJacketMarkingPosition printPosition = CableJacketMarkingPosition::center;
    std::size_t windows = 0;
    bool covering = false;
    bool exposureA = false;
    std::size_t singleWires = 0;
    bool stripLengths = false;
    WireLabelMode labelMode = WireLabelMode::numbers;
};

// The order is part of the result: a draw added, removed or moved in the middle changes what the
// later lines get, and so the projects of existing seeds. Some draws are skipped when an earlier
// choice rules them out, which stays repeatable because that choice comes from the same seed. A
// new choice placed last leaves the others as they were.
SeededShape seededShape(std::uint32_t seed) {
    SeededChoices choose(seed);
    SeededShape shape;
    // Six stands twice, so about two seeds in seven get it. Six and eight are the counts that
    // allow a second pair and the labelled group sleeve.
    shape.wires = choose.pick(std::array<std::size_t, 7>{2, 3, 4, 5, 6, 6, 8});
    shape.cableLengthMm = choose.pick(std::array<double, 3>{600, 1000, 1500});
    for (double& breakout : shape.breakoutMm) breakout = choose.pick(std::array<double, 4>{40, 60, 80, 120});
    shape.firstPair = choose.chance(3, 4);
    shape.firstPairShield =
        choose.pick(std::array{GroupShieldType::none, GroupShieldType::none, GroupShieldType::foil, GroupShieldType::braid});
    shape.firstPairNamed = choose.chance(1, 4);
    // The && stops before the draw when there are fewer than three wires or no shield. The drain
    // is w3, the wire after the pair, so a two-wire cable cannot have one.
    shape.drain = shape.wires >= 3 && shape.firstPairShield != GroupShieldType::none && choose.chance(1, 2);
    // The second pair is w4 and w5; asking for six wires leaves at least w6 outside it.
    shape.secondPair = shape.wires >= 6 && choose.chance(1, 2);
    shape.shieldMode = choose.pick(std::array{ShieldMode::none, ShieldMode::normal, ShieldMode::normal,
                                              ShieldMode::both, ShieldMode::left, ShieldMode::right});
    // Without a shield mode the type is fixed to none and no number is drawn.
    shape.overallShield = shape.shieldMode == ShieldMode::none
                              ? OverallShieldType::none
                              : choose.pick(std::array{OverallShieldType::braid, OverallShieldType::foil,
                                                       OverallShieldType::foilAndBraid});
    shape.shieldPullBackMm = choose.pick(std::array<double, 3>{10, 15, 20});
    shape.connectorA = choose.chance(7, 8);
    shape.connectorB = choose.chance(7, 8);
    shape.reversedB = choose.chance(1, 3);
    shape.backshells = choose.chance(1, 2);
    shape.splice = choose.chance(1, 2);
    shape.spliceSleeve = shape.splice && choose.chance(3, 4);
    // Offset and colour are drawn even when there is no sleeve over the splice, and then go
    // unused.
    shape.spliceSleeveOffsetMm = choose.pick(std::array<double, 3>{0, 5, 10});
    shape.spliceSleeveColor =
        choose.pick(std::array{HeatShrinkColor::black, HeatShrinkColor::red, HeatShrinkColor::transparent,
                               HeatShrinkColor::greenYellow, HeatShrinkColor::blue});
    shape.labelledGroupSleeveA = shape.wires >= 6 && choose.chance(1, 3);
    for (bool& sleeve : shape.cableSleeve) sleeve = choose.chance(1, 2);
    shape.wireSleeve = choose.chance(1, 3);
    // A braced list is evaluated from left to right, so side A's draw comes first on every
    // compiler. The arguments of an ordinary function call have no such order, and moving these
    // draws into one could make the results differ.
    shape.marker = {choose.chance(1, 2), choose.chance(1, 3)};
    for (CableEndMarkerType& type : shape.markerType) {
        type = choose.pick(std::array{CableEndMarkerType::flag, CableEndMarkerType::wrapAround, CableEndMarkerType::tag});
    }
    shape.identification = {choose.chance(1, 2), choose.chance(1, 3)};
    shape.jacketPrint = choose.chance(3, 4);
    shape.printMode = choose.pick(std::array{CableJacketMarkingPlacementMode::preset,
                                             CableJacketMarkingPlacementMode::preset,
                                             CableJacketMarkingPlacementMode::repeated});
    shape.printPosition = choose.pick(std::array{CableJacketMarkingPosition::nearSideA,
                                                 CableJacketMarkingPosition::center,
                                                 CableJacketMarkingPosition::nearSideB});
    shape.windows = choose.below(3);
    shape.covering = choose.chance(1, 3);
    shape.exposureA = choose.chance(1, 4);
    shape.singleWires = choose.below(3);
    shape.stripLengths = choose.chance(1, 3);
    shape.labelMode = choose.pick(std::array{WireLabelMode::numbers, WireLabelMode::letters, WireLabelMode::custom});
    return shape;
}

// The tinning length needs both the flag and a tinned end: with stripLengths set, a ferrule gets 6
// mm of strip length alone, a tinned end 6 mm and 4 mm. Without the flag both stay unset. Each
// call makes a new WireEnd, so the wires do not share one.
std::shared_ptr<WireEnd> seededWireEnd(TerminationType type, bool stripLengths) {
    return std::make_shared<WireEnd>(WireEndOptions{
        .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = type}),
        .terminationLengthMm = 8,
        .stripLengthMm = stripLengths ? std::optional<double>(6) : std::nullopt,
        .tinningLengthMm = stripLengths && type == TerminationType::tinned ? std::optional<double>(4) : std::nullopt,
    });
}

// One cavity per cable wire; on a reversed side cavity i holds the wire
// counted from the other end. The wires of a splice at this side end in
// the splice: their cavities stay empty.
Connector seededEndConnector(const QString& reference, CableSide side, std::size_t wires, bool reversed,
                             bool backshell, const std::vector<QString>& spliced = {}) {
    std::vector<ConnectorCavity> cavities;
    for (std::size_t i = 1; i <= wires; ++i) {
        // With four wires, a reversed side pairs cavity 1 with w4 and cavity 4 with w1. As i runs
        // from 1 to the wire count, the unsigned subtraction stays in that range too.
        const QString wire = seededWireId(reversed ? wires + 1 - i : i);
        std::optional<ConductorEndpointReference> endpoint;
        // An empty spliced list, the default, gives each cavity its wire.
        if (std::ranges::find(spliced, wire) == spliced.end())
            endpoint = ConductorEndpointReference::cableCore(seededRunId, wire, side);
        // Number and id follow the cavity's place and not the wire: on a reversed X2, "X2-1" is
        // the cavity of the last wire.
        cavities.emplace_back(QString::number(i),
                              ConnectorCavityOptions{.id = reference + QStringLiteral("-") + QString::number(i),
                                                     .endpoint = std::move(endpoint)});
    }
    return Connector(reference, ConnectorOptions{.id = reference,
                                                 .cavities = std::move(cavities),
                                                 .backshell = backshell ? std::optional<ConnectorBackshell>(
                                                                              ConnectorBackshell(22.5))
                                                                        : std::nullopt});
}

// Groups the wires numbered first and first + 1. The caller has to make sure that both exist, and
// the drain as well if one is given: 1 suits even a cable of two wires, 4 needs at least five.
std::shared_ptr<WireGroup> seededPair(std::size_t first, const QString& name, GroupShieldType shield,
                                      std::optional<QString> drain, const QString& id) {
    return std::make_shared<WireGroup>(std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, 25),
                                       std::move(drain), name, shield, WireGroupType::pair,
                                       std::vector<QString>{seededWireId(first), seededWireId(first + 1)}, 20, 20,
                                       WireGroupOptions{.id = id});
}

}  // namespace

// Works from the inside out, because each constructor takes finished parts: wires, groups, prints
// and covering go into the cable, the ends get their fittings, the run joins cable and ends, and
// the project takes the run.
std::unique_ptr<CableProject> buildSeededProject(std::uint32_t seed) {
    const SeededShape shape = seededShape(seed);
    const std::vector<WireColor>& colors = din47100WireColors();
    std::vector<std::shared_ptr<Wire>> wires;
    for (std::size_t i = 1; i <= shape.wires; ++i) {
        // Odd wires get 5 mm more in the first breakout for each full four in their number, by
        // integer division: w1 and w3 add 0, w5 and w7 add 5, even wires nothing. Colours start
        // again from the first if the table is shorter than the cable.
        wires.push_back(std::make_shared<Wire>(
            colors[(i - 1) % colors.size()], 6, 6, shape.breakoutMm[0] + (i % 2 == 0 ? 0 : 5 * double(i / 4)),
            shape.breakoutMm[1], WireOptions{.id = seededWireId(i), .crossSectionMm2 = 0.5,
                                             .customLabel = i == 1 ? QStringLiteral("Signal +") : QString()}));
    }
    std::vector<std::shared_ptr<WireGroup>> groups;
    if (shape.firstPair) {
        groups.push_back(seededPair(1, shape.firstPairNamed ? QStringLiteral("Sensor") : QString(),
                                    shape.firstPairShield,
                                    shape.drain ? std::optional<QString>(seededWireId(3)) : std::nullopt,
                                    QStringLiteral("pair_1")));
    }
    if (shape.secondPair) {
        // Foil, unnamed and without a drain whatever the seed, unlike the first pair.
        groups.push_back(seededPair(4, QString(), GroupShieldType::foil, std::nullopt, QStringLiteral("pair_2")));
    }
    // For six wires this reads "W1 6x0,5 mm² CY". The 0,5 repeats the cross-section given to the
    // wires above, so the two have to change together.
    const QString printText = QStringLiteral("W1 %1x0,5 mm² CY").arg(shape.wires);
    std::vector<std::shared_ptr<CableJacketMarking>> prints;
    if (shape.jacketPrint) {
        // The position and the repeat distances are both filled in, whichever placement mode was
        // drawn.
        prints.push_back(std::make_shared<CableJacketMarking>(CableJacketMarkingOptions{
            .id = QStringLiteral("print_1"),
            .text = printText, .position = shape.printPosition, .placementMode = shape.printMode,
            .repeatStartMm = 100, .repeatDistanceMm = 300}));
    }
    std::vector<HarnessCovering> coverings;
    if (shape.covering) coverings.emplace_back(HarnessCoveringType::braidedSleeve, 250, 0,
                                           HarnessCoveringOptions{.id = QStringLiteral("covering_1")});
    // Wires, coverings, prints and groups are moved into the cable and the local vectors are
    // spent, which is why the code below counts with shape.wires.
    auto cable = std::make_shared<Cable>(basicWireColor(u"Grey"), shape.shieldMode, std::move(wires),
                                         shape.cableLengthMm, shape.shieldPullBackMm, shape.shieldPullBackMm,
                                         CableOptions{.cableId = QStringLiteral("W1"),
                                                      .harnessCoverings = std::move(coverings),
                                                      .jacketMarkings = std::move(prints),
                                                      .overallShieldType = shape.overallShield,
                                                      .wireGroups = std::move(groups)});

    // The splice joins the last two wires at side B, beside the pairs.
    std::vector<QString> spliced;
    // There are at least two wires, so the subtraction cannot reach zero; six wires give w5 and
    // w6. Without a splice the list stays empty.
    if (shape.splice) spliced = {seededWireId(shape.wires - 1), seededWireId(shape.wires)};
    std::array<std::shared_ptr<CableEnd>, 2> ends;
    for (std::size_t side = 0; side < 2; ++side) {
        std::vector<std::shared_ptr<WireEnd>> wireEnds;
        for (std::size_t i = 0; i < shape.wires; ++i) {
            // Side A is all ferrules and side B all tinned, so only side B can get a tinning
            // length.
            wireEnds.push_back(seededWireEnd(side == 0 ? TerminationType::ferrule : TerminationType::tinned,
                                             shape.stripLengths));
        }
        CableEndOptions options;
        // Every id given, so that a seed's project does not depend on what
        // was made before it.
        const auto endId = [&](QStringView prefix) { return prefix.toString() + (side == 0 ? u'a' : u'b'); };
        if (shape.cableSleeve[side]) {
            options.heatShrinks.emplace_back(HeatShrinkOptions{.id = endId(u"cable_sleeve_"),
                                                               .targetType = HeatShrinkTargetType::cable,
                                                               .lengthMm = 40,
                                                               .label = side == 0 ? QStringLiteral("HS1") : QString()});
        }
        if (shape.marker[side]) {
            options.markers.emplace_back(CableEndMarkerOptions{.id = endId(u"marker_"),
                                                               .type = shape.markerType[side],
                                                               .text = QStringLiteral("W1"),
                                                               .color = basicWireColor(u"Yellow")});
        }
        if (shape.identification[side]) {
            options.identifications.emplace_back(side == 0 ? QStringLiteral("-X1") : QStringLiteral("-X2"),
                                                 CableEndIdentificationOptions{.id = endId(u"identification_")});
        }
        ends[side] = std::make_shared<CableEnd>(std::move(wireEnds), std::move(options));
    }
    // These refer to the same objects that the run receives below, so the sleeves, exposure and
    // connectors added through them are part of the finished project.
    CableEnd& sideA = *ends[0];
    CableEnd& sideB = *ends[1];
    if (shape.wireSleeve) {
        // Sits on the last wire at side A; a splice takes that wire at side B, so the two do not
        // meet.
        sideA.heatShrinks.emplace_back(HeatShrinkOptions{.id = QStringLiteral("wire_sleeve_a"),
                                                         .targetType = HeatShrinkTargetType::wire,
                                                         .wireIds = {seededWireId(shape.wires)},
                                                         .lengthMm = 20,
                                                         .color = HeatShrinkColor::blue,
                                                         .label = QStringLiteral("L1")});
    }
    if (shape.labelledGroupSleeveA) {
        // A labelled sleeve over most of the wires, the label fitted into it.
        std::vector<QString> covered;
        // Lists each wire of the cable. The choice requires six or more, so this is w1 to w6 or w1
        // to w8.
        for (std::size_t i = 1; i <= shape.wires; ++i) covered.push_back(seededWireId(i));
        sideA.heatShrinks.emplace_back(HeatShrinkOptions{.id = QStringLiteral("group_sleeve_a"),
                                                         .targetType = HeatShrinkTargetType::group,
                                                         .wireIds = std::move(covered),
                                                         .lengthMm = 25,
                                                         .color = HeatShrinkColor::white,
                                                         .label = QStringLiteral("X1"),
                                                         .offsetFromCableBodyMm = 5});
    }
    if (shape.spliceSleeve) {
        // The spliced ids are copied, not moved, because side B's connector and the splice itself
        // still need them below. There are two of them here, since this sleeve is only drawn
        // together with a splice.
        sideB.heatShrinks.emplace_back(HeatShrinkOptions{.id = QStringLiteral("splice_sleeve_b"),
                                                         .targetType = HeatShrinkTargetType::group,
                                                         .wireIds = spliced,
                                                         .lengthMm = 30,
                                                         .color = shape.spliceSleeveColor,
                                                         .offsetFromCableBodyMm = shape.spliceSleeveOffsetMm});
    }
    if (shape.exposureA) sideA.jacketExposure = std::make_shared<JacketExposure>(JacketExposureOptions{.enabled = true});
    if (shape.connectorA) {
        // No spliced list is passed: the splice is at side B, so side A seats all its wires, in
        // order.
        sideA.setConnector(seededEndConnector(QStringLiteral("X1"), CableSide::a, shape.wires, false, shape.backshells));
    }
    if (shape.connectorB) {
        // With four wires and a splice, w3 and w4 stay out of X2: cavities 3 and 4 are empty when
        // seated in order, cavities 1 and 2 when reversed.
        sideB.setConnector(
            seededEndConnector(QStringLiteral("X2"), CableSide::b, shape.wires, shape.reversedB, shape.backshells,
                               spliced));
    }
    auto run = std::make_shared<CableRun>(std::move(cable), ends[0], ends[1], CableRunOptions{.id = seededRunId});
    // The length is asked of the run, so the windows have to wait until it is built.
    const double bodyMm = run->jacketBodyLengthMm();
    for (std::size_t i = 0; i < shape.windows; ++i) {
        // At most two windows are drawn, at 0.3 and 0.65 of the body: 300 and 650 on a body of
        // 1000 mm. A third would fall at 1.0, the very end.
        run->addJacketWindow(JacketWindow(bodyMm * (0.3 + 0.35 * double(i)), 40,
                                          JacketWindowOptions{.id = QStringLiteral("window_") + QString::number(i + 1)}));
    }

    std::vector<std::shared_ptr<SingleWire>> singleWires;
    std::vector<Connector> connectors;
    // Without single wires J1 is not made either, so the project gets no connector without
    // cavities.
    if (shape.singleWires > 0) {
        std::vector<ConnectorCavity> cavities;
        for (std::size_t i = 1; i <= shape.singleWires; ++i) {
            const QString id = QStringLiteral("S") + QString::number(i);
            // The id given to the wire is repeated in its cavity's endpoint below; the two must
            // match for J1 to hold it. Since i starts at 1, the colours begin with the table's
            // second entry.
            singleWires.push_back(std::make_shared<SingleWire>(
                basicWireColors()[i % basicWireColors().size()], QStringLiteral("Bridge ") + QString::number(i),
                seededWireEnd(TerminationType::ferrule, false), seededWireEnd(TerminationType::ringTerminal, false),
                0.75, 120 * double(i), SingleWireOptions{.id = id}));
            cavities.emplace_back(
                QString::number(i),
                ConnectorCavityOptions{.id = QStringLiteral("J1-") + QString::number(i),
                                       .endpoint = ConductorEndpointReference::singleWire(id, CableSide::a)});
        }
        connectors.emplace_back(QStringLiteral("J1"),
                                ConnectorOptions{.id = QStringLiteral("J1"), .cavities = std::move(cavities)});
    }
    std::vector<ElectricalSplice> splices;
    if (shape.splice) {
        // The same two ids were left out of X2 and, if there is a splice sleeve, lie under it, so
        // connector, sleeve and splice agree.
        splices.emplace_back(std::vector<SpliceConnection>{SpliceConnection(CableSide::b, spliced[0]),
                                                           SpliceConnection(CableSide::b, spliced[1])},
                             QStringLiteral("SP1"), ElectricalSpliceOptions{.id = QStringLiteral("splice_1")});
    }
    // The flag that gave the wire ends their strip lengths also turns on their display, so the
    // drawing is not asked to show lengths that were left unset.
    return CableProject::fromCableRuns(
        {run}, CableProjectOptions{.singleWires = std::move(singleWires),
                                   .connectors = std::move(connectors),
                                   .electricalSplices = std::move(splices),
                                   .drawingPresentation = {.wireLabelMode = shape.labelMode,
                                                           .showDimensionLabels = true,
                                                           .showStripTinningLengths = shape.stripLengths}});
}

// Names only part of the shape: the overall shield, the cable sleeves and the identifications, for
// instance, are left out, so seeds with like descriptions can still differ.
QString describeSeededProject(std::uint32_t seed) {
    const SeededShape shape = seededShape(seed);
    QStringList parts{QStringLiteral("seed %1: %2 wires").arg(seed).arg(shape.wires)};
    if (shape.firstPair) parts << (shape.firstPairShield == GroupShieldType::none ? "pair" : "shielded pair");
    if (shape.secondPair) parts << QStringLiteral("second pair");
    if (!shape.connectorA || !shape.connectorB) parts << QStringLiteral("one connector or none");
    if (shape.reversedB) parts << QStringLiteral("side B reversed");
    if (shape.splice) parts << (shape.spliceSleeve ? "splice under a group sleeve" : "splice");
    if (shape.marker[0] || shape.marker[1]) parts << QStringLiteral("markers");
    if (shape.jacketPrint) parts << QStringLiteral("jacket print");
    if (shape.windows > 0) parts << QStringLiteral("%1 window(s)").arg(shape.windows);
    if (shape.covering) parts << QStringLiteral("covering");
    if (shape.singleWires > 0) parts << QStringLiteral("%1 single wire(s)").arg(shape.singleWires);
    return parts.join(QStringLiteral(", "));
}

// Looks at the first cable run only and stops at the first sleeve that holds all of a splice's
// side B wires. The sleeve may cover other wires as well.
bool hasGroupSleeveOverSpliceBesideConnector(const CableProject& project) {
    if (project.cableRuns().empty()) return false;
    const CableEnd& sideB = *project.cableRuns().front()->sideB();
    if (!sideB.connector()) return false;
    for (const ElectricalSplice& splice : project.electricalSplices) {
        std::vector<QString> spliced;
        for (const SpliceConnection& connection : splice.connections()) {
            if (connection.side() == CableSide::b) spliced.push_back(connection.wireId());
        }
        for (const HeatShrink& sleeve : sideB.heatShrinks) {
            // The size test matters: all_of is true for an empty list, so without it a group
            // sleeve would match a splice that has no wires on this side.
            if (sleeve.targetType() != HeatShrinkTargetType::group || spliced.size() < 2) continue;
            if (std::ranges::all_of(spliced, [&](const QString& wire) {
                    return std::ranges::find(sleeve.wireIds(), wire) != sleeve.wireIds().end();
                }))
                return true;
        }
    }
    return false;
}

}  // namespace veltrion::testing_support
