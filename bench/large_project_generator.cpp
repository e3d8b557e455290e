/*
 * Builds a synthetic cable project in memory from a requested shape, and can both predict and
 * count what it holds. The cable run and the free connectors come first, the purchase associations
 * are derived from them, and reviews and notes are added once the project object exists. The parts
 * refer to one another by ID strings, so every place that names a wire or connector has to form
 * its ID the same way. The count constants feed the builders and the prediction alike, while the
 * counting reads only the project, which makes it an independent tally.
 */
#include "large_project_generator.h"

#include "models/company_identity.h"
#include "models/document_metadata.h"
#include "models/material_fingerprint.h"
#include "models/material_requirement_source.h"
#include "models/purchased_part_assignment.h"
#include "models/purchased_part_association.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/conductor_endpoint_reference.h"
#include "models/connector.h"
#include "models/connector_cavity.h"
#include "models/connector_contact.h"
#include "models/drawing_note.h"
#include "models/engineering_review.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_color.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"

#include <QString>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace veltrion::bench {

namespace {

// Each single wire has two ends to seat, so twice this number must not exceed freeConnectorCount
// times cavitiesPerFreeConnector: 200 ends go into 38 * 6 = 228 cavities here. Ends beyond that
// would be given no cavity.
constexpr std::size_t singleWireCount = 100;
constexpr std::size_t freeConnectorCount = 38;
constexpr std::size_t cavitiesPerFreeConnector = 6;
constexpr std::size_t terminalAssociationCount = 60;
constexpr std::size_t cableReviewCount = 150;
// Must not exceed singleWireCount, because the reviews name the wires "S1", "S2" and so on by
// number, and no cap is applied as there is for the cable wires.
constexpr std::size_t singleWireReviewCount = 50;
constexpr std::size_t drawingNoteCount = 50;
constexpr std::uint32_t logoWidth = 800;
constexpr std::uint32_t logoHeight = 200;
// Drawing notes are anchored every 90 mm, so the last of the 50 stands at 4500 mm; a shorter cable
// or more notes would need that spacing changed.
constexpr double cableLengthMm = 5000;

// Cavity endpoints, terminal associations, cable reviews and notes all name the run by this ID,
// and largeCableRun gives it to the run itself.
const QString runId = QStringLiteral("R1");

// The number is not padded: prefix "w" with 7 gives "w7". The prefix is read as Latin-1.
QString numbered(const char* prefix, std::size_t number) {
    return QString::fromLatin1(prefix) + QString::number(number);
}

// Wire and connector numbers start at 1, while vector positions start at 0, so wire "w1" is
// element 0 of its vector.
QString cableWireId(std::size_t number) { return numbered("w", number); }
QString singleWireId(std::size_t number) { return numbered("S", number); }
QString freeConnectorId(std::size_t number) { return numbered("J", number); }

// Each call makes a new end with its own termination object, so no two wires share one.
std::shared_ptr<WireEnd> crimpedEnd(TerminationType type) {
    return std::make_shared<WireEnd>(WireEndOptions{
        .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = type}),
        .terminationLengthMm = 12,
        .stripLengthMm = 4.5,
    });
}

// The ends stand in wire order: element i - 1 belongs to wire i. largeAssociations relies on this
// when it looks up a terminal by wire number.
std::shared_ptr<CableEnd> crimpedCableEnd(TerminationType type, std::size_t cableWireCount) {
    std::vector<std::shared_ptr<WireEnd>> ends;
    ends.reserve(cableWireCount);
    for (std::size_t i = 0; i < cableWireCount; ++i) ends.push_back(crimpedEnd(type));
    return std::make_shared<CableEnd>(std::move(ends));
}

// The accepted range of 0.25 to 0.75 mm2 includes the 0.5 mm2 given to the cable wires in
// largeCableRun; keep the two in step.
ConnectorContact crimpContact(const QString& id, ContactInterfaceForm form) {
    return ConnectorContact(ContactSpecification({.technicalDescription = QStringLiteral("Crimp contact 0.25-0.75 mm2"),
                                                  .technology = ContactTechnology::crimp,
                                                  .interfaceForm = form,
                                                  .minimumCrossSectionMm2 = 0.25,
                                                  .maximumCrossSectionMm2 = 0.75}),
                            ConnectorContactOptions{.id = id});
}

