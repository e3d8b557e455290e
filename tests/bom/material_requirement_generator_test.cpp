/*
 * Checks how a cable project is broken down into single material requirements, before any of them
 * are summed. Each test builds a project from fixtures, calls
 * MaterialRequirementGenerator::generate and looks at category, source key, description, quantity
 * or fingerprint of the result. The source names the object a requirement comes from, while the
 * fingerprint names its material, so equal materials on different objects share a fingerprint and
 * differ in source. Requirements come in a fixed project order: a run's cable, its sides and
 * coverings, then project connectors, then single wires. Many tests use fixed indexes and depend
 * on that order.
 */
#include "bom/material_requirement_generator.h"

#include "manufacturing/manufacturing_fixtures.h"
#include "models/harness_covering.h"
#include "models/heat_shrink.h"
#include "models/wire_group.h"
#include "utils/wire_gauge_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veltrion {
namespace {

using namespace testing_support;
using RequirementCategory = MaterialRequirementCategory;
using Requirements = std::vector<std::shared_ptr<const MaterialRequirement>>;

// The common crimped end of these tests. The insulated flag reaches the description; the strip
// length does not.
const FixtureEnd ferrule{.type = TerminationType::ferrule, .insulated = true, .stripLengthMm = 8.0};

// "category | source key | description | quantity" per requirement.
std::vector<QString> requirementSummary(const Requirements& requirements) {
    // Quantities pass through MaterialRequirementGenerator::number, so whole values appear without
    // decimals, as in "1000 millimetre".
    std::vector<QString> lines;
    for (const auto& r : requirements)
        lines.push_back(QStringList{enumName(r->category()), r->source().stableKey(), r->description(),
                                    MaterialRequirementGenerator::number(r->quantity()) + u' ' +
                                        enumName(r->unit())}
                            .join(QStringLiteral(" | ")));
    return lines;
}

// For tests where just the presence and order of materials matter, not their sources or
// quantities.
std::vector<QString> requirementDescriptions(const Requirements& requirements) {
    std::vector<QString> texts;
    for (const auto& r : requirements) texts.push_back(r->description());
    return texts;
}

// The ID becomes part of the contact's source key, as in contact|projectConnector|J2|k1, and stays
// out of the fingerprint.
ConnectorContact specifiedContact(const QString& id, ContactSpecificationOptions specification) {
    return ConnectorContact(ContactSpecification(std::move(specification)), {.id = id});
}

// Numbers are rounded to six decimals and lose their trailing zeros: 0.8230468 becomes 0.823047,
// and 1e-7 rounds to 0. Negative zero must drop its sign, large values must not turn to exponent
// form, and NaN has a text instead of failing.
TEST(MaterialRequirementGenerator, NumberTexts) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {25, "25"},          {0.5, "0.5"},   {18.25, "18.25"}, {0.8230468, "0.823047"}, {1e-7, "0"},
        {-0.0, "0"},         {-2.5, "-2.5"}, {1e21, "1000000000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaterialRequirementGenerator::number(c.value), QString::fromUtf8(c.text)) << c.value;
}

// Puts one of nearly each kind of material into a project and pins the whole list, so a changed
// order, key, text or unit shows up at once.
TEST(MaterialRequirementGenerator, ListsEveryMaterialInProjectOrder) {
    auto project = fixtureProject({.singleWireCount = 0});
    const auto run = project->primaryCableRun();
    // Each side gets its own sleeve so that the list shows sleeves ahead of terminals within a
    // side, and side a complete before side b.
    run->sideA()->heatShrinks.push_back(HeatShrink({.id = QStringLiteral("hsA"), .lengthMm = 30,
                                                    .color = HeatShrinkColor::greenYellow}));
    run->sideB()->heatShrinks.push_back(HeatShrink({.id = QStringLiteral("hsB"), .lengthMm = 20}));
    // Of these four coverings, c2 and c4 appear in the expected list and c1 and c3 do not. The
    // quantity is the first number alone: c2 counts as 250, and its 10 is not added.
    run->cable()->harnessCoverings = {
        HarnessCovering(HarnessCoveringType::spiralWrap, 100, 0, {.id = QStringLiteral("c1")}),
        HarnessCovering(HarnessCoveringType::conduit, 250, 10, {.id = QStringLiteral("c2")}),
        HarnessCovering(HarnessCoveringType::tapeWrap, 100, 0, {.id = QStringLiteral("c3")}),
        HarnessCovering(HarnessCoveringType::braidedSleeve, 300, 5, {.id = QStringLiteral("c4")}),
    };
    // Cores are addressed by position here but by wire ID in the keys: index 1 is w2 and index 0
    // is w1.
    setCoreEnd(*project, 1, CableSide::a, ferrule);
    setCoreEnd(*project, 0, CableSide::b, {.type = TerminationType::ringTerminal});
    // A connector without cavities still counts as one piece and adds nothing else.
    Connector bare(QStringLiteral("J1"), {.id = QStringLiteral("J1")});
    // The contact in cavity 1 has an empty specification and is still listed, as "Unspecified
    // contact". Cavity 2 holds no contact and gives no line.
    Connector full(QStringLiteral("J2"),
                   {.id = QStringLiteral("J2"),
                    .cavities = {ConnectorCavity(QStringLiteral("1"), {.id = QStringLiteral("J2-1"),
                                                                       .contact = specifiedContact(QStringLiteral("k1"), {})}),
                                 ConnectorCavity(QStringLiteral("2"), {.id = QStringLiteral("J2-2")})},
                    .backshell = ConnectorBackshell(18.5, {.id = QStringLiteral("bs")}),
                    .boot = ConnectorBoot(40, {.id = QStringLiteral("bt")})});
    project->addProjectConnector(bare);
    project->addProjectConnector(full);
    // End a has no termination, so the pin terminal at end b is the wire's single terminal.
    project->addSingleWire(fixtureSingleWireWithEnds(QStringLiteral("S1"), {}, {.type = TerminationType::pinTerminal}));

    // A connector comes first, followed by its contacts, backshell and boot, before the next item.
    // Terminals of a run name it in the second key field; those of a single wire leave that field
    // empty, as in terminal||b|S1.
    EXPECT_EQ(requirementSummary(MaterialRequirementGenerator::generate(*project)),
              (std::vector<QString>{
                  "cable | cableRun|R1||R1 | Cable, 2 cores, 1 mm², Grey jacket, braid shield | 1000 millimetre",
                  "heatShrink | heatShrink|R1|a|hsA | Heat shrink, Green / Yellow | 30 millimetre",
                  "terminal | terminal|R1|a|w2 | Ferrule, insulated | 1 piece",
                  "heatShrink | heatShrink|R1|b|hsB | Heat shrink, Black | 20 millimetre",
                  "terminal | terminal|R1|b|w1 | Ring terminal, uninsulated | 1 piece",
                  "harnessCovering | harnessCovering|R1||c2 | Conduit | 250 millimetre",
                  "harnessCovering | harnessCovering|R1||c4 | Braided sleeve | 300 millimetre",
                  "connector | connector|projectConnector|J1|J1 | Connector, Generic rectangular | 1 piece",
                  "connector | connector|projectConnector|J2|J2 | Connector, Generic rectangular | 1 piece",
                  "contact | contact|projectConnector|J2|k1 | Unspecified contact, unspecified interface | 1 piece",
                  "backshell | backshell|projectConnector|J2|bs | Backshell, 18.5 mm | 1 piece",
                  "boot | boot|projectConnector|J2|bt | Connector boot, 40 mm | 1 piece",
                  "singleWire | singleWire|||S1 | Single wire, 1 mm², Red | 500 millimetre",
                  "terminal | terminal||b|S1 | Pin terminal, uninsulated | 1 piece",
              }));
}

TEST(MaterialRequirementGenerator, ConnectorsSuppressLooseTerminals) {
    // Side A is fitted with XA (empty cavities): no terminals there at all.
    // At side B, w1 sits in a cavity of XA although the end names no connector.
    auto project = fixtureProject({.connectorA = true, .singleWireCount = 1});
    // All four core ends get a ferrule. With the two ends of S2 that makes six candidates, of
    // which the connectors are to remove four.
    for (std::size_t i = 0; i < 2; ++i)
        for (CableSide side : {CableSide::a, CableSide::b}) setCoreEnd(*project, i, side, ferrule);
    project->addSingleWire(fixtureSingleWireWithEnds(QStringLiteral("S2"), ferrule, ferrule));
    project->reassignEndpointToConnectorCavity(QStringLiteral("XA"), QStringLiteral("XA-1"),
                                               coreEnd(QStringLiteral("w1"), CableSide::b));
    // A single wire's end belongs to no side of the run, so it takes an explicit cavity to
    // suppress its terminal.
    project->reassignEndpointToConnectorCavity(QStringLiteral("XA"), QStringLiteral("XA-2"),
                                               singleEnd(QStringLiteral("S2"), CableSide::a));
    std::vector<QString> terminals;
    for (const auto& r : MaterialRequirementGenerator::generate(*project))
        if (r->category() == RequirementCategory::terminal) terminals.push_back(r->source().stableKey());
    // Side A loses w1 and w2, side B loses w1 through XA-1, and S2 loses end a through XA-2. That
    // leaves w2 at side B and end b of S2.
    EXPECT_EQ(terminals, (std::vector<QString>{"terminal|R1|b|w2", "terminal||b|S2"}));
}

// The termination type decides whether an end needs a bought part. Bare, stripped, tinned and
// spliced ends do not, and the insulated flag makes no difference to that, as the splice row
// shows.
TEST(MaterialRequirementGenerator, TerminalsByTerminationType) {
    const struct {
        TerminationType type;
        bool insulated;
        const char* description;  // nothing: no terminal
    } cases[] = {
        {TerminationType::none, false, nullptr},
        {TerminationType::stripped, false, nullptr},
        {TerminationType::tinned, false, nullptr},
        {TerminationType::splice, true, nullptr},
        {TerminationType::ferrule, false, "Ferrule, uninsulated"},
        {TerminationType::forkTerminal, true, "Fork terminal, insulated"},
        {TerminationType::maleBlade, false, "Male blade terminal, uninsulated"},
        {TerminationType::femaleReceptacle, true, "Female receptacle terminal, insulated"},
        {TerminationType::bulletMale, false, "Male bullet terminal, uninsulated"},
        {TerminationType::bulletFemale, false, "Female bullet terminal, uninsulated"},
    };
    for (const auto& c : cases) {
        // The other end is left without a termination, so a second requirement can come from the
        // tested end alone.
        const auto project = CableProject::fromCableRuns(
            {}, {.singleWires = {fixtureSingleWireWithEnds(QStringLiteral("S1"),
                                                           {.type = c.type, .insulated = c.insulated}, {})}});
        const auto requirements = MaterialRequirementGenerator::generate(*project);
        SCOPED_TRACE(enumName(c.type).toStdString());
        if (!c.description) {
            // The wire itself is the one requirement left.
            EXPECT_EQ(requirements.size(), 1u);
            continue;
        }
        ASSERT_EQ(requirements.size(), 2u);
        EXPECT_EQ(requirements[1]->description(), QString::fromUtf8(c.description));
        // The expected fingerprint is made from a freshly built end of the same type and
        // insulation, so it cannot depend on the wire the terminal sits on.
        EXPECT_EQ(requirements[1]->fingerprint(),
                  MaterialRequirementFingerprint::terminal(*fixtureWireEnd({.type = c.type, .insulated = c.insulated})->termination));
    }
}

// Cable descriptions are put together from core count, an optional common size, jacket colour and
// overall shield. The size appears just when the cores agree on a valid one.
TEST(MaterialRequirementGenerator, CableDescriptions) {
    const auto describe = [](std::vector<std::shared_ptr<Wire>> wires, OverallShieldType shield) {
        // Read before wires is moved into the cable; afterwards the vector could be empty and the
        // cable ends would get the wrong number of wires.
        const std::size_t count = wires.size();
        auto cable = std::make_shared<Cable>(basicWireColor(u"Blue"), ShieldMode::normal, std::move(wires), 500, 20,
                                             20, CableOptions{.overallShieldType = shield});
        auto run = std::make_shared<CableRun>(cable, CableEnd::forWireCount(count), CableEnd::forWireCount(count),
                                              CableRunOptions{.id = QStringLiteral("R")});
        const auto project = CableProject::fromCableRuns({run});
        return MaterialRequirementGenerator::generate(*project).at(0)->description();
    };
    // A size is given both in mm² and as AWG, and useAwg picks the one that counts.
    const auto wire = [](const QString& id, double size, bool useAwg = false, int awg = 18) {
        return std::make_shared<Wire>(basicWireColor(u"Black"), 6, 6, 40, 40,
                                      WireOptions{.id = id, .crossSectionMm2 = size, .useAwg = useAwg, .awg = awg});
    };
    EXPECT_EQ(describe({}, OverallShieldType::none), QStringLiteral("Cable, 0 cores, Blue jacket, no overall shield"));
    // With useAwg set, the 1 mm² is ignored and AWG 18 gives 0.823047 mm². One core also takes the
    // singular "core".
    EXPECT_EQ(describe({wire("a", 1, true)}, OverallShieldType::foil),
              QStringLiteral("Cable, 1 core, 0.823047 mm², Blue jacket, foil shield"));
    // 0.5 and 0.75 have no common size, so the text goes straight from the core count to the
    // jacket.
    EXPECT_EQ(describe({wire("a", 0.5), wire("b", 0.75)}, OverallShieldType::braid),
              QStringLiteral("Cable, 2 cores, Blue jacket, braid shield"));
    EXPECT_EQ(describe({wire("a", 0.5), wire("b", 0.5), wire("c", 0.5), wire("d", 0.5)},
                       OverallShieldType::foilAndBraid),
              QStringLiteral("Cable, 4 cores, 0.5 mm², Blue jacket, foil + braid shield"));
    // A core without a valid size drops the size part.
    EXPECT_EQ(describe({wire("a", 0.5), wire("b", 0)}, OverallShieldType::none),
              QStringLiteral("Cable, 2 cores, Blue jacket, no overall shield"));
}

// Pins which cable properties enter the fingerprint and in what sequence. Stored assignments are
// matched by fingerprint, so a reordered or added value would make those made earlier look stale.
TEST(MaterialRequirementGenerator, CableFingerprintValuesInOrder) {
    auto project = fixtureProject({.wireCount = 3});
    // A reference to the project's own cable, so the changes below are seen by the generator.
    Cable& cable = *project->primaryCableRun()->cable();
    cable.wiresAreShielded = true;
    cable.construction()->innerJacket->enabled = true;
    cable.construction()->internalElements.push_back(std::make_shared<CableInternalElement>(
        CableInternalElementOptions{.id = QStringLiteral("f1"), .type = CableInternalElementType::strengthMember,
                                    .color = basicWireColor(u"White")}));
    // The group lists w3, which is a core of the cable, and x, which is not, to cover both
    // outcomes of looking up a member.
    cable.wireGroups.push_back(std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, 25.0), QStringLiteral("gone"),
        QString(), GroupShieldType::foil, WireGroupType::custom,
        std::vector<QString>{QStringLiteral("w3"), QStringLiteral("x")}, 0, 0, WireGroupOptions{.id = QStringLiteral("g1")}));

    const auto requirement = MaterialRequirementGenerator::generate(*project).at(0);
    // Widened to long long to match the other whole numbers in the list. Grey, Black and White
    // contribute one colour value each, so the first is enough.
    const auto argb = [](const char16_t* name) {
        return static_cast<long long>(basicWireColor(name).colors().at(0));
    };
    // Lists are written with their length in front: 3 cores with name, colour and size, then 1
    // internal element, then 1 group. Group members are stored as core positions, not IDs, so its
    // 2 members become 2 for w3 and -1 for the unknown x. This is what lets cables with different
    // wire IDs compare equal.
    const std::vector<FingerprintValue> expected{
        "Grey", argb(u"Grey"), "braid", true, "Grey", argb(u"Grey"), true,
        3LL, "Black", argb(u"Black"), 1.0, "Black", argb(u"Black"), 1.0, "Black", argb(u"Black"), 1.0,
        1LL, "strengthMember", "White", argb(u"White"),
        1LL, "custom", 2LL, 2LL, -1LL, "foil", -1LL, "twisted", 25.0,
    };
    EXPECT_EQ(requirement->fingerprint(), MaterialRequirementFingerprint(1, QStringLiteral("cable"), expected));
}

