/*
 * Checks that ProjectFileMapperV1 turns stored project JSON and a map of asset bytes into a
 * CableProject, and that bad input ends in a project file error with the expected kind, path,
 * message and value. The tests start from a sample JSON document, edit it where the case needs it
 * and send it through readV1, which wraps it with projectV1 and hands it to the mapper. The first
 * tests walk the finished model from the cable run down to document values; later ones change a
 * few members and look at the one result or error that follows. Reads share the static ID
 * registries of the model classes, such as Wire::ids(), so IDs reserved by one read are still
 * reserved when the next one runs.
 */
#include "project_io/v1/project_file_mapper_v1.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json_test_support.h"
#include "project_io/v1/base_project_document_fixtures.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::projectV1;
using testing_support::raisesProjectFileError;
using testing_support::sampleAssets;
using testing_support::strippedSampleProjectJson;
using Kind = ProjectFileErrorKind;

// With the flag left at false, cable lengths are taken as stored. The default asset map is a
// temporary that dies at the end of the caller's full expression, so the returned project has to
// own whatever it took from it.
std::unique_ptr<CableProject> readV1(const ordered_json& project, bool lengthsExcludeJacketExposures = false,
                                   const ProjectAssetMap& assets = sampleAssets()) {
    return ProjectFileMapperV1::fromProjectData(projectV1(project), assets, lengthsExcludeJacketExposures);
}

// Takes the ARGB values by value so that callers can pass a braced list, which is then moved into
// the color. A two-colored wire has one name and two values.
WireColor color(const QString& name, std::vector<ArgbColor> argb) { return WireColor(name, std::move(argb)); }

