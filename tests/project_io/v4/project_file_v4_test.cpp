/*
 * Checks reading and writing of the format 4 project manifest, in which a connector cavity can
 * carry a contact. Tests that need a whole manifest start from one fixture text, which is either
 * decoded as it stands or parsed into ordered JSON, edited in place and passed to fromJson.
 * Contacts are held beside the V3 project as one list per connector, so connector and cavity
 * indices are what link the two. Further tests pin the written text, the conversion to and from
 * the domain model, and which fault is reported when a manifest has several.
 */
#include "project_io/v4/project_file_v4.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/project_json_test_support.h"
#include "project_io/project_manifest_fixtures.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::projectManifestFixture;
using testing_support::raisesProjectFileError;

// The unparsed manifest, for tests that go through decode and so cover JSON parsing as well.
QString formatFourText() { return projectManifestFixture(QStringLiteral("format4_project.json")); }

// Parses the fixture anew on every call, so a test or table case can edit its copy without
// affecting another. ordered_json keeps the members in file order, which the comparison of written
// text relies on.
ordered_json formatFour() { return parseProjectJson(formatFourText()); }

// Equal to the specification that the fixture stores for contact_1 of the first connector, so it
// serves as the expected value there. The test of short contact lists reuses it for a contact of
// its own.
const ContactSpecificationV4 m12Socket(QStringLiteral("M12 crimp socket 0.34-0.5 mm²"), ContactTechnology::crimp,
                                       ContactInterfaceForm::socket,
                                       {.minimumCrossSectionMm2 = 0.34, .maximumCrossSectionMm2 = 0.5});

TEST(ProjectFileV4Test, decodesContactsLinedUpWithConnectorsAndCavities) {
    const ProjectFileV4 file = ProjectFileV4::decode(formatFourText());
    EXPECT_EQ(file.writerVersion(), QStringLiteral("1.7.1"));
    const ProjectV4& project = file.project();
    // A wrong size must end the test here, because the indexing that follows would otherwise run
    // past the end of the list. The other ASSERT_EQ size checks serve the same purpose.
    ASSERT_EQ(project.projectV3().connectors().size(), 2u);
    EXPECT_EQ(project.projectV3().connectors()[1].cavities()[0].id(), QStringLiteral("cavity_5"));
    EXPECT_EQ(project.projectV3().cableRuns()[0].sideA().connectorId(), QStringLiteral("connector_1"));
    // The association refers to contact_2 by ID and belongs to the V3 project, while the contact
    // itself is in the separate contact lists.
    EXPECT_EQ(project.projectV3().purchasedPartAssociations()[1].source().objectId(), QStringLiteral("contact_2"));

    ASSERT_EQ(project.contacts().size(), 2u);
    const ConnectorContactsV4& m12 = project.contacts()[0];
    // A list has one optional entry per cavity. Connector 0 has four cavities, and the last one,
    // without a contact, keeps an empty entry so that index 3 still means the fourth cavity.
    ASSERT_EQ(m12.size(), 4u);
    EXPECT_EQ(m12[0], ConnectorContactV4(QStringLiteral("contact_1"), m12Socket));
    EXPECT_EQ(m12[2]->id(), QStringLiteral("contact_3"));
    EXPECT_FALSE(m12[3].has_value());
    const ConnectorContactsV4& dSub = project.contacts()[1];
    ASSERT_EQ(dSub.size(), 2u);
    // The same contact ID in another connector is no concern of the file model.
    EXPECT_EQ(dSub[0], ConnectorContactV4(QStringLiteral("contact_1"),
                                          ContactSpecificationV4(QStringLiteral("D-Sub solder cup pin"),
                                                                 ContactTechnology::solderCup, ContactInterfaceForm::pin,
                                                                 {.maximumCrossSectionMm2 = 1.0})));
    EXPECT_FALSE(dSub[1].has_value());
}

TEST(ProjectFileV4Test, manifestIsWrittenBackAsRead) {
    // Both sides are compared as encoded text, so member order, explicit nulls and the notation of
    // numbers count, not just equal values. The fixture must therefore be in the form that toJson
    // writes: a real noted as an integer there would come back with a decimal point and fail.
    EXPECT_EQ(encodeProjectJson(ProjectFileV4::decode(formatFourText()).toJson()), encodeProjectJson(formatFour()));
}

