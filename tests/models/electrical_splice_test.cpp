/*
 * Covers a splice as a checked value: a list of wire ends, a free-text reference and an ID that is
 * either given or taken from a shared counter. Connections compare by wire ID and side together,
 * and the splice uses that to refuse the same wire end twice. The constructor settles the ID
 * first, then checks the connections, and copyWith goes through the same checks while keeping the
 * ID. Because the counter is shared, the expected generated IDs depend on the number of
 * constructions before them.
 */
#include "models/electrical_splice.h"

#include "models/stable_id_allocator.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace veltrion {
namespace {

using testing_support::raisesArgumentError;

// Takes the wire first, the reverse of the constructor's order, and decodes the text as UTF-8.
SpliceConnection connectionAt(const char* wireId, CableSide side) {
    return SpliceConnection(side, QString::fromUtf8(wireId));
}

TEST(SpliceConnection, RejectsOnlyAnEmptyWireId) {
    EXPECT_TRUE(raisesArgumentError([] { SpliceConnection(CableSide::a, QString()); },
                                    QStringLiteral("wireId"), QStringLiteral("Must not be empty"),
                                    QStringLiteral("\"\"")));
    // Leading spaces are neither trimmed nor refused, so the stored ID is exactly the text passed
    // in.
    const SpliceConnection padded(CableSide::b, QStringLiteral("  wire_1"));
    EXPECT_EQ(padded.wireId(), QStringLiteral("  wire_1"));
    EXPECT_EQ(padded.side(), CableSide::b);
}

TEST(SpliceConnection, ComparesWireIdAndSide) {
    EXPECT_EQ(connectionAt("w", CableSide::a), connectionAt("w", CableSide::a));
    EXPECT_NE(connectionAt("w", CableSide::a), connectionAt("w", CableSide::b));
    EXPECT_NE(connectionAt("w", CableSide::a), connectionAt("v", CableSide::a));
    // Three entries leave two elements, since w on side a occurs twice and w on side b differs
    // only by side. This needs the hash and the equality operator to agree.
    const std::unordered_set<SpliceConnection> set{connectionAt("w", CableSide::a),
                                                   connectionAt("w", CableSide::a),
                                                   connectionAt("w", CableSide::b)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(ElectricalSplice, StoresItsValuesAndGeneratesIds) {
    const std::vector<SpliceConnection> connections{connectionAt("w1", CableSide::a),
                                                    connectionAt("w1", CableSide::b)};
    const ElectricalSplice splice(connections, QStringLiteral(" S1 "));
    // The number 1 holds only if the ID counter is fresh when this test starts.
    EXPECT_EQ(splice.id(), QStringLiteral("electrical_splice_1"));
    EXPECT_EQ(splice.reference(), QStringLiteral(" S1 "));
    EXPECT_EQ(splice.connections(), connections);
    // The check is for an empty ID, not a blank one, so two spaces pass. An empty reference is
    // accepted as well.
    const ElectricalSplice blankId(connections, QString(), {.id = QStringLiteral("  ")});
    EXPECT_EQ(blankId.id(), QStringLiteral("  "));
}

TEST(ElectricalSplice, RejectsEmptyIdsTooFewAndRepeatedConnections) {
    const auto a1 = connectionAt("w1", CableSide::a);
    const auto b1 = connectionAt("w1", CableSide::b);
    EXPECT_TRUE(raisesArgumentError(
        [&] { ElectricalSplice({a1, b1}, QStringLiteral("S"), {.id = QString()}); },
        QStringLiteral("id"), QStringLiteral("Must not be empty"), QStringLiteral("\"\"")));
    // The ID is generated before the connections are checked, so this call uses up number 1 and
    // the three-connection call below uses up number 2. The calls with a given ID take no number,
    // which is why the final splice gets 3.
    EXPECT_TRUE(raisesArgumentError(
        [&] { ElectricalSplice({a1}, QStringLiteral("S")); }, QStringLiteral("connections"),
        QStringLiteral("An electrical splice requires at least two connections."),
        QStringLiteral("[SpliceConnection(w1, CableSide.a)]")));
    // The repeat is found although b1 stands between the two a1 entries. Both sides of one wire
    // may still meet in a splice.
    EXPECT_TRUE(raisesArgumentError(
        [&] { ElectricalSplice({a1, b1, a1}, QStringLiteral("S")); },
        QStringLiteral("connections"), QStringLiteral("Electrical splice endpoints must be unique."),
        QStringLiteral("[SpliceConnection(w1, CableSide.a), SpliceConnection(w1, CableSide.b), "
                       "SpliceConnection(w1, CableSide.a)]")));
    // An empty ID fails before the connections are looked at.
    EXPECT_TRUE(raisesArgumentError(
        [&] { ElectricalSplice({}, QStringLiteral("S"), {.id = QString()}); }, QStringLiteral("id"),
        QStringLiteral("Must not be empty")));
    // Rejected splices still used up their generated IDs.
    EXPECT_EQ(ElectricalSplice({a1, b1}, QString()).id(), QStringLiteral("electrical_splice_3"));
}

TEST(ElectricalSplice, CopyKeepsIdAndRunsTheChecksAgain) {
    const auto a1 = connectionAt("w1", CableSide::a);
    const auto a2 = connectionAt("w2", CableSide::a);
    const ElectricalSplice splice({a1, a2}, QStringLiteral("S1"));
    const ElectricalSplice renamed = splice.copyWith({.reference = QStringLiteral("S2")});
    EXPECT_EQ(renamed.id(), splice.id());
    EXPECT_EQ(renamed.connections(), splice.connections());
    // The ID is passed in because a freshly generated one would make the two splices unequal.
    EXPECT_EQ(renamed, ElectricalSplice({a1, a2}, QStringLiteral("S2"), {.id = splice.id()}));
    EXPECT_EQ(hashValue(renamed),
              hashValue(ElectricalSplice({a1, a2}, QStringLiteral("S2"), {.id = splice.id()})));
    EXPECT_NE(renamed, splice);
    // The order of connections counts for equality, so swapping a1 and a2 gives a different
    // splice.
    EXPECT_NE(splice.copyWith({.connections = std::vector<SpliceConnection>{a2, a1}}), splice);
    EXPECT_TRUE(raisesArgumentError(
        [&] { splice.copyWith({.connections = std::vector<SpliceConnection>{a1, a1}}); },
        QStringLiteral("connections"), QStringLiteral("Electrical splice endpoints must be unique.")));
}

}  // namespace
}  // namespace veltrion