// The rows cover the size text with both limits, with an upper or lower limit alone, and with
// none. The technical description is appended as it stands, so " x " leaves two spaces after the
// comma.
TEST(MaterialRequirementGenerator, ContactDescriptionsAndFingerprints) {
    const struct {
        ContactSpecificationOptions specification;
        const char* description;
    } cases[] = {
        {{.technicalDescription = QStringLiteral("Series 12 gold"), .technology = ContactTechnology::crimp,
          .interfaceForm = ContactInterfaceForm::pin, .minimumCrossSectionMm2 = 0.14, .maximumCrossSectionMm2 = 0.5},
         "Crimp contact, pin, 0.14–0.5 mm², Series 12 gold"},
        {{.technology = ContactTechnology::solderCup, .interfaceForm = ContactInterfaceForm::socket,
          .maximumCrossSectionMm2 = 2.5},
         "Solder cup contact, socket, max. 2.5 mm²"},
        {{.technicalDescription = QStringLiteral(" x "), .technology = ContactTechnology::idc,
          .interfaceForm = ContactInterfaceForm::neutral, .minimumCrossSectionMm2 = 1},
         "IDC contact, neutral, min. 1 mm²,  x "},
        {{.technology = ContactTechnology::springClamp}, "Spring clamp contact, unspecified interface"},
        {{.technology = ContactTechnology::fixed}, "Fixed contact, unspecified interface"},
        {{.technology = ContactTechnology::other}, "Other contact, unspecified interface"},
    };
    for (const auto& c : cases) {
        auto project = fixtureProject({.withRun = false, .singleWireCount = 1});
        project->addProjectConnector(Connector(
            QStringLiteral("J"), {.id = QStringLiteral("J"),
                                  .cavities = {ConnectorCavity(QStringLiteral("1"),
                                                               {.id = QStringLiteral("J-1"),
                                                                .contact = specifiedContact(QStringLiteral("k"), c.specification)})}}));
        // The connector is at index 0, its contact at 1, and the single wire follows both.
        const auto requirements = MaterialRequirementGenerator::generate(*project);
        ASSERT_EQ(requirements.at(1)->category(), RequirementCategory::contact);
        EXPECT_EQ(requirements[1]->description(), QString::fromUtf8(c.description));
        const auto& s = c.specification;
        // A limit that is not set becomes an empty value, which keeps it distinct from a limit of
        // 0.
        const auto optional = [](const std::optional<double>& v) { return v ? FingerprintValue(*v) : FingerprintValue(); };
        // The fingerprint holds the raw specification fields, not the joined description, so a
        // change in wording leaves it alone.
        EXPECT_EQ(requirements[1]->fingerprint(),
                  MaterialRequirementFingerprint(1, QStringLiteral("contact"),
                                                 {s.technicalDescription, enumName(s.technology), enumName(s.interfaceForm),
                                                  optional(s.minimumCrossSectionMm2), optional(s.maximumCrossSectionMm2)}));
    }
}

