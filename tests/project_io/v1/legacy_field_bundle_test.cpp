/*
 * Checks the writer that turns a project in memory into a version 1 file bundle, meaning the
 * document and the binary assets beside it. Builder functions assemble a small project and a
 * detailed one whose ids refer to each other; the tests write them and compare parts of the
 * document as exact text. Further tests cover what the older form leaves out, values that cannot
 * be written, and the logo as a separate asset. Some errors arise while the bundle is built,
 * others only when it is encoded. The last test reads the text back through the file model.
 */
#include "project_io/v1/legacy_field_bundle.h"

#include "models/material_fingerprint.h"
#include "models/material_requirement_source.h"
#include "models/purchased_part_association.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_end_marker.h"
#include "models/cable_jacket_marking.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/connector.h"
#include "models/electrical_splice.h"
#include "models/harness_covering.h"
#include "models/heat_shrink.h"
#include "models/project_fixtures.h"
#include "models/shield_termination.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"
#include "project_io/company_logo_checks.h"
#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/purchased_part_source_checks.h"
#include "project_io/v1/project_file_v1.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::fixtureConnector;
using testing_support::fixtureProject;
using testing_support::fixtureRun;
using testing_support::fixtureSingleWire;
using testing_support::raisesProjectFileError;

// Encoding happens here and not when the bundle is made, so a number that cannot be encoded fails
// in this call.
QString bundleDocumentText(const ProjectFileBundleV1& bundle) { return encodeProjectJson(bundle.file().toJson()); }

// Drops the outer file object, so the tests below index straight from the project's members.
ordered_json projectJson(const ProjectFileBundleV1& bundle) { return bundle.file().project().toJson(); }

// Used to compare parts as text, which fixes member order and the difference between 8 and 8.0 as
// well as the values.
QString encoded(const ordered_json& json) { return encodeProjectJson(json); }

// Highest byte first, as PNG stores its integers: shifts of 24, 16, 8 and 0 turn 13 into 00 00 00
// 0D and 320 into 00 00 01 40.
void appendBigEndian32Bits(QByteArray& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

// The PNG signature and an IHDR chunk giving the pixel size.
QByteArray pngBytes(std::uint32_t width, std::uint32_t height) {
    // The length is given explicitly so that the array takes exactly these bytes and does not
    // depend on a terminator.
    QByteArray bytes("\x89PNG\r\n\x1A\n", 8);
    // Length of the IHDR data: 4 bytes of width, 4 of height and 5 more. It does not count the
    // chunk name or the CRC.
    appendBigEndian32Bits(bytes, 13);
    bytes.append("IHDR");
    appendBigEndian32Bits(bytes, width);
    appendBigEndian32Bits(bytes, height);
    // Five bytes complete the 13 announced above and the last four take the place of the CRC; they
    // stay the same for every size. The count of 9 is needed because the bytes include zeros,
    // where a plain C string would end.
    bytes.append(QByteArray("\x08\x06\x00\x00\x00\x12\x34\x56\x78", 9));
    return bytes;
}

// Needs its length for the same reason, as the fifth byte is zero. No pixel size is included, so a
// test using it must state the size itself.
QByteArray jpegBytes() { return QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10); }

// Creates a new end with a new termination on each call, so no two wires in these projects share
// one and a change to one end stays there.
std::shared_ptr<WireEnd> terminatedEnd(TerminationType type, bool insulated, double lengthMm) {
    return std::make_shared<WireEnd>(WireEndOptions{
        .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = type, .insulated = insulated}),
        .terminationLengthMm = lengthMm});
}

// Only the source and the fingerprint values vary. Product name, schema version 1 and the kind
// "terminal" are the same for every association built here, even for one whose source is a single
// wire, and the expected texts repeat them.
std::shared_ptr<PurchasedPartAssociation> bundledAssociation(MaterialRequirementSource source,
                                                      std::vector<FingerprintValue> values) {
    return std::make_shared<PurchasedPartAssociation>(
        std::move(source), PurchasedPartAssignment({.productName = QStringLiteral("Ferrule 0.5")}),
        MaterialRequirementFingerprint(1, QStringLiteral("terminal"), std::move(values)));
}

