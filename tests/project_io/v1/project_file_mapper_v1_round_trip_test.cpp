/*
 * Checks that a cable project survives the trip through the base project document and back.
 * Builder functions assemble model objects whose ids refer to one another, roundTrip sends a
 * project through the writer, the JSON text and the reader, and the expectSame helpers compare the
 * outcome with the original. Embedded connectors are cut from the JSON between decoding and
 * reading, so they are checked apart from the shared comparison. The tests also write the read
 * project again and require the same text, which shows up details that the member comparison does
 * not look at.
 */
#include "project_io/v1/project_file_mapper_v1.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/connector.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "project_io/project_json.h"
#include "project_io/v1/base_project_document_fixtures.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using nlohmann::ordered_json;

// Written through the base writer, encoded, decoded, and read back the way
// the newer formats do: the embedded connectors are left to their own
// layer. With keepAssociations false the associations are left out as well,
// as every caller does; otherwise only those of connector parts, which
// cannot resolve without their connector.
struct RoundTrip {
    // The bundle exactly as the writer produced it, with embedded connectors and associations
    // still inside. Tests that compare its text must strip it through documentText first.
    ProjectFileBundleV1 written;
    // Built from the stripped copy of the document, so it has no connector even when written
    // contains one.
    std::unique_ptr<CableProject> read;
};

// The names are the spellings used in the document's association sources. A connector part missing
// from this list would keep its association after the connector was cut, leaving a reference with
// nothing to point at. A JSON value that is not a string, such as null, matches none of the names
// and counts as no connector part.
bool isConnectorPart(const ordered_json& kind) {
    return kind == "connector" || kind == "contact" || kind == "backshell" || kind == "boot";
}

// Takes the document by value, so the caller's JSON stays complete while this copy is edited and
// returned. Associations that stay keep their order, which matters because the tests compare them
// by index and as text.
ordered_json withoutEmbeddedConnectors(ordered_json project, bool keepAssociations) {
    // The loop variable is a reference, so the edit lands in the document itself. The connector
    // key is set to null rather than erased, which gives a side with a connector and one without
    // the same shape.
    for (auto& run : project["cableRuns"]) {
        run["sideA"]["connector"] = nullptr;
        run["sideB"]["connector"] = nullptr;
    }
    // Starts as an explicit empty array, since a default-constructed JSON value would be written
    // as null when no association is kept.
    ordered_json kept = ordered_json::array();
    // Each association is read through a const reference, where looking up a key does not create
    // it, so source and kind must be present in every entry.
    for (const ordered_json& association : project["purchasedPartAssociations"])
        if (keepAssociations && !isConnectorPart(association["source"]["kind"])) kept.push_back(association);
    project["purchasedPartAssociations"] = kept;
    return project;
}

// Writes the project, encodes and parses the text, strips the parsed copy and reads a new project
// from it. Only the JSON is stripped: the assets come unchanged from the written bundle, because
// the logo bytes live there and not in the document.
RoundTrip roundTrip(const CableProject& project, bool keepAssociations) {
    ProjectFileBundleV1 written = ProjectFileMapperV1::toLegacyFieldBundleForV3(project);
    // Going through real text instead of handing over the JSON object makes number formatting,
    // string encoding and parsing part of what is tested, for example the length 2750.5 or the
    // marking text with its umlaut.
    const ProjectFileV1 decoded = ProjectFileV1::decode(encodeProjectJson(written.file().toJson()));
    const ProjectV1 stripped =
        ProjectV1::fromJson(withoutEmbeddedConnectors(decoded.project().toJson(), keepAssociations));
    // The assets are read from written here, so this call has to come before written is moved into
    // the result.
    auto read = ProjectFileMapperV1::fromProjectData(stripped, written.assets(), false);
    return {std::move(written), std::move(read)};
}

// Gives two bundles a comparable text by stripping both in the same way. The first write of a
// project may hold a connector that the second write, made from the read project, cannot have, so
// the raw texts would differ. Assets and the parts of the file outside the project are not
// covered. Key order counts, because ordered_json keeps the order of insertion.
QString documentText(const ProjectFileBundleV1& bundle, bool keepAssociations) {
    return encodeProjectJson(withoutEmbeddedConnectors(bundle.file().project().toJson(), keepAssociations));
}

// A JPEG of one start-of-frame segment with the given size.
QByteArray jpegLogoBytes(std::uint16_t width, std::uint16_t height) {
    // The explicit length is needed because the literal contains a zero byte, at which a
    // constructor without a length would stop. The trailer below has one as well.
    QByteArray bytes("\xFF\xD8\xFF\xC0\x00\x0B\x08", 7);
    // Height goes before width, the order of a JPEG frame header, although the parameters come the
    // other way round.
    for (const std::uint16_t value : {height, width}) {
        // High byte first, as JPEG requires. For 300 by 150 the loop appends 00 96 for the height
        // and then 01 2C for the width.
        bytes.append(static_cast<char>(value >> 8));
        bytes.append(static_cast<char>(value & 0xFF));
    }
    bytes.append(QByteArray("\x01\x01\x11\x00\xFF\xD9", 6));
    return bytes;
}

