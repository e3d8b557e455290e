/*
 * Checks that the map and the set keep their entries in the order of first insertion while lookups
 * by key stay right. Small cases spell out the rules for replacing, removing and comparing. A
 * random run then drives the map alongside a plain vector of pairs, whose linear search is simple
 * enough to serve as the reference. It is repeated with other key counts and with a hash that
 * makes all keys collide.
 */
#include "utils/ordered_map.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cstddef>
#include <random>
#include <utility>
#include <vector>

namespace veltrion {
namespace {

TEST(InsertionOrderedMap, KeepsPositionOnReplaceAndClosesGapsOnRemove) {
    InsertionOrderedMap<QString, int> map;
    map.insert(QStringLiteral("b"), 1);
    map.insert(QStringLiteral("a"), 2);
    map.insert(QStringLiteral("c"), 3);
    // False means the key was there already: its value is replaced and it stays first.
    EXPECT_FALSE(map.insert(QStringLiteral("b"), 10));
    EXPECT_EQ(map.keys(), (std::vector<QString>{"b", "a", "c"}));
    EXPECT_EQ(*map.find(QStringLiteral("b")), 10);

    EXPECT_TRUE(map.remove(QStringLiteral("a")));
    EXPECT_FALSE(map.remove(QStringLiteral("a")));
    // "c" moves from index 2 to 1 once "a" is gone, so stored positions must follow a removal.
    EXPECT_EQ(map.indexOf(QStringLiteral("c")), 1u);
    map.insert(QStringLiteral("a"), 4);
    EXPECT_EQ(map.keys(), (std::vector<QString>{"b", "c", "a"}));

    // Built in the order a, c, b while the map holds b, c, a: equality compares entries, not their
    // order.
    InsertionOrderedMap<QString, int> other{{"a", 4}, {"c", 3}, {"b", 10}};
    EXPECT_EQ(map, other);
}

// Every key hashes alike: each lookup walks past the others.
struct OneHash {
    std::size_t operator()(const QString&) const { return 7; }
};

// Inserts, replaces and removes keys at random, far beyond a handful, and
// after each step compares the map (and a copy taken along the way) with a
// plain list of its entries in order.
template <typename Hash>
void checkAgainstList(int keyCount, int steps) {
    InsertionOrderedMap<QString, int, Hash> map;
    std::vector<std::pair<QString, int>> list;
    InsertionOrderedMap<QString, int, Hash> copy;
    std::vector<std::pair<QString, int>> copiedList;
    // The fixed seed gives the same steps on each run, so a failing step number can be reproduced.
    std::mt19937 random(12345);
    const auto where = [&](const QString& key) {
        return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == key; });
    };
    for (int step = 0; step < steps; ++step) {
        const QString key = QStringLiteral("W%1").arg(int(random() % unsigned(keyCount)));
        // About one step in three removes, often a key that is absent, so the refused removal is
        // tried as well.
        if (random() % 3 == 0) {
            const auto found = where(key);
            ASSERT_EQ(map.remove(key), found != list.end()) << step;
            if (found != list.end()) list.erase(found);
        } else {
            const auto found = where(key);
            // The step number is the value, so an entry left over from an earlier insert shows up
            // as a wrong value.
            ASSERT_EQ(map.insert(key, step), found == list.end()) << step;
            if (found == list.end()) {
                list.emplace_back(key, step);
            } else {
                found->second = step;
            }
        }
        // The map goes on changing after the copy is taken; the check at the end shows that the
        // copy did not change with it.
        if (step == steps / 2) {
            copy = map;
            copiedList = list;
        }
        ASSERT_EQ(map.size(), list.size()) << step;
    }
    const auto sameAsList = [](const InsertionOrderedMap<QString, int, Hash>& m,
                               const std::vector<std::pair<QString, int>>& l, int keys) {
        // Given both ends of both ranges, std::equal also fails when the lengths differ.
        ASSERT_TRUE(std::equal(m.begin(), m.end(), l.begin(), l.end()));
        for (std::size_t i = 0; i < l.size(); ++i) {
            ASSERT_EQ(m.indexOf(l[i].first), i);
            ASSERT_EQ(*m.find(l[i].first), l[i].second);
        }
        // Goes through all possible keys, so that removed ones are also shown to be gone.
        for (int k = 0; k < keys; ++k) {
            const QString key = QStringLiteral("W%1").arg(k);
            const bool listed =
                std::any_of(l.begin(), l.end(), [&](const auto& entry) { return entry.first == key; });
            ASSERT_EQ(m.contains(key), listed) << key.toStdString();
        }
    };
    sameAsList(map, list, keyCount);
    sameAsList(copy, copiedList, keyCount);
}

TEST(InsertionOrderedMap, ManyKeysInsertedReplacedAndRemovedKeepOrderAndLookups) {
    checkAgainstList<std::hash<QString>>(600, 3000);
    checkAgainstList<OneHash>(60, 400);
    // Around the size where the map starts indexing its entries.
    checkAgainstList<std::hash<QString>>(12, 200);
}

TEST(InsertionOrderedMap, EqualityIgnoresOrderBeyondAHandful) {
    InsertionOrderedMap<QString, int> forward;
    InsertionOrderedMap<QString, int> backward;
    for (int i = 0; i < 40; ++i) forward.insert(QString::number(i), i);
    for (int i = 39; i >= 0; --i) backward.insert(QString::number(i), i);
    EXPECT_EQ(forward, backward);
    backward.insert(QStringLiteral("17"), -1);
    EXPECT_FALSE(forward == backward);
    backward.insert(QStringLiteral("17"), 17);
    // One key is swapped for another with the same value: both maps still hold 40 entries, so
    // comparing sizes or values alone would miss it.
    backward.remove(QStringLiteral("3"));
    backward.insert(QStringLiteral("40"), 3);
    EXPECT_FALSE(forward == backward);
}

TEST(InsertionOrderedSet, KeepsFirstInsertionOrder) {
    InsertionOrderedSet<int> set;
    set.insert(3);
    set.insert(1);
    EXPECT_FALSE(set.insert(3));
    EXPECT_EQ(set.values(), (std::vector<int>{3, 1}));
    EXPECT_EQ(set, (InsertionOrderedSet<int>{1, 3}));
}

}  // namespace
}  // namespace veltrion
