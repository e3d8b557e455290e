/*
 * Checks that an association hands back the source, assignment and fingerprint it was built from,
 * and that a changed requirement can be told by its fingerprint.
 */
#include "models/purchased_part_association.h"

#include <gtest/gtest.h>

#include <memory>

namespace veltrion {
namespace {

TEST(PurchasedPartAssociation, HoldsItsValuesAndComparesByIdentity) {
    const auto source = MaterialRequirementSource::cableRun(QStringLiteral("R"));
    const PurchasedPartAssignment assignment({.productName = QStringLiteral("LiYCY 4x0.25")});
    const MaterialRequirementFingerprint fingerprint(1, QStringLiteral("cable"), {"LiYCY", 4});
    const auto first = std::make_shared<PurchasedPartAssociation>(source, assignment, fingerprint);
    const auto second = std::make_shared<PurchasedPartAssociation>(source, assignment, fingerprint);
    // The run ID appears twice in the key, with an empty part between the separators.
    EXPECT_EQ(first->source().stableKey(), QStringLiteral("cableRun|R||R"));
    EXPECT_EQ(first->assignment(), assignment);
    EXPECT_EQ(first->assignedFingerprint(), fingerprint);
    // This compares the shared pointers, so equal contents do not make two associations equal.
    EXPECT_NE(first, second);
    // Stale once the requirement's fingerprint changes.
    EXPECT_NE(first->assignedFingerprint(),
              MaterialRequirementFingerprint(1, QStringLiteral("cable"), {"LiYCY", 5}));
}

}  // namespace
}  // namespace veltrion