// A cable of three wires: w1 and w2 a foil-shielded pair "G1" drained by w3,
// with a marking, a covering, an internal element and an inner jacket. Side
// A carries connector "XA" (adopted by the project) and one entry of each
// kind; its jacket exposure is enabled.
std::shared_ptr<CableRun> detailedRun() {
    // The numbers after the colour are core left, core right, left and right. For w1 that means 6
    // and 6.5 for the core, 40 and 35 for the outer values. The two sides differ so that swapping
    // them would show in the text.
    std::vector<std::shared_ptr<Wire>> wires;
    wires.push_back(std::make_shared<Wire>(basicWireColor(u"Red"), 6, 6.5, 40, 35,
                                           WireOptions{.id = QStringLiteral("w1"), .crossSectionMm2 = 0.25}));
    // The wire with the most settings: a colour of two parts, an AWG size beside the cross
    // section, its own shield and a label. The test of the written cable compares this one in
    // full.
    wires.push_back(std::make_shared<Wire>(basicWireColor(u"Green / Yellow"), 6, 6.5, 40, 35,
                                           WireOptions{.id = QStringLiteral("w2"),
                                                       .crossSectionMm2 = 0.25,
                                                       .useAwg = true,
                                                       .awg = 24,
                                                       .shieldMode = WireShieldMode::both,
                                                       .shieldLeftLength = 12.5,
                                                       .shieldRightLength = 10,
                                                       .customLabel = QStringLiteral("CAN-L")}));
    // Sets nothing but the id, leaving the other options at their defaults. The group below names
    // it as drain wire.
    wires.push_back(std::make_shared<Wire>(basicWireColor(u"Black"), 5, 5, 30, 30,
                                           WireOptions{.id = QStringLiteral("w3")}));

    // Repeated placement, yet a single position is set too. Both sets of numbers must appear in
    // the file, whichever placement mode is chosen.
    std::vector<std::shared_ptr<CableJacketMarking>> markings{std::make_shared<CableJacketMarking>(
        CableJacketMarkingOptions{.id = QStringLiteral("JM1"),
                                  .text = QStringLiteral("W101"),
                                  .position = CableJacketMarkingPosition::nearSideA,
                                  .placementMode = CableJacketMarkingPlacementMode::repeated,
                                  .positionMm = 50,
                                  .repeatStartMm = 100,
                                  .repeatDistanceMm = 250,
                                  .orientation = CableJacketMarkingOrientation::clockwise90})};
    // The drain wire w3 is passed separately and is not among the group's wire ids. Left and right
    // shield lengths are 30 and 25, and 25 is also the lay length, so only the member names tell
    // these two apart in the text.
    std::vector<std::shared_ptr<WireGroup>> groups{std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, 25), QStringLiteral("w3"),
        QStringLiteral("CAN"), GroupShieldType::foil, WireGroupType::pair,
        std::vector<QString>{QStringLiteral("w1"), QStringLiteral("w2")}, 30, 25,
        WireGroupOptions{.id = QStringLiteral("G1")})};

    // After the wires come the length and the left and right shield lengths: 1000, 20 and 15. The
    // covering takes its length before its start offset, so 200 and 100 mean 200 long and starting
    // at 100, while the file writes the offset first.
    auto cable = std::make_shared<Cable>(
        basicWireColor(u"Black"), ShieldMode::both, std::move(wires), 1000, 20, 15,
        CableOptions{.cableId = QStringLiteral("W101"),
                     .harnessCoverings = {HarnessCovering(HarnessCoveringType::spiralWrap, 200, 100,
                                                          HarnessCoveringOptions{.id = QStringLiteral("HC1")})},
                     .jacketMarkings = std::move(markings),
                     .overallShieldType = OverallShieldType::foilAndBraid,
                     .showCableIdOnDrawing = false,
                     .wireGroups = std::move(groups),
                     .wiresAreShielded = true});
    // The inner jacket and the internal element are set on the finished cable, through the
    // construction object it hands out, since the options above do not include them.
    cable->construction()->innerJacket->enabled = true;
    cable->construction()->innerJacket->color = basicWireColor(u"White");
    cable->construction()->internalElements.push_back(std::make_shared<CableInternalElement>(
        CableInternalElementOptions{.id = QStringLiteral("IE1"),
                                    .type = CableInternalElementType::strengthMember,
                                    .color = basicWireColor(u"Blue")}));

    // Three cavities: a cable wire, side b of the single wire S1 and an empty one. S1 is the id
    // that detailedSingleWire uses, so the two must change together. In the file the cavities
    // become "w2", "S1" and null, and the side of S1 is not written.
    Connector connector = fixtureConnector(
        QStringLiteral("XA"),
        {testing_support::coreEnd(QStringLiteral("w2")), testing_support::singleEnd(QStringLiteral("S1"), CableSide::b),
         std::nullopt},
        ConnectorOptions{.backshell = ConnectorBackshell(18.5, {.id = QStringLiteral("BS1")}),
                         .boot = ConnectorBoot(30, {.id = QStringLiteral("BT1")})});

    // Three ends to match the three wires of the cable, each with its own type and length so that
    // a change of order would be visible.
    std::vector<std::shared_ptr<WireEnd>> endsA{terminatedEnd(TerminationType::ferrule, true, 8),
                                                terminatedEnd(TerminationType::tinned, false, 5),
                                                terminatedEnd(TerminationType::ringTerminal, false, 12)};
    // Ids used here point at things built above: w1 for the heat shrink, G1 and w3 for the second
    // shield termination. Renaming one in the cable means renaming it here and in the expected
    // texts.
    auto sideA = std::make_shared<CableEnd>(
        std::move(endsA),
        CableEndOptions{
            .connector = connector,
            .heatShrinks = {HeatShrink({.id = QStringLiteral("HS1"),
                                        .targetType = HeatShrinkTargetType::wire,
                                        .wireIds = {QStringLiteral("w1")},
                                        .lengthMm = 30,
                                        .color = HeatShrinkColor::greenYellow,
                                        .label = QStringLiteral("PE"),
                                        .offsetFromCableBodyMm = 2.5})},
            .identifications = {CableEndIdentification(QStringLiteral("X1"), {.id = QStringLiteral("ID1")})},
            .markers = {CableEndMarker({.id = QStringLiteral("MK1"),
                                        .type = CableEndMarkerType::wrapAround,
                                        .text = QStringLiteral("A"),
                                        .color = basicWireColor(u"Yellow")})},
            .shieldTerminations =
                {ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::cutBack,
                                   ShieldTerminationDestination::free(), {.id = QStringLiteral("ST1")}),
                 ShieldTermination(ShieldTarget::group(QStringLiteral("G1")), ShieldContactMethod::conductor,
                                   ShieldTerminationDestination::wire(QStringLiteral("w3")),
                                   {.id = QStringLiteral("ST2")})},
            .jacketExposure = std::make_shared<JacketExposure>(JacketExposureOptions{.enabled = true, .lengthMm = 30})});
    // Left plain on purpose: without a connector, this side shows how a missing one is written.
    auto sideB = CableEnd::forWireCount(3);
    return std::make_shared<CableRun>(std::move(cable), std::move(sideA), std::move(sideB),
                                      CableRunOptions{.id = QStringLiteral("R1")});
}

