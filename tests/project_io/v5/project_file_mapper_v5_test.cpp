/*
 * Runs the format-5 mapper against small in-memory projects and stored manifests.
 * restoreExtensions puts stored reviews and conductor preparations onto an existing project,
 * collectExtensions reads them off again, and fromFile, toFile and the two migrations do this
 * around the project data of the older formats. Restoring and editing change a project in place,
 * so the tests and table cases build their own. Success is judged by the project's state or its
 * JSON, failure by the error's path or argument name and its message, so the wording of messages
 * and the order of written entries are held fixed too.
 */
#include "project_io/v5/project_file_mapper_v5.h"

#include "models/cable_end.h"
#include "models/cable_run.h"
#include "models/legacy_review_analyzers.h"
#include "project_io/project_json_test_support.h"
#include "project_io/project_manifest_fixtures.h"
#include "project_io/v1/base_project_document_fixtures.h"
#include "project_io/v4/project_file_mapper_v4.h"
#include "models/project_fixtures.h"
#include "project_io/project_file_error_matchers.h"
#include "project_io/project_json.h"
#include "support/error_matchers.h"
#include "utils/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::fixtureProject;
using testing_support::projectManifestFixture;
using testing_support::sampleAssets;
using testing_support::raisesArgumentError;
using testing_support::raisesProjectFileError;


// Reads the text as the extensions object of a whole file, so paths start where they would in a
// real manifest. Schema faults are raised here, before the mapper is called, which means that a
// failing test below has text that reading accepts.
ProjectExtensionsV5 extensionsV5(const QString& text) {
    return ProjectExtensionsV5::fromJson(json(text), QStringLiteral("$.project.extensions"));
}

// Run "R1" with wires w1 and w2, single wires S1 and S2.
std::unique_ptr<CableProject> projectV5() { return fixtureProject({.singleWireCount = 2}); }

// Looks at the first run only. The index follows the order of the run's wires (0 is w1, 1 is w2 in
// projectV5) and is not checked. The reference points at an end held by the project's run, so p
// must outlive it.
const WireEnd& coreEnd(const CableProject& p, std::size_t wire, CableSide side) {
    const auto run = p.cableRuns()[0];
    const auto& end = side == CableSide::a ? run->sideA() : run->sideB();
    return *end->wireEnds[wire];
}

// Looks the wire up anew on each call, so it also sees a wire that was replaced in the project.
// The ID must exist, because the result of the lookup is dereferenced at once.
const WireEnd& singleEnd(const CableProject& p, const QString& id, CableSide side) {
    const auto wire = p.findSingleWire(id);
    return side == CableSide::a ? *wire->sideA() : *wire->sideB();
}

// The side goes into both the endpoint and the review's own side. Reviews made for a and for b
// therefore have different derived IDs and can stand in one project, while code, source and
// explanation stay equal.
EngineeringReview strippingReview(CableSide side = CableSide::b) {
    return EngineeringReview(
        QStringLiteral("LEGACY_REQUIRED_STRIP_LENGTH_UNKNOWN"),
        EngineeringReviewSource::cableCore(QStringLiteral("R1"), QStringLiteral("w2")), QStringLiteral("Strip it."),
        EngineeringReviewStatus::acknowledged,
        {.endpoint = ConductorEndpointReference::cableCore(QStringLiteral("R1"), QStringLiteral("w2"), side),
         .side = side, .id = {}});
}

// ---- Reading the layer's own data ----

