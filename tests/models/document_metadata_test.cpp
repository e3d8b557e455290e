/*
 * Checks that document metadata is a plain value with a preset document type, where equality and
 * hash follow the texts it holds.
 */
#include "models/document_metadata.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(DocumentMetadata, DefaultsToACableAssemblyDrawing) {
    const DocumentMetadata metadata;
    EXPECT_EQ(metadata.documentType, QStringLiteral("Cable Assembly Drawing"));
    EXPECT_TRUE(metadata.title.isEmpty());
    // An empty document type is a value of its own and does not fall back to the default text.
    EXPECT_NE(metadata, DocumentMetadata{.documentType = QString()});

    // The document type is left out here and keeps its default, which is why "Other" below makes a
    // difference.
    const DocumentMetadata titled{.title = QStringLiteral("Harness"), .revision = QStringLiteral("B")};
    EXPECT_EQ(titled,
              (DocumentMetadata{.title = QStringLiteral("Harness"), .revision = QStringLiteral("B")}));
    EXPECT_EQ(hashValue(titled), hashValue(DocumentMetadata{.title = QStringLiteral("Harness"),
                                                            .revision = QStringLiteral("B")}));
    // Each text counts, also the last.
    EXPECT_NE(titled, (DocumentMetadata{.title = QStringLiteral("Harness"),
                                        .revision = QStringLiteral("B"),
                                        .documentType = QStringLiteral("Other")}));
    // The same text in another field must not compare equal, so a drawer is never taken for an
    // approver.
    EXPECT_NE(DocumentMetadata{.drawnBy = QStringLiteral("x")},
              DocumentMetadata{.approvedBy = QStringLiteral("x")});
}

}  // namespace
}  // namespace veltrion