// After the two ends come the cross section and then the length, 0.75 and 250. Its id is also used
// by the connector on side A and by the second association.
std::shared_ptr<SingleWire> detailedSingleWire() {
    return std::make_shared<SingleWire>(basicWireColor(u"Violet"), QStringLiteral("Jumper"),
                                        terminatedEnd(TerminationType::ferrule, true, 8),
                                        terminatedEnd(TerminationType::stripped, false, 7), 0.75, 250,
                                        SingleWireOptions{.id = QStringLiteral("S1"), .useAwg = true, .awg = 20});
}

// Every kind of member the base document holds.
std::unique_ptr<CableProject> detailedProject(std::optional<CompanyLogo> logo = std::nullopt) {
    // Most values differ from what the small project writes, such as a title block that is shown
    // and the a4Portrait sheet, so a writer that ignored an option and used the default would be
    // caught. The first fingerprint holds one of each simple kind of value: text, boolean,
    // integer, real and null. The splice lists w2 before w1, so sorting would be noticed.
    CableProjectOptions options{
        .singleWires = {detailedSingleWire()},
        .electricalSplices = {ElectricalSplice({SpliceConnection(CableSide::b, QStringLiteral("w2")),
                                                SpliceConnection(CableSide::a, QStringLiteral("w1"))},
                                               QStringLiteral("SP1"), {.id = QStringLiteral("SP1")})},
        .purchasedPartAssociations =
            {bundledAssociation(MaterialRequirementSource::cableWireTerminal(QStringLiteral("R1"), QStringLiteral("w1"),
                                                                      CableSide::a),
                         {FingerprintValue(QStringLiteral("ferrule")), FingerprintValue(true), FingerprintValue(3),
                          FingerprintValue(2.5), FingerprintValue()}),
             bundledAssociation(MaterialRequirementSource::singleWire(QStringLiteral("S1")), {})},
        .generalNotes = QStringLiteral("All dimensions in mm."),
        .manufacturingNotes = QStringLiteral("Twist the pair.\nCheck the shield."),
        .testSpecification = QStringLiteral("Continuity at 500 V."),
        .documentMetadata = {.legalOwner = QStringLiteral("ACME GmbH"),
                             .documentNumber = QStringLiteral("DWG-17"),
                             .title = QStringLiteral("CAN harness"),
                             .revision = QStringLiteral("B"),
                             .drawnBy = QStringLiteral("jd"),
                             .approvedBy = QStringLiteral("mk"),
                             .issueDate = QStringLiteral("2024-05-02"),
                             .documentStatus = QStringLiteral("Released"),
                             .documentType = QStringLiteral("Assembly")},
        .companyIdentity = CompanyIdentity(QStringLiteral("ACME"), {.logo = std::move(logo)}),
        .professionalSheetFormat = ProfessionalSheetFormat::a4Portrait,
        .showTitleBlock = true,
        .titleBlockSize = TitleBlockSize::large,
        .drawingPresentation = {.wireLabelMode = WireLabelMode::letters,
                                .showDimensionLabels = false,
                                .showStripTinningLengths = true},
    };
    // The options are moved, as they are not used again; the logo passed in has already been moved
    // into them.
    return CableProject::fromCableRuns({detailedRun()}, std::move(options));
}