TEST(ProjectFileMapperV1Test, buildsTheCableRunOfTheSample) {
    // The project stays in a local variable because the references taken below point into objects
    // it owns.
    const auto project = readV1(strippedSampleProjectJson());
    // ASSERT instead of EXPECT: the next line indexes the list, so a wrong size must end the test
    // here rather than lead to an out-of-range access. The other size checks before an index work
    // the same way.
    ASSERT_EQ(project->cableRuns().size(), 1u);
    const CableRun& run = *project->cableRuns()[0];
    EXPECT_EQ(run.id(), QStringLiteral("cableRun_1"));
    EXPECT_TRUE(run.jacketWindows().empty());

    const Cable& cable = *run.cable();
    // This is the stored number, because readV1 defaults to lengths that already include the
    // jacket exposures. Side A of the same sample has an enabled 30 mm exposure, so a read with
    // the flag set would give 1510.
    EXPECT_EQ(cable.length, 1480.0);
    EXPECT_EQ(cable.shieldMode, ShieldMode::normal);
    EXPECT_EQ(cable.shieldLeftLength, 15.0);
    EXPECT_EQ(cable.shieldRightLength, 12.5);
    EXPECT_FALSE(cable.wiresAreShielded);
    EXPECT_EQ(cable.cableId, QStringLiteral("W101"));
    EXPECT_TRUE(cable.showCableIdOnDrawing);

    const CableConstruction& construction = *cable.construction();
    EXPECT_EQ(construction.outerJacket->color, color(QStringLiteral("Black"), {0xFF000000u}));
    EXPECT_EQ(construction.overallShield->type, OverallShieldType::foilAndBraid);
    EXPECT_TRUE(construction.innerJacket->enabled);
    EXPECT_EQ(construction.innerJacket->color, color(QStringLiteral("White"), {0xFFFFFFFFu}));
    ASSERT_EQ(construction.internalElements.size(), 1u);
    EXPECT_EQ(construction.internalElements[0]->id(), QStringLiteral("cableInternalElement_1"));
    EXPECT_EQ(construction.internalElements[0]->type, CableInternalElementType::filler);

    ASSERT_EQ(cable.wires.size(), 3u);
    const Wire& pe = *cable.wires[1];
    EXPECT_EQ(pe.id(), QStringLiteral("wire_2"));
    EXPECT_EQ(pe.color, color(QStringLiteral("Green/Yellow"), {0xFF00FF00u, 0xFFFFFF00u}));
    EXPECT_EQ(pe.left, 40.0);
    EXPECT_EQ(pe.right, 35.0);
    EXPECT_EQ(pe.coreLeft, 6.0);
    EXPECT_EQ(pe.coreRight, 5.5);
    EXPECT_EQ(pe.crossSectionMm2, 0.25);
    // The cross section and the AWG number are read independently. useAwg says which one applies
    // and does not clear the other: this wire uses 0.25 mm² and still keeps AWG 24.
    EXPECT_FALSE(pe.useAwg());
    EXPECT_EQ(pe.awg(), 24);
    EXPECT_EQ(pe.customLabel, QStringLiteral("PE"));
    EXPECT_FALSE(pe.individualShield.has_value());
    const Wire& drain = *cable.wires[2];
    EXPECT_TRUE(drain.useAwg());
    EXPECT_EQ(drain.awg(), 26);
    EXPECT_EQ(drain.shieldMode, WireShieldMode::both);
    EXPECT_EQ(drain.shieldLeftLength, 10.0);

    ASSERT_EQ(cable.jacketMarkings.size(), 1u);
    const CableJacketMarking& marking = *cable.jacketMarkings[0];
    EXPECT_EQ(marking.id(), QStringLiteral("cableJacketMarking_1"));
    EXPECT_EQ(marking.text, QStringLiteral("W101 LIYCY 3x0.25"));
    EXPECT_EQ(marking.position, CableJacketMarkingPosition::center);
    EXPECT_EQ(marking.placementMode, CableJacketMarkingPlacementMode::repeated);
    EXPECT_EQ(marking.repeatStartMm, 100.0);
    EXPECT_EQ(marking.repeatDistanceMm, 250.0);
    EXPECT_EQ(marking.orientation, CableJacketMarkingOrientation::horizontal);

    ASSERT_EQ(cable.harnessCoverings.size(), 1u);
    EXPECT_EQ(cable.harnessCoverings[0], HarnessCovering(HarnessCoveringType::braidedSleeve, 300.0, 0.0,
                                                         {.id = QStringLiteral("harnessCovering_1")}));

    ASSERT_EQ(cable.wireGroups.size(), 1u);
    const WireGroup& group = *cable.wireGroups[0];
    EXPECT_EQ(group.id(), QStringLiteral("wireGroup_1"));
    EXPECT_EQ(group.name, QStringLiteral("Signal pair"));
    EXPECT_EQ(group.type, WireGroupType::pair);
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // separate macro arguments. The other vector and struct comparisons in these tests need them
    // for the same reason.
    EXPECT_EQ(group.wireIds, (std::vector<QString>{QStringLiteral("wire_1"), QStringLiteral("wire_2")}));
    EXPECT_EQ(group.shieldType, GroupShieldType::foil);
    EXPECT_EQ(group.shieldLengthLeft, 8.0);
    // The drain wire is held by ID and is not one of the member IDs in wireIds, so code that walks
    // the members of a group does not meet it there.
    EXPECT_EQ(group.drainWireId, QStringLiteral("wire_3"));
    EXPECT_EQ(group.construction->mode, WireGroupConstructionMode::twisted);
    EXPECT_EQ(group.construction->layLengthMm, 25.0);
}

