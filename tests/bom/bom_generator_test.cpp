/*
 * Checks how the material requirements of a cable project are folded into bill-of-material lines,
 * and which values those lines refuse. Small fixture projects go through BomGenerator::generate,
 * and the tests compare the category, description, quantity, sources, assignment and needsReview
 * flag of what comes back. Equal materials merge and their quantities add up, while a differing
 * assignment or a stale fingerprint splits them, and connectors and boots keep one line per
 * object. Expected positions such as items[1] rest on the order of the lines, so a changed sort
 * order shows up in several tests.
 */
#include "bom/bom_generator.h"

#include "manufacturing/manufacturing_fixtures.h"
#include "bom/material_requirement_generator.h"
#include "models/heat_shrink.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

using namespace testing_support;

// Ties a product name to one source. The fingerprint says which material the assignment was made
// for, so a test can pass the current one or a foreign one and see whether the line is flagged.
std::shared_ptr<PurchasedPartAssociation> association(const MaterialRequirementSource& source,
                                                      const QString& product,
                                                      const MaterialRequirementFingerprint& fingerprint) {
    return std::make_shared<PurchasedPartAssociation>(
        source, PurchasedPartAssignment({.productName = product}), fingerprint);
}

// R2 has its own wire IDs and a length of 250 against 1000 for the fixture's R1. Neither belongs
// to the material, so both cables have the same fingerprint.
std::unique_ptr<CableProject> twoEqualRuns(CableProjectOptions options = {}) {
    auto second = fixtureRun({.id = QStringLiteral("R2"), .wireIds = {QStringLiteral("v1"), QStringLiteral("v2")},
                              .lengthMm = 250});
    return CableProject::fromCableRuns({fixtureRun(), second}, std::move(options));
}

// Relies on the cable of the first run being the first requirement. As both runs are built alike,
// the result fits associations for R1 as well as for R2.
MaterialRequirementFingerprint cableFingerprint(const CableProject& project) {
    return MaterialRequirementGenerator::generate(project).at(0)->fingerprint();
}

// Keeps the order of item.sources(), so a comparison also pins the order in which sources were
// collected.
std::vector<QString> sourceKeys(const BomItem& item) {
    std::vector<QString> keys;
    for (const auto& source : item.sources()) keys.push_back(source.stableKey());
    return keys;
}

TEST(BomGenerator, EqualCablesAreSummedIntoOneLine) {
    const auto items = BomGenerator::generate(*twoEqualRuns());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].category(), BomItemCategory::cable);
    EXPECT_EQ(items[0].description(), QStringLiteral("Cable, 2 cores, 1 mm², Grey jacket, braid shield"));
    // The lengths add up: 1000 from R1 and 250 from R2.
    EXPECT_EQ(items[0].quantity(), BomQuantity(1250, BomUnit::millimetre));
    // The third key field, which holds the end in a terminal's key, is empty for a run; hence the
    // double bar.
    EXPECT_EQ(sourceKeys(items[0]), (std::vector<QString>{"cableRun|R1||R1", "cableRun|R2||R2"}));
    EXPECT_FALSE(items[0].assignment());
    EXPECT_FALSE(items[0].needsReview());
}

TEST(BomGenerator, AssignmentsAndStaleFingerprintsSplitLines) {
    const auto fingerprint = cableFingerprint(*twoEqualRuns());
    // Shares the 1 and the cable kind with the real fingerprint and differs in its values alone.
    const auto stale = MaterialRequirementFingerprint(1, QStringLiteral("cable"), {QStringLiteral("old")});
    const auto r1 = MaterialRequirementSource::cableRun(QStringLiteral("R1"));
    const auto r2 = MaterialRequirementSource::cableRun(QStringLiteral("R2"));

    // Only R2 assigned: two lines of equal description, first-seen order.
    auto items = BomGenerator::generate(*twoEqualRuns({.purchasedPartAssociations = {association(r2, "P", fingerprint)}}));
    // The material is the same, but a run without an assignment cannot share a line with one that
    // has a product.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].description(), items[1].description());
    EXPECT_EQ(sourceKeys(items[0]), std::vector<QString>{"cableRun|R1||R1"});
    EXPECT_FALSE(items[0].assignment());
    EXPECT_EQ(items[1].assignment(), PurchasedPartAssignment({.productName = QStringLiteral("P")}));
    EXPECT_FALSE(items[1].needsReview());

    // Equal assignments, one made for another material: the stale one needs review.
    items = BomGenerator::generate(*twoEqualRuns(
        {.purchasedPartAssociations = {association(r1, "P", stale), association(r2, "P", fingerprint)}}));
    // The two assignments compare equal, so the fingerprint mismatch alone keeps the 1000 mm of R1
    // apart from the 250 mm of R2.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].needsReview());
    EXPECT_EQ(items[0].quantity().value(), 1000);
    EXPECT_FALSE(items[1].needsReview());
    EXPECT_EQ(items[1].quantity().value(), 250);
    EXPECT_EQ(items[0].assignment(), items[1].assignment());

    // Equal assignments made for this material: one line again.
    items = BomGenerator::generate(*twoEqualRuns(
        {.purchasedPartAssociations = {association(r1, "P", fingerprint), association(r2, "P", fingerprint)}}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].quantity().value(), 1250);
}