// Compares the complete text of the smallest project, with one wire and defaults elsewhere. It is
// the one test here that pins down the outer file object together with all default values, so a
// new or renamed member anywhere in the document shows up in it.
TEST(LegacyFieldBundleTest, smallProjectGivesTheExpectedDocument) {
    const auto project = fixtureProject({.wireCount = 1});
    const ProjectFileBundleV1 bundle = LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(*project);

    // Both sides of the fixture are alike, so one text serves for side A and side B. The jacket
    // exposure keeps its length of 20.0 even though it is disabled.
    const QString end = QStringLiteral(
        R"({"connector":null,"wireEnds":[{"terminationType":"none","insulated":false,"terminationLengthMm":15.0}],)"
        R"("heatShrinks":[],"identifications":[],"markers":[],"shieldTerminations":[],)"
        R"("jacketExposure":{"enabled":false,"lengthMm":20.0}})");
    const QString expected =
        QStringLiteral(
            R"({"format":"veltrion-project","formatVersion":1,"application":"Veltrion","project":{)"
            R"("cableRuns":[{"id":"R1","cable":{"length":1000.0,"shieldMode":"normal","shieldLeftLength":20.0,)"
            R"("shieldRightLength":20.0,"wiresAreShielded":false,"cableId":"","showCableIdOnDrawing":true,)"
            R"("construction":{"outerJacketColor":{"name":"Grey","argb":[4286611584]},"overallShieldType":"braid",)"
            R"("innerJacketEnabled":false,"innerJacketColor":{"name":"Grey","argb":[4286611584]},"internalElements":[]},)"
            R"("wires":[{"id":"w1","color":{"name":"Black","argb":[4278190080]},"left":40.0,"right":40.0,)"
            R"("coreLeft":6.0,"coreRight":6.0,"crossSectionMm2":1.0,"useAwg":false,"awg":18,"shieldMode":"none",)"
            R"("shieldLeftLength":15.0,"shieldRightLength":15.0,"customLabel":""}],)"
            R"("jacketMarkings":[],"harnessCoverings":[],"wireGroups":[]},"sideA":)") +
        end + QStringLiteral(R"(,"sideB":)") + end +
        QStringLiteral(
            R"(}],"singleWires":[],"electricalSplices":[],"purchasedPartAssociations":[],)"
            R"("generalNotes":"","manufacturingNotes":"","testSpecification":"",)"
            R"("document":{"metadata":{"title":"","documentNumber":"","legalOwner":"","revision":"","status":"",)"
            R"("drawnBy":"","approvedBy":"","issueDate":"","documentType":"Cable Assembly Drawing"},)"
            R"("sheetFormat":"a3Landscape","showTitleBlock":false,"titleBlockSize":"medium",)"
            R"("companyIdentity":{"companyName":"","logo":null}},)"
            R"("drawingPresentation":{"wireLabelMode":"numbers","showDimensionLabels":true,)"
            R"("showStripTinningLengths":false}}})");

    EXPECT_EQ(bundleDocumentText(bundle), expected);
    // Matches the expected text, which has no writer version after the application name.
    EXPECT_FALSE(bundle.file().writerVersion().has_value());
    EXPECT_EQ(bundle.assets().size(), 0u);
}