TEST(ProjectFileMapperV1Test, buildsTheCableEndsOfTheSample) {
    const auto project = readV1(strippedSampleProjectJson());
    const CableEnd& a = *project->cableRuns()[0]->sideA();
    // The stripped sample leaves this side without a connector, so both the ID and the resolved
    // object must be absent, not an empty string or a default connector.
    EXPECT_FALSE(a.connectorId.has_value());
    EXPECT_FALSE(a.connector().has_value());
    ASSERT_EQ(a.wireEnds.size(), 3u);
    EXPECT_EQ(a.wireEnds[0]->termination->type(), TerminationType::ferrule);
    EXPECT_TRUE(a.wireEnds[0]->termination->insulated());
    EXPECT_EQ(a.wireEnds[0]->terminationLengthMm, 8.0);
    // Lengths that do not apply stay without a value. Turning them into 0 would make "not given"
    // look like a real measurement.
    EXPECT_FALSE(a.wireEnds[0]->stripLengthMm.has_value());
    EXPECT_FALSE(a.wireEnds[0]->tinningLengthMm.has_value());
    EXPECT_EQ(a.wireEnds[2]->termination->type(), TerminationType::tinned);
    EXPECT_FALSE(a.wireEnds[2]->termination->insulated());
    // Every wire end owns its termination.
    EXPECT_NE(a.wireEnds[0]->termination, a.wireEnds[1]->termination);

    // Comparing the whole list checks the number of entries and the fields together. A heat shrink
    // that targets the cable has an empty wire list, and the integer 40 ends up as a length in
    // millimetres.
    EXPECT_EQ(a.heatShrinks, (std::vector<HeatShrink>{HeatShrink({
                                 .id = QStringLiteral("heatShrink_1"),
                                 .targetType = HeatShrinkTargetType::cable,
                                 .wireIds = {},
                                 .lengthMm = 40,
                                 .color = HeatShrinkColor::black,
                                 .label = QString(),
                                 .offsetFromCableBodyMm = 0,
                             })}));
    EXPECT_EQ(a.identifications, (std::vector<CableEndIdentification>{CableEndIdentification(
                                     QStringLiteral("-X1"), {.id = QStringLiteral("cableEndIdentification_1")})}));
    EXPECT_EQ(a.markers, (std::vector<CableEndMarker>{CableEndMarker({
                             .id = QStringLiteral("cableEndMarker_1"),
                             .type = CableEndMarkerType::flag,
                             .text = QStringLiteral("W101-A"),
                             .color = color(QStringLiteral("Yellow"), {0xFFFFFF00u}),
                         })}));
    // The destination keeps the ID backshell_1 although this side has no connector. Reading does
    // not fail over it, so users of the model cannot assume that the ID leads to an object.
    EXPECT_EQ(a.shieldTerminations(),
              (std::vector<ShieldTermination>{ShieldTermination(
                  ShieldTarget::overall(), ShieldContactMethod::circumferential,
                  ShieldTerminationDestination::backshell(QStringLiteral("backshell_1")),
                  {.id = QStringLiteral("shieldTermination_1")})}));
    EXPECT_TRUE(a.jacketExposure->enabled);
    EXPECT_EQ(a.jacketExposure->lengthMm(), 30.0);

    const CableEnd& b = *project->cableRuns()[0]->sideB();
    EXPECT_EQ(b.wireEnds[1]->termination->type(), TerminationType::ringTerminal);
    EXPECT_EQ(b.wireEnds[1]->terminationLengthMm, 7.5);
    EXPECT_TRUE(b.heatShrinks.empty());
    // Because side B is disabled, side A alone counts when exposures are added to or taken from
    // the cable length of the sample.
    EXPECT_FALSE(b.jacketExposure->enabled);
}