TEST(BomGenerator, ConnectorHardwareStaysPerConnectorWhileContactsAreCounted) {
    auto project = fixtureProject({.withRun = false, .singleWireCount = 1});
    for (const QString& id : {QStringLiteral("J1"), QStringLiteral("J2")}) {
        // Built anew for each connector, because the vector is moved into the Connector's options
        // below.
        std::vector<ConnectorCavity> cavities;
        // The contacts have no IDs and equal specifications, so all 2 × 3 of them count as one
        // material.
        for (int i = 1; i <= 3; ++i)
            cavities.emplace_back(QString::number(i),
                                  ConnectorCavityOptions{.id = id + u'-' + QString::number(i),
                                                         .contact = ConnectorContact(ContactSpecification(
                                                             {.technology = ContactTechnology::crimp}))});
        project->addProjectConnector(Connector(id, {.id = id, .cavities = std::move(cavities),
                                                    .boot = ConnectorBoot(30)}));
    }
    const auto items = BomGenerator::generate(*project);
    std::vector<QString> lines;
    for (const auto& item : items)
        lines.push_back(enumName(item.category()) + u' ' + item.description() + QStringLiteral(" x") +
                        QString::number(item.quantity().value()) + u' ' + enumName(item.quantity().unit()));
    // Lines are grouped by category: the single wire comes first, although the requirement
    // generator lists project connectors ahead of single wires. Within a category, lines of equal
    // description keep connector order, J1 before J2.
    EXPECT_EQ(lines, (std::vector<QString>{
                         "singleWire Single wire, 1 mm², Red x500 millimetre",
                         "connector Connector, Generic rectangular x1 piece",
                         "connector Connector, Generic rectangular x1 piece",
                         "contact Crimp contact, unspecified interface x6 piece",
                         "boot Connector boot, 30 mm x1 piece",
                         "boot Connector boot, 30 mm x1 piece",
                     }));
    // Both connector lines read the same, so the source key is what tells them apart.
    EXPECT_EQ(sourceKeys(items[1]), std::vector<QString>{"connector|projectConnector|J1|J1"});
    EXPECT_EQ(sourceKeys(items[2]), std::vector<QString>{"connector|projectConnector|J2|J2"});
    EXPECT_EQ(items[3].sources().size(), 6u);
}

TEST(BomGenerator, TenFerrulesAreOneLineOfTenPieces) {
    std::vector<std::shared_ptr<SingleWire>> wires;
    const FixtureEnd ferrule{.type = TerminationType::ferrule, .insulated = true, .stripLengthMm = 8.0};
    // Five wires with a ferrule at both ends give 5 × 2 = 10 terminals.
    for (int i = 1; i <= 5; ++i)
        wires.push_back(fixtureSingleWireWithEnds(QStringLiteral("S%1").arg(i), ferrule, ferrule));
    const auto items = BomGenerator::generate(*CableProject::fromCableRuns({}, {.singleWires = wires}));
    // The five equal wires merge into the first line and the ferrules into the second.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].category(), BomItemCategory::terminal);
    EXPECT_EQ(items[1].description(), QStringLiteral("Ferrule, insulated"));
    EXPECT_EQ(items[1].quantity(), BomQuantity(10, BomUnit::piece));
    ASSERT_EQ(items[1].sources().size(), 10u);
    // Sources run wire by wire with end a before end b, so the first is end a of S1 and the tenth
    // end b of S5.
    EXPECT_EQ(items[1].sources()[0].stableKey(), QStringLiteral("terminal||a|S1"));
    EXPECT_EQ(items[1].sources()[9].stableKey(), QStringLiteral("terminal||b|S5"));
}