// Each call makes its own WireTermination, so no two ends share one. Strip and tinning lengths
// stay unset, and expectSameWireEnd then requires them to come back unset rather than as zero.
std::shared_ptr<WireEnd> wireEnd(TerminationType type, bool insulated, double lengthMm) {
    return std::make_shared<WireEnd>(WireEndOptions{
        .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = type, .insulated = insulated}),
        .terminationLengthMm = lengthMm,
        .stripLengthMm = std::nullopt,
        .tinningLengthMm = std::nullopt,
    });
}

// The id parameter replaces whatever id the options carry, and it must be set before the options
// are moved into the wire. The four fixed measurements differ from each other, so that a mix-up
// between them would not go unnoticed in expectSameCable.
std::shared_ptr<Wire> wire(const QString& id, WireColor color, WireOptions options) {
    options.id = id;
    return std::make_shared<Wire>(std::move(color), 6.5, 5.0, 45.0, 38.5, std::move(options));
}

// Run "R1": four wires, a shielded twisted pair with drain w3, markings,
// coverings, internal elements, the project connector XA at side A and
// every kind of end entry; run "R2": two plain wires.
std::shared_ptr<CableRun> mainRun() {
    // The ids given here, w1 to w4, are what the group, heat shrinks, cavities, shield
    // terminations, splices and associations refer to. Renaming one means changing each of those
    // references too.
    std::vector<std::shared_ptr<Wire>> wires;
    wires.push_back(wire(QStringLiteral("w1"), basicWireColor(u"Red"), {.crossSectionMm2 = 0.5}));
    // A colour made of two values, where the basic colours used for the other wires come from a
    // lookup by name.
    wires.push_back(wire(QStringLiteral("w2"), WireColor(QStringLiteral("White / Blue"), {0xFFFFFFFFu, 0xFF0000FFu}),
                         {.crossSectionMm2 = 0.5, .customLabel = QStringLiteral("SIG-")}));
    // Sets an AWG size next to a cross-section, and expectSameCable requires both to survive. The
    // shield lengths 12 and 0 are unequal, so swapped sides would show.
    wires.push_back(wire(QStringLiteral("w3"), basicWireColor(u"Black"),
                         {.crossSectionMm2 = 0.14, .useAwg = true, .awg = 26, .shieldMode = WireShieldMode::left,
                          .shieldLeftLength = 12.0, .shieldRightLength = 0.0, .customLabel = QStringLiteral("Drain")}));
    wires.push_back(wire(QStringLiteral("w4"), basicWireColor(u"Green / Yellow"), {.crossSectionMm2 = 1.5}));

    std::vector<std::shared_ptr<WireGroup>> groups;
    // The pair lists only w1 and w2 as members, while w3 is named separately as the drain wire.
    // The shield lengths 10 and 12.5 differ on purpose of the comparison: a mapping that exchanged
    // left and right would fail.
    groups.push_back(std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, 22.5), QStringLiteral("w3"),
        QStringLiteral("Signal"), GroupShieldType::foilAndBraid, WireGroupType::pair,
        std::vector<QString>{QStringLiteral("w1"), QStringLiteral("w2")}, 10.0, 12.5,
        WireGroupOptions{.id = QStringLiteral("g1")}));

    std::vector<std::shared_ptr<CableJacketMarking>> markings;
    // An exact position and repeat values are both filled in, and the comparison expects each of
    // them back whatever the placement mode is. The fraction in 350.25 and the non-ASCII letter in
    // the text also have to pass through the encoder.
    markings.push_back(std::make_shared<CableJacketMarking>(CableJacketMarkingOptions{
        .id = QStringLiteral("m1"),
        .text = QStringLiteral("W200 Ä"),
        .position = CableJacketMarkingPosition::nearSideB,
        .placementMode = CableJacketMarkingPlacementMode::exact,
        .positionMm = 350.25,
        .repeatStartMm = 0,
        .repeatDistanceMm = 100,
        .orientation = CableJacketMarkingOrientation::clockwise90,
    }));

    // Wires, groups and markings are moved into the cable, so the local vectors must not be used
    // after this statement. The shield lengths 18 and 21.5 again differ to tell the two sides
    // apart.
    auto cable = std::make_shared<Cable>(
        basicWireColor(u"Grey"), ShieldMode::both, std::move(wires), 1500.0, 18.0, 21.5,
        CableOptions{
            .cableId = QStringLiteral("W200"),
            .harnessCoverings = {HarnessCovering(HarnessCoveringType::spiralWrap, 200.0, 100.0,
                                                 {.id = QStringLiteral("hc1")}),
                                 HarnessCovering(HarnessCoveringType::conduit, 50.5, 0.0, {.id = QStringLiteral("hc2")})},
            .jacketMarkings = std::move(markings),
            .overallShieldType = OverallShieldType::braid,
            .showCableIdOnDrawing = false,
            .wireGroups = std::move(groups),
            .wiresAreShielded = true,
        });
    // The inner jacket and the internal elements are set on the finished cable through its
    // construction object, not through CableOptions.
    cable->construction()->innerJacket->enabled = true;
    cable->construction()->innerJacket->color = basicWireColor(u"Blue");
    cable->construction()->internalElements.push_back(std::make_shared<CableInternalElement>(
        CableInternalElementOptions{.id = QStringLiteral("ie1"), .type = CableInternalElementType::strengthMember,
                                    .color = basicWireColor(u"White")}));

    // One wire end for each of the four wires. The connector's cavities 1 and 2 name run R1, wires
    // w1 and w2 and side A, while cavity 3 has no endpoint, so both cases are written. Shield
    // termination st1 leads to backshell bs1, which belongs to this connector. When the connector
    // is stripped, expectSameEnd still expects st1 to come back with that reference. The heat
    // shrinks cover a negative offset, an empty label and an empty wire list.
    auto sideA = std::make_shared<CableEnd>(
        std::vector<std::shared_ptr<WireEnd>>{wireEnd(TerminationType::pinTerminal, true, 9.0),
                                              wireEnd(TerminationType::pinTerminal, false, 9.0),
                                              wireEnd(TerminationType::stripped, false, 4.0),
                                              wireEnd(TerminationType::ringTerminal, true, 11.5)},
        CableEndOptions{
            .connectorId = std::nullopt,
            .connector = Connector(
                QStringLiteral("X1"),
                {.id = QStringLiteral("XA"),
                 .type = connectorTypeCatalogue()[3],
                 .cavities = {ConnectorCavity(QStringLiteral("1"),
                                              {.id = QStringLiteral("XA-1"),
                                               .endpoint = ConductorEndpointReference::cableCore(
                                                   QStringLiteral("R1"), QStringLiteral("w1"), CableSide::a)}),
                              ConnectorCavity(QStringLiteral("2"),
                                              {.id = QStringLiteral("XA-2"),
                                               .endpoint = ConductorEndpointReference::cableCore(
                                                   QStringLiteral("R1"), QStringLiteral("w2"), CableSide::a)}),
                              ConnectorCavity(QStringLiteral("3"), {.id = QStringLiteral("XA-3")})},
                 .backshell = ConnectorBackshell(24.0, {.id = QStringLiteral("bs1")}),
                 .boot = ConnectorBoot(30.0, {.id = QStringLiteral("bt1")})}),
            .heatShrinks = {HeatShrink({.id = QStringLiteral("hs1"),
                                        .targetType = HeatShrinkTargetType::cable,
                                        .wireIds = {},
                                        .lengthMm = 35,
                                        .color = HeatShrinkColor::transparent,
                                        .label = QStringLiteral("W200"),
                                        .offsetFromCableBodyMm = -10}),
                            HeatShrink({.id = QStringLiteral("hs2"),
                                        .targetType = HeatShrinkTargetType::group,
                                        .wireIds = {QStringLiteral("w1"), QStringLiteral("w2")},
                                        .lengthMm = 20,
                                        .color = HeatShrinkColor::greenYellow,
                                        .label = QString(),
                                        .offsetFromCableBodyMm = 5})},
            .identifications = {CableEndIdentification(QStringLiteral("-X1"), {.id = QStringLiteral("id1")})},
            .markers = {CableEndMarker({.id = QStringLiteral("mk1"),
                                        .type = CableEndMarkerType::wrapAround,
                                        .text = QStringLiteral("A"),
                                        .color = basicWireColor(u"Yellow")})},
            .shieldTerminations = {ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::circumferential,
                                                     ShieldTerminationDestination::backshell(QStringLiteral("bs1")),
                                                     {.id = QStringLiteral("st1")}),
                                   ShieldTermination(ShieldTarget::group(QStringLiteral("g1")),
                                                     ShieldContactMethod::conductor,
                                                     ShieldTerminationDestination::wire(QStringLiteral("w3")),
                                                     {.id = QStringLiteral("st2")})},
            .jacketExposure = std::make_shared<JacketExposure>(JacketExposureOptions{.enabled = true, .lengthMm = 25}),
        });

    // The side without a connector, with empty identifications. Its jacket exposure is disabled
    // yet has a length of 40, which must be preserved even though it is switched off. Together
    // with side A, the heat shrinks cover the cable, group and wire targets.
    auto sideB = std::make_shared<CableEnd>(
        std::vector<std::shared_ptr<WireEnd>>{wireEnd(TerminationType::ferrule, true, 8.0),
                                              wireEnd(TerminationType::ferrule, true, 8.0),
                                              wireEnd(TerminationType::tinned, false, 5.0),
                                              wireEnd(TerminationType::splice, true, 12.0)},
        CableEndOptions{
            .connectorId = std::nullopt,
            .connector = std::nullopt,
            .heatShrinks = {HeatShrink({.id = QStringLiteral("hs3"),
                                        .targetType = HeatShrinkTargetType::wire,
                                        .wireIds = {QStringLiteral("w4")},
                                        .lengthMm = 15.5,
                                        .color = HeatShrinkColor::red,
                                        .label = QStringLiteral("PE"),
                                        .offsetFromCableBodyMm = 0})},
            .identifications = {},
            .markers = {CableEndMarker({.id = QStringLiteral("mk2"),
                                        .type = CableEndMarkerType::tag,
                                        .text = QStringLiteral("B-Seite"),
                                        .color = WireColor(QStringLiteral("Custom"), {0x80123456u})})},
            .shieldTerminations = {ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::cutBack,
                                                     ShieldTerminationDestination::free(), {.id = QStringLiteral("st3")})},
            .jacketExposure = std::make_shared<JacketExposure>(JacketExposureOptions{.enabled = false, .lengthMm = 40}),
        });

    // The id has to stay R1, because the cavities above and the associations in realisticProject
    // name the run by it.
    return std::make_shared<CableRun>(std::move(cable), std::move(sideA), std::move(sideB),
                                      CableRunOptions{.id = QStringLiteral("R1")});
}

