/*
 * Runs the design rule checker over small cable projects and compares the issues it returns: code,
 * severity, message, locations, parameters and order. Each test takes a fixture project or builds
 * one, puts in the faults it needs and then checks the whole list, so an unexpected extra issue
 * fails it as well. Cases that must stay silent sit beside those that must report, which pins down
 * the limits of a rule. The last tests cover the list as a whole, with its sorting and its removal
 * of repeats, and the number format.
 */
#include "drc/design_rule_checker.h"

#include "models/cable_jacket_marking.h"
#include "models/project_fixtures.h"
#include "models/shield_termination.h"
#include "models/wire_group.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using namespace testing_support;

// Creates a new checker per call, so two calls on the same project share nothing but the project
// itself.
std::vector<DesignRuleIssue> check(const CableProject& project) {
    return DesignRuleChecker().check(project);
}

// "CODE @ primary key" per issue, for readable comparisons of whole lists.
std::vector<QString> issueSummary(const std::vector<DesignRuleIssue>& issues) {
    std::vector<QString> lines;
    for (const DesignRuleIssue& issue : issues)
        lines.push_back(issue.code() + u" @ "_s + issue.primaryLocation().stableKey());
    return lines;
}

// Passes the lay length on unchecked, so zero and negative values reach the checker. The default
// wires are the first two of a fixture run; a run with other wire ids needs its own list.
std::shared_ptr<WireGroup> twistedPair(const QString& id, double layLengthMm,
                                       std::vector<QString> wireIds = {u"w1"_s, u"w2"_s}) {
    return std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, layLengthMm),
        std::nullopt, QString(), GroupShieldType::none, WireGroupType::pair, std::move(wireIds), 0,
        0, WireGroupOptions{.id = id});
}

std::shared_ptr<CableJacketMarking> marking(CableJacketMarkingOptions options) {
    return std::make_shared<CableJacketMarking>(std::move(options));
}

// Holds no side of its own. The cable end it is added to decides the side, and with it which
// connectors and backshells count as installed.
ShieldTermination circumferential(const QString& id, ShieldTerminationDestination destination) {
    return ShieldTermination(ShieldTarget::overall(), ShieldContactMethod::circumferential,
                             std::move(destination), {.id = id});
}

// An empty bound leaves that side of the range open, and with both empty no cross section is out
// of range.
ConnectorContact contactForCrossSections(std::optional<double> minimum, std::optional<double> maximum) {
    return ConnectorContact(ContactSpecification(
        {.minimumCrossSectionMm2 = minimum, .maximumCrossSectionMm2 = maximum}));
}

// The baseline for the tests below that add a fault to such a project: they count issues exactly,
// which works only if the fixture raises none itself.
TEST(DesignRuleCheckerTest, ACleanProjectHasNoIssues) {
    const auto project = fixtureProject(
        {.wireCount = 3, .connectorA = true, .connectorB = true, .singleWireCount = 2});
    EXPECT_TRUE(check(*project).empty());
}