// One cavity per cable wire, each holding that wire's end on this side:
// cavity i holds wire i, or wire n + 1 - i when the side is seated in
// reverse.
Connector cableEndConnector(const QString& id, const QString& reference, CableSide side, std::size_t cableWireCount,
                            bool reversed) {
    // Pins on side A and sockets on side B, in agreement with the pin terminals and female
    // receptacles that largeCableRun puts on the wire ends.
    const ContactInterfaceForm form = side == CableSide::a ? ContactInterfaceForm::pin : ContactInterfaceForm::socket;
    std::vector<ConnectorCavity> cavities;
    cavities.reserve(cableWireCount);
    for (std::size_t i = 1; i <= cableWireCount; ++i) {
        const QString cavityId = id + u'-' + QString::number(i);
        // With 500 wires in reverse, cavity 1 holds wire 500 and cavity 500 holds wire 1. Since i
        // starts at 1, the result stays within 1 to the wire count.
        const std::size_t wire = reversed ? cableWireCount + 1 - i : i;
        // The cavity's name is the bare number, which repeats from connector to connector; the ID
        // carries the connector ID in front, so "XA-1" and "XB-1" stay distinct.
        cavities.emplace_back(QString::number(i),
                              ConnectorCavityOptions{
                                  .id = cavityId,
                                  .endpoint = ConductorEndpointReference::cableCore(runId, cableWireId(wire), side),
                                  .contact = crimpContact(cavityId + QStringLiteral("-c"), form),
                              });
    }
    return Connector(reference, ConnectorOptions{.id = id,
                                                 .cavities = std::move(cavities),
                                                 .backshell = ConnectorBackshell(35, {.id = id + QStringLiteral("-bs")})});
}

// Expects an even wire count. The halving rounds down, so five wires would give two pairs and
// leave "w5" in none.
std::shared_ptr<CableRun> largeCableRun(const LargeProjectShape& shape) {
    const std::size_t cableWireCount = shape.cableWires;
    const std::vector<WireColor>& colors = din47100WireColors();
    std::vector<std::shared_ptr<Wire>> wires;
    wires.reserve(cableWireCount);
    // Colours repeat from the start of the table once it runs out. The two values made with i % 20
    // cycle through 40 to 59: wire 19 gets 59 and wire 20 gets 40 again.
    for (std::size_t i = 1; i <= cableWireCount; ++i)
        wires.push_back(std::make_shared<Wire>(colors[(i - 1) % colors.size()], 6, 6, 40 + static_cast<double>(i % 20),
                                               40 + static_cast<double>(i % 20),
                                               WireOptions{.id = cableWireId(i), .crossSectionMm2 = 0.5}));
    std::vector<std::shared_ptr<WireGroup>> pairs;
    pairs.reserve(cableWireCount / 2);
    // Pair i takes the neighbouring wires 2i - 1 and 2i, so pair 3 holds "w5" and "w6". The pairs
    // name their wires by ID, not by pointer, so the IDs must be those given to the wires above.
    for (std::size_t i = 1; i <= cableWireCount / 2; ++i)
        pairs.push_back(std::make_shared<WireGroup>(
            std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, 25), std::nullopt, QString(),
            GroupShieldType::none, WireGroupType::pair, std::vector<QString>{cableWireId(2 * i - 1), cableWireId(2 * i)},
            0, 0, WireGroupOptions{.id = numbered("pair_", i)}));
    // The wire and pair vectors are moved into the cable and must not be used after this.
    auto cable = std::make_shared<Cable>(basicWireColor(u"Grey"), ShieldMode::normal, std::move(wires), cableLengthMm,
                                         20, 20,
                                         CableOptions{.cableId = QStringLiteral("CBL-500"),
                                                      .overallShieldType = OverallShieldType::braid,
                                                      .wireGroups = std::move(pairs)});
    // Both ends get one wire end per cable wire, the same count the connectors below use for their
    // cavities.
    auto sideA = crimpedCableEnd(TerminationType::pinTerminal, cableWireCount);
    auto sideB = crimpedCableEnd(TerminationType::femaleReceptacle, cableWireCount);
    // Carried by the ends until the project adopts them as project connectors.
    sideA->setConnector(cableEndConnector(QStringLiteral("XA"), QStringLiteral("X1"), CableSide::a, cableWireCount, false));
    // Only side B can be reversed; side A is seated in wire order whatever the shape says.
    sideB->setConnector(cableEndConnector(QStringLiteral("XB"), QStringLiteral("X2"), CableSide::b, cableWireCount,
                                          shape.sideBReversed));
    return std::make_shared<CableRun>(std::move(cable), std::move(sideA), std::move(sideB),
                                      CableRunOptions{.id = runId});
}