// Two runs with different IDs, wire IDs and sleeves on opposite sides must still give equal
// fingerprints. Otherwise equal materials could not be merged.
TEST(MaterialRequirementGenerator, FingerprintsNameTheMaterialNotTheObject) {
    auto first = fixtureRun();
    auto second = fixtureRun({.id = QStringLiteral("R2"), .wireIds = {QStringLiteral("v1"), QStringLiteral("v2")}});
    first->sideA()->heatShrinks.push_back(HeatShrink({.id = QStringLiteral("h1"), .color = HeatShrinkColor::red}));
    second->sideB()->heatShrinks.push_back(HeatShrink({.id = QStringLiteral("h2"), .color = HeatShrinkColor::red}));
    const auto project = CableProject::fromCableRuns({first, second});
    project->addProjectConnector(Connector(
        QStringLiteral("J"), {.id = QStringLiteral("J"),
                              .cavities = {ConnectorCavity(QStringLiteral("A1"), {.id = QStringLiteral("c1")}),
                                           ConnectorCavity(QStringLiteral("A2"), {.id = QStringLiteral("c2")})},
                              .backshell = ConnectorBackshell(12, {.id = QStringLiteral("bs")})}));
    const auto requirements = MaterialRequirementGenerator::generate(*project);
    // Two cables and two sleeves, one pair after the other, then the connector and its backshell.
    // The empty cavities add no contacts.
    ASSERT_EQ(requirements.size(), 6u);
    // Cables of equal construction but different wire IDs and runs.
    EXPECT_EQ(requirements[0]->fingerprint(), requirements[2]->fingerprint());
    EXPECT_EQ(requirements[1]->fingerprint(), requirements[3]->fingerprint());
    // The sleeve's length is missing from the values, as it is a quantity and not a property of
    // the material.
    EXPECT_EQ(requirements[1]->fingerprint(),
              MaterialRequirementFingerprint(1, QStringLiteral("heatShrink"), {"red", "cable"}));
    // Equal material, but still two objects: the sources have to stay apart.
    EXPECT_NE(requirements[1]->source(), requirements[3]->source());
    // Cavities enter by their names A1 and A2, not by their IDs c1 and c2.
    EXPECT_EQ(requirements[4]->fingerprint(),
              MaterialRequirementFingerprint(1, QStringLiteral("connector"), {"generic", "rectangular", "A1", "A2"}));
    EXPECT_EQ(requirements[5]->fingerprint(), MaterialRequirementFingerprint(1, QStringLiteral("backshell"), {12.0}));
}