// A plain counterpart to mainRun that sets few options, so most of its values are whatever the
// model supplies by default.
std::shared_ptr<CableRun> secondRun() {
    std::vector<std::shared_ptr<Wire>> wires;
    // The id w1 also exists in run R1. Wire ids may therefore repeat across runs, which is why an
    // association for a wire terminal names the run along with the wire.
    wires.push_back(wire(QStringLiteral("w1"), basicWireColor(u"Brown"), {}));
    wires.push_back(wire(QStringLiteral("v2"), basicWireColor(u"Blue"), {}));
    auto cable = std::make_shared<Cable>(basicWireColor(u"Black"), ShieldMode::none, std::move(wires), 2750.5, 0.0,
                                         0.0, CableOptions{.overallShieldType = OverallShieldType::none});
    return std::make_shared<CableRun>(std::move(cable), CableEnd::forWireCount(2), CableEnd::forWireCount(2),
                                      CableRunOptions{.id = QStringLiteral("R2")});
}

// Joins both runs with single wires, splices, associations and document data. The tests rely on
// two positions: mainRun comes first, because its side A holds the connector, and the backshell
// association comes last, because one test removes it from the end.
std::unique_ptr<CableProject> realisticProject() {
    std::vector<std::shared_ptr<SingleWire>> singleWires;
    // One end has the termination type none with length 0, so an unterminated end must also come
    // back as written.
    singleWires.push_back(std::make_shared<SingleWire>(
        basicWireColor(u"Violet"), QStringLiteral("Jumper"), wireEnd(TerminationType::femaleReceptacle, true, 10.0),
        wireEnd(TerminationType::none, false, 0.0), 0.75, 220.0, SingleWireOptions{.id = QStringLiteral("S1")}));
    // An empty label and an AWG size, in contrast to S1, which has a label and sets only a
    // cross-section.
    singleWires.push_back(std::make_shared<SingleWire>(
        basicWireColor(u"Pink"), QString(), wireEnd(TerminationType::bulletMale, false, 6.0),
        wireEnd(TerminationType::bulletFemale, true, 6.0), 0.35, 90.5,
        SingleWireOptions{.id = QStringLiteral("S2"), .useAwg = true, .awg = 22}));

    // Filled and empty strings are mixed, so a field that is empty must come back empty.
    const auto assignment = [](const char* product) {
        return PurchasedPartAssignment({.productName = QString::fromUtf8(product),
                                        .manufacturer = QStringLiteral("Maker"),
                                        .manufacturerPartNumber = QStringLiteral("MPN-1"),
                                        .supplier = QString(),
                                        .supplierPartNumber = QString(),
                                        .internalPartNumber = QStringLiteral("INT-9"),
                                        .customFields = {}});
    };
    // The value lists passed in vary by design of the data: decimals, whole numbers including -3,
    // text, booleans, null and an empty list. Each kind of value has to keep its identity through
    // JSON for the fingerprints to compare equal.
    const auto association = [&](MaterialRequirementSource source, const char* product,
                                 std::vector<FingerprintValue> values) {
        // The fingerprint must be built before the next statement, since it reads the kind from
        // source and source is moved away there.
        MaterialRequirementFingerprint fingerprint(1, enumName(source.kind()), std::move(values));
        return std::make_shared<PurchasedPartAssociation>(std::move(source), assignment(product),
                                                          std::move(fingerprint));
    };

    // The connectors list is left empty because the project's one connector is embedded in side A
    // of run R1. Several sources refer to objects built elsewhere: hs3 and hc1 belong to mainRun,
    // and bs1 is the backshell of its connector.
    CableProjectOptions options{
        .singleWires = std::move(singleWires),
        .connectors = {},
        .electricalSplices = {ElectricalSplice({SpliceConnection(CableSide::b, QStringLiteral("w1")),
                                                SpliceConnection(CableSide::b, QStringLiteral("w2"))},
                                               QStringLiteral("SP1"), {.id = QStringLiteral("sp1")}),
                              ElectricalSplice({SpliceConnection(CableSide::a, QStringLiteral("w3")),
                                                SpliceConnection(CableSide::b, QStringLiteral("w3")),
                                                SpliceConnection(CableSide::a, QStringLiteral("w4"))},
                                               QStringLiteral("SP2"), {.id = QStringLiteral("sp2")})},
        .purchasedPartAssociations =
            {association(MaterialRequirementSource::cableRun(QStringLiteral("R1")), "Cable",
                         {FingerprintValue(1500.0), FingerprintValue(QStringLiteral("braid")), FingerprintValue(4)}),
             association(MaterialRequirementSource::singleWire(QStringLiteral("S1")), "Wire",
                         {FingerprintValue(true), FingerprintValue(nullptr), FingerprintValue(0.75)}),
             association(MaterialRequirementSource::cableWireTerminal(QStringLiteral("R1"), QStringLiteral("w1"),
                                                                      CableSide::a),
                         "Pin", {FingerprintValue(QStringLiteral("pinTerminal")), FingerprintValue(true)}),
             association(MaterialRequirementSource::singleWireTerminal(QStringLiteral("S2"), CableSide::b),
                         "Bullet", {}),
             association(MaterialRequirementSource::heatShrink(QStringLiteral("R1"), QStringLiteral("hs3"),
                                                               CableSide::b),
                         "Sleeve", {FingerprintValue(15.5)}),
             association(MaterialRequirementSource::harnessCovering(QStringLiteral("R1"), QStringLiteral("hc1")),
                         "Wrap", {FingerprintValue(-3)}),
             association(MaterialRequirementSource::backshell(
                             QStringLiteral("bs1"), {.cableRunId = QStringLiteral("R1"), .side = CableSide::a}),
                         "Backshell", {FingerprintValue(24.0)})},
        .generalNotes = QStringLiteral("Notes\nwith two lines"),
        .manufacturingNotes = QStringLiteral("Twist first."),
        .testSpecification = QStringLiteral("100 % continuity"),
        .documentMetadata = {.legalOwner = QStringLiteral("Owner AG"),
                             .documentNumber = QStringLiteral("D-1"),
                             .title = QStringLiteral("Harness"),
                             .revision = QStringLiteral("C"),
                             .drawnBy = QStringLiteral("J. Doe"),
                             .approvedBy = QString(),
                             .issueDate = QStringLiteral("2025-01-31"),
                             .documentStatus = QStringLiteral("Draft"),
                             .documentType = QStringLiteral("Harness Drawing")},
        .companyIdentity = CompanyIdentity(
            QStringLiteral("Owner AG"),
            {.logo = CompanyLogo(testing_support::pngLogoBytes(120, 40), CompanyLogoFormat::png, 120, 40,
                                 {.originalFileName = QStringLiteral("owner.png")})}),
        .professionalSheetFormat = ProfessionalSheetFormat::a3Landscape,
        .showTitleBlock = true,
        .titleBlockSize = TitleBlockSize::large,
        .drawingPresentation = {.wireLabelMode = WireLabelMode::letters,
                                .showDimensionLabels = false,
                                .showStripTinningLengths = true},
    };
    // The order decides the index in cableRuns(), and the graph validation test looks for the
    // connector in the run at index 0.
    std::vector<std::shared_ptr<CableRun>> runs{mainRun(), secondRun()};
    return CableProject::fromCableRuns(std::move(runs), std::move(options));
}

