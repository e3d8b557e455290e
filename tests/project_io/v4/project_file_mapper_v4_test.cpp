/*
 * Checks that a project survives the way between its model and the format-4 manifest, and that a
 * damaged manifest is refused with the right error. The first group of tests starts from a stored
 * sample, edits its JSON in place and reads it through readV4, then looks at the model, at the
 * rewritten JSON or at the exception. The second group starts from projects built in the model and
 * sends them through roundTripV4, which goes by way of encoded text. The small builder functions
 * between the two groups serve only the second. Many expectations rest on exact IDs and positions
 * in the sample and in the built project, so a change there has to be followed in the tests.
 */
#include "project_io/v4/project_file_mapper_v4.h"

#include "models/purchased_part_association.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_end_marker.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/connector.h"
#include "models/electrical_splice.h"
#include "models/heat_shrink.h"
#include "models/shield_termination.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"
#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/v1/base_project_document_fixtures.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::projectManifestFixture;
using testing_support::raisesProjectFileError;
using testing_support::sampleAssets;

// The sample format-4 manifest: the format-3 sample with contacts contact_1
// to contact_3 in cavity_1 to cavity_3 of connector_1, contact_1 in cavity_5
// of connector_2, and an association of contact_2 in connector_1.
ordered_json formatFourFixture() { return parseProjectJson(projectManifestFixture(QStringLiteral("format4_project.json"))); }

// Runs the JSON checks of ProjectFileV4::fromJson and the mapping of fromFile in one call, so
// tests of failing input wrap the whole call and catch an error from either step. The assets are
// the sample ones whatever the manifest holds, so editing the manifest leaves them as they are.
std::unique_ptr<CableProject> readV4(const ordered_json& manifest) {
    return ProjectFileMapperV4::fromFile(ProjectFileBundleV4(ProjectFileV4::fromJson(manifest), sampleAssets()));
}

// Goes through encoded text and parses it again, so that a comparison sees what a reader of the
// saved text would see and not the values as they stood in memory. The assets of the bundle are
// dropped here; the round trip tests look at those.
ordered_json writtenV4(const CableProject& project) {
    return parseProjectJson(encodeProjectJson(ProjectFileMapperV4::toFile(project).file().toJson()));
}

// Returns a reference into the manifest, so callers can erase or assign through it. Indexes count
// from zero: cavity_2 of connector_1 is (manifest, 0, 1). An index past the end raises nothing,
// because the non-const operator[] of the JSON library fills the array up with nulls, so a wrong
// index quietly edits a new element.
ordered_json& cavityJson(ordered_json& manifest, std::size_t connector, std::size_t cavity) {
    return manifest["project"]["connectors"][connector]["cavities"][cavity];
}

::testing::AssertionResult failsWithPrefix(const std::function<void()>& action, const QString& prefix) {
    // Handlers are tried from top to bottom, so the one for ProjectFileException has to stay ahead
    // of the general one, which would otherwise take the error and lose its kind, path and value.
    try {
        action();
    } catch (const ProjectFileException& error) {
        // The text alone is not enough: the error must also be an invalid value that names neither
        // a path nor an offending value, as fits a fault of the whole graph. What follows the
        // prefix is left unchecked, but it is shown in the result.
        if (error.kind() == ProjectFileErrorKind::invalidValue && !error.path() && error.value().is_null() &&
            error.message().startsWith(prefix))
            return ::testing::AssertionSuccess() << error.what();
        return ::testing::AssertionFailure() << "raised " << error.what();
    } catch (const std::exception& other) {
        // An exception of another type becomes a failed assertion with its text, so the test
        // reports what came instead of ending on an uncaught exception.
        return ::testing::AssertionFailure() << "raised another error: " << other.what();
    }
    // Reached only when the action returned normally, since both handlers return.
    return ::testing::AssertionFailure() << "raised nothing";
}