std::vector<std::shared_ptr<SingleWire>> largeSingleWires() {
    const std::vector<WireColor>& colors = basicWireColors();
    std::vector<std::shared_ptr<SingleWire>> wires;
    wires.reserve(singleWireCount);
    // The last number grows with the wire, from 260 for "S1" to 1250 for "S100", so the wires
    // differ in more than colour and name.
    for (std::size_t i = 1; i <= singleWireCount; ++i)
        wires.push_back(std::make_shared<SingleWire>(
            colors[(i - 1) % colors.size()], numbered("Jumper ", i), crimpedEnd(TerminationType::ferrule),
            crimpedEnd(TerminationType::ringTerminal), 0.75, 250 + 10 * static_cast<double>(i),
            SingleWireOptions{.id = singleWireId(i)}));
    return wires;
}

// The 200 single-wire ends dealt round the connectors in turn, so that each
// holds five or six of them.
std::vector<Connector> freeConnectors() {
    // Cavities are gathered per connector first, because the loop below visits the connectors in
    // turn and each Connector is made from its complete cavity list.
    std::vector<std::vector<ConnectorCavity>> cavities(freeConnectorCount);
    // Counts wire ends, two to a wire: even values are side A and odd values side B. Index 0 is
    // side A of "S1", 1 is side B of "S1" and 199 is side B of "S100".
    std::size_t endpointIndex = 0;
    // The slot loop is the outer one, which does the dealing. Five full rounds seat 190 ends and
    // the sixth seats the last 10, so "J1" to "J10" hold six ends and the others five. The two
    // ends of a wire land on neighbouring connectors, those of "S1" on "J1" and "J2".
    for (std::size_t slot = 0; slot < cavitiesPerFreeConnector; ++slot) {
        for (std::size_t c = 0; c < freeConnectorCount; ++c) {
            const QString cavityId = freeConnectorId(c + 1) + u'-' + QString::number(slot + 1);
            std::optional<ConductorEndpointReference> endpoint;
            // Once the ends run out, the cavity is still made but keeps an empty endpoint; 28
            // cavities stay free this way, and countLargeProject leaves them out.
            if (endpointIndex < 2 * singleWireCount) {
                endpoint = ConductorEndpointReference::singleWire(singleWireId(endpointIndex / 2 + 1),
                                                                  endpointIndex % 2 == 0 ? CableSide::a : CableSide::b);
                ++endpointIndex;
            }
            cavities[c].emplace_back(QString::number(slot + 1),
                                     ConnectorCavityOptions{.id = cavityId, .endpoint = std::move(endpoint)});
        }
    }
    std::vector<Connector> connectors;
    connectors.reserve(freeConnectorCount);
    for (std::size_t c = 0; c < freeConnectorCount; ++c)
        connectors.emplace_back(numbered("J", c + 1),
                                ConnectorOptions{.id = freeConnectorId(c + 1), .cavities = std::move(cavities[c])});
    return connectors;
}

// The number must be different for each association, as it is what sets the part numbers apart: 1
// gives "VC-100001", "HS-500001" and "INT-1". The kind goes into both the product name and the
// fingerprint.
std::shared_ptr<PurchasedPartAssociation> association(const MaterialRequirementSource& source, const QString& kind,
                                                      std::vector<FingerprintValue> fingerprint, std::size_t number) {
    PurchasedPartAssignment assignment({
        .productName = kind + QStringLiteral(" part ") + QString::number(number),
        .manufacturer = QStringLiteral("Veltrion Components"),
        .manufacturerPartNumber = QStringLiteral("VC-") + QString::number(100000 + number),
        .supplier = QStringLiteral("Harness Supply"),
        .supplierPartNumber = QStringLiteral("HS-") + QString::number(500000 + number),
        .internalPartNumber = QStringLiteral("INT-") + QString::number(number),
    });
    return std::make_shared<PurchasedPartAssociation>(
        source, std::move(assignment),
        MaterialRequirementFingerprint(MaterialRequirementFingerprint::currentSchemaVersion, kind,
                                       std::move(fingerprint)));
}