TEST(ProjectFileMapperV5RestoreTest, restoresReviewsAndSetsOrClearsTheNamedPreparations) {
    auto p = projectV5();
    // Gives w1 a length that the stored null has to remove. Without it the end would be empty from
    // the start, and the check for nullopt would also pass if null were simply skipped.
    p->cableRuns()[0]->sideA()->wireEnds[0]->stripLengthMm = 9.0;
    const EngineeringReview review = strippingReview();
    // The stored ID has to equal the one derived from the review's parts, so it is filled in from
    // the model object. The preparations cover a null strip length beside a set tinning length, a
    // length of zero, and a single wire, whose member ID and conductor ID are the same.
    const QString text = QStringLiteral(R"({"engineeringReviews": [{"id": "%1", "sourceKind": "cableCore",
        "sourceObjectId": "w2", "sourceOwnerId": "R1", "code": "LEGACY_REQUIRED_STRIP_LENGTH_UNKNOWN",
        "status": "acknowledged", "explanation": "Strip it.", "endpointMemberKind": "cableRun",
        "endpointMemberId": "R1", "endpointConductorId": "w2", "endpointSide": "b", "side": "b"}],
      "conductorPreparations": [
        {"memberKind": "cableRun", "memberId": "R1", "conductorId": "w1", "side": "a",
         "stripLengthMm": null, "tinningLengthMm": 1.5},
        {"memberKind": "cableRun", "memberId": "R1", "conductorId": "w2", "side": "b",
         "stripLengthMm": 5, "tinningLengthMm": 0},
        {"memberKind": "singleWire", "memberId": "S2", "conductorId": "S2", "side": "b",
         "stripLengthMm": 7.25, "tinningLengthMm": null}]})")
                             .arg(review.id());
    ProjectFileMapperV5::restoreExtensions(*p, extensionsV5(text));

    ASSERT_EQ(p->engineeringReviews().size(), 1u);
    EXPECT_EQ(p->engineeringReviews()[0], review);
    // An absent stored length clears what the end had.
    EXPECT_EQ(coreEnd(*p, 0, CableSide::a).stripLengthMm, std::nullopt);
    EXPECT_EQ(coreEnd(*p, 0, CableSide::a).tinningLengthMm, 1.5);
    EXPECT_EQ(coreEnd(*p, 1, CableSide::b).stripLengthMm, 5.0);
    // Zero is a length in its own right: a stored 0 comes back as 0.0, and only null becomes
    // nullopt.
    EXPECT_EQ(coreEnd(*p, 1, CableSide::b).tinningLengthMm, 0.0);
    // Ends that no preparation names keep what they had, here nothing. This also shows that the
    // side is honoured, since w2 and S2 were given lengths at b only.
    EXPECT_EQ(coreEnd(*p, 1, CableSide::a).stripLengthMm, std::nullopt);
    EXPECT_EQ(singleEnd(*p, QStringLiteral("S2"), CableSide::b).stripLengthMm, 7.25);
    EXPECT_EQ(singleEnd(*p, QStringLiteral("S2"), CableSide::a).stripLengthMm, std::nullopt);
    EXPECT_EQ(singleEnd(*p, QStringLiteral("S1"), CableSide::b).stripLengthMm, std::nullopt);
}

TEST(ProjectFileMapperV5RestoreTest, emptyExtensionsLeaveTheProjectWithoutReviews) {
    auto p = projectV5();
    // Registered first so that there is something to lose: restoring replaces the project's
    // reviews and does not add to them, and a missing engineeringReviews member counts as an empty
    // list.
    p->registerEngineeringReview(QStringLiteral("X"), QStringLiteral("Y"),
                                 EngineeringReviewSource::singleWire(QStringLiteral("S1")));
    ProjectFileMapperV5::restoreExtensions(*p, extensionsV5(QStringLiteral("{}")));
    EXPECT_TRUE(p->engineeringReviews().empty());
}

