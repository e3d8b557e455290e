/*
 * Checks the value behaviour of cable end markers and cable end identifications: their defaults,
 * equality together with hashing, and copying with some fields changed. Where two separately built
 * objects have to compare equal, the tests give both the same ID, since an ID that is left out is
 * generated. copyWith is expected to carry the ID over, so a changed copy still stands for the
 * same marker or identification.
 */
#include "models/cable_end_marker.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(CableEndMarker, DefaultIsAWhiteFlagWithoutText) {
    const CableEndMarker marker;
    // The number at the end comes from a counter, so this literal holds only if no other marker
    // has drawn an ID before.
    EXPECT_EQ(marker.id(), QStringLiteral("cable_end_marker_1"));
    EXPECT_EQ(marker.type(), CableEndMarkerType::flag);
    EXPECT_EQ(marker.text(), QString());
    EXPECT_EQ(marker.color().name(), QStringLiteral("White"));
    EXPECT_EQ(marker.color().colors(), std::vector<ArgbColor>{0xFFFFFFFF});
    EXPECT_EQ(enumText(CableEndMarkerType::wrapAround),
              QStringLiteral("CableEndMarkerType.wrapAround"));
}

TEST(CableEndMarker, ComparesColoursByValue) {
    const CableEndMarker a({.id = QStringLiteral("m"),
                            .type = CableEndMarkerType::tag,
                            .text = QStringLiteral("X1"),
                            .color = WireColor(QStringLiteral("Red"), {0xFFFF0000})});
    // Marker a spells its colour out and b takes it from basicWireColor. Being equal shows that
    // the content of the colour counts, not where it came from.
    const CableEndMarker b({.id = QStringLiteral("m"),
                            .type = CableEndMarkerType::tag,
                            .text = QStringLiteral("X1"),
                            .color = basicWireColor(u"Red")});
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));
    // The colour keeps its name "Red" and differs only in its ARGB value, so an equality that
    // compared names alone would fail here.
    EXPECT_NE(a, a.copyWith({.color = WireColor(QStringLiteral("Red"), {0xFFF44336})}));
    EXPECT_NE(a, a.copyWith({.type = CableEndMarkerType::flag}));
}

TEST(CableEndMarker, CopyWithKeepsTheIdAndUnchangedFields) {
    const CableEndMarker marker({.text = QStringLiteral("A")});
    EXPECT_EQ(marker.copyWith(), marker);
    const CableEndMarker changed = marker.copyWith({.text = QStringLiteral("B")});
    EXPECT_EQ(changed.id(), marker.id());
    EXPECT_EQ(changed.text(), QStringLiteral("B"));
    EXPECT_EQ(changed.color(), marker.color());
}

TEST(CableEndIdentification, CopyWithKeepsTheId) {
    const CableEndIdentification identification(QString{});
    EXPECT_EQ(identification.id(), QStringLiteral("cable_end_identification_1"));
    EXPECT_EQ(identification.copyWith(), identification);
    const auto changed = identification.copyWith({.text = QStringLiteral("-W1")});
    EXPECT_EQ(changed.id(), identification.id());
    EXPECT_EQ(changed.text(), QStringLiteral("-W1"));
    EXPECT_NE(changed, identification);
    // An identification built from scratch with the same text and ID equals the copy, so copyWith
    // leaves no trace that could upset equality or hashing.
    EXPECT_EQ(CableEndIdentification(QStringLiteral("-W1"), {.id = identification.id()}), changed);
    EXPECT_EQ(hashValue(changed), hashValue(CableEndIdentification(QStringLiteral("-W1"),
                                                                   {.id = identification.id()})));
}

}  // namespace
}  // namespace veltrion