TEST(ProjectFileMapperV4Test, installsTheStoredContactsInTheirCavities) {
    const auto project = readV4(formatFourFixture());
    const std::vector<Connector> connectors = project->connectors();
    // ASSERT and not EXPECT, because the lines below index both connectors and must not run on a
    // shorter list.
    ASSERT_EQ(connectors.size(), 2u);
    // The full specification expected for contact_2. Comparing a whole contact checks the ID and
    // all five specification values at once.
    const ContactSpecification m12Socket({.technicalDescription = QStringLiteral("M12 crimp socket 0.34-0.5 mm²"),
                                          .technology = ContactTechnology::crimp,
                                          .interfaceForm = ContactInterfaceForm::socket,
                                          .minimumCrossSectionMm2 = 0.34,
                                          .maximumCrossSectionMm2 = 0.5});
    // The cavity's contact is optional. An empty optional is unequal to any contact, so this one
    // comparison also proves that a contact is present.
    EXPECT_EQ(connectors[0].cavities()[1].contact(), ConnectorContact(m12Socket, {.id = QStringLiteral("contact_2")}));
    EXPECT_EQ(connectors[0].cavities()[2].contact()->id(), QStringLiteral("contact_3"));
    EXPECT_FALSE(connectors[0].cavities()[3].contact().has_value());
    // One contact ID in two connectors.
    const std::optional<ConnectorContact> pin = connectors[1].cavities()[0].contact();
    // Stops the test before the contact is dereferenced below.
    ASSERT_TRUE(pin.has_value());
    EXPECT_EQ(pin->id(), QStringLiteral("contact_1"));
    EXPECT_EQ(pin->specification().technology(), ContactTechnology::solderCup);
    // The two cross-section limits are independent: this contact has an upper limit of 1.0 and no
    // lower one, and the missing limit must stay empty instead of turning into zero.
    EXPECT_FALSE(pin->specification().minimumCrossSectionMm2().has_value());
    EXPECT_EQ(pin->specification().maximumCrossSectionMm2(), 1.0);
    // The endpoints are kept beside the contacts.
    EXPECT_EQ(connectors[0].cavities()[1].endpoint(),
              ConductorEndpointReference::cableCore(QStringLiteral("cableRun_1"), QStringLiteral("wire_2"), CableSide::a));
    // The ID registry is reached through the class and not through the project, so reading a file
    // has an effect that reaches beyond the project returned: the stored IDs are marked as taken.
    EXPECT_TRUE(ConnectorContact::ids().isReserved(QStringLiteral("contact_3")));

    // The contact's association, checked after the contacts are in place.
    EXPECT_TRUE(project->purchasedPartAssociationFor(
        MaterialRequirementSource::contact(QStringLiteral("contact_2"), QStringLiteral("connector_1"))));
}

TEST(ProjectFileMapperV4Test, writesTheFileItWasReadFrom) {
    ordered_json expected = formatFourFixture();
    // The writer puts out no writerVersion, so the member has to leave the expected side.
    // Everything else must match, including the order of members, because ordered_json keeps
    // objects as sequences and compares them that way.
    expected.erase("writerVersion");
    EXPECT_EQ(writtenV4(*readV4(formatFourFixture())), expected);
}

// A missing member and a null mean the same on reading, but the writer has one form only. A
// manifest without the member therefore comes back with an explicit null and is not identical to
// its source.
TEST(ProjectFileMapperV4Test, cavityWithoutContactMemberHasNoContact) {
    ordered_json manifest = formatFourFixture();
    cavityJson(manifest, 0, 0).erase("contact");
    const auto project = readV4(manifest);
    EXPECT_FALSE(project->connectors()[0].cavities()[0].contact().has_value());
    EXPECT_TRUE(writtenV4(*project)["project"]["connectors"][0]["cavities"][0]["contact"].is_null());
}

TEST(ProjectFileMapperV4Test, contactSourceNeedsItsContact) {
    ordered_json manifest = formatFourFixture();
    // Cavity (0, 1) holds contact_2, the contact that the sample's association names. Emptying the
    // cavity leaves the association pointing at nothing, while the rest of the manifest stays
    // valid.
    cavityJson(manifest, 0, 1)["contact"] = nullptr;
    EXPECT_TRUE(raisesProjectFileError([&] { readV4(manifest); }, ProjectFileErrorKind::invalidValue, std::nullopt,
                                       QStringLiteral("Connector material source object does not exist.")));
}

TEST(ProjectFileMapperV4Test, oneContactIdTwiceInOneConnectorIsAGraphError) {
    ordered_json manifest = formatFourFixture();
    // Cavity (0, 2) held contact_3 and now repeats the ID from cavity (0, 0). The sample already
    // has contact_1 in both connectors and reads well, so the rule broken here is uniqueness
    // within one connector. The association of contact_2 still holds and cannot be the cause.
    cavityJson(manifest, 0, 2)["contact"]["id"] = "contact_1";
    EXPECT_TRUE(failsWithPrefix([&] { readV4(manifest); }, QStringLiteral("V4 project graph is invalid: ")));
}