TEST(ProjectFileMapperV5RestoreTest, refusesReviewsThatDoNotFitTogether) {
    // A fault within one review is reported at the path of the list, without an index. The stored
    // ID is given as the error's value instead, so the entry can still be found.
    const QString reviewsPath = QStringLiteral("$.project.extensions.engineeringReviews");
    // A complete review apart from its ID. A case can use it as it stands or append members to it.
    const QString projectSource =
        QStringLiteral(R"("sourceKind": "project", "sourceObjectId": "project", "code": "C", "status": "unresolved",
                          "explanation": "E")");
    struct Case {
        const char* name;
        QString review;
        QString message;
    };
    // The ID is wrong in each case, yet only the first reports it. The endpoint and owner checks
    // must thus come before the ID comparison: with two of the endpoint fields present, the
    // message is about the endpoint and not about review:other.
    const std::vector<Case> cases{
        {"stored ID differs from the derived one",
         QStringLiteral(R"({"id": "review:other", %1})").arg(projectSource),
         QStringLiteral("Invalid engineering review: Does not match review identity.")},
        {"half an endpoint",
         QStringLiteral(R"({"id": "review:other", %1, "endpointMemberKind": "cableRun", "endpointMemberId": "R1"})")
             .arg(projectSource),
         QStringLiteral("Qualified endpoint fields must be all present.")},
        {"cable core without owner",
         QStringLiteral(R"({"id": "review:other", "sourceKind": "cableCore", "sourceObjectId": "w1", "code": "C",
                            "status": "unresolved", "explanation": "E"})"),
         QStringLiteral("Invalid engineering review: This source kind requires an owner ID.")},
    };
    for (const Case& c : cases) {
        auto p = projectV5();
        // Built outside the checked call, so an error while reading the text would end the test
        // and could not be mistaken for the refusal by restoreExtensions.
        const ProjectExtensionsV5 stored = extensionsV5(QStringLiteral(R"({"engineeringReviews": [%1]})").arg(c.review));
        EXPECT_TRUE(raisesProjectFileError([&] { ProjectFileMapperV5::restoreExtensions(*p, stored); }, invalid,
                                           reviewsPath, c.message, ordered_json("review:other")))
            << c.name;
    }
}

// Covers faults between entries, or between an entry and the project. The model raises them as
// argument errors, and the mapper turns them into a file error at the extensions object, with a
// fixed prefix before the model's own text and a null value.
TEST(ProjectFileMapperV5RestoreTest, wrapsModelFailuresWithTheExtensionsPrefix) {
    const EngineeringReview review(QStringLiteral("C"), EngineeringReviewSource::singleWire(QStringLiteral("S1")),
                                   QStringLiteral("E"), EngineeringReviewStatus::unresolved);
    // Uses the derived ID so that each copy passes the identity check by itself, leaving the
    // repetition as the only fault.
    const QString storedReview =
        QStringLiteral(R"({"id": "%1", "sourceKind": "singleWire", "sourceObjectId": "S1", "code": "C",
                           "status": "unresolved", "explanation": "E"})")
            .arg(review.id());
    const QString prefix = QStringLiteral("V5 project extensions are invalid: ");
    struct Case {
        const char* name;
        QString extensions;
        QString message;
    };
    // The two preparations of w1 side a differ in length (1 and 2), so it is the endpoint alone
    // that makes them duplicates. The resolving cases also mix IDs that do exist: S1 and S2 are
    // both single wires, but member S1 accepts only conductor S1, and S1 is no wire of run R1.
    const std::vector<Case> cases{
        {"the same review twice",
         QStringLiteral(R"({"engineeringReviews": [%1, %1]})").arg(storedReview),
         prefix + QStringLiteral("Invalid argument (reviews): Duplicate engineering review identity.: \"") +
             review.id() + u'"'},
        {"two preparations of one end",
         QStringLiteral(R"({"conductorPreparations": [
            {"memberKind": "cableRun", "memberId": "R1", "conductorId": "w1", "side": "a", "stripLengthMm": 1,
             "tinningLengthMm": null},
            {"memberKind": "cableRun", "memberId": "R1", "conductorId": "w1", "side": "a", "stripLengthMm": 2,
             "tinningLengthMm": null}]})"),
         prefix + QStringLiteral("Invalid argument (conductorPreparations): Duplicate qualified endpoint.: "
                                 "ConductorEndpointReference(ProjectMemberKind.cableRun, R1, w1, CableSide.a)")},
        {"single wire whose conductor is another wire",
         QStringLiteral(R"({"conductorPreparations": [{"memberKind": "singleWire", "memberId": "S1",
            "conductorId": "S2", "side": "a", "stripLengthMm": 1, "tinningLengthMm": null}]})"),
         prefix + QStringLiteral("Invalid argument (endpoint): Does not resolve.: "
                                 "ConductorEndpointReference(ProjectMemberKind.singleWire, S1, S2, CableSide.a)")},
        {"unknown single wire",
         QStringLiteral(R"({"conductorPreparations": [{"memberKind": "singleWire", "memberId": "S9",
            "conductorId": "S9", "side": "b", "stripLengthMm": 1, "tinningLengthMm": null}]})"),
         prefix + QStringLiteral("Invalid argument (endpoint): Does not resolve.: "
                                 "ConductorEndpointReference(ProjectMemberKind.singleWire, S9, S9, CableSide.b)")},
        {"unknown cable run",
         QStringLiteral(R"({"conductorPreparations": [{"memberKind": "cableRun", "memberId": "R9",
            "conductorId": "w1", "side": "a", "stripLengthMm": 1, "tinningLengthMm": null}]})"),
         prefix + QStringLiteral("Invalid argument (endpoint): Does not resolve.: "
                                 "ConductorEndpointReference(ProjectMemberKind.cableRun, R9, w1, CableSide.a)")},
        {"unknown wire of the run",
         QStringLiteral(R"({"conductorPreparations": [{"memberKind": "cableRun", "memberId": "R1",
            "conductorId": "S1", "side": "a", "stripLengthMm": 1, "tinningLengthMm": null}]})"),
         prefix + QStringLiteral("Invalid argument (endpoint): Does not resolve.: "
                                 "ConductorEndpointReference(ProjectMemberKind.cableRun, R1, S1, CableSide.a)")},
    };
    for (const Case& c : cases) {
        auto p = projectV5();
        const ProjectExtensionsV5 stored = extensionsV5(c.extensions);
        EXPECT_TRUE(raisesProjectFileError([&] { ProjectFileMapperV5::restoreExtensions(*p, stored); }, invalid,
                                           QStringLiteral("$.project.extensions"), c.message, ordered_json()))
            << c.name;
    }
}