// Compares the termination through its members, because comparing the shared pointers would only
// compare addresses. Lengths are compared without tolerance, so a value must survive the text form
// exactly.
void expectSameWireEnd(const WireEnd& expected, const WireEnd& actual) {
    EXPECT_EQ(actual.termination->type(), expected.termination->type());
    EXPECT_EQ(actual.termination->insulated(), expected.termination->insulated());
    EXPECT_EQ(actual.terminationLengthMm, expected.terminationLengthMm);
    EXPECT_EQ(actual.stripLengthMm, expected.stripLengthMm);
    EXPECT_EQ(actual.tinningLengthMm, expected.tinningLengthMm);
}

// Everything of a cable end but its connector, which the base mapping
// leaves to the connector layer.
void expectSameEnd(const CableEnd& expected, const CableEnd& actual) {
    // A size mismatch ends this helper before the loop could index past the shorter list.
    // ASSERT_EQ leaves only the function it stands in, so the caller carries on with its next
    // comparison.
    ASSERT_EQ(actual.wireEnds.size(), expected.wireEnds.size());
    for (std::size_t i = 0; i < expected.wireEnds.size(); ++i) expectSameWireEnd(*expected.wireEnds[i], *actual.wireEnds[i]);
    // These lists are compared as whole values, in order, unlike the wire ends, which are held by
    // pointer.
    EXPECT_EQ(actual.heatShrinks, expected.heatShrinks);
    EXPECT_EQ(actual.identifications, expected.identifications);
    EXPECT_EQ(actual.markers, expected.markers);
    EXPECT_EQ(actual.shieldTerminations(), expected.shieldTerminations());
    EXPECT_EQ(actual.jacketExposure->enabled, expected.jacketExposure->enabled);
    EXPECT_EQ(actual.jacketExposure->lengthMm(), expected.jacketExposure->lengthMm());
}