TEST(DesignRuleCheckerTest, OpenEngineeringReviews) {
    const auto project = fixtureProject({.wireCount = 2});
    // This review names an endpoint, so its issue is placed on side A of w1 and sorts after the
    // one that has no side.
    project->registerEngineeringReview(u"PREP"_s, u"Check the strip length."_s,
                                       EngineeringReviewSource::cableCore(u"R1"_s, u"w1"_s),
                                       {.endpoint = coreEnd(u"w1"_s)});
    // No run R9 exists in the project, so the source counts as missing and the message gains its
    // second sentence.
    const EngineeringReview gone = project->registerEngineeringReview(
        u"RUN"_s, u"Gone."_s,
        EngineeringReviewSource::fromParts(EngineeringReviewSourceKind::cableRun, u"R9"_s));
    // Acknowledging doesn't close a review: it is still reported, only with a different message.
    // Resolving, as done further down, removes it from the list.
    project->acknowledgeEngineeringReview(gone.id());
    // The code of this review selects a message of its own, and its explanation "Ambiguous."
    // doesn't appear there. No endpoint is given, so both ends of w2 are listed as locations.
    const EngineeringReview shield = project->registerEngineeringReview(
        u"LEGACY_INDIVIDUAL_SHIELD_AMBIGUOUS"_s, u"Ambiguous."_s,
        EngineeringReviewSource::cableCore(u"R1"_s, u"w2"_s));
    // The source S9 is missing too, but a resolved review is not reported even then. Four reviews
    // therefore give three issues.
    const EngineeringReview done = project->registerEngineeringReview(
        u"DONE"_s, u"Done."_s, EngineeringReviewSource::singleWire(u"S9"_s));
    project->resolveEngineeringReview(done.id());

    const auto issues = check(*project);
    ASSERT_EQ(issues.size(), 3u);
    for (const auto& issue : issues) {
        EXPECT_EQ(issue.code(), u"ENGINEERING_REVIEW_REQUIRED"_s);
        EXPECT_EQ(issue.severity(), DesignRuleSeverity::warning);
    }
    // Run R1 without a side, run R1 side A, then the review of a missing run.
    EXPECT_EQ(issues[0].message(),
              u"Engineering review required: historical individual-shield data could not be "
              "interpreted unambiguously."_s);
    // The review itself comes first and is thus the primary location; the two ends follow with
    // side A before side B.
    EXPECT_EQ(issues[0].locations(),
              (std::vector{DesignRuleLocation::engineeringReview({.cableRunId = u"R1"_s,
                                                                  .reviewId = shield.id(),
                                                                  .sourceObjectId = u"w2"_s}),
                           DesignRuleLocation::conductorEndpoint(coreEnd(u"w2"_s, CableSide::a)),
                           DesignRuleLocation::conductorEndpoint(coreEnd(u"w2"_s, CableSide::b))}));
    EXPECT_EQ(issues[1].message(), u"Engineering review required: Check the strip length."_s);
    EXPECT_EQ(issues[1].primaryLocation().side(), CableSide::a);
    EXPECT_EQ(issues[2].message(),
              u"Acknowledged engineering review remains active: Gone. The referenced source is no "
              "longer present."_s);
    const DesignRuleParameters& parameters = issues[2].parameters();
    // The keys are compared as a list, so their order is part of the expected result. Both flags
    // are present even when they are false.
    EXPECT_EQ(parameters.keys(), (std::vector{u"acknowledged"_s, u"legacyIndividualShield"_s,
                                              u"explanation"_s, u"sourceMissing"_s}));
    EXPECT_EQ(*parameters.find(u"acknowledged"_s), DesignRuleParameterValue(true));
    EXPECT_EQ(*parameters.find(u"legacyIndividualShield"_s), DesignRuleParameterValue(false));
    EXPECT_EQ(*parameters.find(u"explanation"_s), DesignRuleParameterValue(u"Gone."_s));
    EXPECT_EQ(*parameters.find(u"sourceMissing"_s), DesignRuleParameterValue(true));
}

TEST(DesignRuleCheckerTest, CavityDesignations) {
    // Designations are compared without surrounding blanks but with case: " X1" and "X1 " are
    // duplicates, "x1" is not. The blank ones, c1 and c5, are no duplicates of each other. Of
    // these only c1 is reported, because it has a wire assigned.
    std::vector<ConnectorCavity> cavities{
        ConnectorCavity(u"  "_s, {.id = u"c1"_s, .endpoint = singleEnd(u"S1"_s)}),
        ConnectorCavity(u" X1"_s, {.id = u"c2"_s}),
        ConnectorCavity(u"X1 "_s, {.id = u"c3"_s, .endpoint = singleEnd(u"S1"_s, CableSide::b)}),
        ConnectorCavity(u"x1"_s, {.id = u"c4"_s}),
        ConnectorCavity(u""_s, {.id = u"c5"_s}),
    };
    const auto project = fixtureProject(
        {.withRun = false,
         .singleWireCount = 1,
         .project = {.connectors = {Connector(u"J1"_s, {.id = u"J1"_s, .cavities = cavities})}}});

    const auto issues = check(*project);
    ASSERT_EQ(issues.size(), 2u);
    // Run and side stay unset, as the connector belongs to the project and not to a cable end. A
    // location with either of them set would not be equal.
    const auto cavity = [](const char* id) {
        return DesignRuleLocation::connectorCavity(
            {.cavityId = QString::fromUtf8(id), .connectorId = u"J1"_s});
    };
    const auto connector = DesignRuleLocation::connector({.connectorId = u"J1"_s});
    EXPECT_EQ(issues[0].code(), u"CONN_ASSIGNED_CAVITY_UNDESIGNATED"_s);
    EXPECT_EQ(issues[0].message(), u"An assigned connector cavity has no designation."_s);
    EXPECT_EQ(issues[0].locations(),
              (std::vector{cavity("c1"), connector,
                           DesignRuleLocation::conductorEndpoint(singleEnd(u"S1"_s))}));
    EXPECT_EQ(issues[1].code(), u"CONN_DUPLICATE_CAVITY_DESIGNATION"_s);
    EXPECT_EQ(issues[1].message(), u"Connector cavity designation \"X1\" is used more than once."_s);
    // Both cavities that share the designation are listed in connector order, ahead of the
    // connector. c2 is therefore the primary location.
    EXPECT_EQ(issues[1].locations(), (std::vector{cavity("c2"), cavity("c3"), connector}));
    EXPECT_EQ(*issues[1].parameters().find(u"designation"_s), DesignRuleParameterValue(u"X1"_s));
}