// ---- Writing the layer's own data ----

TEST(ProjectFileMapperV5CollectTest, writesEmptyExtensionsForAProjectWithoutReviewsOrLengths) {
    // Empty lists are left out altogether, so the result is {} and not an object with two empty
    // arrays.
    EXPECT_EQ(ProjectFileMapperV5::collectExtensions(*projectV5()).toJson(), ordered_json::object());
}

TEST(ProjectFileMapperV5CollectTest, visitsRunsWireBySideThenSingleWiresAndSkipsEndsWithoutLengths) {
    auto p = projectV5();
    const auto run = p->cableRuns()[0];
    run->sideB()->wireEnds[0]->stripLengthMm = 5.0;
    run->sideA()->wireEnds[1]->tinningLengthMm = 2.0;
    // A length of zero counts as set. Skipping is decided by absence, so this end must appear in
    // the output with 0.0.
    run->sideB()->wireEnds[1]->stripLengthMm = 0.0;
    const auto s1 = p->findSingleWire(QStringLiteral("S1"));
    // A single wire is changed by handing the project an altered copy, whereas the ends of a run
    // are edited in place above.
    p->updateSingleWire(QStringLiteral("S1"),
                        s1->copyWith({.sideA = s1->sideA()->copyWith({.stripLengthMm = 3.5, .tinningLengthMm = 1.0})}));

    // Wires form the outer loop and sides the inner one: w1 b, w2 a, w2 b. Going by side first
    // would put w2 a ahead of w1 b. Ends with neither length, such as w1 a and both ends of S2,
    // are missing, and an end with just one length writes null for the other.
    const ordered_json expected = json(QStringLiteral(R"({"conductorPreparations": [
        {"memberKind": "cableRun", "memberId": "R1", "conductorId": "w1", "side": "b", "stripLengthMm": 5.0,
         "tinningLengthMm": null},
        {"memberKind": "cableRun", "memberId": "R1", "conductorId": "w2", "side": "a", "stripLengthMm": null,
         "tinningLengthMm": 2.0},
        {"memberKind": "cableRun", "memberId": "R1", "conductorId": "w2", "side": "b", "stripLengthMm": 0.0,
         "tinningLengthMm": null},
        {"memberKind": "singleWire", "memberId": "S1", "conductorId": "S1", "side": "a", "stripLengthMm": 3.5,
         "tinningLengthMm": 1.0}]})"));
    EXPECT_EQ(ProjectFileMapperV5::collectExtensions(*p).toJson(), expected);
}