// Lists the members by hand, so a new cable member is not covered until a line is added here.
// Wires, markings, groups and internal elements are matched by index, which makes a changed order
// a failure as well.
void expectSameCable(const Cable& expected, const Cable& actual) {
    EXPECT_EQ(actual.length, expected.length);
    EXPECT_EQ(actual.shieldMode, expected.shieldMode);
    EXPECT_EQ(actual.shieldLeftLength, expected.shieldLeftLength);
    EXPECT_EQ(actual.shieldRightLength, expected.shieldRightLength);
    EXPECT_EQ(actual.wiresAreShielded, expected.wiresAreShielded);
    EXPECT_EQ(actual.cableId, expected.cableId);
    EXPECT_EQ(actual.showCableIdOnDrawing, expected.showCableIdOnDrawing);
    EXPECT_EQ(actual.harnessCoverings, expected.harnessCoverings);

    // Here c is the expected construction and a the actual one. The loops further down use e for
    // the expected object instead.
    const CableConstruction& c = *expected.construction();
    const CableConstruction& a = *actual.construction();
    EXPECT_EQ(a.outerJacket->color, c.outerJacket->color);
    EXPECT_EQ(a.overallShield->type, c.overallShield->type);
    EXPECT_EQ(a.innerJacket->enabled, c.innerJacket->enabled);
    EXPECT_EQ(a.innerJacket->color, c.innerJacket->color);
    ASSERT_EQ(a.internalElements.size(), c.internalElements.size());
    for (std::size_t i = 0; i < c.internalElements.size(); ++i) {
        EXPECT_EQ(a.internalElements[i]->id(), c.internalElements[i]->id());
        EXPECT_EQ(a.internalElements[i]->type, c.internalElements[i]->type);
        EXPECT_EQ(a.internalElements[i]->color, c.internalElements[i]->color);
    }

    ASSERT_EQ(actual.wires.size(), expected.wires.size());
    for (std::size_t i = 0; i < expected.wires.size(); ++i) {
        const Wire& e = *expected.wires[i];
        const Wire& w = *actual.wires[i];
        EXPECT_EQ(w.id(), e.id());
        EXPECT_EQ(w.color, e.color);
        EXPECT_EQ(w.left, e.left);
        EXPECT_EQ(w.right, e.right);
        EXPECT_EQ(w.coreLeft, e.coreLeft);
        EXPECT_EQ(w.coreRight, e.coreRight);
        EXPECT_EQ(w.crossSectionMm2, e.crossSectionMm2);
        EXPECT_EQ(w.useAwg(), e.useAwg());
        EXPECT_EQ(w.awg(), e.awg());
        EXPECT_EQ(w.shieldMode, e.shieldMode);
        EXPECT_EQ(w.shieldLeftLength, e.shieldLeftLength);
        EXPECT_EQ(w.shieldRightLength, e.shieldRightLength);
        EXPECT_EQ(w.individualShield, e.individualShield);
        EXPECT_EQ(w.customLabel, e.customLabel);
    }

    ASSERT_EQ(actual.jacketMarkings.size(), expected.jacketMarkings.size());
    for (std::size_t i = 0; i < expected.jacketMarkings.size(); ++i) {
        const CableJacketMarking& e = *expected.jacketMarkings[i];
        const CableJacketMarking& m = *actual.jacketMarkings[i];
        EXPECT_EQ(m.id(), e.id());
        EXPECT_EQ(m.text, e.text);
        EXPECT_EQ(m.position, e.position);
        EXPECT_EQ(m.placementMode, e.placementMode);
        EXPECT_EQ(m.positionMm, e.positionMm);
        EXPECT_EQ(m.repeatStartMm, e.repeatStartMm);
        EXPECT_EQ(m.repeatDistanceMm, e.repeatDistanceMm);
        EXPECT_EQ(m.orientation, e.orientation);
    }

    ASSERT_EQ(actual.wireGroups.size(), expected.wireGroups.size());
    for (std::size_t i = 0; i < expected.wireGroups.size(); ++i) {
        const WireGroup& e = *expected.wireGroups[i];
        const WireGroup& g = *actual.wireGroups[i];
        EXPECT_EQ(g.id(), e.id());
        EXPECT_EQ(g.name, e.name);
        EXPECT_EQ(g.type, e.type);
        EXPECT_EQ(g.wireIds, e.wireIds);
        EXPECT_EQ(g.shieldType, e.shieldType);
        EXPECT_EQ(g.shieldLengthLeft, e.shieldLengthLeft);
        EXPECT_EQ(g.shieldLengthRight, e.shieldLengthRight);
        EXPECT_EQ(g.drainWireId, e.drainWireId);
        EXPECT_EQ(g.construction->mode, e.construction->mode);
        EXPECT_EQ(g.construction->layLengthMm, e.construction->layLengthMm);
    }
}