// Splits the cable into parts and compares each as text, so that a failure points to one part
// instead of a very long line.
TEST(LegacyFieldBundleTest, cableIsWrittenWithItsFullLengthAndEveryElement) {
    const auto project = detailedProject();
    // Takes its own copy of the cable, because the bundle and its JSON are temporaries that end
    // with this statement.
    const ordered_json cable = projectJson(LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(*project))
                                   .at("cableRuns")[0]
                                   .at("cable");

    // The side-A jacket exposure of 30 is not subtracted.
    EXPECT_EQ(encoded(cable.at("length")), QStringLiteral("1000.0"));
    // With the construction and the four lists removed, only the seven plain members are left,
    // still in their written order.
    ordered_json head = cable;
    for (const char* list : {"construction", "wires", "jacketMarkings", "harnessCoverings", "wireGroups"})
        head.erase(list);
    EXPECT_EQ(encoded(head),
              QStringLiteral(R"({"length":1000.0,"shieldMode":"both","shieldLeftLength":20.0,"shieldRightLength":15.0,)"
                             R"("wiresAreShielded":true,"cableId":"W101","showCableIdOnDrawing":false})"));
    // The inner jacket shows the values set after the cable was built, so the writer must read the
    // current state of the construction.
    EXPECT_EQ(encoded(cable.at("construction")),
              QStringLiteral(R"({"outerJacketColor":{"name":"Black","argb":[4278190080]},)"
                             R"("overallShieldType":"foilAndBraid","innerJacketEnabled":true,)"
                             R"("innerJacketColor":{"name":"White","argb":[4294967295]},)"
                             R"("internalElements":[{"id":"IE1","type":"strengthMember",)"
                             R"("color":{"name":"Blue","argb":[4278190335]}}]})"));
    // Wire w2, the one with the most options set. The values 40, 35, 6 and 6.5 confirm which
    // constructor argument belongs to which member.
    EXPECT_EQ(encoded(cable.at("wires")[1]),
              QStringLiteral(R"({"id":"w2","color":{"name":"Green / Yellow","argb":[4278222848,4294967040]},)"
                             R"("left":40.0,"right":35.0,"coreLeft":6.0,"coreRight":6.5,"crossSectionMm2":0.25,)"
                             R"("useAwg":true,"awg":24,"shieldMode":"both","shieldLeftLength":12.5,)"
                             R"("shieldRightLength":10.0,"customLabel":"CAN-L"})"));
    // All three distances are written, including positionMm, although the marking is repeated.
    EXPECT_EQ(encoded(cable.at("jacketMarkings")),
              QStringLiteral(R"([{"id":"JM1","text":"W101","position":"nearSideA","placementMode":"repeated",)"
                             R"("positionMm":50.0,"repeatStartMm":100.0,"repeatDistanceMm":250.0,)"
                             R"("orientation":"clockwise90"}])"));
    // Offset 100 and length 200, the reverse of the order in which the covering's constructor
    // takes them.
    EXPECT_EQ(encoded(cable.at("harnessCoverings")),
              QStringLiteral(R"([{"id":"HC1","type":"spiralWrap","startOffsetMm":100.0,"lengthMm":200.0}])"));
    // The drain wire has a member of its own and does not appear in the wire ids.
    EXPECT_EQ(encoded(cable.at("wireGroups")),
              QStringLiteral(R"([{"id":"G1","name":"CAN","type":"pair","wireIds":["w1","w2"],"shieldType":"foil",)"
                             R"("shieldLengthLeft":30.0,"shieldLengthRight":25.0,"drainWireId":"w3",)"
                             R"("construction":{"mode":"twisted","layLengthMm":25.0}}])"));
}

// Compares one whole cable end. Entries with a "values" object keep their id outside it, while the
// wire ends have no id and are identified by their position alone.
TEST(LegacyFieldBundleTest, cableEndIsWrittenWithItsBoundConnectorAndEntries) {
    const auto project = detailedProject();
    // The project adopted the carried connector: the end now reads it
    // through the project.
    ASSERT_TRUE(project->sideA()->isConnectorBound());
    const ordered_json run =
        projectJson(LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(*project)).at("cableRuns")[0];

    // The empty cavity keeps its place with a null wire id, so the numbering of the others does
    // not shift. A shield termination writes null for references it does not use: ST1 has no group
    // and no target wire, while ST2 names G1 and w3.
    EXPECT_EQ(
        encoded(run.at("sideA")),
        QStringLiteral(
            R"({"connector":{"id":"XA","values":{"reference":"XA","family":"generic","variant":"rectangular",)"
            R"("cavities":[{"id":"XA-1","designation":"1","wireId":"w2"},{"id":"XA-2","designation":"2","wireId":"S1"},)"
            R"({"id":"XA-3","designation":"3","wireId":null}],)"
            R"("backshell":{"id":"BS1","lengthMm":18.5},"boot":{"id":"BT1","lengthMm":30.0}}},)"
            R"("wireEnds":[{"terminationType":"ferrule","insulated":true,"terminationLengthMm":8.0},)"
            R"({"terminationType":"tinned","insulated":false,"terminationLengthMm":5.0},)"
            R"({"terminationType":"ringTerminal","insulated":false,"terminationLengthMm":12.0}],)"
            R"("heatShrinks":[{"id":"HS1","values":{"targetType":"wire","wireIds":["w1"],"lengthMm":30.0,)"
            R"("color":"greenYellow","label":"PE","offsetFromCableBodyMm":2.5}}],)"
            R"("identifications":[{"id":"ID1","values":{"text":"X1"}}],)"
            R"("markers":[{"id":"MK1","values":{"type":"wrapAround","text":"A",)"
            R"("color":{"name":"Yellow","argb":[4294967040]}}}],)"
            R"("shieldTerminations":[{"id":"ST1","values":{"targetKind":"overall","groupId":null,"method":"cutBack",)"
            R"("destinationKind":"free","referencedId":null}},)"
            R"({"id":"ST2","values":{"targetKind":"group","groupId":"G1","method":"conductor",)"
            R"("destinationKind":"wire","referencedId":"w3"}}],)"
            R"("jacketExposure":{"enabled":true,"lengthMm":30.0}})"));
    // Written as an explicit null, so the member is there for the reader even when the side has no
    // connector.
    EXPECT_TRUE(run.at("sideB").at("connector").is_null());
}

