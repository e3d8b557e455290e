/*
 * Runs the purchased-part checks against a sample project and tests both what they accept and the
 * exact error they raise. A fixture is edited as JSON and then parsed into a ProjectV1, so a test
 * can plant a bad value that parsing lets through and the check must catch. The tests go from the
 * inside out: a single material source, a single fingerprint value, then whole association lists,
 * where duplicates and the order of the checks matter as well. Expected errors are matched by
 * kind, label, message and, where given, the offending value.
 */
#include "project_io/purchased_part_source_checks.h"

#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "project_io/project_manifest_fixtures.h"
#include "project_io/v1/project_file_v1.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::projectManifestFixture;
using testing_support::raisesProjectFileError;
using SourceKind = MaterialRequirementSourceKind;

// The sample project: run cableRun_1 with wires wire_1 to wire_3 and the
// covering harnessCovering_1; its side A has connector_1 with backshell_1
// and no boot, and heatShrink_1; side B has no connector. A second run,
// cableRun_2, is a copy of the first. There is one single wire,
// singleWire_1.
ordered_json sampleProjectJson() {
    ordered_json manifest = parseProjectJson(projectManifestFixture(QStringLiteral("format1_full_project.json")));
    ordered_json& runs = manifest["project"]["cableRuns"];
    // This is a deep copy, taken before push_back can move the array's elements. Only the run's
    // own ID changes afterwards; connectors, wires and coverings keep theirs, so backshell_1
    // exists in both runs and a source needs the run ID to tell them apart.
    ordered_json second = runs[0];
    second["id"] = "cableRun_2";
    runs.push_back(second);
    return manifest["project"];
}

// Parses the fixture anew on each call, so no test sees another test's edits.
ProjectV1 sampleProject() { return ProjectV1::fromJson(sampleProjectJson()); }

// An omitted run or side stays nullopt, which the checks must tell apart from a value that is
// present but wrong.
MaterialSourceV1 source(SourceKind kind, const char* objectId, std::optional<QString> cableRunId = std::nullopt,
                        std::optional<QString> side = std::nullopt) {
    return MaterialSourceV1(kind, QString::fromLatin1(objectId), {.cableRunId = cableRunId, .side = side});
}

const QString run1 = QStringLiteral("cableRun_1");
const QString sideAKey = QStringLiteral("a");
const QString sideB = QStringLiteral("b");

// Pins down which of run and side a kind needs and which it must not have. A cable run takes a run
// ID equal to its own object ID and no side; a single wire takes neither; connectors and their
// parts take both. A terminal takes both for a wire in a cable, but a side alone for a single
// wire.
TEST(PurchasedPartSourceChecksTest, resolvesSourcesAgainstTheProject) {
    const ProjectV1 project = sampleProject();
    struct Case {
        const char* name;
        MaterialSourceV1 source;
        bool resolves;
    };
    // The failing rows change one thing where they can. The boot row uses backshell_1, an ID that
    // does exist in that connector, to show that an ID is looked up under its own kind. The
    // contact row has both a run and a side and must still fail.
    const Case cases[] = {
        {"cable run", source(SourceKind::cableRun, "cableRun_1", run1), true},
        {"cable run without run ID", source(SourceKind::cableRun, "cableRun_1"), false},
        {"cable run naming another run", source(SourceKind::cableRun, "cableRun_2", run1), false},
        {"cable run with a side", source(SourceKind::cableRun, "cableRun_1", run1, sideAKey), false},
        {"single wire", source(SourceKind::singleWire, "singleWire_1"), true},
        {"single wire with a run", source(SourceKind::singleWire, "singleWire_1", run1), false},
        {"single wire with a side", source(SourceKind::singleWire, "singleWire_1", std::nullopt, sideAKey), false},
        {"unknown single wire", source(SourceKind::singleWire, "singleWire_2"), false},
        {"connector", source(SourceKind::connector, "connector_1", run1, sideAKey), true},
        {"connector on the end without one", source(SourceKind::connector, "connector_1", run1, sideB), false},
        {"connector without side", source(SourceKind::connector, "connector_1", run1), false},
        {"connector without run", source(SourceKind::connector, "connector_1", std::nullopt, sideAKey), false},
        {"contact", source(SourceKind::contact, "cavity_1", run1, sideAKey), false},
        {"backshell", source(SourceKind::backshell, "backshell_1", run1, sideAKey), true},
        {"backshell of the second run", source(SourceKind::backshell, "backshell_1", QStringLiteral("cableRun_2"), sideAKey),
         true},
        {"other backshell ID", source(SourceKind::backshell, "backshell_2", run1, sideAKey), false},
        {"boot of a connector without one", source(SourceKind::boot, "backshell_1", run1, sideAKey), false},
        {"heat shrink", source(SourceKind::heatShrink, "heatShrink_1", run1, sideAKey), true},
        {"heat shrink on the other end", source(SourceKind::heatShrink, "heatShrink_1", run1, sideB), false},
        {"harness covering", source(SourceKind::harnessCovering, "harnessCovering_1", run1), true},
        {"harness covering with a side", source(SourceKind::harnessCovering, "harnessCovering_1", run1, sideAKey), false},
        {"harness covering without run", source(SourceKind::harnessCovering, "harnessCovering_1"), false},
        {"terminal of a cable wire", source(SourceKind::terminal, "wire_2", run1, sideB), true},
        {"terminal without side", source(SourceKind::terminal, "wire_2", run1), false},
        {"terminal of a single wire", source(SourceKind::terminal, "singleWire_1", std::nullopt, sideAKey), true},
        {"terminal of a single wire under an unknown run",
         source(SourceKind::terminal, "singleWire_1", QStringLiteral("cableRun_9"), sideAKey), false},
        {"terminal of a single wire under a real run", source(SourceKind::terminal, "singleWire_1", run1, sideAKey), false},
    };
    for (const Case& c : cases) {
        if (c.resolves) {
            EXPECT_NO_THROW(validateMaterialSource(c.source, project)) << c.name;
        } else {
            // The reported value is the object ID even when the run or side is at fault:
            // cableRun_2 under cableRun_1 is reported as cableRun_2. No label is expected, hence
            // the nullopt.
            EXPECT_TRUE(raisesProjectFileError([&] { validateMaterialSource(c.source, project); },
                                               ProjectFileErrorKind::danglingReference, std::nullopt,
                                               QStringLiteral("Purchased-part source does not resolve."),
                                               c.source.objectId().toStdString()))
                << c.name;
        }
    }
}