TEST(DesignRuleCheckerTest, ContactCrossSectionRange) {
    struct Case {
        std::optional<double> minimum;
        std::optional<double> maximum;
        const char* message;  // empty: no issue
    };
    // The conductor has 2.5 mm² in each case. Both bounds are optional and the maximum is
    // inclusive: 2.5 against a maximum of 2.5 raises nothing, while 1.5 is exceeded and 4 is not
    // reached.
    const Case cases[] = {
        {std::nullopt, 1.5, "Connector X1, cavity 3: conductor 2.5 mm² exceeds Contact maximum 1.5 mm²."},
        {4.0, 6.0, "Connector X1, cavity 3: conductor 2.5 mm² is below Contact minimum 4 mm²."},
        {0.25, 2.5, ""},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const Connector connector(
            u"X1"_s, {.id = u"XA"_s,
                      .cavities = {ConnectorCavity(u"3"_s, {.id = u"XA-3"_s,
                                                            .endpoint = coreEnd(u"w1"_s),
                                                            .contact = contactForCrossSections(c.minimum, c.maximum)})}});
        auto run = fixtureRun({.connectorA = connector});
        // The first wire is w1, the one whose A end sits in the cavity. Changing another wire
        // would leave the contact rule without a finding.
        run->cable()->wires[0]->crossSectionMm2 = 2.5;
        const auto project = CableProject::fromCableRuns({run});
        const auto issues = check(*project);
        if (QString::fromUtf8(c.message).isEmpty()) {
            EXPECT_TRUE(issues.empty());
            continue;
        }
        ASSERT_EQ(issues.size(), 1u);
        const DesignRuleIssue& issue = issues[0];
        EXPECT_EQ(issue.code(), u"CONTACT_CONDUCTOR_CROSS_SECTION_OUT_OF_RANGE"_s);
        EXPECT_EQ(issue.severity(), DesignRuleSeverity::error);
        EXPECT_EQ(issue.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(issue.locations(),
                  (std::vector{DesignRuleLocation::connectorCavity({.cableRunId = u"R1"_s,
                                                                    .cavityId = u"XA-3"_s,
                                                                    .connectorId = u"XA"_s,
                                                                    .side = CableSide::a}),
                               DesignRuleLocation::connector(
                                   {.cableRunId = u"R1"_s, .connectorId = u"XA"_s, .side = CableSide::a}),
                               DesignRuleLocation::conductorEndpoint(coreEnd(u"w1"_s))}));
        const auto& p = issue.parameters();
        EXPECT_EQ(p.keys(), (std::vector{u"connector"_s, u"cavity"_s, u"connectorUnnamed"_s,
                                         u"cavityUndesignated"_s, u"crossSectionMm2"_s, u"minimumMm2"_s,
                                         u"maximumMm2"_s, u"belowMinimum"_s}));
        EXPECT_EQ(*p.find(u"crossSectionMm2"_s), DesignRuleParameterValue(2.5));
        // A missing bound keeps its key and holds an empty parameter value, so the list of keys is
        // the same for both kinds of violation.
        EXPECT_EQ(*p.find(u"minimumMm2"_s),
                  c.minimum ? DesignRuleParameterValue(*c.minimum) : DesignRuleParameterValue());
        // Having a minimum stands for being below it only with these cases: the one that exceeds
        // the maximum has no minimum. A new case with both bounds and too large a conductor would
        // need its own expected value.
        EXPECT_EQ(*p.find(u"belowMinimum"_s), DesignRuleParameterValue(c.minimum.has_value()));
        EXPECT_EQ(*p.find(u"connectorUnnamed"_s), DesignRuleParameterValue(false));
    }
}

TEST(DesignRuleCheckerTest, SingleWireStripLengths) {
    struct Case {
        std::optional<double> stripA;
        std::optional<double> stripB;
        const char* code;  // empty: no issue
        const char* message;
    };
    // The raw cut length is 100 mm. Strips of 50 and 50 use it up, 60 and 50 exceed it by 10, and
    // 10 and 20 leave enough wire. If one strip is missing the rule is skipped, even with 150 at
    // the other end. A negative strip also skips it: -10 and 200 total 190 but raise nothing.
    const Case cases[] = {
        {50, 50, "SINGLE_WIRE_STRIP_EQUALS_LENGTH",
         "SingleWire strip lengths consume its complete 100 mm raw cut length."},
        {60, 50, "SINGLE_WIRE_STRIP_EXCEEDS_LENGTH",
         "SingleWire strip lengths total 110 mm and exceed its 100 mm raw cut length."},
        {60.25, 50, "SINGLE_WIRE_STRIP_EXCEEDS_LENGTH",
         "SingleWire strip lengths total 110.25 mm and exceed its 100 mm raw cut length."},
        {std::nullopt, 150, "", ""},
        {10, 20, "", ""},
        {-10, 200, "", ""},
    };
    for (const Case& c : cases) {
        const auto endA = std::make_shared<const WireEnd>(WireEndOptions{.stripLengthMm = c.stripA});
        const auto endB = std::make_shared<const WireEnd>(WireEndOptions{.stripLengthMm = c.stripB});
        auto wire = std::make_shared<SingleWire>(basicWireColor(u"Red"), QString(), endA, endB, 1.0,
                                                 100.0, SingleWireOptions{.id = u"S1"_s});
        // The project has no cable run, so the rule for single wires must work without one.
        const auto project = CableProject::fromCableRuns({}, {.singleWires = {wire}});
        const auto issues = check(*project);
        if (QString::fromUtf8(c.code).isEmpty()) {
            // The strip at end B differs between the silent cases, so printing it tells which of
            // them failed.
            EXPECT_TRUE(issues.empty()) << c.stripB.value_or(-1);
            continue;
        }
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_EQ(issues[0].code(), QString::fromUtf8(c.code));
        EXPECT_EQ(issues[0].message(), QString::fromUtf8(c.message));
        EXPECT_EQ(issues[0].primaryLocation(), DesignRuleLocation::singleWire(u"S1"_s));
        EXPECT_EQ(*issues[0].parameters().find(u"rawCutLengthMm"_s), DesignRuleParameterValue(100.0));
    }
}

// One change to a fresh run of two wires with connectors at both ends, and
// the one issue it must raise.
TEST(DesignRuleCheckerTest, RulesOfACableRun) {
    using Change = std::function<void(CableProject&)>;
    // The name is used only in failure output. The other fields hold the fault to put in and what
    // the single resulting issue must contain.
    struct Case {
        const char* name;
        Change change;
        const char* code;
        const char* message;
        // The parts of a key are separated by bars and empty parts are kept, so the position tells
        // what an id belongs to. In "wireGroup|R1||g1|||||" the run is R1, the next part is empty
        // and g1 is the group.
        const char* primaryKey;
    };
    const auto cable = [](CableProject& p) { return p.cable(); };
    // Comparisons with NaN are false, so a test that only asks whether the position is below zero
    // or beyond the cable would let it pass.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"overlapping windows",
         [](CableProject& p) {
             // This window covers 10 to 60 mm, and the next one starts at 40 mm, inside it.
             p.primaryCableRun()->addJacketWindow(JacketWindow(10, 50, {.id = u"jw1"_s}));
             p.primaryCableRun()->addJacketWindow(JacketWindow(40, 20, {.id = u"jw2"_s}));
         },
         "JACKET_WINDOWS_INVALID", "CableRun jacket windows are invalid: jacket windows must not overlap.",
         "cableRun|R1|||||||"},
        {"window beyond the body",
         [](CableProject& p) {
             // The window would end at 990 + 50 = 1040 mm, beyond the jacket.
             p.primaryCableRun()->addJacketWindow(JacketWindow(990, 50, {.id = u"jw1"_s}));
         },
         "JACKET_WINDOWS_INVALID",
         "CableRun jacket windows are invalid: window exceeds available jacket length.",
         "cableRun|R1|||||||"},
        {"shield length missing",
         [&](CableProject& p) {
             // Side A has no length either, but normal mode needs none. Only the exposed end at
             // side B is reported.
             cable(p)->wires[1]->individualShield = IndividualWireShield(
                 IndividualWireShieldMaterial::braid,
                 IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt),
                 IndividualWireShieldEnd(IndividualWireShieldMode::exposed, std::nullopt));
         },
         "INDIVIDUAL_SHIELD_LENGTH_REQUIRED", "Individual shield Side B requires a positive preparation length.",
         "conductorEndpoint|R1||R1|b|cableRun|R1|w2|b"},
        {"shield length zero",
         [&](CableProject& p) {
             // A length that is given but not positive has a code of its own, apart from the one
             // for a missing length.
             cable(p)->wires[0]->individualShield = IndividualWireShield(
                 IndividualWireShieldMaterial::foil,
                 IndividualWireShieldEnd(IndividualWireShieldMode::pulledBack, 0.0),
                 IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt));
         },
         "INDIVIDUAL_SHIELD_LENGTH_INVALID",
         "Individual shield Side A preparation length must be finite and greater than 0 mm.",
         "conductorEndpoint|R1||R1|a|cableRun|R1|w1|a"},
        {"shell of the other end's connector",
         [](CableProject& p) {
             // Connector XB exists in the project, but at side B. The rule looks only at the end
             // that holds the termination, so from side A it counts as missing.
             p.sideA()->addShieldTermination(
                 circumferential(u"t1"_s, ShieldTerminationDestination::connectorShell(u"XB"_s)));
         },
         "SHIELD_DESTINATION_MISSING_CONNECTOR",
         "The shield termination references a connector that is not installed on this cable end.",
         "shieldTermination|R1||t1|a||||"},
        {"backshell that is not fitted",
         [](CableProject& p) {
             p.sideB()->addShieldTermination(
                 circumferential(u"t2"_s, ShieldTerminationDestination::backshell(u"bs9"_s)));
         },
         "SHIELD_DESTINATION_MISSING_BACKSHELL",
         "The shield termination references a backshell that is not installed on this cable end.",
         "shieldTermination|R1||t2|b||||"},
        {"twisted pair without lay length",
         [&](CableProject& p) { cable(p)->wireGroups.push_back(twistedPair(u"g1"_s, 0)); },
         "GROUP_TWIST_LAY_INVALID", "An active twisted group requires a finite positive lay length.",
         "wireGroup|R1||g1|||||"},
        {"exact marking beyond the cable",
         [&](CableProject& p) {
             // Half a millimetre beyond the end is enough, so the position is not rounded or given
             // a tolerance of that size.
             cable(p)->jacketMarkings.push_back(marking(
                 {.id = u"m1"_s, .text = u"W1"_s,
                  .placementMode = CableJacketMarkingPlacementMode::exact, .positionMm = 1000.5}));
         },
         "MARK_EXACT_POSITION_INVALID", "The exact jacket-marking position is outside the cable.",
         "jacketMarking|R1||m1|||||"},
        {"exact marking at NaN",
         [&](CableProject& p) {
             cable(p)->jacketMarkings.push_back(marking(
                 {.id = u"m1"_s, .text = u"W1"_s,
                  .placementMode = CableJacketMarkingPlacementMode::exact, .positionMm = nan}));
         },
         "MARK_EXACT_POSITION_INVALID", "The exact jacket-marking position is outside the cable.",
         "jacketMarking|R1||m1|||||"},
        {"repeated marking with 501 prints",
         [&](CableProject& p) {
             // Prints at 0, 2, 4 and so on up to 1000 mm make 501, one more than allowed. Starting
             // at 1 mm instead gives 500, which the next test expects to pass.
             cable(p)->jacketMarkings.push_back(
                 marking({.id = u"m2"_s, .text = u"W1"_s,
                          .placementMode = CableJacketMarkingPlacementMode::repeated,
                          .repeatStartMm = 0, .repeatDistanceMm = 2}));
         },
         "MARK_REPEAT_CONFIGURATION_INVALID", "The repeated jacket-marking configuration is invalid.",
         "jacketMarking|R1||m2|||||"},
    };
    for (const Case& c : cases) {
        // Each case gets a new project. With a shared one the faults would add up and the count of
        // one issue would fail from the second case on.
        const auto project = fixtureProject({.wireCount = 2, .connectorA = true, .connectorB = true});
        c.change(*project);
        const auto issues = check(*project);
        ASSERT_EQ(issues.size(), 1u) << c.name;
        EXPECT_EQ(issues[0].code(), QString::fromUtf8(c.code)) << c.name;
        // Among these rules the ones for jacket markings are warnings and the others are errors,
        // so the severity follows from the start of the code.
        EXPECT_EQ(issues[0].severity(), QString::fromUtf8(c.code).startsWith(u"MARK_")
                                            ? DesignRuleSeverity::warning
                                            : DesignRuleSeverity::error)
            << c.name;
        EXPECT_EQ(issues[0].message(), QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(issues[0].primaryLocation().stableKey(), QString::fromUtf8(c.primaryKey)) << c.name;
    }
}