// Terminals are looked up by wire number, so the count may not pass the wires that exist: a shape
// with 20 wires gives 20, the default gives 60. The expected counts use the same function.
std::size_t terminalAssociations(const LargeProjectShape& shape) {
    return std::min(terminalAssociationCount, shape.cableWires);
}

std::size_t cableReviews(const LargeProjectShape& shape) { return std::min(cableReviewCount, shape.cableWires); }

// The connectors passed in must include the two carried by the cable ends, since
// expectedLargeProjectCounts counts an association for those as well.
std::vector<std::shared_ptr<PurchasedPartAssociation>> largeAssociations(const std::vector<Connector>& connectors,
                                                                         const CableRun& run,
                                                                         const LargeProjectShape& shape) {
    std::vector<std::shared_ptr<PurchasedPartAssociation>> associations;
    // Runs on through all three loops. In the default shape the connectors take 1 to 40, the
    // single wires 41 to 140 and the terminals 141 to 200.
    std::size_t number = 0;
    for (const Connector& connector : connectors)
        associations.push_back(association(
            MaterialRequirementSource::connector(connector.id(), {.projectConnectorId = connector.id()}),
            QStringLiteral("connector"),
            {connector.reference(), static_cast<long long>(connector.cavities().size())}, ++number));
    // The fingerprint text repeats the 0.75 that largeSingleWires gives every wire; change both
    // together.
    for (std::size_t i = 1; i <= singleWireCount; ++i)
        associations.push_back(association(MaterialRequirementSource::singleWire(singleWireId(i)),
                                           QStringLiteral("singleWire"), {QStringLiteral("0.75 mm2"), false}, ++number));
    // The fingerprint is computed by the model from the wire end's actual termination instead of
    // being spelled out here, so it follows a change of terminal type. The termination is
    // dereferenced, so each side A end needs one, as crimpedEnd provides.
    for (std::size_t i = 1; i <= terminalAssociations(shape); ++i) {
        const MaterialRequirementFingerprint terminal =
            MaterialRequirementFingerprint::terminal(*run.sideA()->wireEnds[i - 1]->termination);
        associations.push_back(association(MaterialRequirementSource::cableWireTerminal(runId, cableWireId(i), CableSide::a),
                                           terminal.kind(), terminal.values(), ++number));
    }
    return associations;
}

// Reviews are registered through the project, so it must already exist. The ID needed for
// acknowledging comes from the review that registration returns.
void addEngineeringReviews(CableProject& project, const LargeProjectShape& shape) {
    std::size_t number = 0;
    // Captures number by reference, so the count continues from the cable wires into the single
    // wires and each message gets its own number.
    auto add = [&](const QString& code, const EngineeringReviewSource& source) {
        const EngineeringReview review = project.registerEngineeringReview(
            code, QStringLiteral("Check finding %1 against the customer drawing.").arg(++number), source);
        // The number was already raised while the message was built, so the 3rd, 6th and so on are
        // acknowledged: 66 of the 200 in the default shape.
        if (number % 3 == 0) project.acknowledgeEngineeringReview(review.id());
    };
    for (std::size_t i = 1; i <= cableReviews(shape); ++i)
        add(QStringLiteral("CONTACT_CROSS_SECTION"), EngineeringReviewSource::cableCore(runId, cableWireId(i)));
    for (std::size_t i = 1; i <= singleWireReviewCount; ++i)
        add(QStringLiteral("SINGLE_WIRE_ROUTING"), EngineeringReviewSource::singleWire(singleWireId(i)));
}

