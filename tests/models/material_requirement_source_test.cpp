/*
 * Checks the values that say which object a material requirement comes from. Each named
 * constructor sets a kind, an object ID and the owner fields that belong to that kind, and throws
 * an argument error for blank required IDs or an impossible owner. Equality, the hash and the
 * stable key keep sources apart, and the ownership tests tell which sources belong to a given
 * cable run or single wire. IDs are compared and stored as exact text, without trimming.
 */
#include "models/material_requirement_source.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using testing_support::raisesArgumentError;
using Source = MaterialRequirementSource;
using Kind = MaterialRequirementSourceKind;

const QString ownerMessage =
    QStringLiteral("Connector material source must have exactly one owner qualification.");

::testing::AssertionResult raisesOwnerError(const std::function<void()>& action) {
    // The owner rule concerns a combination of arguments, so the error is expected to name no
    // single one.
    return raisesArgumentError(action, std::nullopt, ownerMessage, QString());
}

TEST(MaterialRequirementSource, NamedConstructorsSetTheirFields) {
    // The padded ID shows that only wholly blank texts are refused; the spaces around R are kept.
    // A run is its own owner, so the same text fills both the object ID and the run ID.
    const Source run = Source::cableRun(QStringLiteral(" R "));
    EXPECT_EQ(run.kind(), Kind::cableRun);
    EXPECT_EQ(run.objectId(), QStringLiteral(" R "));
    EXPECT_EQ(run.cableRunId(), QStringLiteral(" R "));
    EXPECT_EQ(run.projectConnectorId(), std::nullopt);
    EXPECT_EQ(run.side(), std::nullopt);

    // The contact's own ID comes first and its project connector second. A contact has no cable
    // run.
    const Source contact = Source::contact(QStringLiteral("C"), QStringLiteral("P"));
    EXPECT_EQ(contact.kind(), Kind::contact);
    EXPECT_EQ(contact.projectConnectorId(), QStringLiteral("P"));
    EXPECT_EQ(contact.cableRunId(), std::nullopt);

    const Source onEnd = Source::boot(QStringLiteral("B"),
                                      {.cableRunId = QStringLiteral("R"), .side = CableSide::b});
    EXPECT_EQ(onEnd.kind(), Kind::boot);
    EXPECT_EQ(onEnd.side(), CableSide::b);
    EXPECT_EQ(Source::heatShrink(QStringLiteral("R"), QStringLiteral("H"), CableSide::a).objectId(),
              QStringLiteral("H"));
}

TEST(MaterialRequirementSource, StableKeysJoinFourPartsWithBars) {
    struct Case {
        Source source;
        const char* key;
    };
    // The parts are kind, owner, side and object. Without a run or a side the middle parts stay
    // empty but keep their bars, so S gives "singleWire|||S". A project connector as owner has no
    // side, so it uses both middle parts: the word projectConnector, then its ID.
    const std::vector<Case> cases{
        {Source::cableRun(QStringLiteral("R")), "cableRun|R||R"},
        {Source::singleWire(QStringLiteral("S")), "singleWire|||S"},
        {Source::cableWireTerminal(QStringLiteral("R"), QStringLiteral("W"), CableSide::a),
         "terminal|R|a|W"},
        {Source::singleWireTerminal(QStringLiteral("S"), CableSide::b), "terminal||b|S"},
        {Source::heatShrink(QStringLiteral("R"), QStringLiteral("H"), CableSide::b), "heatShrink|R|b|H"},
        {Source::harnessCovering(QStringLiteral("R"), QStringLiteral("V")), "harnessCovering|R||V"},
        {Source::connector(QStringLiteral("X"), {.cableRunId = QStringLiteral("R"), .side = CableSide::a}),
         "connector|R|a|X"},
        {Source::backshell(QStringLiteral("K"), {.projectConnectorId = QStringLiteral("P")}),
         "backshell|projectConnector|P|K"},
        {Source::contact(QStringLiteral("C"), QStringLiteral("P")), "contact|projectConnector|P|C"},
        // Texts are neither trimmed nor escaped.
        {Source::cableRun(QStringLiteral(" a|b ")), "cableRun| a|b || a|b "},
    };
    for (const Case& c : cases) EXPECT_EQ(c.source.stableKey(), QString::fromUtf8(c.key));

    // The two ends of one wire differ in the side alone, and that must be enough to keep their
    // terminals apart.
    const Source a = Source::cableWireTerminal(QStringLiteral("R"), QStringLiteral("W"), CableSide::a);
    const Source b = Source::cableWireTerminal(QStringLiteral("R"), QStringLiteral("W"), CableSide::b);
    EXPECT_NE(a.stableKey(), b.stableKey());
    EXPECT_NE(a, b);
    EXPECT_EQ(a, Source::cableWireTerminal(QStringLiteral("R"), QStringLiteral("W"), CableSide::a));
    EXPECT_EQ(hashValue(a),
              hashValue(Source::cableWireTerminal(QStringLiteral("R"), QStringLiteral("W"), CableSide::a)));
    // Object ID and owner are the same here, so only the kind tells the sources apart.
    EXPECT_NE(Source::connector(QStringLiteral("X"), {.projectConnectorId = QStringLiteral("P")}),
              Source::boot(QStringLiteral("X"), {.projectConnectorId = QStringLiteral("P")}));
}

