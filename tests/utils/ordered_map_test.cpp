#include "utils/ordered_map.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(InsertionOrderedMap, KeepsPositionOnReplaceAndClosesGapsOnRemove) {
    InsertionOrderedMap<QString, int> map;
    map.insert(QStringLiteral("b"), 1);
    map.insert(QStringLiteral("a"), 2);
    map.insert(QStringLiteral("c"), 3);
    EXPECT_FALSE(map.insert(QStringLiteral("b"), 10));
    EXPECT_EQ(map.keys(), (std::vector<QString>{"b", "a", "c"}));
    EXPECT_EQ(*map.find(QStringLiteral("b")), 10);

    EXPECT_TRUE(map.remove(QStringLiteral("a")));
    EXPECT_FALSE(map.remove(QStringLiteral("a")));
    EXPECT_EQ(map.indexOf(QStringLiteral("c")), 1u);
    map.insert(QStringLiteral("a"), 4);
    EXPECT_EQ(map.keys(), (std::vector<QString>{"b", "c", "a"}));

    InsertionOrderedMap<QString, int> other{{"a", 4}, {"c", 3}, {"b", 10}};
    EXPECT_EQ(map, other);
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