// Both ends go through expectSameWireEnd, the same helper that serves the ends of cable runs.
void expectSameSingleWire(const SingleWire& expected, const SingleWire& actual) {
    EXPECT_EQ(actual.id(), expected.id());
    EXPECT_EQ(actual.customLabel(), expected.customLabel());
    EXPECT_EQ(actual.color(), expected.color());
    EXPECT_EQ(actual.lengthMm(), expected.lengthMm());
    EXPECT_EQ(actual.crossSectionMm2(), expected.crossSectionMm2());
    EXPECT_EQ(actual.useAwg(), expected.useAwg());
    EXPECT_EQ(actual.awg(), expected.awg());
    expectSameWireEnd(*expected.sideA(), *actual.sideA());
    expectSameWireEnd(*expected.sideB(), *actual.sideB());
}

// Everything the base document holds, compared member by member where the
// model compares by identity.
void expectSameBaseContent(const CableProject& expected, const CableProject& actual) {
    // Connectors and purchased part associations are left out of this comparison, so a test that
    // cares about them must check them itself.
    ASSERT_EQ(actual.cableRuns().size(), expected.cableRuns().size());
    for (std::size_t i = 0; i < expected.cableRuns().size(); ++i) {
        // Adds the run's id to failure messages. Without it, a failure inside a nested helper
        // would show only the helper's line and not whether R1 or R2 was at fault.
        SCOPED_TRACE(expected.cableRuns()[i]->id().toStdString());
        const CableRun& e = *expected.cableRuns()[i];
        const CableRun& r = *actual.cableRuns()[i];
        EXPECT_EQ(r.id(), e.id());
        expectSameCable(*e.cable(), *r.cable());
        expectSameEnd(*e.sideA(), *r.sideA());
        expectSameEnd(*e.sideB(), *r.sideB());
    }
    ASSERT_EQ(actual.singleWires().size(), expected.singleWires().size());
    for (std::size_t i = 0; i < expected.singleWires().size(); ++i)
        expectSameSingleWire(*expected.singleWires()[i], *actual.singleWires()[i]);
    EXPECT_EQ(actual.electricalSplices, expected.electricalSplices);
    EXPECT_EQ(actual.generalNotes, expected.generalNotes);
    EXPECT_EQ(actual.manufacturingNotes, expected.manufacturingNotes);
    EXPECT_EQ(actual.testSpecification, expected.testSpecification);
    EXPECT_EQ(actual.documentMetadata, expected.documentMetadata);
    EXPECT_EQ(actual.companyIdentity, expected.companyIdentity);
    EXPECT_EQ(actual.professionalSheetFormat(), expected.professionalSheetFormat());
    EXPECT_EQ(actual.showTitleBlock, expected.showTitleBlock);
    EXPECT_EQ(actual.titleBlockSize, expected.titleBlockSize);
    EXPECT_EQ(actual.drawingPresentation, expected.drawingPresentation);
}