TEST(ProjectFileMapperV4Test, failuresOfTheFormatThreeReadPassUnchanged) {
    ordered_json manifest = formatFourFixture();
    // No connector has this ID, so the run's side A refers to nothing. The expected prefix says V3
    // although a format-4 file is read: the error of the inner read is passed on and not wrapped
    // in a V4 message.
    manifest["project"]["cableRuns"][0]["sideA"]["connectorId"] = "connector_9";
    EXPECT_TRUE(failsWithPrefix([&] { readV4(manifest); }, QStringLiteral("V3 project graph is invalid: ")));

    // A fresh copy of the sample, so that the fault set above cannot be the one reported. This
    // error comes without any graph prefix, and it too must arrive as it was raised.
    ordered_json family = formatFourFixture();
    family["project"]["connectors"][0]["family"] = "generic";
    EXPECT_TRUE(raisesProjectFileError([&] { readV4(family); }, ProjectFileErrorKind::invalidValue, std::nullopt,
                                       QStringLiteral("Unsupported connector family/variant combination.")));
}

TEST(ProjectFileMapperV4Test, aFaultyContactIsReportedBeforeFaultyFormatThreeData) {
    ordered_json manifest = formatFourFixture();
    // Two faults at once, to pin down the order of checks. The wrong family sits in the first
    // connector and the wrong contact in the second, so a check that simply followed the manifest
    // would meet the family first. The contact must win all the same.
    manifest["project"]["connectors"][0]["family"] = "dsub";
    // The names are case-sensitive: "crimp" is the stored form, as the written cavities further
    // down show, and "Crimp" is unknown. The error must give the full path with zero-based indexes
    // and the value that was found.
    cavityJson(manifest, 1, 0)["contact"]["specification"]["technology"] = "Crimp";
    EXPECT_TRUE(raisesProjectFileError([&] { readV4(manifest); }, ProjectFileErrorKind::invalidValue,
                                       QStringLiteral("$.project.connectors[1].cavities[0].contact.specification.technology"),
                                       QStringLiteral("Unknown Contact technology."), "Crimp"));
}

TEST(ProjectFileMapperV4Test, contactListsThatReachPastTheConnectorsAreRefused) {
    // This case is built from objects because JSON cannot express it: there a contact lies inside
    // its cavity, so a list of contacts without a connector has no place to stand.
    const ProjectFileV4 file = ProjectFileV4::fromJson(formatFourFixture());
    std::vector<ConnectorContactsV4> contacts = file.project().contacts();
    // The outer list runs parallel to the connectors. With the sample's two connectors at
    // positions 0 and 1, this entry lands at position 2, where there is no connector to take it.
    contacts.push_back({ConnectorContactV4(QStringLiteral("contact_7"), ContactSpecificationV4(
                                                                            QString(), ContactTechnology::crimp,
                                                                            ContactInterfaceForm::pin))});
    // The bundle is built outside the checked action, so the failure expected below can come only
    // from fromFile and not from putting the parts together.
    const ProjectFileBundleV4 bundle(ProjectFileV4(ProjectV4(file.project().projectV3(), std::move(contacts))),
                                     sampleAssets());
    EXPECT_TRUE(failsWithPrefix([&] { ProjectFileMapperV4::fromFile(bundle); },
                                QStringLiteral("V4 project graph is invalid: ")));
}

// ---- Round trips of a project built in the model ----

std::shared_ptr<WireEnd> wireEndV4(TerminationType type, bool insulated, double lengthMm) {
    // Each call makes its own termination, so no two wire ends share one. The strip and tinning
    // lengths stay unset, which lets the round trips cover empty optional lengths.
    return std::make_shared<WireEnd>(WireEndOptions{
        .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = type, .insulated = insulated}),
        .terminationLengthMm = lengthMm,
        .stripLengthMm = std::nullopt,
        .tinningLengthMm = std::nullopt,
    });
}