// The position in the text and the anchor both come from i * 90 and so agree. The offsets cycle, 0
// to 4 across the cable and -20 to -50 for the text box, so that neighbouring notes are not placed
// alike.
void addDrawingNotes(CableProject& project) {
    for (std::size_t i = 1; i <= drawingNoteCount; ++i)
        project.addDrawingNote(DrawingNote(
            runId, DrawingNoteOptions{.id = numbered("note_", i),
                                      .text = QStringLiteral("Note %1: mark pairs with heat-shrink labels at %2 mm.")
                                                  .arg(i)
                                                  .arg(i * 90),
                                      .anchorPositionMm = static_cast<double>(i * 90),
                                      .anchorTransverseOffsetMm = static_cast<double>(i % 5),
                                      .textBoxOffsetXMm = 40,
                                      .textBoxOffsetYMm = -20 - static_cast<double>(i % 4) * 10}));
}

// PNG stores its integers with the highest byte first, whatever the machine's own order: 800
// becomes 00 00 03 20.
void appendBigEndian(QByteArray& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

// The type must have at least four characters, as exactly four are read. Empty data is allowed and
// gives a chunk of length 0.
void appendChunk(QByteArray& png, const char* type, const QByteArray& data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    // Type and data are joined because the checksum covers both, while the length written before
    // them counts the data alone.
    const QByteArray typed = QByteArray(type, 4) + data;
    png.append(typed);
    appendBigEndian(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                                          static_cast<uInt>(typed.size()))));
}

}  // namespace

