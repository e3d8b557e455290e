/*
 * Checks two value types: a custom field, which pairs a name with a value, and an assignment,
 * which holds several part texts and a list of such fields. Names are normalised when a field is
 * built, and the assignment then compares those names for uniqueness, so the first test covers
 * what the later ones rely on. The remaining tests fix when an assignment counts as empty and what
 * its equality and hash take into account.
 */
#include "models/purchased_part_assignment.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using testing_support::raisesArgumentError;

const QString uniqueMessage =
    QStringLiteral("Field names must be unique, ignoring case and surrounding whitespace.");

// The fixed default value makes fields differ by name alone, so uniqueness and order checks depend
// only on the names passed in.
CustomPartField field(const QString& name, const QString& value = QStringLiteral("v")) {
    return CustomPartField(name, value);
}

TEST(CustomPartField, StoresTheNameTrimmedAndRejectsBlankNames) {
    const CustomPartField padded(QStringLiteral("  Colour code\t"), QStringLiteral(" RAL 9005 "));
    EXPECT_EQ(padded.name(), QStringLiteral("Colour code"));
    // Only the name is trimmed; the value keeps its outer spaces, and they count in comparisons,
    // as the last check of this test shows.
    EXPECT_EQ(padded.value(), QStringLiteral(" RAL 9005 "));
    // A no-break space counts as blank too. The error quotes the name as it was passed, before
    // trimming.
    EXPECT_TRUE(raisesArgumentError([] { CustomPartField(QStringLiteral(" \u00A0 "), QString()); },
                                    QStringLiteral("name"), QStringLiteral("Must not be blank."),
                                    QStringLiteral("\" \u00A0 \"")));
    EXPECT_EQ(padded, field(QStringLiteral("Colour code"), QStringLiteral(" RAL 9005 ")));
    EXPECT_NE(padded, field(QStringLiteral("Colour code"), QStringLiteral("RAL 9005")));
}

TEST(PurchasedPartAssignment, FieldNamesAreUniqueIgnoringCaseAndSpaces) {
    EXPECT_TRUE(raisesArgumentError(
        [] {
            // The clash is between the first and third fields, so comparing neighbours would not
            // find it. The error quotes the later duplicate in its trimmed form but with its own
            // case: " cOLOUR " is reported as "cOLOUR".
            PurchasedPartAssignment({.customFields = {field(QStringLiteral("Colour")),
                                                      field(QStringLiteral("Size")),
                                                      field(QStringLiteral(" cOLOUR "))}});
        },
        QStringLiteral("customFields"), uniqueMessage, QStringLiteral("\"cOLOUR\"")));
    // Full Unicode lower-casing, beyond ASCII.
    EXPECT_TRUE(raisesArgumentError(
        [] {
            PurchasedPartAssignment({.customFields = {field(QString::fromUtf16(u"GR\u00D6SSE")),
                                                      field(QString::fromUtf16(u"gr\u00F6sse"))}});
        },
        QStringLiteral("customFields"), uniqueMessage));
    // Names must match as a whole: a shared beginning or a similar spelling is no clash, and the
    // fields keep the order they were given in.
    const PurchasedPartAssignment distinct({.customFields = {field(QStringLiteral("Colour")),
                                                             field(QStringLiteral("Colour 2")),
                                                             field(QStringLiteral("Color"))}});
    EXPECT_EQ(distinct.customFields().size(), 3u);
    EXPECT_EQ(distinct.customFields()[2].name(), QStringLiteral("Color"));
}

TEST(PurchasedPartAssignment, IsEmptyOnlyWithBlankTextsAndNoFields) {
    EXPECT_TRUE(PurchasedPartAssignment().isEmpty());
    // Space, tab, line feed and the ideographic space U+3000 all count as blank. The texts are
    // still stored untouched, so the manufacturer reads back as two spaces.
    const PurchasedPartAssignment spaces({.productName = QStringLiteral(" "),
                                          .manufacturer = QStringLiteral("  "),
                                          .manufacturerPartNumber = QStringLiteral("\t"),
                                          .supplier = QStringLiteral("\n"),
                                          .supplierPartNumber = QStringLiteral("\u3000"),
                                          .internalPartNumber = QStringLiteral(" ")});
    EXPECT_TRUE(spaces.isEmpty());
    EXPECT_EQ(spaces.manufacturer(), QStringLiteral("  "));
    // A single field makes the assignment non-empty, even when its value is a null string.
    EXPECT_FALSE(PurchasedPartAssignment({.customFields = {field(QStringLiteral("n"), QString())}}).isEmpty());
    EXPECT_FALSE(PurchasedPartAssignment({.internalPartNumber = QStringLiteral("x")}).isEmpty());
}

TEST(PurchasedPartAssignment, ComparesTextsAndFieldsInOrder) {
    const auto make = [](const QString& supplier, std::vector<CustomPartField> fields) {
        return PurchasedPartAssignment({.productName = QStringLiteral("Ferrule"),
                                        .supplier = supplier,
                                        .customFields = std::move(fields)});
    };
    const auto a = make(QStringLiteral("S"), {field(QStringLiteral("x")), field(QStringLiteral("y"))});
    EXPECT_EQ(a, make(QStringLiteral("S"), {field(QStringLiteral("x")), field(QStringLiteral("y"))}));
    EXPECT_EQ(hashValue(a),
              hashValue(make(QStringLiteral("S"), {field(QStringLiteral("x")), field(QStringLiteral("y"))})));
    // The same two fields in swapped order make a different assignment, so the list must not be
    // sorted or compared as a set.
    EXPECT_NE(a, make(QStringLiteral("S"), {field(QStringLiteral("y")), field(QStringLiteral("x"))}));
    EXPECT_NE(a, make(QStringLiteral("T"), {field(QStringLiteral("x")), field(QStringLiteral("y"))}));
}

}  // namespace
}  // namespace veltrion