// Wires differ only in ID, colour and cross section; the other four numbers are the same for each.
std::shared_ptr<Wire> wireV4(const char* id, const char16_t* color, double crossSectionMm2) {
    return std::make_shared<Wire>(basicWireColor(color), 6.5, 5.0, 45.0, 38.5,
                                  WireOptions{.id = QString::fromUtf8(id), .crossSectionMm2 = crossSectionMm2});
}

ConnectorContact contact(const char* id, ContactTechnology technology, ContactInterfaceForm form,
                         std::optional<double> minimum, std::optional<double> maximum) {
    // The description is made from the ID, so "c1" gives "Contact c1". The test of the written
    // cavities spells that text out and has to change along with it.
    return ConnectorContact(ContactSpecification({.technicalDescription = QStringLiteral("Contact ") + QString::fromUtf8(id),
                                                  .technology = technology,
                                                  .interfaceForm = form,
                                                  .minimumCrossSectionMm2 = minimum,
                                                  .maximumCrossSectionMm2 = maximum}),
                            {.id = QString::fromUtf8(id)});
}

// The ID comes first here, while ConnectorCavity takes the designation first. Both are plain
// strings, so swapped arguments would compile. The cavity "XA-4" with designation "PE" shows that
// the two need not resemble each other.
ConnectorCavity cavity(const char* id, const char* designation, std::optional<ConductorEndpointReference> endpoint,
                       std::optional<ConnectorContact> fitted = std::nullopt) {
    return ConnectorCavity(QString::fromUtf8(designation), {.id = QString::fromUtf8(id),
                                                            .endpoint = std::move(endpoint),
                                                            .contact = std::move(fitted),
                                                            .wireId = std::nullopt});
}

// A core needs the run as well as the wire, because wire IDs repeat between runs: R1 and R2 each
// have a w1.
ConductorEndpointReference core(const char* run, const char* wireId, CableSide side) {
    return ConductorEndpointReference::cableCore(QString::fromUtf8(run), QString::fromUtf8(wireId), side);
}

