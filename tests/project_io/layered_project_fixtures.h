#pragma once

// Projects for the tests of the format-5 to format-7 layers and of the
// persistence snapshot: the sample files of every format version as bundles,
// a project built in the model that holds every kind of data the layered
// formats add, and save-then-reopen helpers through the format-7 chain.

#include "models/company_identity.h"
#include "models/purchased_part_association.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/connector.h"
#include "models/electrical_splice.h"
#include "models/project_fixtures.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "project_io/project_file_bundle.h"
#include "project_io/project_json.h"
#include "project_io/project_manifest_fixtures.h"
#include "project_io/v1/base_project_document_fixtures.h"
#include "project_io/v7/project_file_mapper_v7.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace veltrion::testing_support {

// A JPEG of one start-of-frame segment with the given size.
inline QByteArray jpegLogoBytes(std::uint16_t width, std::uint16_t height) {
    QByteArray bytes("\xFF\xD8\xFF\xC0\x00\x0B\x08", 7);
    for (const std::uint16_t value : {height, width}) {
        bytes.append(static_cast<char>(value >> 8));
        bytes.append(static_cast<char>(value & 0xFF));
    }
    bytes.append(QByteArray("\x01\x01\x11\x00\xFF\xD9", 6));
    return bytes;
}

// The assets that the sample files name: a 240 x 80 PNG logo for formats
// 1, 3, 4 and 7, a 64 x 32 JPEG logo for format 2, none for 5 and 6.
inline ProjectAssetMap pngSampleAssets() { return sampleAssets(); }

inline ProjectAssetMap jpegSampleAssets() {
    ProjectAssetMap assets;
    assets.insert(QStringLiteral("assets/company-logo.jpg"), jpegLogoBytes(64, 32));
    return assets;
}

inline ProjectFileBundleV7 formatSevenSample() {
    return ProjectFileBundleV7(ProjectFileV7::decode(projectManifestFixture(QStringLiteral("format7_full_project.json"))),
                               pngSampleAssets());
}

// The project saved through the format-7 chain, its manifest text encoded
// and decoded again, and the project reopened from it.
struct SavedAndReopened {
    QString manifest;
    ProjectFileBundleV7 written;
    std::unique_ptr<CableProject> reopened;
};

inline SavedAndReopened saveAndReopen(const CableProject& project) {
    ProjectFileBundleV7 written = ProjectFileMapperV7::toFile(project);
    QString manifest = written.file().encode();
    auto reopened = ProjectFileMapperV7::fromFile(ProjectFileBundleV7(ProjectFileV7::decode(manifest), written.assets()));
    return {std::move(manifest), std::move(written), std::move(reopened)};
}

inline QString manifestOf(const CableProject& project) { return ProjectFileMapperV7::toFile(project).file().encode(); }

inline std::shared_ptr<PurchasedPartAssociation> fixtureAssociation(MaterialRequirementSource source,
                                                                    const QString& product,
                                                                    std::vector<CustomPartField> fields = {}) {
    MaterialRequirementFingerprint fingerprint(1, enumName(source.kind()),
                                               {FingerprintValue(product), FingerprintValue(2.5), FingerprintValue(true)});
    return std::make_shared<PurchasedPartAssociation>(
        std::move(source),
        PurchasedPartAssignment({.productName = product,
                                 .manufacturer = QStringLiteral("Maker"),
                                 .manufacturerPartNumber = QStringLiteral("MPN-") + product,
                                 .supplier = QStringLiteral("Supplier"),
                                 .supplierPartNumber = QString(),
                                 .internalPartNumber = QStringLiteral("INT-1"),
                                 .customFields = std::move(fields)}),
        std::move(fingerprint));
}