TEST(ProjectFileMapperV5CollectTest, aFurtherRunWithFewerWireEndsThanWiresWritesTheEndsItHas) {
    auto p = projectV5();
    // Only the primary run's ends follow its wires; a further run's cable
    // can gain a wire that its ends do not hold.
    p->addCableRun(testing_support::fixtureRun({.id = QStringLiteral("R2"), .wireIds = {QStringLiteral("v1")}}));
    const auto further = p->cableRuns()[1];
    // Added straight to the cable's list, so the ends are not extended: the run now has two wires,
    // v1 and v2, but one end per side. A walk that took the wire count as the bound for the ends
    // would read past them at index 1.
    further->cable()->wires.push_back(testing_support::fixtureWire(QStringLiteral("v2")));
    further->sideA()->wireEnds[0]->stripLengthMm = 4.0;
    // Guards the setup. Had the ends grown along with the cable, the shorter list would never be
    // met and the test would pass without proving anything.
    ASSERT_EQ(further->sideA()->wireEnds.size(), 1u);

    // R1 is visited as well but has no lengths, so the end of v1 is the only entry.
    const ordered_json expected = json(QStringLiteral(R"({"conductorPreparations": [
        {"memberKind": "cableRun", "memberId": "R2", "conductorId": "v1", "side": "a", "stripLengthMm": 4.0,
         "tinningLengthMm": null}]})"));
    EXPECT_EQ(ProjectFileMapperV5::collectExtensions(*p).toJson(), expected);
}

TEST(ProjectFileMapperV5CollectTest, writesReviewsSortedByIdWithEveryPart) {
    auto p = projectV5();
    const EngineeringReview onB = strippingReview(CableSide::b);
    const EngineeringReview onA = strippingReview(CableSide::a);
    const EngineeringReview plain(QStringLiteral("C"), EngineeringReviewSource::singleWire(QStringLiteral("S1")),
                                  QStringLiteral("E"), EngineeringReviewStatus::resolved);
    // Passed in an order of the test's own, so that sorting by ID is left to the code under test.
    p->restoreEngineeringReviews({onB, plain, onA});

    const ProjectExtensionsV5 written = ProjectFileMapperV5::collectExtensions(*p);
    std::vector<QString> ids;
    for (const EngineeringReviewV5& review : written.engineeringReviews()) ids.push_back(review.id());
    // The IDs are derived from the parts of the reviews, so the expected order is worked out here
    // and not written down.
    std::vector<QString> expectedIds{onB.id(), plain.id(), onA.id()};
    std::sort(expectedIds.begin(), expectedIds.end(), CodeUnitLess());
    EXPECT_EQ(ids, expectedIds);

    const auto& stored = written.engineeringReviews();
    // The position after sorting depends on the derived IDs, so the review is found by ID. The
    // assertion after it must stop the test before the iterator is dereferenced.
    const auto it = std::find_if(stored.begin(), stored.end(), [&](const auto& r) { return r.id() == onA.id(); });
    ASSERT_NE(it, stored.end());
    // The stored form is flat: the model's nested source and endpoint become separate members. R1
    // and w2 therefore occur twice, once as owner and object of the source and once as member and
    // conductor of the endpoint.
    EXPECT_EQ(*it, EngineeringReviewV5(onA.id(), EngineeringReviewSourceKind::cableCore, QStringLiteral("w2"),
                                       QStringLiteral("LEGACY_REQUIRED_STRIP_LENGTH_UNKNOWN"),
                                       EngineeringReviewStatus::acknowledged, QStringLiteral("Strip it."),
                                       {.sourceOwnerId = QStringLiteral("R1"),
                                        .endpointMemberKind = ProjectMemberKind::cableRun,
                                        .endpointMemberId = QStringLiteral("R1"),
                                        .endpointConductorId = QStringLiteral("w2"),
                                        .endpointSide = CableSide::a,
                                        .side = CableSide::a}));

    // Read back, the reviews are the same values.
    auto reread = projectV5();
    ProjectFileMapperV5::restoreExtensions(*reread, written);
    // Compares whole lists, so the order has to agree too, although p was given onB, plain, onA
    // and the other project received them in ID order.
    EXPECT_EQ(reread->engineeringReviews(), p->engineeringReviews());
}