// Run "R1" (wires w1 to w4, the twisted pair g1 of w1 and w2) between the
// connectors XA (M12 with crimp sockets, a spare contact, backshell bs1 and
// boot bt1) and XB (which also takes single wire S1); run "R2" (w1, v2) with
// XC at side A only; the free connector XF holding single wire S2; a splice
// and associations of every kind, one of them still naming its backshell by
// cable end.
std::unique_ptr<CableProject> realisticProjectV4() {
    const auto socket = [](const char* id) {
        return contact(id, ContactTechnology::crimp, ContactInterfaceForm::socket, 0.25, 0.5);
    };
    // The cavities cover the combinations: XA-1 has an endpoint and a contact, XA-3 an endpoint
    // only, XA-4 a contact only. Contact ID c1 appears in XA, XB and XF with different
    // specifications, so a lookup by contact ID without the connector would mix them up. The tests
    // address the connectors by position, so their order matters too.
    std::vector<Connector> connectors{
        Connector(QStringLiteral("X1"),
                  {.id = QStringLiteral("XA"),
                   .type = connectorTypeCatalogue()[3],
                   .cavities = {cavity("XA-1", "1", core("R1", "w1", CableSide::a), socket("c1")),
                                cavity("XA-2", "2", core("R1", "w2", CableSide::a), socket("c2")),
                                cavity("XA-3", "3", core("R1", "w3", CableSide::a)),
                                cavity("XA-4", "PE", std::nullopt, socket("c3"))},
                   .backshell = ConnectorBackshell(24.0, {.id = QStringLiteral("bs1")}),
                   .boot = ConnectorBoot(30.5, {.id = QStringLiteral("bt1")})}),
        Connector(QStringLiteral("X2"),
                  {.id = QStringLiteral("XB"),
                   .type = connectorTypeCatalogue()[1],
                   .cavities = {cavity("XB-1", "1", core("R1", "w4", CableSide::b),
                                       contact("c1", ContactTechnology::solderCup, ContactInterfaceForm::pin,
                                               std::nullopt, 1.5)),
                                cavity("XB-2", "2", ConductorEndpointReference::singleWire(QStringLiteral("S1"), CableSide::a),
                                       contact("c9", ContactTechnology::idc, ContactInterfaceForm::neutral, 0.5,
                                               std::nullopt))},
                   .backshell = std::nullopt,
                   .boot = std::nullopt}),
        Connector(QStringLiteral("X3"), {.id = QStringLiteral("XC"),
                                         .type = connectorTypeCatalogue()[0],
                                         .cavities = {cavity("XC-1", "A", core("R2", "w1", CableSide::a)),
                                                      cavity("XC-2", "B", core("R2", "v2", CableSide::a))},
                                         .backshell = std::nullopt,
                                         .boot = std::nullopt}),
        Connector(QStringLiteral("X9"),
                  {.id = QStringLiteral("XF"),
                   .type = connectorTypeCatalogue()[5],
                   .cavities = {cavity("XF-1", "1", ConductorEndpointReference::singleWire(QStringLiteral("S2"), CableSide::b),
                                       contact("c1", ContactTechnology::other, ContactInterfaceForm::unspecified,
                                               std::nullopt, std::nullopt))},
                   .backshell = std::nullopt,
                   .boot = ConnectorBoot(12.0, {.id = QStringLiteral("bt9")})}),
    };

    // These IDs are what the cavities, the group g1 and the splice refer to, so renaming a wire
    // means changing all of them.
    std::vector<std::shared_ptr<Wire>> wires{wireV4("w1", u"Red", 0.5), wireV4("w2", u"Blue", 0.5),
                                             wireV4("w3", u"Black", 0.25), wireV4("w4", u"Green / Yellow", 1.5)};
    std::vector<std::shared_ptr<WireGroup>> groups;
    groups.push_back(std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, 22.5), std::nullopt,
        QStringLiteral("Signal"), GroupShieldType::none, WireGroupType::pair,
        std::vector<QString>{QStringLiteral("w1"), QStringLiteral("w2")}, 0.0, 0.0,
        WireGroupOptions{.id = QStringLiteral("g1")}));
    // The wires and groups are moved into the cable, so the two local vectors must not be used
    // after this.
    auto cable = std::make_shared<Cable>(
        basicWireColor(u"Grey"), ShieldMode::both, std::move(wires), 1500.0, 18.0, 21.5,
        CableOptions{.cableId = QStringLiteral("W200"),
                     .harnessCoverings = {HarnessCovering(HarnessCoveringType::spiralWrap, 200.0, 100.0,
                                                          {.id = QStringLiteral("hc1")})},
                     .overallShieldType = OverallShieldType::braid,
                     .wireGroups = std::move(groups)});
    // The four wire ends stand in the order of the cable's wires w1 to w4. The shield termination
    // leads to bs1, which is the backshell of XA, the connector this end names; changing one ID
    // without the other would break that link.
    auto sideA = std::make_shared<CableEnd>(
        std::vector<std::shared_ptr<WireEnd>>{wireEndV4(TerminationType::pinTerminal, true, 9.0),
                                              wireEndV4(TerminationType::pinTerminal, true, 9.0),
                                              wireEndV4(TerminationType::pinTerminal, false, 9.0),
                                              wireEndV4(TerminationType::ringTerminal, true, 11.5)},
        CableEndOptions{
            .connectorId = QStringLiteral("XA"),
            .heatShrinks = {HeatShrink({.id = QStringLiteral("hs1"),
                                        .targetType = HeatShrinkTargetType::cable,
                                        .wireIds = {},
                                        .lengthMm = 35,
                                        .color = HeatShrinkColor::transparent,
                                        .label = QStringLiteral("W200"),
                                        .offsetFromCableBodyMm = -10})},
            .identifications = {CableEndIdentification(QStringLiteral("-X1"), {.id = QStringLiteral("id1")})},
            .markers = {CableEndMarker({.id = QStringLiteral("mk1"),
                                        .type = CableEndMarkerType::wrapAround,
                                        .text = QStringLiteral("A"),
                                        .color = basicWireColor(u"Yellow")})},
            .shieldTerminations = {ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::circumferential,
                                                     ShieldTerminationDestination::backshell(QStringLiteral("bs1")),
                                                     {.id = QStringLiteral("st1")})},
            .jacketExposure = std::make_shared<JacketExposure>(JacketExposureOptions{.enabled = true, .lengthMm = 25}),
        });
    // Side B takes the default wire ends, so the run has one end full of detail and one with
    // nothing but its connector set.
    auto sideB = CableEnd::forWireCount(4);
    sideB->connectorId = QStringLiteral("XB");
    auto mainRun = std::make_shared<CableRun>(std::move(cable), std::move(sideA), std::move(sideB),
                                              CableRunOptions{.id = QStringLiteral("R1")});

    // Uses w1 again on purpose of coverage: the ID is unique in its cable only, and XC-1 refers to
    // this one through R2.
    std::vector<std::shared_ptr<Wire>> secondWires{wireV4("w1", u"Brown", 0.75), wireV4("v2", u"Blue", 0.75)};
    auto secondCable = std::make_shared<Cable>(basicWireColor(u"Black"), ShieldMode::none, std::move(secondWires),
                                               2750.5, 0.0, 0.0, CableOptions{.overallShieldType = OverallShieldType::none});
    auto secondA = CableEnd::forWireCount(2);
    secondA->connectorId = QStringLiteral("XC");
    // The second end is passed on without a connector ID. The round trip test relies on this end
    // staying unconnected.
    auto secondRun = std::make_shared<CableRun>(std::move(secondCable), std::move(secondA), CableEnd::forWireCount(2),
                                                CableRunOptions{.id = QStringLiteral("R2")});

    // S1 goes with side a into XB-2, beside a core of R1, and S2 with side b into XF-1. S2 has an
    // empty label and sets the AWG options that S1 leaves at their defaults.
    std::vector<std::shared_ptr<SingleWire>> singleWires{
        std::make_shared<SingleWire>(basicWireColor(u"Violet"), QStringLiteral("Jumper"),
                                     wireEndV4(TerminationType::pinTerminal, true, 10.0),
                                     wireEndV4(TerminationType::none, false, 0.0), 0.75, 220.0,
                                     SingleWireOptions{.id = QStringLiteral("S1")}),
        std::make_shared<SingleWire>(basicWireColor(u"Pink"), QString(), wireEndV4(TerminationType::bulletMale, false, 6.0),
                                     wireEndV4(TerminationType::pinTerminal, true, 6.0), 0.35, 90.5,
                                     SingleWireOptions{.id = QStringLiteral("S2"), .useAwg = true, .awg = 22})};

    const auto association = [](MaterialRequirementSource source, const char* product,
                                std::vector<FingerprintValue> values) {
        // The fingerprint is made in a statement of its own, before the source is moved away.
        // Inside the call below, the order in which the arguments are evaluated is not fixed, and
        // kind() might be read from a source already emptied. Taking the kind from the source also
        // keeps the two in agreement.
        MaterialRequirementFingerprint fingerprint(1, enumName(source.kind()), std::move(values));
        return std::make_shared<PurchasedPartAssociation>(
            std::move(source),
            PurchasedPartAssignment({.productName = QString::fromUtf8(product),
                                     .manufacturer = QStringLiteral("Maker"),
                                     .manufacturerPartNumber = QStringLiteral("MPN-1"),
                                     .supplier = QStringLiteral("Supplier"),
                                     .supplierPartNumber = QString(),
                                     .internalPartNumber = QStringLiteral("INT-9"),
                                     .customFields = {}}),
            std::move(fingerprint));
    };
    const QString xa = QStringLiteral("XA");
    // The fingerprint values mix doubles, integers, texts, a bool, a null and empty lists, so that
    // each form passes through the text. The backshell's source is given by run R1 and side a,
    // while the boot's names its connector; the round trip test expects only the former to change.
    CableProjectOptions options{
        .singleWires = std::move(singleWires),
        .connectors = std::move(connectors),
        .electricalSplices = {ElectricalSplice({SpliceConnection(CableSide::b, QStringLiteral("w2")),
                                                SpliceConnection(CableSide::b, QStringLiteral("w3"))},
                                               QStringLiteral("SP1"), {.id = QStringLiteral("sp1")})},
        .purchasedPartAssociations =
            {association(MaterialRequirementSource::cableRun(QStringLiteral("R1")), "Cable",
                         {FingerprintValue(1500.0), FingerprintValue(QStringLiteral("braid")), FingerprintValue(4)}),
             association(MaterialRequirementSource::connector(xa, {.projectConnectorId = xa}), "M12",
                         {FingerprintValue(QStringLiteral("X1")), FingerprintValue(true), FingerprintValue(nullptr)}),
             association(MaterialRequirementSource::contact(QStringLiteral("c2"), xa), "Socket", {FingerprintValue(0.5)}),
             association(MaterialRequirementSource::contact(QStringLiteral("c1"), QStringLiteral("XF")), "Other", {}),
             association(MaterialRequirementSource::backshell(
                             QStringLiteral("bs1"), {.cableRunId = QStringLiteral("R1"), .side = CableSide::a}),
                         "Backshell", {FingerprintValue(24.0)}),
             association(MaterialRequirementSource::boot(QStringLiteral("bt9"), {.projectConnectorId = QStringLiteral("XF")}),
                         "Boot", {FingerprintValue(12)}),
             association(MaterialRequirementSource::cableWireTerminal(QStringLiteral("R2"), QStringLiteral("v2"),
                                                                      CableSide::b),
                         "Ferrule", {FingerprintValue(QStringLiteral("none"))}),
             association(MaterialRequirementSource::singleWireTerminal(QStringLiteral("S2"), CableSide::b), "Pin", {}),
             association(MaterialRequirementSource::heatShrink(QStringLiteral("R1"), QStringLiteral("hs1"), CableSide::a),
                         "Sleeve", {FingerprintValue(35.0)}),
             association(MaterialRequirementSource::harnessCovering(QStringLiteral("R1"), QStringLiteral("hc1")), "Wrap",
                         {FingerprintValue(-3)})},
        .generalNotes = QStringLiteral("Notes\nwith two lines"),
        .manufacturingNotes = QStringLiteral("Crimp before fitting the boot."),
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
    // R1 comes first and R2 second, and the tests reach the runs by these positions.
    return CableProject::fromCableRuns({mainRun, secondRun}, std::move(options));
}