TEST(MaterialRequirementSource, ConnectorPartsNeedExactlyOneOwner) {
    const QString run = QStringLiteral("R");
    const QString pc = QStringLiteral("P");
    // Exactly one of two owners is allowed: a cable run together with a side, or a project
    // connector without one. The cases try a run without its side, a connector with a side, no
    // owner at all, both owners at once, and a side alone.
    EXPECT_TRUE(raisesOwnerError([&] { Source::connector(QStringLiteral("X"), {.cableRunId = run}); }));
    EXPECT_TRUE(raisesOwnerError(
        [&] { Source::connector(QStringLiteral("X"), {.projectConnectorId = pc, .side = CableSide::a}); }));
    EXPECT_TRUE(raisesOwnerError([&] { Source::backshell(QStringLiteral("X")); }));
    EXPECT_TRUE(raisesOwnerError([&] {
        Source::boot(QStringLiteral("X"), {.cableRunId = run, .projectConnectorId = pc, .side = CableSide::a});
    }));
    EXPECT_TRUE(raisesOwnerError([&] { Source::boot(QStringLiteral("X"), {.side = CableSide::a}); }));
}

TEST(MaterialRequirementSource, BlankIdsFailInArgumentOrderBeforeTheOwnerRule) {
    const QString blank = QStringLiteral("Must not be blank.");
    // There is no owner either, but the blank ID is reported first. The owner rule is reached only
    // once the IDs have passed.
    EXPECT_TRUE(raisesArgumentError([] { Source::connector(QStringLiteral(" ")); },
                                    QStringLiteral("connectorId"), blank, QStringLiteral("\" \"")));
    EXPECT_TRUE(raisesArgumentError(
        [] { Source::backshell(QStringLiteral("K"), {.cableRunId = QString(), .side = CableSide::a}); },
        QStringLiteral("cableRunId"), blank));
    // The boot's own ID is a tab, yet the error names the project connector: backshell and boot
    // IDs are not checked for blanks.
    EXPECT_TRUE(raisesArgumentError(
        [] { Source::boot(QStringLiteral("\t"), {.projectConnectorId = QString()}); },
        QStringLiteral("projectConnectorId"), blank));
    // Both owner IDs are blank, and the cable run is reported because it is checked first.
    EXPECT_TRUE(raisesArgumentError(
        [] { Source::boot(QStringLiteral("B"), {.cableRunId = QStringLiteral(" "), .projectConnectorId = QString()}); },
        QStringLiteral("cableRunId"), blank));
    // U+3000 is the ideographic space. Blank covers Unicode white space and not just ASCII.
    EXPECT_TRUE(raisesArgumentError(
        [] { Source::boot(QStringLiteral("B"), {.projectConnectorId = QStringLiteral("\u3000")}); },
        QStringLiteral("projectConnectorId"), blank));

    EXPECT_TRUE(raisesArgumentError([] { Source::cableRun(QString()); }, QStringLiteral("cableRunId"), blank));
    EXPECT_TRUE(raisesArgumentError([] { Source::singleWire(QString()); }, QStringLiteral("singleWireId"), blank));
    // With both IDs blank the error names the object and not the run, although the run is the
    // first parameter. The run is checked once the wire ID is good, as the next case shows. Heat
    // shrinks and harness coverings follow the same order.
    EXPECT_TRUE(raisesArgumentError(
        [] { Source::cableWireTerminal(QString(), QString(), CableSide::a); }, QStringLiteral("wireId"), blank));
    EXPECT_TRUE(raisesArgumentError(
        [] { Source::cableWireTerminal(QString(), QStringLiteral("W"), CableSide::a); },
        QStringLiteral("cableRunId"), blank));
    EXPECT_TRUE(raisesArgumentError(
        [] { Source::singleWireTerminal(QStringLiteral(" "), CableSide::a); }, QStringLiteral("singleWireId"), blank));
    EXPECT_TRUE(raisesArgumentError(
        [] { Source::heatShrink(QString(), QString(), CableSide::a); }, QStringLiteral("heatShrinkId"), blank));
    EXPECT_TRUE(raisesArgumentError(
        [] { Source::harnessCovering(QString(), QString()); }, QStringLiteral("coveringId"), blank));
    EXPECT_TRUE(raisesArgumentError(
        [] { Source::harnessCovering(QString(), QStringLiteral("V")); }, QStringLiteral("cableRunId"), blank));
    EXPECT_TRUE(raisesArgumentError(
        [] { Source::contact(QString(), QString()); }, QStringLiteral("contactId"), blank));
    EXPECT_TRUE(raisesArgumentError(
        [] { Source::contact(QStringLiteral("C"), QString()); }, QStringLiteral("projectConnectorId"), blank));
}