// The image is made on the first call; C++ runs this initialisation once even if several threads
// arrive together. The reference stays valid for callers until static objects are destroyed at
// exit.
const QByteArray& largeProjectLogoBytes() {
    static const QByteArray bytes = [] {
        // A grey band of noise on white, so that the image bytes hardly
        // compress and the logo still reads as a picture when drawn.
        QByteArray raw;
        // Every row is one filter byte followed by one byte per pixel, which comes to 200 * 801 =
        // 160200 bytes.
        raw.reserve(static_cast<qsizetype>(logoHeight * (logoWidth + 1)));
        // The seed is fixed and the generator's raw output is used, which the C++ standard defines
        // exactly, so the pixels are the same on every run and platform. A standard distribution
        // could differ between libraries.
        std::mt19937 random(20240601);
        // The top and bottom 20 rows are white; the 160 rows between hold noise from 64 to 191.
        // The generator is advanced only for noise pixels.
        for (std::uint32_t y = 0; y < logoHeight; ++y) {
            raw.append('\0');  // no filter
            for (std::uint32_t x = 0; x < logoWidth; ++x)
                raw.append(static_cast<char>(y < 20 || y >= logoHeight - 20 ? 0xFF : 64 + (random() & 0x7F)));
        }
        // zlib reads this variable as the room available and writes back the length it used.
        // compressBound gives the worst case, so even noise that does not shrink fits.
        uLongf compressedSize = compressBound(static_cast<uLong>(raw.size()));
        QByteArray compressed(static_cast<qsizetype>(compressedSize), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize,
                  reinterpret_cast<const Bytef*>(raw.constData()), static_cast<uLong>(raw.size()), 6);
        // Cuts off the unused tail, which was never initialised and would otherwise go into the
        // image data chunk.
        compressed.resize(static_cast<qsizetype>(compressedSize));

        QByteArray header;
        appendBigEndian(header, logoWidth);
        appendBigEndian(header, logoHeight);
        // The length is passed explicitly because the text contains zero bytes, at the first of
        // which it would otherwise end. With width and height the header comes to 13 bytes.
        header.append("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, deflate, no interlace
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        // The order matters: readers expect the header first and the end chunk last.
        appendChunk(png, "IHDR", header);
        appendChunk(png, "IDAT", compressed);
        appendChunk(png, "IEND", {});
        return png;
    }();
    return bytes;
}

// For the default shape this gives 2 * 500 + 2 * 100 = 1200 occupied cavities and 2 + 38 + 100 +
// 60 = 200 associations. The 2 stands for the connectors at the cable ends. The logo size is taken
// from the real image, so the first call may have to make it.
LargeProjectCounts expectedLargeProjectCounts(const LargeProjectShape& shape) {
    return LargeProjectCounts{
        .cableRuns = 1,
        .cableWires = shape.cableWires,
        .twistedPairs = shape.cableWires / 2,
        .singleWires = singleWireCount,
        .connectors = 2 + freeConnectorCount,
        .occupiedCavities = 2 * shape.cableWires + 2 * singleWireCount,
        .purchasedPartAssociations = 2 + freeConnectorCount + singleWireCount + terminalAssociations(shape),
        .engineeringReviews = cableReviews(shape) + singleWireReviewCount,
        .drawingNotes = drawingNoteCount,
        .logoBytes = static_cast<std::size_t>(largeProjectLogoBytes().size()),
    };
}

// Wires and pairs are summed over all runs. A group counts only if it is both of pair type and
// twisted, and a project without a logo keeps 0 logo bytes.
LargeProjectCounts countLargeProject(const CableProject& project) {
    LargeProjectCounts counts;
    counts.cableRuns = project.cableRuns().size();
    for (const auto& run : project.cableRuns()) {
        counts.cableWires += run->cable()->wires.size();
        for (const auto& group : run->cable()->wireGroups)
            if (group->type == WireGroupType::pair && group->hasTwistedConstruction()) ++counts.twistedPairs;
    }
    counts.singleWires = project.singleWires().size();
    counts.connectors = project.connectors().size();
    for (const Connector& connector : project.connectors())
        for (const ConnectorCavity& cavity : connector.cavities())
            if (cavity.endpoint()) ++counts.occupiedCavities;
    counts.purchasedPartAssociations = project.purchasedPartAssociations().size();
    counts.engineeringReviews = project.engineeringReviews().size();
    counts.drawingNotes = project.drawingNotes().size();
    if (const auto& logo = project.companyIdentity.logo()) counts.logoBytes = static_cast<std::size_t>(logo->bytes().size());
    return counts;
}

std::unique_ptr<CableProject> buildLargeProject(const LargeProjectShape& shape) {
    // Made before the associations, which read its carried connectors and its side A terminations.
    const std::shared_ptr<CableRun> run = largeCableRun(shape);
    std::vector<Connector> connectors = freeConnectors();
    // The cable-end connectors become project connectors on adoption; their
    // purchase data is keyed by project connector from the start.
    std::vector<Connector> allConnectors{*run->sideA()->carriedConnector(), *run->sideB()->carriedConnector()};
    // Copied, not moved, because the free connectors are themselves handed to the project below.
    allConnectors.insert(allConnectors.end(), connectors.begin(), connectors.end());

    // These texts are fixed and do not follow the shape.
    DocumentMetadata metadata;
    metadata.legalOwner = QStringLiteral("Veltrion Benchmark GmbH");
    metadata.documentNumber = QStringLiteral("DRW-500");
    metadata.title = QStringLiteral("Data harness, 250 twisted pairs");
    metadata.revision = QStringLiteral("C");
    metadata.drawnBy = QStringLiteral("Bench");
    metadata.approvedBy = QStringLiteral("Lead");
    metadata.issueDate = QStringLiteral("2024-06-01");
    metadata.documentStatus = QStringLiteral("Released");

    // The run pointer is copied into the list, so the run can still be read for the associations
    // in the same call. Only the free connectors are passed as options; "XA" and "XB" reach the
    // project through the run's ends.
    auto project = CableProject::fromCableRuns(
        {run}, CableProjectOptions{
                   .singleWires = largeSingleWires(),
                   .connectors = std::move(connectors),
                   .purchasedPartAssociations = largeAssociations(allConnectors, *run, shape),
                   .generalNotes = QStringLiteral("All pairs twisted with 25 mm lay length."),
                   .manufacturingNotes = QStringLiteral("Crimp to the contact maker's specification."),
                   .testSpecification = QStringLiteral("100 % continuity and insulation test at 500 V."),
                   .documentMetadata = std::move(metadata),
                   .companyIdentity = CompanyIdentity(
                       QStringLiteral("Veltrion Benchmark GmbH"),
                       {.logo = CompanyLogo(largeProjectLogoBytes(), CompanyLogoFormat::png, logoWidth, logoHeight,
                                            {.originalFileName = QStringLiteral("company-logo.png")})}),
                   .showTitleBlock = true,
               });
    // Reviews and notes go in through the project's own methods, and they name the run and wires
    // that it now holds.
    addEngineeringReviews(*project, shape);
    addDrawingNotes(*project);
    return project;
}

}  // namespace veltrion::bench