TEST(ProjectFileMapperV1Test, buildsSingleWiresSplicesAndDocumentValues) {
    const auto project = readV1(strippedSampleProjectJson());
    ASSERT_EQ(project->singleWires().size(), 1u);
    const SingleWire& wire = *project->singleWires()[0];
    EXPECT_EQ(wire.id(), QStringLiteral("singleWire_1"));
    EXPECT_EQ(wire.customLabel(), QStringLiteral("Bridge"));
    // The decimal number equals 0xFF99442A. It is above the largest signed 32-bit value,
    // 2147483647, so ARGB values must be read as unsigned.
    EXPECT_EQ(wire.color(), color(QStringLiteral("Brown"), {4288234538u}));
    EXPECT_EQ(wire.lengthMm(), 120.0);
    EXPECT_EQ(wire.crossSectionMm2(), 0.5);
    EXPECT_FALSE(wire.useAwg());
    EXPECT_EQ(wire.awg(), 20);
    EXPECT_EQ(wire.sideA()->termination->type(), TerminationType::ferrule);
    EXPECT_TRUE(wire.sideA()->termination->insulated());
    EXPECT_EQ(wire.sideB()->termination->type(), TerminationType::pinTerminal);
    EXPECT_FALSE(wire.sideB()->termination->insulated());
    EXPECT_EQ(wire.sideB()->terminationLengthMm, 4.5);

    // A splice names its wires by cable side and wire ID and holds no pointers to them, so the IDs
    // must match those of the cable's wires.
    EXPECT_EQ(project->electricalSplices,
              (std::vector<ElectricalSplice>{ElectricalSplice(
                  {SpliceConnection(CableSide::b, QStringLiteral("wire_2")),
                   SpliceConnection(CableSide::b, QStringLiteral("wire_1"))},
                  QStringLiteral("SP1"), {.id = QStringLiteral("electricalSplice_1")})}));

    EXPECT_EQ(project->generalNotes, QStringLiteral("All dimensions in millimetres."));
    // The line break inside the note must survive the read; the text is not split or trimmed at
    // it.
    EXPECT_EQ(project->manufacturingNotes,
              QStringLiteral("Twist the signal pair before stripping.\nCheck the shield continuity."));
    EXPECT_EQ(project->testSpecification, QStringLiteral("Continuity and insulation test at 500 V."));
    EXPECT_EQ(project->documentMetadata, (DocumentMetadata{
                                             .legalOwner = QStringLiteral("Example Engineering GmbH"),
                                             .documentNumber = QStringLiteral("DWG-2024-0117"),
                                             .title = QStringLiteral("Sensor cable X1"),
                                             .revision = QStringLiteral("B"),
                                             .drawnBy = QStringLiteral("A. Weber"),
                                             .approvedBy = QStringLiteral("K. Brandt"),
                                             .issueDate = QStringLiteral("2024-03-18"),
                                             .documentStatus = QStringLiteral("Released"),
                                             .documentType = QStringLiteral("Cable Assembly Drawing"),
                                         }));
    EXPECT_EQ(project->professionalSheetFormat(), ProfessionalSheetFormat::a3Landscape);
    EXPECT_TRUE(project->showTitleBlock);
    EXPECT_EQ(project->titleBlockSize, TitleBlockSize::medium);
    // The image bytes come from the asset map, while the original file name is separate data: it
    // reads logo-dark.png although the asset is keyed as assets/company-logo.png.
    EXPECT_EQ(project->companyIdentity,
              CompanyIdentity(QStringLiteral("Example Engineering GmbH"),
                              {.logo = CompanyLogo(testing_support::pngLogoBytes(240, 80), CompanyLogoFormat::png,
                                                   240, 80, {.originalFileName = QStringLiteral("logo-dark.png")})}));
    EXPECT_EQ(project->drawingPresentation, (DrawingPresentationSettings{.wireLabelMode = WireLabelMode::custom,
                                                                         .showDimensionLabels = true,
                                                                         .showStripTinningLengths = true}));

    // What later layers add stays at the constructors' defaults.
    EXPECT_TRUE(project->connectors().empty());
    EXPECT_TRUE(project->engineeringReviews().empty());
    EXPECT_TRUE(project->drawingNotes().empty());
    EXPECT_TRUE(project->purchasedPartAssociations().empty());
}