TEST(DesignRuleCheckerTest, FaultsThatAreNoIssues) {
    // Four wires are needed so that the two groups below have a pair each, and the connector at
    // side A has the id XA, which the termination names.
    const auto project = fixtureProject({.wireCount = 4, .connectorA = true});
    const auto cable = project->cable();
    // Markings without text, a valid repeat of exactly 500 prints, presets.
    cable->jacketMarkings.push_back(marking({.id = u"m1"_s, .text = u"  "_s,
                                             .placementMode = CableJacketMarkingPlacementMode::exact,
                                             .positionMm = -5}));
    // Prints at 1, 3, 5 and so on up to 999 mm make exactly 500, the highest number still allowed.
    cable->jacketMarkings.push_back(marking({.id = u"m2"_s, .text = u"W1"_s,
                                             .placementMode = CableJacketMarkingPlacementMode::repeated,
                                             .repeatStartMm = 1, .repeatDistanceMm = 2}));
    cable->jacketMarkings.push_back(marking({.id = u"m3"_s, .text = u"W1"_s}));
    // An untwisted pair and a twisted custom group, both without lay length.
    auto untwisted = twistedPair(u"g1"_s, 0);
    // The lay length stays 0, which is reported for a pair while its mode is twisted. Without
    // twist it doesn't matter.
    untwisted->construction->mode = WireGroupConstructionMode::none;
    cable->wireGroups.push_back(untwisted);
    auto custom = twistedPair(u"g2"_s, 0, {u"w3"_s, u"w4"_s});
    // This group remains twisted, so it is its custom type alone that exempts it from the lay
    // length.
    custom->type = WireGroupType::custom;
    cable->wireGroups.push_back(custom);
    // A shell termination on the connector fitted at its own end.
    project->sideA()->addShieldTermination(
        circumferential(u"t1"_s, ShieldTerminationDestination::connectorShell(u"XA"_s)));
    EXPECT_TRUE(check(*project).empty());
}