// Keeps every stage of one round trip: the text and the bundle for comparison with a second write,
// and the project that was read. The return statement of roundTripV4 fills the members by
// position, so their order counts.
struct RoundTripV4 {
    QString text;
    ProjectFileBundleV4 written;
    std::unique_ptr<CableProject> read;
};

// project -> toFile -> encode -> decode -> fromFile.
RoundTripV4 roundTripV4(const CableProject& project) {
    ProjectFileBundleV4 written = ProjectFileMapperV4::toFile(project);
    QString text = encodeProjectJson(written.file().toJson());
    // Only the manifest goes through text; the assets are handed over from the written bundle
    // directly. This has to happen before the return moves that bundle away.
    auto read = ProjectFileMapperV4::fromFile(ProjectFileBundleV4(ProjectFileV4::decode(text), written.assets()));
    return {std::move(text), std::move(written), std::move(read)};
}

TEST(ProjectFileMapperV4RoundTripTest, realisticProjectComesBackWithItsConnectorsContactsAndParts) {
    const auto project = realisticProjectV4();
    const RoundTripV4 trip = roundTripV4(*project);
    const CableProject& read = *trip.read;

    // Compares the connectors as whole values and in order, so it covers cavities, endpoints,
    // contacts, backshells and boots together.
    EXPECT_EQ(read.connectors(), project->connectors());
    ASSERT_EQ(read.cableRuns().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read.cableRuns()[i]->id(), project->cableRuns()[i]->id());
        EXPECT_EQ(read.cableRuns()[i]->sideA()->connectorId, project->cableRuns()[i]->sideA()->connectorId);
        EXPECT_EQ(read.cableRuns()[i]->sideB()->connectorId, project->cableRuns()[i]->sideB()->connectorId);
    }
    // An end without a connector must stay that way, and XF, which holds only a single wire, must
    // not be given a cable end.
    EXPECT_FALSE(read.cableRuns()[1]->sideB()->connector().has_value());
    EXPECT_FALSE(read.cableEndAssociationForConnector(QStringLiteral("XF")).has_value());
    EXPECT_EQ(read.singleWires().size(), 2u);
    EXPECT_EQ(read.electricalSplices, project->electricalSplices);
    EXPECT_EQ(read.companyIdentity, project->companyIdentity);
    EXPECT_EQ(read.documentMetadata, project->documentMetadata);

    // Every association comes back; the backshell named by its cable end
    // comes back named by the connector at that end, at the same place.
    const auto expected = project->purchasedPartAssociations();
    const auto actual = read.purchasedPartAssociations();
    // Both lists are indexed together below, so a difference in length has to end the test here.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Adds the source's key to any failure in the loop, which tells which association went
        // wrong.
        SCOPED_TRACE(expected[i]->source().stableKey().toStdString());
        // The one source that changes its form. It went in as run R1, side a; that end names
        // connector XA, so it comes back as bs1 of XA. The assignment and the fingerprint are
        // still compared unchanged below.
        if (expected[i]->source().kind() == MaterialRequirementSourceKind::backshell)
            EXPECT_EQ(actual[i]->source(), MaterialRequirementSource::backshell(
                                               QStringLiteral("bs1"), {.projectConnectorId = QStringLiteral("XA")}));
        else
            EXPECT_EQ(actual[i]->source(), expected[i]->source());
        EXPECT_EQ(actual[i]->assignment(), expected[i]->assignment());
        EXPECT_EQ(actual[i]->assignedFingerprint(), expected[i]->assignedFingerprint());
    }

    // Writing the read project gives the same file.
    const ProjectFileBundleV4 again = ProjectFileMapperV4::toFile(read);
    EXPECT_EQ(encodeProjectJson(again.file().toJson()), trip.text);
    EXPECT_EQ(again.assets().keys(), trip.written.assets().keys());
    // The logo travels beside the JSON as an asset under this path, so equal text says nothing
    // about its bytes. The size must be the one used for the logo in realisticProjectV4.
    EXPECT_EQ(*again.assets().find(QStringLiteral("assets/company-logo.png")), testing_support::pngLogoBytes(120, 40));
}