// With the flag set, the cable length becomes the stored length plus the exposure length of each
// side whose exposure is enabled. Without the flag the stored length is used unchanged.
TEST(ProjectFileMapperV1Test, formatOneLengthsGetTheEnabledJacketExposuresBack) {
    ordered_json project = strippedSampleProjectJson();
    run0(project)["cable"]["length"] = 1000.0;
    run0(project)["sideA"]["jacketExposure"] = {{"enabled", true}, {"lengthMm", 30.0}};
    // The disabled side has a length on purpose: 1000 + 30 gives 1030, while 1080 would show that
    // the 50 mm was added without looking at the enabled flag.
    run0(project)["sideB"]["jacketExposure"] = {{"enabled", false}, {"lengthMm", 50.0}};
    EXPECT_EQ(readV1(project, true)->cable()->length, 1030.0);
    EXPECT_EQ(readV1(project, false)->cable()->length, 1000.0);

    // With both sides enabled the sum is 1000 + 30 + 50 = 1080.
    run0(project)["sideB"]["jacketExposure"]["enabled"] = true;
    EXPECT_EQ(readV1(project, true)->cable()->length, 1080.0);

    // The lengths 30 and 50 are still in the JSON, but with both sides disabled nothing is added
    // and the result falls back to 1000.
    run0(project)["sideA"]["jacketExposure"]["enabled"] = false;
    run0(project)["sideB"]["jacketExposure"]["enabled"] = false;
    EXPECT_EQ(readV1(project, true)->cable()->length, 1000.0);
}

TEST(ProjectFileMapperV1Test, readsMembersThatTheValidationLeavesAlone) {
    // Runs one error case: breakIt damages the JSON, then the read must raise an error with the
    // given kind, path, message and value. The result is returned instead of asserted here, so
    // that a failure is reported at the line of the case itself.
    const auto failsWith = [](const std::function<void(ordered_json&)>& breakIt, Kind kind,
                              const std::optional<QString>& path, const QString& message,
                              const std::optional<ordered_json>& value = std::nullopt) {
        // A fresh copy for each case keeps the damage of one case from reaching the next, where
        // the first bad member found would hide the one under test.
        ordered_json project = strippedSampleProjectJson();
        breakIt(project);
        return raisesProjectFileError([&] { readV1(project); }, kind, path, message, value);
    };
    // The explicit reference return type matters in these three helpers. A lambda without it would
    // return a copy, and the edits in the cases would compile but change a temporary, leaving the
    // project undamaged. The members of these elements sit one level down, under "values".
    const auto singleWire = [](ordered_json& p) -> ordered_json& { return p["singleWires"][0]["values"]; };
    const auto heatShrink = [](ordered_json& p) -> ordered_json& {
        return run0(p)["sideA"]["heatShrinks"][0]["values"];
    };
    const auto marker = [](ordered_json& p) -> ordered_json& { return run0(p)["sideA"]["markers"][0]["values"]; };

    // For a member that is missing altogether the path stops at the enclosing object and the
    // message names the member. Compare the next case, where the member exists with a wrong type
    // and the path itself leads to it.
    EXPECT_TRUE(failsWith([&](ordered_json& p) { singleWire(p).erase("customLabel"); }, Kind::invalidValue,
                          QStringLiteral("singleWire"), QStringLiteral("Missing required field \"customLabel\".")));
    EXPECT_TRUE(failsWith([&](ordered_json& p) { singleWire(p)["customLabel"] = 7; }, Kind::invalidValue,
                          QStringLiteral("singleWire.customLabel"), QStringLiteral("Expected a string."), 7));
    EXPECT_TRUE(failsWith([&](ordered_json& p) { singleWire(p)["useAwg"] = "no"; }, Kind::invalidValue,
                          QStringLiteral("singleWire.useAwg"), QStringLiteral("Expected a boolean."), "no"));
    // An unknown enum key is reported with its own kind and without a path; the raw key travels as
    // the value, which is how the bad entry can be found.
    EXPECT_TRUE(failsWith([&](ordered_json& p) { heatShrink(p)["color"] = "purple"; }, Kind::invalidEnumKey,
                          std::nullopt, QStringLiteral("Unknown heat-shrink color key."), "purple"));
    EXPECT_TRUE(failsWith([&](ordered_json& p) { heatShrink(p).erase("label"); }, Kind::invalidValue,
                          QStringLiteral("heatShrink"), QStringLiteral("Missing required field \"label\".")));
    // A null member counts as present with the wrong type, not as missing. The path uses a short
    // element name and gives neither the run, the side nor the list index.
    EXPECT_TRUE(failsWith([&](ordered_json& p) { run0(p)["sideA"]["identifications"][0]["values"]["text"] = nullptr; },
                          Kind::invalidValue, QStringLiteral("identification.text"),
                          QStringLiteral("Expected a string.")));
    EXPECT_TRUE(failsWith([&](ordered_json& p) { marker(p)["type"] = "sticker"; }, Kind::invalidEnumKey,
                          std::nullopt, QStringLiteral("Unknown cable end marker type key."), "sticker"));
    // A missing color is reported differently from a missing label: the path includes the member
    // and the message complains about the type, as if something other than an object had been
    // stored there.
    EXPECT_TRUE(failsWith([&](ordered_json& p) { marker(p).erase("color"); }, Kind::invalidValue,
                          QStringLiteral("marker.color"), QStringLiteral("Expected an object.")));
    EXPECT_TRUE(failsWith([&](ordered_json& p) { p["electricalSplices"][0]["values"]["reference"] = 1; },
                          Kind::invalidValue, QStringLiteral("splice.reference"), QStringLiteral("Expected a string."),
                          1));
}

