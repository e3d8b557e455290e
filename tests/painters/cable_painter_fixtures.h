/*
 * Builds ready-made cable values for tests and turns a painted scene into a digest string that two
 * painters can be compared by. Each drawing starts from cableFixture, which fills the per-wire
 * lists and both ends for one wire count, and then replaces or adds what that drawing is about.
 * Groups, sleeves, splices and connector cavities find their wires by the ids from
 * cableFixtureWireId, so an id has to be spelled the same in all of them. The digest helper takes
 * a finished painter, records its drawing operations and hashes these, so no pixels are compared.
 */
#pragma once

// Small cable drawings for the painter's tests and reference renderings.

#include "models/cable_jacket_marking.h"
#include "models/conductor_endpoint_reference.h"
#include "models/connector_cavity.h"
#include "models/wire_group.h"
#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "painters/scene_hasher.h"
#include "rendering/recording_paint_device.h"

#include <QPainter>

#include <memory>
#include <vector>

namespace veltrion::testing_support {

// Goes both into the values and into the endpoint reference of each cavity, so the connectors
// refer to cores of the very run they are attached to.
inline const QString cableFixtureRunId = QStringLiteral("R1");

// The project's cable painter with no texts of a language, lengths in mm.
inline std::shared_ptr<CablePainter> metricCablePainterOf(const CableProject& project) {
    return createProjectCablePainter(project, DrawingTextCatalog::none(), LengthDisplaySystem::metric);
}

// Indices start at zero: a three-wire cable has cw0, cw1 and cw2.
inline QString cableFixtureWireId(int index) { return QStringLiteral("cw%1").arg(index); }

// A connector holding the wires in order, or reversed on side B so their
// lead-ins cross.
inline Connector cableFixtureConnector(CableSide side, int wireCount, bool reversed) {
    std::vector<ConnectorCavity> cavities;
    const QChar sideLetter = side == CableSide::a ? u'a' : u'b';
    for (int c = 0; c < wireCount; ++c) {
        // With four wires, side B reversed takes wires 3, 2, 1, 0 for c = 0 to 3. So cw0 sits in
        // the first cavity at side A and in the last one at side B.
        const int wire = reversed ? wireCount - 1 - c : c;
        // The cavity's visible name counts from 1 while its id counts from 0: the first cavity at
        // side B is named 1 and has the id cav-b-0.
        cavities.emplace_back(
            QString::number(c + 1),
            ConnectorCavityOptions{.id = QStringLiteral("cav-%1-%2").arg(sideLetter).arg(c),
                                   .endpoint = ConductorEndpointReference::cableCore(cableFixtureRunId,
                                                                                     cableFixtureWireId(wire), side)});
    }
    const QString reference = side == CableSide::a ? QStringLiteral("XA") : QStringLiteral("XB");
    return Connector(reference, ConnectorOptions{.id = reference, .cavities = std::move(cavities)});
}

// The three lists run parallel to the wires, one entry each. Calling this with another count than
// the cable's leaves an end that does not match its wires.
inline CablePainterEnd cableFixtureEnd(int wireCount, TerminationType type) {
    CablePainterEnd end;
    for (int i = 0; i < wireCount; ++i) {
        // One termination object per wire, so changing the type on one wire leaves its neighbours
        // alone.
        end.terminations.push_back(std::make_shared<WireTermination>(WireTerminationOptions{type}));
        end.terminationLengths.push_back(15);
        end.conductorPreparations.push_back(PreparedConductorPreparation{});
    }
    // Set even where no jacket is exposed, because tests dereference the pointer to read and flip
    // its state.
    end.jacketExposure = std::make_shared<JacketExposure>();
    return end;
}

inline CablePainterValues cableFixture(int wireCount) {
    CablePainterValues values;
    values.cableRunId = cableFixtureRunId;
    values.wireCount = wireCount;
    const char16_t* colours[] = {u"Red", u"Blue", u"Green", u"Black", u"White", u"Brown"};
    for (int i = 0; i < wireCount; ++i) {
        // Six colours in turn: the seventh wire, index 6, is red again.
        values.wireColors.push_back(basicWireColor(colours[i % 6]));
        // The two 6s are the core lengths left and right, the two 40s the wire's own left and
        // right lengths. All four are plain numbers, so a swapped pair would still compile.
        values.wires.push_back(std::make_shared<Wire>(values.wireColors.back(), 6, 6, 40, 40,
                                                      WireOptions{.id = cableFixtureWireId(i), .crossSectionMm2 = 0.5}));
        // An empty entry still has to be added, to keep this list as long as the wires.
        values.individualWireShields.push_back(std::nullopt);
    }
    values.jacketColor = basicWireColor(u"Grey");
    values.cableLength = 1000;
    values.jacketBodyLength = 1000;
    values.cableId = QStringLiteral("CBL-1");
    values.showCableIdOnDrawing = true;
    // The ends differ on purpose, bare at side A and ring terminals at side B, so a mix-up of the
    // sides alters the drawing.
    values.sideA = cableFixtureEnd(wireCount, TerminationType::none);
    values.sideB = cableFixtureEnd(wireCount, TerminationType::ringTerminal);
    return values;
}

// Four wires with a connector at each end, side B seated in reverse.
inline CablePainterValues fourWireCableWithConnectors() {
    CablePainterValues values = cableFixture(4);
    values.sideA.connector = cableFixtureConnector(CableSide::a, 4, false);
    values.sideB.connector = cableFixtureConnector(CableSide::b, 4, true);
    return values;
}

// A shielded twisted pair and a loose wire, with sleeves of all three
// kinds and a splice joining the pair at side B.
inline CablePainterValues shieldedTwistedPairWithHeatShrinksAndSplice() {
    CablePainterValues values = cableFixture(3);
    // Replaces the whole end, so it has to come before the sleeves are assigned below; afterwards
    // it would drop them.
    values.sideA = cableFixtureEnd(3, TerminationType::ferrule);
    values.wireGroups.push_back(std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, 25), std::nullopt,
        QStringLiteral("Signal"), GroupShieldType::foil, WireGroupType::pair,
        std::vector<QString>{cableFixtureWireId(0), cableFixtureWireId(1)}, 20, 20,
        WireGroupOptions{.id = QStringLiteral("pair-1")}));
    // The cable sleeve names no wires; the other two name theirs by id, cw2 for the single wire
    // and cw0 with cw1 for the group.
    values.sideA.heatShrinks = {
        HeatShrink({.id = QStringLiteral("hs-cable"), .targetType = HeatShrinkTargetType::cable, .lengthMm = 40,
                    .color = HeatShrinkColor::black, .label = QStringLiteral("HS1")}),
        HeatShrink({.id = QStringLiteral("hs-wire"), .targetType = HeatShrinkTargetType::wire,
                    .wireIds = {cableFixtureWireId(2)}, .lengthMm = 15, .color = HeatShrinkColor::blue,
                    .offsetFromCableBodyMm = 10}),
        HeatShrink({.id = QStringLiteral("hs-group"), .targetType = HeatShrinkTargetType::group,
                    .wireIds = {cableFixtureWireId(0), cableFixtureWireId(1)}, .lengthMm = 20,
                    .color = HeatShrinkColor::red, .offsetFromCableBodyMm = 5}),
    };
    values.electricalSplices.push_back(ElectricalSplice(
        {SpliceConnection(CableSide::b, cableFixtureWireId(0)), SpliceConnection(CableSide::b, cableFixtureWireId(1))},
        QStringLiteral("SP1"), ElectricalSpliceOptions{.id = QStringLiteral("splice-1")}));
    values.shieldMode = ShieldMode::both;
    values.overallShieldType = OverallShieldType::braid;
    values.shieldLeftLength = 20;
    values.shieldRightLength = 20;
    return values;
}