// Run "R1" (wires w1 to w3, 1000 mm) between the connectors XA and XB, with
// w1 and w2 in XA (a contact in XA-1) and w3 in XB; run "R2" (w1, w2); single
// wires S1 (in XB-3) and S2. On top of that every kind of layered data:
// reviews (one acknowledged), strip and tinning lengths on cores and single
// wires, individual shields on both runs, jacket windows added out of order,
// two drawing notes, a splice, a PNG logo and four associations, the second
// and fourth with custom fields.
inline std::unique_ptr<CableProject> layeredProject() {
    CableProjectOptions options{
        .purchasedPartAssociations =
            {fixtureAssociation(MaterialRequirementSource::cableRun(QStringLiteral("R1")), QStringLiteral("Cable")),
             fixtureAssociation(MaterialRequirementSource::singleWire(QStringLiteral("S1")), QStringLiteral("Wire"),
                                {CustomPartField(QStringLiteral("Colour code"), QStringLiteral("VT")),
                                 CustomPartField(QStringLiteral("Drum"), QString())}),
             fixtureAssociation(MaterialRequirementSource::cableWireTerminal(QStringLiteral("R1"), QStringLiteral("w3"),
                                                                             CableSide::b),
                                QStringLiteral("Ferrule")),
             fixtureAssociation(MaterialRequirementSource::cableRun(QStringLiteral("R2")), QStringLiteral("Cable 2"),
                                {CustomPartField(QStringLiteral("Jacket"), QStringLiteral("PUR, halogen-free"))})},
        .generalNotes = QStringLiteral("General notes"),
        .companyIdentity = CompanyIdentity(
            QStringLiteral("Owner AG"),
            {.logo = CompanyLogo(pngLogoBytes(120, 40), CompanyLogoFormat::png, 120, 40,
                                 {.originalFileName = QStringLiteral("owner.png")})}),
    };
    auto project = fixtureProject({.wireCount = 3,
                                   .connectorA = true,
                                   .connectorB = true,
                                   .singleWireCount = 2,
                                   .project = std::move(options)});
    project->addCableRun(fixtureRun({.id = QStringLiteral("R2"), .lengthMm = 2400}));
    project->reassignEndpointToConnectorCavity(QStringLiteral("XA"), QStringLiteral("XA-1"), coreEnd(QStringLiteral("w1")));
    project->reassignEndpointToConnectorCavity(QStringLiteral("XA"), QStringLiteral("XA-2"), coreEnd(QStringLiteral("w2")));
    project->reassignEndpointToConnectorCavity(QStringLiteral("XB"), QStringLiteral("XB-1"),
                                               coreEnd(QStringLiteral("w3"), CableSide::b));
    project->reassignEndpointToConnectorCavity(QStringLiteral("XB"), QStringLiteral("XB-3"),
                                               singleEnd(QStringLiteral("S1"), CableSide::b));
    project->installContact(
        QStringLiteral("XA"), QStringLiteral("XA-1"),
        ConnectorContact(ContactSpecification({.technicalDescription = QStringLiteral("Crimp socket"),
                                               .technology = ContactTechnology::crimp,
                                               .interfaceForm = ContactInterfaceForm::socket,
                                               .minimumCrossSectionMm2 = 0.25,
                                               .maximumCrossSectionMm2 = 0.5}),
                         {.id = QStringLiteral("c1")}));
    project->addElectricalSplice(ElectricalSplice(
        {SpliceConnection(CableSide::b, QStringLiteral("w1")), SpliceConnection(CableSide::b, QStringLiteral("w2"))},
        QStringLiteral("SP1"), {.id = QStringLiteral("sp1")}));

    const auto primary = project->cableRuns()[0];
    primary->sideA()->wireEnds[0]->stripLengthMm = 6.0;
    primary->sideA()->wireEnds[0]->tinningLengthMm = 4.0;
    primary->sideB()->wireEnds[2]->stripLengthMm = 5.5;
    const auto s2 = project->findSingleWire(QStringLiteral("S2"));
    project->updateSingleWire(QStringLiteral("S2"), s2->copyWith({.sideB = s2->sideB()->copyWith({.tinningLengthMm = 3.0})}));

    const IndividualWireShield shield(IndividualWireShieldMaterial::foilAndBraid,
                                      IndividualWireShieldEnd(IndividualWireShieldMode::pulledBack, 10.0),
                                      IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt));
    primary->cable()->wires[2]->individualShield = shield;
    project->cableRuns()[1]->cable()->wires[0]->individualShield =
        shield.copyWith({.sideB = IndividualWireShieldEnd(IndividualWireShieldMode::exposed, 0.5)});
    primary->addJacketWindow(JacketWindow(600, 25, {.id = QStringLiteral("jw2")}));
    primary->addJacketWindow(JacketWindow(420, 25, {.id = QStringLiteral("jw1")}));
    project->cableRuns()[1]->addJacketWindow(JacketWindow(100, 50, {.id = QStringLiteral("jw1")}));
    project->addDrawingNote(DrawingNote(QStringLiteral("R1"), {.id = QStringLiteral("note_2"),
                                                               .text = QStringLiteral("Tape over the window."),
                                                               .anchorPositionMm = 432.5,
                                                               .anchorTransverseOffsetMm = 0,
                                                               .textBoxOffsetXMm = 40,
                                                               .textBoxOffsetYMm = -35}));
    project->addDrawingNote(DrawingNote(QStringLiteral("R1"), {.id = QStringLiteral("note_1"),
                                                               .text = QStringLiteral("Ä note\nwith two lines"),
                                                               .anchorPositionMm = 10,
                                                               .anchorTransverseOffsetMm = -2.5,
                                                               .textBoxOffsetXMm = 0,
                                                               .textBoxOffsetYMm = 12}));

    const EngineeringReview acknowledged = project->registerEngineeringReview(
        QStringLiteral("LEGACY_REQUIRED_STRIP_LENGTH_UNKNOWN"), QStringLiteral("Strip length unknown."),
        EngineeringReviewSource::cableCore(QStringLiteral("R1"), QStringLiteral("w2")),
        {.endpoint = coreEnd(QStringLiteral("w2"), CableSide::b), .side = CableSide::b});
    project->acknowledgeEngineeringReview(acknowledged.id());
    project->registerEngineeringReview(QStringLiteral("CHECK_LENGTH"), QStringLiteral("Length to be confirmed."),
                                       EngineeringReviewSource::singleWire(QStringLiteral("S2")));
    return project;
}

}  // namespace veltrion::testing_support
