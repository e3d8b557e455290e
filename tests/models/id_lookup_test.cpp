#include "models/id_lookup.h"

#include <gtest/gtest.h>

#include <QString>

namespace veltrion {
namespace {

// IDs equal as strings are one key, however their text is held: a literal,
// decoded bytes, a part of a longer string (which shares that string's
// buffer), a copy that was detached by a change and changed back.
TEST(IdLookup, EqualIdsAreOneKeyHoweverTheirTextIsHeld) {
    const QString longer = QStringLiteral("cable w17 end");
    QString detached = QStringLiteral("w17");
    detached.append(u'x');
    detached.chop(1);
    const QString forms[] = {QStringLiteral("w17"), QString::fromUtf8("w17"), longer.mid(6, 3),
                             QStringView(longer).sliced(6, 3).toString(), detached};
    IdSet ids;
    for (const QString& form : forms) {
        EXPECT_EQ(IdHash{}(form), IdHash{}(forms[0])) << form.toStdString();
        ids.insert(form);
    }
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_FALSE(ids.contains(QStringLiteral("w1")));
    EXPECT_FALSE(ids.contains(QStringLiteral("w170")));
    // A null ID and an empty one are equal strings, so one key as well.
    EXPECT_EQ(IdHash{}(QString()), IdHash{}(QStringLiteral("")));
    ids.insert(QString());
    EXPECT_TRUE(ids.contains(QStringLiteral("")));
    EXPECT_EQ(ids.size(), 2u);
}

// Positions kept by ID stay with their ID as the map grows past its first
// buckets (a cable's thousands of wires).
TEST(IdLookup, MapKeepsEveryIdsValueAsItGrows) {
    IdMap<std::size_t> positions;
    for (std::size_t position = 0; position < 5000; ++position)
        positions.try_emplace(QStringLiteral("w") + QString::number(position), position);
    ASSERT_EQ(positions.size(), 5000u);
    for (std::size_t position = 0; position < 5000; position += 97)
        EXPECT_EQ(positions.at(QStringLiteral("w") + QString::number(position)), position);
}

}  // namespace
}  // namespace veltrion