TEST(ProjectFileV4Test, cavityWithoutContactMemberHasNoneAndIsWrittenWithNull) {
    ordered_json json = formatFour();
    ordered_json& cavities = json["project"]["connectors"][0]["cavities"];
    // Removes the member altogether, whereas the fixture notes a cavity without a contact as null.
    // Reading treats the two alike.
    cavities[3].erase("contact");
    // Any number reads as a real.
    cavities[0]["contact"]["specification"]["minimumCrossSectionMm2"] = 2;
    cavities[0]["contact"]["specification"]["maximumCrossSectionMm2"] = 4;
    // The writer version is optional. Without it in the input, the output has no such member at
    // all, as the list of four member names below shows.
    json.erase("writerVersion");

    const ProjectFileV4 file = ProjectFileV4::fromJson(json);
    EXPECT_FALSE(file.project().contacts()[0][3].has_value());
    EXPECT_EQ(file.project().contacts()[0][0]->specification().minimumCrossSectionMm2(), 2.0);

    const ordered_json written = file.toJson();
    EXPECT_EQ(memberNames(written), (std::vector<std::string>{"format", "formatVersion", "application", "project"}));
    EXPECT_EQ(written.at("formatVersion"), 4);
    const ordered_json& writtenCavities = written.at("project").at("connectors")[0].at("cavities");
    // The absent contact comes back as an explicit null, so reading and writing once brings a
    // manifest to the full form.
    EXPECT_EQ(encodeProjectJson(writtenCavities[3]),
              QStringLiteral(R"({"id":"cavity_4","designation":"4","endpoint":null,"contact":null})"));
    // The integers 2 and 4 set above are written as 2.0 and 4.0, because the specification holds
    // its limits as reals.
    EXPECT_EQ(encodeProjectJson(writtenCavities[0].at("contact")),
              QStringLiteral(R"({"id":"contact_1","specification":{"technicalDescription":"M12 crimp socket 0.34-0.5 mm²",)"
                             R"("technology":"crimp","interfaceForm":"socket","minimumCrossSectionMm2":2.0,)"
                             R"("maximumCrossSectionMm2":4.0}})"));
}

TEST(ProjectFileV4Test, contactListsThatFallShortWriteNull) {
    const ProjectV4 read = ProjectFileV4::decode(formatFourText()).project();
    // Supplies one contact list with one entry for a project of two connectors, the first with
    // four cavities. Writing must not index past either list: cavity 0 of connector 0 gets
    // contact_9, its cavity 1 lies beyond the inner list and connector 1 beyond the outer one, so
    // both get null.
    const ProjectV4 shortLists(read.projectV3(), {{ConnectorContactV4(QStringLiteral("contact_9"), m12Socket)}});
    const ordered_json connectors = shortLists.toJson().at("connectors");
    EXPECT_EQ(connectors[0].at("cavities")[0].at("contact").at("id"), "contact_9");
    EXPECT_TRUE(connectors[0].at("cavities")[1].at("contact").is_null());
    EXPECT_TRUE(connectors[1].at("cavities")[0].at("contact").is_null());
}

TEST(ProjectFileV4Test, contactsConvertToAndFromTheModel) {
    // Sets no maximum, so the conversion has to carry an absent limit through to a written null.
    const ConnectorContact contact(ContactSpecification({.technicalDescription = QStringLiteral("Spring clamp"),
                                                         .technology = ContactTechnology::springClamp,
                                                         .interfaceForm = ContactInterfaceForm::neutral,
                                                         .minimumCrossSectionMm2 = 0.5}),
                                   {.id = QStringLiteral("contact_7")});
    const ConnectorContactV4 stored = ConnectorContactV4::fromDomain(contact);
    EXPECT_EQ(encodeProjectJson(stored.toJson()),
              QStringLiteral(R"({"id":"contact_7","specification":{"technicalDescription":"Spring clamp",)"
                             R"("technology":"springClamp","interfaceForm":"neutral","minimumCrossSectionMm2":0.5,)"
                             R"("maximumCrossSectionMm2":null}})"));
    // Converting back must give the original specification, so nothing is lost on the way through
    // the stored form.
    EXPECT_EQ(stored.specification().toDomain(), contact.specification());

    const ContactSpecificationV4 refused(QString(), ContactTechnology::other, ContactInterfaceForm::pin,
                                         {.minimumCrossSectionMm2 = -1.0});
    EXPECT_TRUE(testing_support::raisesArgumentError([&] { (void)refused.toDomain(); },
                                                     QStringLiteral("minimumCrossSectionMm2"),
                                                     QStringLiteral("Must be finite and greater than zero.")));
}