// These messages arrive without the "Project domain construction failed" prefix that errors from
// the model constructors get, so the two sources can be told apart.
TEST(ProjectFileMapperV1Test, validationErrorsPassUnchanged) {
    ordered_json project = strippedSampleProjectJson();
    // Wire end 2 is tinned in the sample, and that type cannot be insulated. The reported value is
    // the termination type, not the insulated flag that was changed.
    run0(project)["sideA"]["wireEnds"][2]["insulated"] = true;
    EXPECT_TRUE(raisesProjectFileError([&] { readV1(project); }, Kind::invalidValue, std::nullopt,
                                       QStringLiteral("Termination type does not support insulation."),
                                       "TerminationType.tinned"));
    // An insulated ferrule reads as insulated.
    run0(project)["sideA"]["wireEnds"][2]["terminationType"] = "ferrule";
    // The insulated flag set above is still in the JSON. Changing the type alone is enough to make
    // the same wire end valid.
    EXPECT_TRUE(readV1(project)->sideA()->wireEnds[2]->termination->insulated());

    // The map is empty while the JSON still refers to a logo. For asset errors the path is the key
    // of the asset and not a place in the JSON.
    EXPECT_TRUE(raisesProjectFileError([&] { readV1(strippedSampleProjectJson(), false, {}); }, Kind::invalidAsset,
                                       QStringLiteral("assets/company-logo.png"),
                                       QStringLiteral("Company logo asset is missing or has an invalid signature.")));
}

// Exceptions from the model's own checks must leave the mapper as invalidValue errors without a
// path, with the model's text kept behind a fixed prefix.
TEST(ProjectFileMapperV1Test, modelFailuresBecomeDomainConstructionErrors) {
    ordered_json project = strippedSampleProjectJson();
    // The model subtracts the enabled exposure from the length: 10 - 30 = -20, the number at the
    // end of the expected message.
    run0(project)["cable"]["length"] = 10.0;
    // Read as format 2 the 30 mm exposure at side A is longer than the cable.
    EXPECT_TRUE(raisesProjectFileError(
        [&] { readV1(project, false); }, Kind::invalidValue, std::nullopt,
        QStringLiteral("Project domain construction failed: Invalid argument (jacketBodyLengthMm): Enabled jacket "
                       "removals must not exceed raw cable length.: -20.0")));
    // The IDs of the elements built before the failure stay reserved.
    EXPECT_TRUE(Wire::ids().isReserved(QStringLiteral("wire_3")));
    // Heat shrinks belong to a cable end, so this also shows that the length check fails after the
    // end's elements were built. The reservation does not block a second read: the same IDs are
    // read again below without an error.
    EXPECT_TRUE(HeatShrink::ids().isReserved(QStringLiteral("heatShrink_1")));
    // Read as format 1 the stored length leaves the exposure out.
    EXPECT_EQ(readV1(project, true)->cable()->length, 40.0);

    project = strippedSampleProjectJson();
    // Zero itself is refused, so the bound is exclusive. The stored integer shows up as 0.0
    // because it has become a floating-point number before the check.
    run0(project)["sideA"]["heatShrinks"][0]["values"]["lengthMm"] = 0;
    EXPECT_TRUE(raisesProjectFileError(
        [&] { readV1(project); }, Kind::invalidValue, std::nullopt,
        QStringLiteral("Project domain construction failed: Invalid argument (lengthMm): Must be greater than 0: 0.0")));

    project = strippedSampleProjectJson();
    // This is 2 to the power of 32, which would turn into 0 if it were cut to 32 bits. The message
    // has to show the full number, so the range must be checked before the value is narrowed.
    project["cableRuns"][0]["cable"]["wires"][0]["awg"] = 4294967296LL;
    EXPECT_TRUE(raisesProjectFileError([&] { readV1(project); }, Kind::invalidValue, std::nullopt,
                                       QStringLiteral("Project domain construction failed: Invalid argument (awg): "
                                                      "Is out of range.: 4294967296")));
}