// The connector model holds backshells and boots with blank IDs, so their
// sources take them as they are and keep them apart by the exact text.
TEST(MaterialRequirementSource, BlankBackshellAndBootIdsAreKeptUntrimmed) {
    const ConnectorMaterialSourceOptions owner{.projectConnectorId = QStringLiteral("P")};
    const Source space = Source::backshell(QStringLiteral(" "), owner);
    EXPECT_EQ(space.objectId(), QStringLiteral(" "));
    EXPECT_EQ(space.stableKey(), QStringLiteral("backshell|projectConnector|P| "));
    // An empty ID still leaves its place in the key, which then ends with a bar.
    EXPECT_EQ(Source::boot(QString(), {.cableRunId = QStringLiteral("R"), .side = CableSide::b}).stableKey(),
              QStringLiteral("boot|R|b|"));
    EXPECT_NE(Source::backshell(QStringLiteral("  "), owner).stableKey(), space.stableKey());
    // Same blank ID and same owner as the backshell above, so the kind has to separate them.
    EXPECT_NE(Source::boot(QStringLiteral(" "), owner), space);
}

TEST(MaterialRequirementSource, OwnershipTests) {
    const QString id = QStringLiteral("W");
    EXPECT_TRUE(Source::singleWireTerminal(id, CableSide::a).isOwnedBySingleWire(id));
    EXPECT_TRUE(Source::singleWire(id).isOwnedBySingleWire(id));
    // The object ID equals the single wire's ID, but this W is a wire inside run R. Ownership must
    // look at the kind or the run and not at the object ID alone.
    EXPECT_FALSE(Source::cableWireTerminal(QStringLiteral("R"), id, CableSide::a).isOwnedBySingleWire(id));
    EXPECT_FALSE(Source::singleWire(id).isOwnedBySingleWire(QStringLiteral("W2")));
    EXPECT_FALSE(Source::connector(id, {.projectConnectorId = QStringLiteral("P")}).isOwnedBySingleWire(id));

    EXPECT_TRUE(Source::cableWireTerminal(QStringLiteral("R"), id, CableSide::a).isOwnedByCableRun(QStringLiteral("R")));
    EXPECT_TRUE(Source::cableRun(QStringLiteral("R")).isOwnedByCableRun(QStringLiteral("R")));
    // The connector belongs to the run through its owner field; its own object ID is W.
    EXPECT_TRUE(Source::connector(id, {.cableRunId = QStringLiteral("R"), .side = CableSide::b})
                    .isOwnedByCableRun(QStringLiteral("R")));
    // A trailing space makes it another run, since IDs are matched as exact text.
    EXPECT_FALSE(Source::cableRun(QStringLiteral("R")).isOwnedByCableRun(QStringLiteral("R ")));
    // A single wire that happens to share the run's ID is not owned by it, because its source
    // carries no run.
    EXPECT_FALSE(Source::singleWire(QStringLiteral("R")).isOwnedByCableRun(QStringLiteral("R")));
}

}  // namespace
}  // namespace veltrion