TEST(ProjectFileMapperV1RoundTripTest, realisticProjectComesBackAsTheNewerFormatsReadIt) {
    const auto project = realisticProject();
    const RoundTrip trip = roundTrip(*project, false);
    expectSameBaseContent(*project, *trip.read);
    // The connector and the associations belong to the layers above.
    EXPECT_TRUE(trip.read->connectors().empty());
    EXPECT_TRUE(trip.read->purchasedPartAssociations().empty());

    // Writing the read project again gives the same document.
    const ProjectFileBundleV1 again = ProjectFileMapperV1::toLegacyFieldBundleForV3(*trip.read);
    // The first write still holds the connector and the associations while the second has neither,
    // hence the same stripping on both sides.
    EXPECT_EQ(documentText(again, false), documentText(trip.written, false));
    // Asset keys and logo bytes need their own checks, because documentText does not include
    // assets.
    EXPECT_EQ(again.assets().keys(), trip.written.assets().keys());
    EXPECT_EQ(*again.assets().find(QStringLiteral("assets/company-logo.png")),
              testing_support::pngLogoBytes(120, 40));
}

TEST(ProjectFileMapperV1RoundTripTest, writtenDocumentPassesTheGraphValidationWithItsConnector) {
    // What the migration checks: embedded connectors and associations that
    // name their objects by cable run and side.
    const auto project = realisticProject();
    const ProjectFileBundleV1 written = ProjectFileMapperV1::toLegacyFieldBundleForV3(*project);
    // Guards the meaning of the test: without an embedded connector, the validation would pass
    // without having resolved any cavity, backshell or connector association.
    ASSERT_TRUE(written.file().project().cableRuns()[0].sideA().connector().has_value());
    // The document goes in unstripped, so references such as the one from shield termination st1
    // to backshell bs1 have their target.
    EXPECT_NO_THROW(ProjectFileMapperV1::validateProjectData(written.file().project(), written.assets()));
}