// Covers the project's members outside the cable runs, apart from the associations and the
// document settings, which have their own tests.
TEST(LegacyFieldBundleTest, singleWiresSplicesNotesAndPresentationAreWritten) {
    const auto project = detailedProject();
    const ordered_json document = projectJson(LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(*project));

    // Both ends are written out inside the wire, with side A as the ferrule and side B as the
    // stripped end. The AWG size and the cross section are both kept, although useAwg is set.
    EXPECT_EQ(encoded(document.at("singleWires")),
              QStringLiteral(R"([{"id":"S1","values":{"customLabel":"Jumper","color":{"name":"Violet","argb":[4286578816]},)"
                             R"("lengthMm":250.0,"crossSectionMm2":0.75,"useAwg":true,"awg":20,)"
                             R"("sideA":{"terminationType":"ferrule","insulated":true,"terminationLengthMm":8.0},)"
                             R"("sideB":{"terminationType":"stripped","insulated":false,"terminationLengthMm":7.0}}}])"));
    // Connections keep their stored order.
    EXPECT_EQ(encoded(document.at("electricalSplices")),
              QStringLiteral(R"([{"id":"SP1","values":{"reference":"SP1","connections":)"
                             R"([{"wireId":"w2","side":"b"},{"wireId":"w1","side":"a"}]}}])"));
    EXPECT_EQ(document.at("generalNotes"), "All dimensions in mm.");
    // Compared as a JSON string, not as encoded text, so the line break is checked as a real
    // character and not as an escape.
    EXPECT_EQ(document.at("manufacturingNotes"), "Twist the pair.\nCheck the shield.");
    EXPECT_EQ(document.at("testSpecification"), "Continuity at 500 V.");
    EXPECT_EQ(encoded(document.at("drawingPresentation")),
              QStringLiteral(R"({"wireLabelMode":"letters","showDimensionLabels":false,"showStripTinningLengths":true})"));
}

// Writes three associations: two from the detailed project and one stored afterwards with more
// detail than the older form can hold. The extra detail must disappear without an error and
// without disturbing the other members.
TEST(LegacyFieldBundleTest, associationsAreWrittenInTheBaseForm) {
    const auto project = detailedProject();
    // Fills every text of the assignment, so that swapped members would show, and adds a custom
    // field. It is written after the two existing associations, so their positions in the expected
    // text do not change.
    project->storePurchasedPartAssignment(
        MaterialRequirementSource::connector(QStringLiteral("XA"), {.projectConnectorId = QStringLiteral("XA")}),
        PurchasedPartAssignment({.productName = QStringLiteral("D-Sub 9"),
                                 .manufacturer = QStringLiteral("Maker"),
                                 .manufacturerPartNumber = QStringLiteral("M-1"),
                                 .supplier = QStringLiteral("Shop"),
                                 .supplierPartNumber = QStringLiteral("S-1"),
                                 .internalPartNumber = QStringLiteral("I-1"),
                                 .customFields = {CustomPartField(QStringLiteral("Colour"), QStringLiteral("grey"))}}),
        MaterialRequirementFingerprint(2, QStringLiteral("connector"), {FingerprintValue(-4)}));

    // The ids come from the projects above: w1 in run R1 on side a, single wire S1 and connector
    // XA.
    const ordered_json associations =
        projectJson(LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(*project)).at("purchasedPartAssociations");
    // Fingerprint numbers keep their kind: the integer 3 stays 3 and 2.5 stays a real, whereas
    // lengths always carry a decimal part. Only the terminal has a run and a side; the other two
    // sources write null for both.
    EXPECT_EQ(
        encoded(associations),
        QStringLiteral(
            R"([{"source":{"kind":"terminal","objectId":"w1","cableRunId":"R1","side":"a"},)"
            R"("assignedFingerprint":{"schemaVersion":1,"kind":"terminal","values":["ferrule",true,3,2.5,null]},)"
            R"("assignment":{"productName":"Ferrule 0.5","manufacturer":"","manufacturerPartNumber":"",)"
            R"("supplier":"","supplierPartNumber":"","internalPartNumber":""}},)"
            R"({"source":{"kind":"singleWire","objectId":"S1","cableRunId":null,"side":null},)"
            R"("assignedFingerprint":{"schemaVersion":1,"kind":"terminal","values":[]},)"
            R"("assignment":{"productName":"Ferrule 0.5","manufacturer":"","manufacturerPartNumber":"",)"
            R"("supplier":"","supplierPartNumber":"","internalPartNumber":""}},)"
            // The project-connector qualification and the custom fields
            // have no place in the base form.
            R"({"source":{"kind":"connector","objectId":"XA","cableRunId":null,"side":null},)"
            R"("assignedFingerprint":{"schemaVersion":2,"kind":"connector","values":[-4]},)"
            R"("assignment":{"productName":"D-Sub 9","manufacturer":"Maker","manufacturerPartNumber":"M-1",)"
            R"("supplier":"Shop","supplierPartNumber":"S-1","internalPartNumber":"I-1"}}])"));
}