TEST(ProjectFileV4Test, projectObjectReportsPathsBelowTheGivenPath) {
    ordered_json project = formatFour().at("project");
    // Breaks the second connector's first cavity, so the expected path must show both indices, 1
    // and 0, appended to the base path that the caller passes in. A reader that assumed
    // "$.project" as its root would fail here.
    project["connectors"][1]["cavities"][0]["contact"]["id"] = "";
    EXPECT_TRUE(raisesProjectFileError([&] { ProjectV4::fromJson(project, QStringLiteral("$.project.base")); },
                                       ProjectFileErrorKind::invalidValue,
                                       QStringLiteral("$.project.base.connectors[1].cavities[0].contact.id"),
                                       QStringLiteral("Contact ID must not be blank."), ordered_json("")));
}

TEST(ProjectFileV4Test, textThatIsNotJsonIsAMalformedManifest) {
    // Caught by hand instead of through the matcher, because the message ends with detail from the
    // JSON parser and just its beginning can be compared.
    try {
        ProjectFileV4::decode(u"{\"format\": nul}");
        // Reached when decode accepts the text. An exception of another type is not caught below
        // and fails the test through the framework.
        FAIL() << "no error";
    } catch (const ProjectFileException& error) {
        EXPECT_EQ(error.kind(), ProjectFileErrorKind::malformedSchema);
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Manifest is not valid JSON: "))) << error.what();
        // Parsing failed before there was a document, so there is no place in it to point to.
        EXPECT_FALSE(error.path().has_value());
    }
}

// One edit of the sound manifest together with the single error it must cause. An edit may plant
// several faults, in which case the expected error tells which check comes first.
struct BrokenManifestV4 {
    const char* name;
    std::function<void(ordered_json&)> change;
    ProjectFileErrorKind kind;
    QString path;
    QString message;
    // The offending JSON value that the error carries. It is null where a member is missing, since
    // there is nothing to show.
    ordered_json value;
};

// Gives a reference into the manifest for editing in place. The indices must exist in the fixture,
// four cavities in connector 0 and two in connector 1, because the non-const index operator of
// nlohmann::json fills an array up with nulls instead of failing.
ordered_json& cavityAt(ordered_json& m, int connector, int cavity) {
    return m["project"]["connectors"][connector]["cavities"][cavity];
}
// Meant for cavities that have a contact. Where the contact is null, as in connector 0, cavity 3,
// the index operator would turn the null into an object and so add a contact to the manifest.
ordered_json& specificationAt(ordered_json& m, int connector, int cavity) {
    return cavityAt(m, connector, cavity)["contact"]["specification"];
}

// The contact specification object of connector 0, cavity 0 after the change, as the value
// of an "Invalid Contact specification: " failure.
ordered_json changedSpecification(const std::function<void(ordered_json&)>& change) {
    // Applies the same edit as the table case does, so the expected value follows the fixture and
    // need not be repeated by hand.
    ordered_json json = formatFour();
    change(json);
    return specificationAt(json, 0, 0);
}