TEST(ProjectFileMapperV1RoundTripTest, associationsComeBackWhenTheyAreLeftIn) {
    const auto project = realisticProject();
    const RoundTrip trip = roundTrip(*project, true);
    // A copy of the list, so removing an entry below does not change the project.
    auto expected = project->purchasedPartAssociations();
    // The backshell's association goes with the connector.
    ASSERT_EQ(expected.back()->source().kind(), MaterialRequirementSourceKind::backshell);
    // Seven associations were written, and six remain to be compared with those that were read.
    expected.pop_back();
    const auto actual = trip.read->purchasedPartAssociations();
    ASSERT_EQ(actual.size(), expected.size());
    // The entries are shared pointers, so source, assignment and fingerprint are compared one by
    // one instead of the pointers.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i]->source(), expected[i]->source());
        EXPECT_EQ(actual[i]->assignment(), expected[i]->assignment());
        EXPECT_EQ(actual[i]->assignedFingerprint(), expected[i]->assignedFingerprint());
    }
    const ProjectFileBundleV1 again = ProjectFileMapperV1::toLegacyFieldBundleForV3(*trip.read);
    // The first write still contains the backshell association. Passing true makes documentText
    // drop that one and keep the others, as roundTrip did before reading.
    EXPECT_EQ(documentText(again, true), documentText(trip.written, true));
}

// Covers a project without cable runs, where most options keep their defaults. The single wire
// uses two termination types that realisticProject does not have.
TEST(ProjectFileMapperV1RoundTripTest, singleWireProjectWithJpegLogoAndDefaults) {
    CableProjectOptions options;
    options.singleWires.push_back(std::make_shared<SingleWire>(
        basicWireColor(u"Red"), QStringLiteral("L1"), wireEnd(TerminationType::maleBlade, true, 7.0),
        wireEnd(TerminationType::forkTerminal, false, 7.0), 2.5, 1000.0, SingleWireOptions{.id = QStringLiteral("S1")}));
    // The logo comes with an empty company name and no original file name.
    options.companyIdentity =
        CompanyIdentity(QString(), {.logo = CompanyLogo(jpegLogoBytes(300, 150), CompanyLogoFormat::jpeg, 300, 150)});
    const auto project = CableProject::fromCableRuns({}, std::move(options));

    const RoundTrip trip = roundTrip(*project, false);
    // The key ends in .jpg for the jpeg format, and it cannot depend on an original file name
    // because none was given.
    EXPECT_EQ(trip.written.assets().keys(), std::vector<QString>{QStringLiteral("assets/company-logo.jpg")});
    expectSameBaseContent(*project, *trip.read);
    const ProjectFileBundleV1 again = ProjectFileMapperV1::toLegacyFieldBundleForV3(*trip.read);
    EXPECT_EQ(documentText(again, false), documentText(trip.written, false));
}

TEST(ProjectFileMapperV1RoundTripTest, sampleFileReadTwiceThroughTheModelKeepsItsText) {
    // A file of another writer, read, written, read and written again: the
    // second write equals the first.
    const ProjectAssetMap assets = testing_support::sampleAssets();
    // The starting point is JSON from the fixtures, not a model built here, so the first write is
    // not compared with the input, whose formatting may differ. Stability is only demanded from
    // the first write onwards.
    const auto first = ProjectFileMapperV1::fromProjectData(
        testing_support::projectV1(testing_support::strippedSampleProjectJson()), assets, false);
    const ProjectFileBundleV1 written = ProjectFileMapperV1::toLegacyFieldBundleForV3(*first);
    // Reads the written project object directly, with no encoding in between and no call to
    // withoutEmbeddedConnectors.
    const auto second = ProjectFileMapperV1::fromProjectData(written.file().project(), written.assets(), false);
    expectSameBaseContent(*first, *second);
    // Compares the text of the entire file, whereas documentText covers only the project part and
    // strips it first.
    EXPECT_EQ(encodeProjectJson(ProjectFileMapperV1::toLegacyFieldBundleForV3(*second).file().toJson()),
              encodeProjectJson(written.file().toJson()));
}

}  // namespace
}  // namespace veltrion