TEST(ProjectFileMapperV5CollectTest, refusesLengthsThatAreNotFiniteOrNegative) {
    auto p = projectV5();
    const auto end = p->cableRuns()[0]->sideA()->wireEnds[0];
    // A valid strip length, so that the error has to name the tinning length. The fields take any
    // number on assignment; it is collecting that refuses it.
    end->stripLengthMm = 4.0;
    end->tinningLengthMm = -0.5;
    EXPECT_TRUE(raisesArgumentError([&] { ProjectFileMapperV5::collectExtensions(*p); },
                                    QStringLiteral("tinningLengthMm"), QStringLiteral("Must be finite and nonnegative."),
                                    QStringLiteral("-0.5")));
    // The tinning length is still -0.5, so both are wrong now. The error names stripLengthMm,
    // which shows that the strip length is checked first. JSON has no form for infinity, so such a
    // value could not be written.
    end->stripLengthMm = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(raisesArgumentError([&] { ProjectFileMapperV5::collectExtensions(*p); },
                                    QStringLiteral("stripLengthMm"), QStringLiteral("Must be finite and nonnegative.")));
}

// ---- Through the layers below ----

// The sample format-5 file: run cableRun_1 (wire_1, wire_2), connector_1 at
// side A holding both wires, one stored review and three preparations.
ProjectFileBundleV5 formatFiveBundle() {
    // Decodes the sample again on each call, so a test may alter what it gets without touching
    // another's data.
    return ProjectFileBundleV5(ProjectFileV5::decode(projectManifestFixture(QStringLiteral("format5_project.json"))),
                               {});
}

// Comparing the encoded text is stricter than comparing values, since the order of members and the
// written form of numbers count as well.
QString text(const ProjectFileBundleV5& bundle) { return encodeProjectJson(bundle.file().toJson()); }

TEST(ProjectFileMapperV5Test, readsTheStoredReviewsAndPreparationsWithoutTheLegacyAnalysis) {
    const auto p = ProjectFileMapperV5::fromFile(formatFiveBundle());
    ASSERT_EQ(p->engineeringReviews().size(), 1u);
    EXPECT_EQ(p->engineeringReviews()[0].code(), QStringLiteral("LEGACY_REQUIRED_STRIP_LENGTH_UNKNOWN"));
    EXPECT_EQ(p->engineeringReviews()[0].endpoint(),
              ConductorEndpointReference::cableCore(QStringLiteral("cableRun_1"), QStringLiteral("wire_2"), CableSide::b));
    // The legacy analysis would find more (both wires sit in a connector).
    EXPECT_GT(LegacyPreparationReviewAnalyzer::analyze(*p).size(), 1u);

    // The three preparations are wire_1 at a and b and wire_2 at a. The remaining end, wire_2 at
    // b, has none and stays empty; it is also the end that the stored review points to.
    EXPECT_EQ(coreEnd(*p, 0, CableSide::a).stripLengthMm, 8.0);
    EXPECT_EQ(coreEnd(*p, 0, CableSide::b).stripLengthMm, 7.0);
    EXPECT_EQ(coreEnd(*p, 1, CableSide::a).stripLengthMm, 8.0);
    EXPECT_EQ(coreEnd(*p, 1, CableSide::b).stripLengthMm, std::nullopt);
    EXPECT_EQ(coreEnd(*p, 0, CableSide::a).tinningLengthMm, std::nullopt);
    // The lower layers did their part: the contact of the format-4 data.
    EXPECT_TRUE(p->contactById(QStringLiteral("connector_1"), QStringLiteral("contact_1")).has_value());
}