TEST(DesignRuleCheckerTest, SplicesOfTheFirstRun) {
    const auto project = fixtureProject({.wireCount = 3, .connectorA = true});
    // Puts the A end of w1 into cavity 1. The splice below uses the same end, and that makes the
    // conflict.
    project->reassignEndpointToConnectorCavity(u"XA"_s, u"XA-1"_s, coreEnd(u"w1"_s));
    // The splice has a blank name, so message and parameter fall back to its id sp1. It joins A, B
    // and A ends, so this one splice breaks two rules at once.
    project->addElectricalSplice(ElectricalSplice(
        {SpliceConnection(CableSide::a, u"w1"_s), SpliceConnection(CableSide::b, u"w2"_s),
         SpliceConnection(CableSide::a, u"w3"_s)},
        u" "_s, {.id = u"sp1"_s}));

    const auto issues = check(*project);
    ASSERT_EQ(issues.size(), 2u);
    const auto splice = DesignRuleLocation::electricalSplice(u"R1"_s, u"sp1"_s);
    const auto end = [](const char* wire, CableSide side) {
        return DesignRuleLocation::conductorEndpoint(coreEnd(QString::fromUtf8(wire), side));
    };
    EXPECT_EQ(issues[0].code(), u"SPLICE_CONNECTOR_CONFLICT"_s);
    EXPECT_EQ(issues[0].message(), u"A splice endpoint is also assigned to connector cavity 1."_s);
    EXPECT_EQ(issues[0].locations(),
              (std::vector{splice, end("w1", CableSide::a),
                           DesignRuleLocation::connectorCavity({.cableRunId = u"R1"_s,
                                                                .cavityId = u"XA-1"_s,
                                                                .connectorId = u"XA"_s,
                                                                .side = CableSide::a}),
                           DesignRuleLocation::connector(
                               {.cableRunId = u"R1"_s, .connectorId = u"XA"_s, .side = CableSide::a})}));
    EXPECT_EQ(issues[1].code(), u"SPLICE_CROSS_SIDE"_s);
    EXPECT_EQ(issues[1].message(),
              u"Electrical splice sp1 contains connections from both Side A and Side B."_s);
    // The ends follow the order of the connections in the splice and are not grouped by side, so
    // w3 at side A comes after w2 at side B.
    EXPECT_EQ(issues[1].locations(), (std::vector{splice, end("w1", CableSide::a),
                                                  end("w2", CableSide::b), end("w3", CableSide::a)}));
    EXPECT_EQ(*issues[1].parameters().find(u"splice"_s), DesignRuleParameterValue(u"sp1"_s));

    // Without a cable run the splices are not checked at all.
    const auto withoutRun = fixtureProject({.withRun = false, .singleWireCount = 1});
    // This splice also joins side A and side B, which raises an issue in a project with a run.
    withoutRun->addElectricalSplice(ElectricalSplice(
        {SpliceConnection(CableSide::a, u"w1"_s), SpliceConnection(CableSide::b, u"w2"_s)}, u"J"_s));
    EXPECT_TRUE(check(*withoutRun).empty());
}