TEST(ProjectFileMapperV1Test, logoBytesAreACopyOfTheAsset) {
    // A named map is used in place of the default one, so that it outlives the read and a byte in
    // it can be changed afterwards.
    ProjectAssetMap assets = sampleAssets();
    const auto project = readV1(strippedSampleProjectJson(), false, assets);
    (*assets.find(QStringLiteral("assets/company-logo.png")))[20] = '\x7F';
    // The expected bytes are generated anew, so they do not carry the change. A project that
    // shared the buffer of the map would now differ from them.
    EXPECT_EQ(project->companyIdentity.logo()->bytes(), testing_support::pngLogoBytes(240, 80));

    ordered_json withoutLogo = strippedSampleProjectJson();
    // With a null logo no asset is needed, so the same empty map that fails for the full sample is
    // accepted here.
    withoutLogo["document"]["companyIdentity"]["logo"] = nullptr;
    EXPECT_FALSE(readV1(withoutLogo, false, {})->companyIdentity.logo().has_value());
}

TEST(ProjectFileMapperV1Test, associationsOfOtherKindsAreBuiltInStoredOrder) {
    // No caller passes associations; those that come are carried over as
    // the model names them.
    ordered_json project = testing_support::sampleProjectJson();
    // The loop variable must be a reference, or the connectors would be cleared in copies of the
    // runs.
    for (auto& run : project["cableRuns"]) run["sideA"]["connector"] = nullptr;
    // Removing the first association moves the following one to index 0; that is the cable run
    // entry checked below.
    project["purchasedPartAssociations"].erase(0);
    // The project is a temporary that is gone after this statement. The list is copied into built,
    // and its elements are used further down, so they must not depend on the lifetime of the
    // project.
    const auto built = readV1(project)->purchasedPartAssociations();
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0]->source(), MaterialRequirementSource::cableRun(QStringLiteral("cableRun_1")));
    // The fingerprint values 1480.0 and foilAndBraid agree with the cable length and overall
    // shield that the first test reads from the sample.
    EXPECT_EQ(built[0]->assignedFingerprint(),
              MaterialRequirementFingerprint(1, QStringLiteral("cableRun"),
                                             {FingerprintValue(1480.0), FingerprintValue(QStringLiteral("foilAndBraid"))}));
    EXPECT_EQ(built[0]->assignment().internalPartNumber(), QStringLiteral("KB-0007"));
    EXPECT_EQ(built[0]->assignment().productName(), QStringLiteral("LIYCY 3x0.25"));
}

TEST(ProjectFileMapperV1Test, projectWithOnlySingleWires) {
    ordered_json project = strippedSampleProjectJson();
    project["cableRuns"] = ordered_json::array();
    // The sample's splice refers to wire_2 and wire_1 of the cable. It is removed together with
    // the run so that no connection is left pointing at wires that do not exist.
    project["electricalSplices"] = ordered_json::array();
    const auto built = readV1(project);
    EXPECT_TRUE(built->cableRuns().empty());
    EXPECT_EQ(built->singleWires().size(), 1u);
}

}  // namespace
}  // namespace veltrion