// A cable body with a jacket marking, two windows and stripped ends.
inline CablePainterValues bodyWithMarkingsAndWindows() {
    CablePainterValues values = cableFixture(2);
    values.jacketMarkings.push_back(std::make_shared<CableJacketMarking>(CableJacketMarkingOptions{
        .id = QStringLiteral("mark-1"), .text = QStringLiteral("LIYY 2x0.5")}));
    values.jacketWindows = {JacketWindow(200, 60, {.id = QStringLiteral("win-1")}),
                            JacketWindow(600, 80, {.id = QStringLiteral("win-2")})};
    values.sideA.jacketExposure = std::make_shared<JacketExposure>(JacketExposureOptions{.enabled = true, .lengthMm = 30});
    values.sideB.jacketExposure = std::make_shared<JacketExposure>(JacketExposureOptions{.enabled = true, .lengthMm = 30});
    // The exposed ends are taken off the body: 1000 - 30 - 30 = 940.
    values.jacketBodyLength = 940;
    return values;
}

// A large run: many wires between two connectors, side B seated in
// reverse so that every lead-in crosses every other.
inline CablePainterValues largeReversedRun(int wireCount) {
    CablePainterValues values = cableFixture(wireCount);
    values.sideA.connector = cableFixtureConnector(CableSide::a, wireCount, false);
    values.sideB.connector = cableFixtureConnector(CableSide::b, wireCount, true);
    return values;
}

// The digest of the scene as the painter replays it (the recording, not a
// fresh layout), with its visual bounds.
inline QString replayedSceneDigest(const CablePainter& painter) {
    // Declared before the painter that draws on it, so it is destroyed after that painter.
    RecordingPaintDevice device(QSize(4000, 4000));
    QPainter canvas(&device);
    canvas.setRenderHint(QPainter::Antialiasing);
    painter.paintProductionLogical(canvas);
    // Ends painting before the operations are read from the device.
    canvas.end();
    SceneHasher hasher;
    // The bounds are hashed along with the operations, so a change in them counts even if the
    // painter draws the same things.
    hasher.add(painter.productionVisualBounds());
    for (const RecordedOperation& operation : device.operations()) hasher.add(operation);
    return hasher.hex();
}

}  // namespace veltrion::testing_support