TEST(DesignRuleCheckerTest, SortOrder) {
    // The second run has wires v1 and v2, so its group must name these instead of the default
    // ones.
    auto second = fixtureRun({.id = u"R2"_s, .wireIds = {u"v1"_s, u"v2"_s}});
    second->cable()->wireGroups.push_back(twistedPair(u"g9"_s, 0, {u"v1"_s, u"v2"_s}));
    // Both ends share this strip, so they total 600 mm on a wire of 500 mm.
    const auto strip = std::make_shared<const WireEnd>(WireEndOptions{.stripLengthMm = 300});
    auto single = std::make_shared<SingleWire>(basicWireColor(u"Red"), QString(), strip, strip, 1.0,
                                               500.0, SingleWireOptions{.id = u"S1"_s});
    const Connector loose(u"J1"_s, {.id = u"J1"_s,
                                    .cavities = {ConnectorCavity(u"1"_s, {.id = u"J1-1"_s}),
                                                 ConnectorCavity(u"1"_s, {.id = u"J1-2"_s})}});
    const auto project = CableProject::fromCableRuns(
        {fixtureRun(), second}, {.singleWires = {single}, .connectors = {loose}});
    const auto first = project->primaryCableRun();
    // The faults are added in the order window, group, marking, termination, which differs from
    // the expected list. A checker that merely kept the order in which elements were added would
    // fail.
    first->addJacketWindow(JacketWindow(10, -1, {.id = u"jw1"_s}));
    first->cable()->wireGroups.push_back(twistedPair(u"g1"_s, -2));
    first->cable()->jacketMarkings.push_back(marking(
        {.id = u"m1"_s, .text = u"W"_s, .placementMode = CableJacketMarkingPlacementMode::exact,
         .positionMm = -1}));
    // J1 exists in the project but is fitted to no cable end, so it is as missing here as an
    // unknown id.
    first->sideB()->addShieldTermination(
        circumferential(u"t1"_s, ShieldTerminationDestination::connectorShell(u"J1"_s)));

    // Severity comes before the run: the error on R2 stands ahead of the marking warning on R1.
    // Within the errors R1 precedes R2, and within R1 the codes are in alphabetical order. The
    // single wire has no run and follows the errors of both runs.
    EXPECT_EQ(issueSummary(check(*project)),
              (std::vector<QString>{
                  u"GROUP_TWIST_LAY_INVALID @ wireGroup|R1||g1|||||"_s,
                  u"JACKET_WINDOWS_INVALID @ cableRun|R1|||||||"_s,
                  u"SHIELD_DESTINATION_MISSING_CONNECTOR @ shieldTermination|R1||t1|b||||"_s,
                  u"GROUP_TWIST_LAY_INVALID @ wireGroup|R2||g9|||||"_s,
                  u"SINGLE_WIRE_STRIP_EXCEEDS_LENGTH @ singleWire|||S1|||||"_s,
                  u"MARK_EXACT_POSITION_INVALID @ jacketMarking|R1||m1|||||"_s,
                  u"CONN_DUPLICATE_CAVITY_DESIGNATION @ connectorCavity||J1|J1-1|||||"_s,
              }));
    // Every run gives equal results.
    EXPECT_EQ(check(*project), check(*project));
}