TEST(ProjectFileMapperV4RoundTripTest, writtenCavitiesCarryTheirContactOrNull) {
    const ordered_json manifest = writtenV4(*realisticProjectV4());
    const ordered_json& xa = manifest["project"]["connectors"][0];
    // The expected values come from the builders: the limits 0.25 and 0.5 from the socket lambda,
    // the description from contact(). The comparison also fixes the order in which the members are
    // written.
    EXPECT_EQ(xa["cavities"][0]["contact"],
              ordered_json({{"id", "c1"},
                            {"specification",
                             {{"technicalDescription", "Contact c1"},
                              {"technology", "crimp"},
                              {"interfaceForm", "socket"},
                              {"minimumCrossSectionMm2", 0.25},
                              {"maximumCrossSectionMm2", 0.5}}}}));
    // XA-3 has a wire but no contact, and below it XC-2 likewise. The member must be there as
    // null, so a wired cavity without a contact can be told from one that has it.
    EXPECT_TRUE(xa["cavities"][2]["contact"].is_null());
    EXPECT_TRUE(manifest["project"]["connectors"][2]["cavities"][1]["contact"].is_null());
    EXPECT_EQ(manifest["formatVersion"], 4);
    EXPECT_FALSE(manifest.contains("writerVersion"));
}