// A side key other than a or b must fail as an unknown key, not as a dangling reference. The
// object ID connector_1 is wrong for three of these four kinds, so the test also requires the side
// key to be decoded before the object is compared.
TEST(PurchasedPartSourceChecksTest, unknownSideKeyOfAnEndSourceIsAnEnumError) {
    const ProjectV1 project = sampleProject();
    for (SourceKind kind : {SourceKind::connector, SourceKind::backshell, SourceKind::heatShrink, SourceKind::terminal})
        EXPECT_TRUE(raisesProjectFileError(
            [&] { validateMaterialSource(source(kind, "connector_1", run1, QStringLiteral("c")), project); },
            ProjectFileErrorKind::invalidEnumKey, std::nullopt, QStringLiteral("Unknown cable side key."), "c"))
            << enumName(kind).toStdString();
}

TEST(PurchasedPartSourceChecksTest, backshellThatIsNoObjectIsReportedUnderItsLabel) {
    ordered_json json = sampleProjectJson();
    // Parsing must accept the number 5 here, since fromJson runs outside the expectation. The
    // shape of a backshell is thus examined when a source refers to it, and the error carries the
    // value found.
    json["cableRuns"][0]["sideA"]["connector"]["values"]["backshell"] = 5;
    const ProjectV1 project = ProjectV1::fromJson(json);
    EXPECT_TRUE(raisesProjectFileError(
        [&] { validateMaterialSource(source(SourceKind::backshell, "backshell_1", run1, sideAKey), project); },
        ProjectFileErrorKind::invalidValue, QStringLiteral("backshell"), QStringLiteral("Expected an object."), 5));
    // Replaces the 5 with an object whose ID is a number. The check now gets one level further, so
    // the label grows from backshell to backshell.id and the reported value is the 4.
    json["cableRuns"][0]["sideA"]["connector"]["values"]["backshell"] = ordered_json::parse(R"({"id": 4})");
    const ProjectV1 numericId = ProjectV1::fromJson(json);
    EXPECT_TRUE(raisesProjectFileError(
        [&] { validateMaterialSource(source(SourceKind::backshell, "backshell_1", run1, sideAKey), numericId); },
        ProjectFileErrorKind::invalidValue, QStringLiteral("backshell.id"), QStringLiteral("Expected a string."), 4));
}

TEST(PurchasedPartSourceChecksTest, fingerprintValuesMustBePlain) {
    // Accepted values must come back unchanged. The largest 64-bit unsigned number does not fit a
    // signed integer, so a detour through one would alter it.
    for (const ordered_json& value :
         {ordered_json(nullptr), ordered_json(true), ordered_json(3), ordered_json(2.5), ordered_json("x"),
          ordered_json(std::numeric_limits<std::uint64_t>::max())})
        EXPECT_EQ(fingerprintValue(value), value) << value.dump();
    // Containers are refused even when empty, and so are numbers that JSON cannot express.
    // Infinity and NaN both dump as null, so the failure text does not tell those two apart.
    for (const ordered_json& value :
         {ordered_json::array({1}), ordered_json::object(), ordered_json(std::numeric_limits<double>::infinity()),
          ordered_json(std::numeric_limits<double>::quiet_NaN())})
        EXPECT_TRUE(raisesProjectFileError([&] { fingerprintValue(value); }, ProjectFileErrorKind::invalidValue,
                                           std::nullopt,
                                           QStringLiteral("Unsupported material fingerprint value type.")))
            << value.dump();
}