TEST(ProjectFileMapperV5Test, writesTheFileItRead) {
    const ProjectFileBundleV5 stored = formatFiveBundle();
    const auto p = ProjectFileMapperV5::fromFile(stored);
    const ProjectFileBundleV5 written = ProjectFileMapperV5::toFile(*p);
    EXPECT_EQ(written.file().writerVersion(), std::nullopt);
    // The sample names its writer, but toFile leaves the writer version out. The expected file is
    // therefore rebuilt from the project alone; comparing with the stored file itself would fail
    // on that member.
    const ProjectFileV5 withoutWriter(stored.file().project());
    EXPECT_EQ(text(written), encodeProjectJson(withoutWriter.toJson()));
}

TEST(ProjectFileMapperV5Test, writesEmptyExtensionsAroundTheFormatFourProject) {
    const auto p = fixtureProject({.connectorA = true});
    const ordered_json written = ProjectFileMapperV5::toFile(*p).file().toJson();
    EXPECT_EQ(written["formatVersion"], 5);
    EXPECT_EQ(written["project"]["extensions"], ordered_json::object());
    // The base has to be exactly what the format-4 mapper writes as its project for the same
    // model, so this layer only wraps it and adds its extensions beside it.
    EXPECT_EQ(written["project"]["base"], ProjectFileMapperV4::toFile(*p).file().project().toJson());
}

TEST(ProjectFileMapperV5Test, readingFailuresCarryTheFixedPaths) {
    ordered_json manifest = formatFiveBundle().file().toJson();
    // wire_9 is a well-formed ID, so reading the manifest succeeds. The failure comes later, when
    // the mapper looks for that wire in cableRun_1, and has the same form as when
    // restoreExtensions is called directly.
    manifest["project"]["extensions"]["conductorPreparations"][0]["conductorId"] = "wire_9";
    EXPECT_TRUE(raisesProjectFileError(
        [&] { ProjectFileMapperV5::fromFile(ProjectFileBundleV5(ProjectFileV5::fromJson(manifest), {})); }, invalid,
        QStringLiteral("$.project.extensions"),
        QStringLiteral("V5 project extensions are invalid: Invalid argument (endpoint): Does not resolve.: "
                       "ConductorEndpointReference(ProjectMemberKind.cableRun, cableRun_1, wire_9, CableSide.a)")));
}

TEST(ProjectFileMapperV5Test, migrationsOfOlderFormatsRegisterThePreparationReviews) {
    const ProjectFileBundleV4 four(ProjectFileV4::decode(projectManifestFixture(QStringLiteral("format4_project.json"))),
                                   sampleAssets());
    const auto fromFour = ProjectFileMapperV5::migrateV4(four);
    // The same bundle read by the format-4 mapper yields no reviews, so those in fromFour must
    // come from the migration. Running the analyzer on this project gives the list to expect.
    const auto plainFour = ProjectFileMapperV4::fromFile(four);
    EXPECT_TRUE(plainFour->engineeringReviews().empty());
    const auto findings = LegacyPreparationReviewAnalyzer::analyze(*plainFour);
    // With no findings the comparison below would hold for a migration that registers nothing.
    ASSERT_FALSE(findings.empty());
    ASSERT_EQ(fromFour->engineeringReviews().size(), findings.size());
    // Compares by position, so the project must list the reviews in the order of the findings. The
    // sizes were asserted equal, which keeps the index in range.
    for (std::size_t i = 0; i < findings.size(); ++i)
        EXPECT_EQ(fromFour->engineeringReviews()[i].id(), findings[i].id());

    const ProjectFileBundleV3 three(ProjectFileV3::decode(projectManifestFixture(QStringLiteral("format3_project.json"))),
                                    sampleAssets());
    const auto fromThree = ProjectFileMapperV5::migrateV3(three);
    // Here the analyzer runs on the migrated project itself and only the counts are compared. The
    // check after it rules out that both are zero.
    EXPECT_EQ(fromThree->engineeringReviews().size(), LegacyPreparationReviewAnalyzer::analyze(*fromThree).size());
    EXPECT_FALSE(fromThree->engineeringReviews().empty());
}

}  // namespace
}  // namespace veltrion