TEST(BomGenerator, LinesOfACategoryFollowTheirDescriptionsCodeUnitByCodeUnit) {
    auto project = fixtureProject();
    // A reference to the side's own vector, so the sleeves pushed below land in the project
    // itself.
    auto& sleeves = project->primaryCableRun()->sideA()->heatShrinks;
    for (HeatShrinkColor color : {HeatShrinkColor::red, HeatShrinkColor::grey, HeatShrinkColor::greenYellow,
                                  HeatShrinkColor::black, HeatShrinkColor::red})
        sleeves.push_back(HeatShrink({.color = color}));
    std::vector<QString> lines;
    for (const auto& item : BomGenerator::generate(*project))
        if (item.category() == BomItemCategory::heatShrink)
            lines.push_back(item.description() + u' ' + QString::number(item.quantity().value()));
    // A sleeve has a default length of 25, and the two red ones sum to 50. Green / Yellow precedes
    // Grey because they first differ in the fourth letter, where e sorts before y.
    EXPECT_EQ(lines, (std::vector<QString>{"Heat shrink, Black 25", "Heat shrink, Green / Yellow 25",
                                           "Heat shrink, Grey 25", "Heat shrink, Red 50"}));
}

TEST(BomGenerator, RepeatedRunsGiveEqualLists) {
    auto project = fixtureProject({.connectorA = true, .singleWireCount = 3});
    const auto first = BomGenerator::generate(*project);
    const auto second = BomGenerator::generate(*project);
    EXPECT_EQ(first, second);
    ASSERT_FALSE(first.empty());
    // Equal items must hash alike, or a hashed container would keep both.
    EXPECT_EQ(hashValue(first[0]), hashValue(second[0]));
}

TEST(BomValues, ConstructionChecks) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN needs its own check for being finite, since a plain comparison such as value <= 0 is
    // false for it.
    for (double bad : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(raisesArgumentError([&] { BomQuantity(bad, BomUnit::millimetre); }, QStringLiteral("value"),
                                        QStringLiteral("Must be finite and positive.")));
    EXPECT_TRUE(raisesArgumentError([] { BomQuantity(1.5, BomUnit::piece); }, QStringLiteral("value"),
                                    QStringLiteral("Pieces must be whole."), QStringLiteral("1.5")));
    EXPECT_NO_THROW(BomQuantity(1.5, BomUnit::millimetre));

    const auto fingerprint = MaterialRequirementFingerprint(1, QStringLiteral("boot"), {1.0});
    const auto source = MaterialRequirementSource::singleWire(QStringLiteral("S1"));
    const BomQuantity one(1, BomUnit::piece);
    // The source list is empty here too, so this also pins that the description is checked before
    // the sources.
    EXPECT_TRUE(raisesArgumentError(
        [&] { BomItem(BomItemCategory::boot, QStringLiteral(" "), one, {}, fingerprint, std::nullopt, false); },
        QStringLiteral("description"), QStringLiteral("Must not be blank.")));
    EXPECT_TRUE(raisesArgumentError(
        [&] { BomItem(BomItemCategory::boot, QStringLiteral("Boot"), one, {}, fingerprint, std::nullopt, false); },
        QStringLiteral("sources"), QStringLiteral("Must not be empty.")));

    const BomItem item(BomItemCategory::boot, QStringLiteral("Boot"), one, {source}, fingerprint, std::nullopt, false);
    const BomItem flagged(BomItemCategory::boot, QStringLiteral("Boot"), one, {source}, fingerprint, std::nullopt, true);
    // Built from separate objects to show comparison by value. The fingerprint value is written as
    // 1 here and as 1.0 above, and the two still have to be equal.
    EXPECT_EQ(item, BomItem(BomItemCategory::boot, QStringLiteral("Boot"), BomQuantity(1.0, BomUnit::piece), {source},
                            MaterialRequirementFingerprint(1, QStringLiteral("boot"), {1}), std::nullopt, false));
    // The flag alone makes two items differ.
    EXPECT_NE(item, flagged);
    EXPECT_EQ(enumText(BomItemCategory::harnessCovering), QStringLiteral("BomItemCategory.harnessCovering"));
    EXPECT_EQ(enumText(BomUnit::millimetre), QStringLiteral("BomUnit.millimetre"));
}

}  // namespace
}  // namespace veltrion