// Writes the same kind into the source and the fingerprint so that the two agree. Pass nullptr for
// a run or side that does not apply; it becomes a JSON null. The assignment texts stay empty, as
// these tests are about sources and fingerprints.
ordered_json associationJson(const char* kind, const char* objectId, ordered_json cableRunId, ordered_json side,
                         ordered_json fingerprintValues) {
    return ordered_json{
        {"source", {{"kind", kind}, {"objectId", objectId}, {"cableRunId", cableRunId}, {"side", side}}},
        {"assignedFingerprint", {{"schemaVersion", 1}, {"kind", kind}, {"values", fingerprintValues}}},
        {"assignment",
         {{"productName", ""}, {"manufacturer", ""}, {"manufacturerPartNumber", ""}, {"supplier", ""},
          {"supplierPartNumber", ""}, {"internalPartNumber", ""}}}};
}

ProjectV1 projectWithAssociations(const std::vector<ordered_json>& associations) {
    ordered_json json = sampleProjectJson();
    // Replaces the fixture's own associations instead of adding to them, so that a test knows the
    // complete list and its order.
    json["purchasedPartAssociations"] = associations;
    return ProjectV1::fromJson(json);
}

// The baseline for the tests below: the fixture's own associations pass unedited.
TEST(PurchasedPartSourceChecksTest, sampleAssociationsPass) {
    EXPECT_NO_THROW(validatePurchasedPartAssociations(sampleProject()));
}

TEST(PurchasedPartSourceChecksTest, sourcesMayNotRepeat) {
    // Differing only in the object: accepted.
    EXPECT_NO_THROW(validatePurchasedPartAssociations(projectWithAssociations(
        {associationJson("terminal", "wire_1", "cableRun_1", "a", ordered_json::array()),
         associationJson("terminal", "wire_2", "cableRun_1", "a", ordered_json::array())})));
    // The same source with another fingerprint: the second one fails.
    EXPECT_TRUE(raisesProjectFileError(
        [] {
            // The fingerprints hold 1 and 2, yet the sources are equal, so the fingerprint must
            // not count towards identity. The reported key joins kind, run, side and object ID
            // with bars.
            validatePurchasedPartAssociations(projectWithAssociations(
                {associationJson("terminal", "wire_1", "cableRun_1", "a", ordered_json::array({1})),
                 associationJson("terminal", "wire_1", "cableRun_1", "a", ordered_json::array({2}))}));
        },
        ProjectFileErrorKind::invalidValue, std::nullopt, QStringLiteral("Duplicate purchased-part source association."),
        "terminal|cableRun_1|a|wire_1"));
    // An absent run and side become empty parts of the key, which leaves three bars in a row
    // before singleWire_1. Two absent values must count as equal, or this pair would pass.
    EXPECT_TRUE(raisesProjectFileError(
        [] {
            validatePurchasedPartAssociations(projectWithAssociations(
                {associationJson("singleWire", "singleWire_1", nullptr, nullptr, ordered_json::array()),
                 associationJson("singleWire", "singleWire_1", nullptr, nullptr, ordered_json::array())}));
        },
        ProjectFileErrorKind::invalidValue, std::nullopt, QStringLiteral("Duplicate purchased-part source association."),
        "singleWire|||singleWire_1"));
}

TEST(PurchasedPartSourceChecksTest, associationChecksRunInOrder) {
    // The fingerprint values of an association are checked before its source.
    EXPECT_TRUE(raisesProjectFileError(
        [] {
            // Both checks would fail here: the contact x resolves to nothing and the empty object
            // is no plain value. The error expected is the one for the value.
            validatePurchasedPartAssociations(projectWithAssociations(
                {associationJson("contact", "x", nullptr, nullptr, ordered_json::array({ordered_json::object()}))}));
        },
        ProjectFileErrorKind::invalidValue, std::nullopt,
        QStringLiteral("Unsupported material fingerprint value type."), ordered_json::object()));
    // The first association's dangling source wins over a later bad value.
    EXPECT_TRUE(raisesProjectFileError(
        [] {
            // The list must be worked through association by association. A pass over all
            // fingerprints first would report the nested array of the second entry instead of the
            // source x.
            validatePurchasedPartAssociations(projectWithAssociations(
                {associationJson("contact", "x", nullptr, nullptr, ordered_json::array()),
                 associationJson("singleWire", "singleWire_1", nullptr, nullptr, ordered_json::array({ordered_json::array()}))}));
        },
        ProjectFileErrorKind::danglingReference, std::nullopt, QStringLiteral("Purchased-part source does not resolve."),
        "x"));
}

}  // namespace
}  // namespace veltrion