// With no cable runs at all, the connector, its contact and the single wire have to come through
// on their own. The connector also has no type and shares its ID with its designation, two cases
// the larger project does not have.
TEST(ProjectFileMapperV4RoundTripTest, projectOfSingleWiresAlone) {
    CableProjectOptions options;
    options.singleWires.push_back(std::make_shared<SingleWire>(
        basicWireColor(u"Red"), QStringLiteral("L1"), wireEndV4(TerminationType::maleBlade, true, 7.0),
        wireEndV4(TerminationType::forkTerminal, false, 7.0), 2.5, 1000.0, SingleWireOptions{.id = QStringLiteral("S1")}));
    options.connectors.push_back(Connector(
        QStringLiteral("X1"),
        {.id = QStringLiteral("X1"),
         .type = std::nullopt,
         .cavities = {cavity("X1-1", "1", ConductorEndpointReference::singleWire(QStringLiteral("S1"), CableSide::a),
                             contact("k1", ContactTechnology::springClamp, ContactInterfaceForm::neutral, 0.5, 4.0))},
         .backshell = std::nullopt,
         .boot = std::nullopt}));
    const auto project = CableProject::fromCableRuns({}, std::move(options));

    const RoundTripV4 trip = roundTripV4(*project);
    EXPECT_TRUE(trip.read->cableRuns().empty());
    EXPECT_EQ(trip.read->connectors(), project->connectors());
    // This project sets no company logo, so nothing may be written beside the manifest.
    EXPECT_TRUE(trip.written.assets().keys().empty());
    EXPECT_EQ(encodeProjectJson(ProjectFileMapperV4::toFile(*trip.read).file().toJson()), trip.text);
}

}  // namespace
}  // namespace veltrion