// The older form takes only simple values in a fingerprint. Infinity, lists and maps must stop the
// write while the bundle is being built, before any text is made.
TEST(LegacyFieldBundleTest, unsupportedFingerprintValuesFailTheWrite) {
    // Infinity is used rather than NaN because the reported value is compared, and NaN is not
    // equal even to itself.
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        FingerprintValue value;
        // The error reports the refused value as JSON, so a list appears as an array and a map as
        // an object.
        ordered_json reported;
    };
    // What the list and the map contain would be accepted on its own: integers, texts and booleans
    // are written without trouble elsewhere. It is the nesting that is refused.
    const std::vector<Case> cases{
        {FingerprintValue(infinity), ordered_json(infinity)},
        {FingerprintValue(FingerprintValue::List{FingerprintValue(1), FingerprintValue("x")}), ordered_json::array({1, "x"})},
        {FingerprintValue(FingerprintValue::Map({{QStringLiteral("k"), FingerprintValue(true)}})),
         ordered_json::object({{"k", true}})},
    };
    for (const Case& c : cases) {
        // The value under test comes second, after a valid 1, so the check has to look past the
        // first entry and report only the faulty value, not the whole fingerprint.
        const auto project = fixtureProject(
            {.project = {.purchasedPartAssociations = {bundledAssociation(MaterialRequirementSource::cableRun(QStringLiteral("R1")),
                                                                   {FingerprintValue(1), c.value})}}});
        EXPECT_TRUE(raisesProjectFileError(
            [&] { LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(*project); }, ProjectFileErrorKind::invalidValue,
            std::nullopt, QStringLiteral("Unsupported material fingerprint value type."), c.reported));
    }
}

// Unlike a fingerprint, a length is not checked when the bundle is built: that call succeeds and
// the failure comes with the encoding. A caller must therefore expect errors from both steps.
TEST(LegacyFieldBundleTest, nonFiniteLengthIsRefusedByTheEncoder) {
    const auto project = fixtureProject({.wireCount = 1});
    // Set on the finished project, after the fixture has built it with a normal length.
    project->cable()->length = std::nan("");
    const ProjectFileBundleV1 bundle = LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(*project);
    // The path leads from the file's root to the number, with list positions included, so the user
    // can be told which value is at fault.
    EXPECT_TRUE(raisesProjectFileError([&] { bundleDocumentText(bundle); }, ProjectFileErrorKind::invalidValue,
                                       QStringLiteral("$.project.cableRuns[0].cable.length"),
                                       QStringLiteral("Cannot encode a non-finite number.")));

    // A new project, so that the NaN from above cannot be the first fault found. This time the
    // value is negative infinity and lies deeper, in the first wire end of side B.
    const auto other = fixtureProject({.wireCount = 1});
    other->sideB()->wireEnds[0]->terminationLengthMm = -std::numeric_limits<double>::infinity();
    const ProjectFileBundleV1 otherBundle = LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(*other);
    EXPECT_TRUE(raisesProjectFileError([&] { bundleDocumentText(otherBundle); }, ProjectFileErrorKind::invalidValue,
                                       QStringLiteral("$.project.cableRuns[0].sideB.wireEnds[0].terminationLengthMm"),
                                       QStringLiteral("Cannot encode a non-finite number.")));
}

// Without a logo the bundle has no assets, and the identity still writes its logo member as null.
// The metadata is compared here too; the model's documentStatus appears in the file as "status".
TEST(LegacyFieldBundleTest, projectWithoutLogoHasNoAssetAndNoLogoMetadata) {
    const auto project = detailedProject();
    const ProjectFileBundleV1 bundle = LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(*project);
    EXPECT_EQ(bundle.assets().size(), 0u);
    EXPECT_EQ(encoded(projectJson(bundle).at("document")),
              QStringLiteral(R"({"metadata":{"title":"CAN harness","documentNumber":"DWG-17","legalOwner":"ACME GmbH",)"
                             R"("revision":"B","status":"Released","drawnBy":"jd","approvedBy":"mk",)"
                             R"("issueDate":"2024-05-02","documentType":"Assembly"},"sheetFormat":"a4Portrait",)"
                             R"("showTitleBlock":true,"titleBlockSize":"large",)"
                             R"("companyIdentity":{"companyName":"ACME","logo":null}})"));
}