// A length of NaN or 0 drops the cable without an error, and the rest of the project is still
// listed.
TEST(MaterialRequirementGenerator, DropsQuantitiesThatAreNotPositive) {
    auto project = fixtureProject({.singleWireCount = 1});
    project->primaryCableRun()->cable()->length = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(requirementDescriptions(MaterialRequirementGenerator::generate(*project)),
              (std::vector<QString>{"Single wire, 1 mm², Red"}));
    project->primaryCableRun()->cable()->length = 0;
    EXPECT_EQ(MaterialRequirementGenerator::generate(*project).size(), 1u);
}

// A project without runs works too. The wire has two colours and an AWG size that overrides its
// 1.0 mm².
TEST(MaterialRequirementGenerator, SingleWiresOnly) {
    const auto project = CableProject::fromCableRuns(
        {}, {.singleWires = {std::make_shared<SingleWire>(
                 basicWireColor(u"Green / Yellow"), QString(), fixtureWireEnd(ferrule), fixtureWireEnd({}), 1.0,
                 320.0, SingleWireOptions{.id = QStringLiteral("S1"), .useAwg = true, .awg = 18})}});
    const auto requirements = MaterialRequirementGenerator::generate(*project);
    EXPECT_EQ(requirementSummary(requirements),
              (std::vector<QString>{"singleWire | singleWire|||S1 | Single wire, 0.823047 mm², Green / Yellow | 320 millimetre",
                                    "terminal | terminal||a|S1 | Ferrule, insulated | 1 piece"}));
    const WireColor& color = basicWireColor(u"Green / Yellow");
    std::vector<FingerprintValue> expected{color.name()};
    // The colour name is followed by each of its colour values, so a two-colour wire has one entry
    // more than a plain one.
    for (ArgbColor argb : color.colors()) expected.emplace_back(static_cast<long long>(argb));
    // The fingerprint takes the size as calculated, while the description shows it rounded to six
    // decimals.
    expected.emplace_back(*effectiveCrossSectionMm2(18, true, 1.0));
    EXPECT_EQ(requirements[0]->fingerprint(), MaterialRequirementFingerprint(1, QStringLiteral("singleWire"), expected));
}

TEST(MaterialRequirementGenerator, EnumerationTexts) {
    EXPECT_EQ(enumText(RequirementCategory::harnessCovering), QStringLiteral("MaterialRequirementCategory.harnessCovering"));
    EXPECT_EQ(enumText(MaterialRequirementUnit::piece), QStringLiteral("MaterialRequirementUnit.piece"));
}

}  // namespace
}  // namespace veltrion