TEST(ProjectFileV4Test, brokenManifestsFailWithTheirFirstFault) {
    const auto invalid = ProjectFileErrorKind::invalidValue;
    const QString cavity = QStringLiteral("$.project.connectors[0].cavities[0]");
    const QString contact = cavity + QStringLiteral(".contact");
    const QString spec = contact + QStringLiteral(".specification");
    // Named rather than written inline, because the table needs it both as the edit and to work
    // out the expected value. Each limit is valid alone; 2.5 against 1.5 breaks just the rule
    // between them. Such a failure is reported at the specification with the whole object as its
    // value, not at one of the two members.
    const auto minimumAboveMaximum = [](ordered_json& m) {
        specificationAt(m, 0, 0)["minimumCrossSectionMm2"] = 2.5;
        specificationAt(m, 0, 0)["maximumCrossSectionMm2"] = 1.5;
    };
    const auto zeroMinimum = [](ordered_json& m) { specificationAt(m, 0, 0)["minimumCrossSectionMm2"] = 0; };
    const BrokenManifestV4 cases[] = {
        // Envelope.
        {"application another, version 5",
         [](ordered_json& m) {
             // Two faults at once: the signature is tested before the version, so version 5 goes
             // unmentioned. With the right application the next case reports it.
             m["application"] = "Other";
             m["formatVersion"] = 5;
         },
         ProjectFileErrorKind::malformedSchema, "$", "Invalid project format signature.", nullptr},
        {"version 5", [](ordered_json& m) { m["formatVersion"] = 5; }, ProjectFileErrorKind::unsupportedFormatVersion,
         "$.formatVersion", "Unsupported project format version 5.", 5},
        {"version 3", [](ordered_json& m) { m["formatVersion"] = 3; }, ProjectFileErrorKind::unsupportedFormatVersion,
         "$.formatVersion", "Unsupported project format version 3.", 3},
        {"writer version an object", [](ordered_json& m) { m["writerVersion"] = ordered_json::object(); }, invalid,
         "$.writerVersion", "Expected a string or null.", ordered_json::object()},
        {"project a list", [](ordered_json& m) { m["project"] = ordered_json::array(); }, invalid, "$.project",
         "Expected an object.", ordered_json::array()},
        // The contacts are looked at before any other member of the project.
        {"connectors missing, cable runs missing too",
         [](ordered_json& m) {
             m["project"].erase("connectors");
             m["project"].erase("cableRuns");
         },
         invalid, "$.project.connectors", "Expected a list.", nullptr},
        {"connector a text", [](ordered_json& m) { m["project"]["connectors"][1] = "X2"; }, invalid,
         "$.project.connectors[1]", "Expected an object.", "X2"},
        {"cavities missing, id missing too",
         [](ordered_json& m) {
             // The contact pass goes straight to the cavities and does not read the connector's
             // ID, so the missing ID is not what gets reported. A missing list is reported at its
             // own path as a null that is not a list.
             m["project"]["connectors"][0].erase("cavities");
             m["project"]["connectors"][0].erase("id");
         },
         invalid, "$.project.connectors[0].cavities", "Expected a list.", nullptr},
        {"cavity a number", [](ordered_json& m) { cavityAt(m, 1, 1) = 6; }, invalid,
         "$.project.connectors[1].cavities[1]", "Expected an object.", 6},
        {"contact a text", [](ordered_json& m) { cavityAt(m, 0, 0)["contact"] = "contact_1"; }, invalid, contact,
         "Expected an object.", "contact_1"},
        {"contact without id", [](ordered_json& m) { cavityAt(m, 0, 0)["contact"].erase("id"); }, invalid, contact,
         "Missing required field \"id\".", nullptr},
        {"blank id before a missing specification",
         [](ordered_json& m) {
             // The ID is validated before the specification is looked at. It consists of blanks,
             // so a test for an empty string would not be enough to refuse it.
             cavityAt(m, 0, 0)["contact"]["id"] = "  ";
             cavityAt(m, 0, 0)["contact"].erase("specification");
         },
         invalid, contact + ".id", "Contact ID must not be blank.", "  "},
        {"specification missing", [](ordered_json& m) { cavityAt(m, 0, 0)["contact"].erase("specification"); },
         invalid, spec, "Expected an object.", nullptr},
        {"technology missing", [](ordered_json& m) { specificationAt(m, 0, 0).erase("technology"); }, invalid, spec,
         "Missing required field \"technology\".", nullptr},
        {"technology capitalised", [](ordered_json& m) { specificationAt(m, 0, 0)["technology"] = "Crimp"; }, invalid,
         spec + ".technology", "Unknown Contact technology.", "Crimp"},
        {"technology and interface form unknown",
         [](ordered_json& m) {
             // With both names present but unknown, the technology is decoded first and decides
             // the error.
             specificationAt(m, 0, 0)["technology"] = "Crimp";
             specificationAt(m, 0, 0)["interfaceForm"] = "male";
         },
         invalid, spec + ".technology", "Unknown Contact technology.", "Crimp"},
        {"technology unknown, interface form missing",
         [](ordered_json& m) {
             // Both members must be present before either name is decoded. The missing interface
             // form therefore wins over the unknown technology, and the path is the specification
             // instead of its technology member.
             specificationAt(m, 0, 0)["technology"] = "Crimp";
             specificationAt(m, 0, 0).erase("interfaceForm");
         },
         invalid, spec, "Missing required field \"interfaceForm\".", nullptr},
        {"interface form unknown", [](ordered_json& m) { specificationAt(m, 0, 0)["interfaceForm"] = "male"; },
         invalid, spec + ".interfaceForm", "Unknown Contact interface form.", "male"},
        {"minimum a text", [](ordered_json& m) { specificationAt(m, 0, 0)["minimumCrossSectionMm2"] = "1.5"; },
         invalid, spec + ".minimumCrossSectionMm2", "minimumCrossSectionMm2 must be a number or null.", "1.5"},
        {"maximum a boolean, minimum above it",
         [](ordered_json& m) {
             // The types of both limits are checked before they are compared, so the boolean is
             // reported and the minimum of 9.0 plays no part.
             specificationAt(m, 0, 0)["minimumCrossSectionMm2"] = 9.0;
             specificationAt(m, 0, 0)["maximumCrossSectionMm2"] = true;
         },
         invalid, spec + ".maximumCrossSectionMm2", "maximumCrossSectionMm2 must be a number or null.", true},
        {"description missing, minimum above maximum",
         [&](ordered_json& m) {
             // The rule between the limits is applied after the members have been read, so the
             // missing description is found first.
             minimumAboveMaximum(m);
             specificationAt(m, 0, 0).erase("technicalDescription");
         },
         invalid, spec, "Missing required field \"technicalDescription\".", nullptr},
        {"minimum above maximum", minimumAboveMaximum, invalid, spec,
         "Invalid Contact specification: Must not exceed maximumCrossSectionMm2.",
         changedSpecification(minimumAboveMaximum)},
        {"minimum zero", zeroMinimum, invalid, spec,
         "Invalid Contact specification: Must be finite and greater than zero.", changedSpecification(zeroMinimum)},
        // A faulty contact wins over faulty format-3 data; with sound
        // contacts the format-3 fault is reported.
        {"blank contact id, format-3 data broken",
         [](ordered_json& m) {
             // Two format 3 faults stand earlier in the manifest than the blank ID in connector 1.
             // The ID is still reported, which shows that the contacts of all connectors are read
             // before the V3 reader runs.
             m["project"]["cableRuns"] = nullptr;
             m["project"]["connectors"][0]["family"] = "dsub";
             cavityAt(m, 1, 0)["contact"]["id"] = "";
         },
         invalid, "$.project.connectors[1].cavities[0].contact.id", "Contact ID must not be blank.", ""},
        {"format-3 connector broken", [](ordered_json& m) { m["project"]["connectors"][0]["family"] = "dsub"; },
         invalid, "$.project.connectors[0].family", "Invalid connector family.", "dsub"},
        {"format-3 cavity broken", [](ordered_json& m) { cavityAt(m, 0, 2)["endpoint"]["side"] = "c"; }, invalid,
         "$.project.connectors[0].cavities[2].endpoint.side", "Invalid endpoint side.", "c"},
        {"format-3 notes missing", [](ordered_json& m) { m["project"].erase("testSpecification"); }, invalid,
         "$.project", "Missing required field \"testSpecification\".", nullptr},
    };
    for (const BrokenManifestV4& c : cases) {
        // A fresh copy per case keeps the edits from adding up.
        ordered_json json = formatFour();
        c.change(json);
        // The case name is printed on failure, since the line number is the same for the whole
        // table.
        EXPECT_TRUE(raisesProjectFileError([&] { ProjectFileV4::fromJson(json); }, c.kind, c.path, c.message, c.value))
            << c.name;
    }
}

}  // namespace
}  // namespace veltrion