TEST(DesignRuleCheckerTest, RepeatedFindingsAreListedOnce) {
    const auto project = fixtureProject();
    // Both markings have the same id and the same fault, so their issues agree in code, message
    // and location, and one is kept.
    for (int i = 0; i < 2; ++i)
        project->cable()->jacketMarkings.push_back(marking(
            {.id = u"m1"_s, .text = u"W"_s, .placementMode = CableJacketMarkingPlacementMode::exact,
             .positionMm = -1}));
    EXPECT_EQ(check(*project).size(), 1u);
}

// A run "r" with a termination "|t" and a run "r|" with a termination "t"
// are two elements: both findings stay.
TEST(DesignRuleCheckerTest, IdsHoldingTheKeySeparatorKeepTheirFindings) {
    auto first = fixtureRun({.id = u"r"_s});
    auto second = fixtureRun({.id = u"r|"_s});
    first->sideA()->addShieldTermination(
        circumferential(u"|t"_s, ShieldTerminationDestination::connectorShell(u"X9"_s)));
    second->sideA()->addShieldTermination(
        circumferential(u"t"_s, ShieldTerminationDestination::connectorShell(u"X9"_s)));
    const auto project = CableProject::fromCableRuns({first, second});
    // Without escaping, both keys would read "shieldTermination|r|||t|a||||", and dropping repeats
    // by that key would lose a finding. A backslash before a bar inside an id keeps them apart;
    // the literals write it twice because C++ needs that.
    EXPECT_EQ(issueSummary(check(*project)),
              (std::vector<QString>{
                  u"SHIELD_DESTINATION_MISSING_CONNECTOR @ shieldTermination|r||\\|t|a||||"_s,
                  u"SHIELD_DESTINATION_MISSING_CONNECTOR @ shieldTermination|r\\|||t|a||||"_s,
              }));
}

// Six decimals without trailing zeros. A number too large for fixed
// notation keeps its exponent whole: only zeros after a decimal point go.
TEST(DesignRuleCheckerTest, NumberTexts) {
    // 2.0000004 becomes 2.000000 and then 2, and 1e-7 becomes 0 in the same way. The zeros of 100
    // stay because they stand before the point. Cutting zeros from 1e+30 would turn it into 1e+3,
    // a different number.
    const std::pair<double, const char*> cases[] = {
        {1.5, "1.5"}, {100, "100"}, {0.25, "0.25"}, {0, "0"}, {2.0000004, "2"},
        {1e-7, "0"},  {-3.125, "-3.125"}, {1e30, "1e+30"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(designRuleNumberText(value), QString::fromUtf8(text));
}

}  // namespace
}  // namespace veltrion