// The image bytes go into the assets, and the document keeps only a description with the asset's
// path. That path is the link between the two and must be the same in both places.
TEST(LegacyFieldBundleTest, logoBecomesAnAssetNamedByTheMetadata) {
    const QByteArray jpeg = jpegBytes();
    // The file name ends in .jpeg on purpose, while the asset is expected to end in .jpg: the
    // asset name follows from the format and not from the original file name, which is kept only
    // as information.
    const auto project = detailedProject(
        CompanyLogo(jpeg, CompanyLogoFormat::jpeg, 320, 200, {.originalFileName = QStringLiteral("acme.jpeg")}));
    const ProjectFileBundleV1 bundle = LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(*project);

    EXPECT_EQ(bundle.assets().keys(), std::vector<QString>{QStringLiteral("assets/company-logo.jpg")});
    // The bytes must arrive unchanged, with no conversion or re-encoding of the image.
    EXPECT_EQ(*bundle.assets().find(QStringLiteral("assets/company-logo.jpg")), jpeg);
    EXPECT_EQ(encoded(projectJson(bundle).at("document").at("companyIdentity")),
              QStringLiteral(R"({"companyName":"ACME","logo":{"format":"jpeg","assetPath":"assets/company-logo.jpg",)"
                             R"("pixelWidth":320,"pixelHeight":200,"originalFileName":"acme.jpeg"}})"));

    // A PNG logo without a known file name.
    project->companyIdentity = CompanyIdentity(QStringLiteral("ACME"),
                                               {.logo = CompanyLogo(pngBytes(64, 32), CompanyLogoFormat::png, 64, 32)});
    // Written from the same project after its logo was replaced. The header made by pngBytes holds
    // the same 64 by 32 that the logo states, so that bytes and description agree.
    const ProjectFileBundleV1 pngBundle = LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(*project);
    EXPECT_EQ(pngBundle.assets().keys(), std::vector<QString>{QStringLiteral("assets/company-logo.png")});
    // With no original file name known, the member is left out and not written as null.
    EXPECT_EQ(encoded(projectJson(pngBundle).at("document").at("companyIdentity").at("logo")),
              QStringLiteral(R"({"format":"png","assetPath":"assets/company-logo.png","pixelWidth":64,"pixelHeight":32})"));
    // The metadata agrees with the asset as the reader checks it.
    EXPECT_NO_THROW(validateLogo(pngBundle.file().project().document().companyIdentity().logo(), pngBundle.assets()));

    // The first bundle is not touched by the new logo, and shares no storage
    // with the project's logo.
    EXPECT_EQ(*bundle.assets().find(QStringLiteral("assets/company-logo.jpg")), jpeg);
    // Copying a QByteArray shares its data, so equal contents would not prove separate storage.
    // The addresses are compared instead, with constData because data could detach and make them
    // differ by itself.
    const QByteArray pngAsset = *pngBundle.assets().find(QStringLiteral("assets/company-logo.png"));
    EXPECT_NE(pngAsset.constData(), project->companyIdentity.logo()->bytes().constData());
}

// Writes one project twice. This catches anything that varies between calls, such as new ids or an
// unstable order, and also a writer that changes the project while reading it.
TEST(LegacyFieldBundleTest, sameProjectAlwaysGivesTheSameText) {
    const auto project = detailedProject(CompanyLogo(pngBytes(64, 32), CompanyLogoFormat::png, 64, 32));
    const QString first = bundleDocumentText(LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(*project));
    EXPECT_EQ(bundleDocumentText(LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(*project)), first);
}

// Joins both directions: the text made by the writer must be accepted by the version 1 reader and
// come out of it unchanged. The getters afterwards check a few places where data could be lost.
TEST(LegacyFieldBundleTest, writtenDocumentReadsBackThroughTheFileModel) {
    const auto project = detailedProject(CompanyLogo(pngBytes(64, 32), CompanyLogoFormat::png, 64, 32));
    // A second run with its own id and wire name, so that the list of runs is tested with more
    // than one entry and its order can be checked.
    project->addCableRun(fixtureRun({.id = QStringLiteral("R2"), .wireIds = {QStringLiteral("v1")}}));
    const ProjectFileBundleV1 bundle = LegacyFieldBundleWriterV1::toLegacyFieldBundleForV3(*project);
    const QString text = bundleDocumentText(bundle);

    const ProjectFileV1 read = ProjectFileV1::decode(text);
    // Equal text covers every member at once; the checks below make sure that the values are also
    // found through the model's getters.
    EXPECT_EQ(encodeProjectJson(read.toJson()), text);
    const ProjectV1& document = read.project();
    // Stops the test if a run is missing, because the following lines index the list.
    ASSERT_EQ(document.cableRuns().size(), 2u);
    EXPECT_EQ(document.cableRuns()[1].id(), QStringLiteral("R2"));
    EXPECT_EQ(document.cableRuns()[0].cable().wires().size(), 3u);
    EXPECT_EQ(document.cableRuns()[0].cable().wireGroups()[0].drainWireId(), QStringLiteral("w3"));
    EXPECT_EQ(document.cableRuns()[0].sideA().shieldTerminations().size(), 2u);
    EXPECT_EQ(document.singleWires().size(), 1u);
    EXPECT_EQ(document.electricalSplices().size(), 1u);
    EXPECT_EQ(document.document().companyIdentity().logo()->pixelWidth(), 64);
    // The reader's own checks of what points outside the element graph.
    EXPECT_NO_THROW(validatePurchasedPartAssociations(document));
    // The assets come from the original bundle: the text holds only the logo's description, so
    // decoding it cannot bring back the image.
    EXPECT_NO_THROW(validateLogo(document.document().companyIdentity().logo(), bundle.assets()));
}

}  // namespace
}  // namespace veltrion
