/*
 * Checks how project file errors present themselves and how the ID registry raises them. The first
 * tests build exceptions by hand and compare their text, path and value, then pin the list of
 * error kinds. The registry tests fill a fresh registry and provoke duplicate and blank IDs,
 * comparing kind, path, message and sometimes value through the shared matcher.
 */
#include "project_io/project_file_exception.h"
#include "project_io/project_id_registry.h"

#include "project_io/project_file_error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using nlohmann::ordered_json;
using testing_support::raisesProjectFileError;

TEST(ProjectFileException, TextFormShowsKindPathAndMessageButNeverTheValue) {
    const ProjectFileException empty(ProjectFileErrorKind::corruptContainer,
                                     QStringLiteral("Project container is empty."));
    EXPECT_EQ(empty.toString(),
              QStringLiteral("ProjectFileException(corruptContainer): Project container is empty."));
    // With no path given, the text form leaves out the " at ..." part, and the value reads as JSON
    // null.
    EXPECT_EQ(empty.path(), std::nullopt);
    EXPECT_TRUE(empty.value().is_null());

    const ProjectFileException newer(ProjectFileErrorKind::unsupportedFormatVersion,
                                     QStringLiteral("Unsupported project format version 8."),
                                     {.path = QStringLiteral("$.formatVersion"), .value = 8});
    // The path stands inside the brackets after the kind. The value 8 shows up here just because
    // the message itself spells it out.
    EXPECT_EQ(newer.toString(), QStringLiteral("ProjectFileException(unsupportedFormatVersion at "
                                               "$.formatVersion): Unsupported project format version 8."));
    EXPECT_STREQ(newer.what(), newer.toString().toStdString().c_str());
    EXPECT_EQ(errorText(newer), newer.toString());
    EXPECT_EQ(newer.value(), ordered_json(8));
}

// Comparing the whole list makes the test fail when a kind is added, renamed or moved.
TEST(ProjectFileException, KindsInDeclaredOrder) {
    const std::vector<QString> names{"malformedSchema",   "unsupportedFormatVersion",
                                     "invalidEnumKey",    "invalidValue",
                                     "duplicateId",       "danglingReference",
                                     "invalidAsset",      "corruptContainer"};
    std::vector<QString> actual;
    for (auto kind : enumValues<ProjectFileErrorKind>()) actual.push_back(enumName(kind));
    EXPECT_EQ(actual, names);
    EXPECT_EQ(enumText(ProjectFileErrorKind::duplicateId), QStringLiteral("ProjectFileErrorKind.duplicateId"));
}

// The first four registrations must pass: they differ in kind, in letter case or by a leading
// space, so IDs are neither folded nor trimmed.
TEST(ProjectIdRegistry, KindsAreSeparateNameSpacesAndIdsCompareExactly) {
    ProjectIdRegistry registry;
    registry.registerId(QStringLiteral("c1"), QStringLiteral("cableRun"));
    registry.registerId(QStringLiteral("c1"), QStringLiteral("singleWire"));
    registry.registerId(QStringLiteral("C1"), QStringLiteral("cableRun"));
    registry.registerId(QStringLiteral(" c1"), QStringLiteral("cableRun"));
    EXPECT_TRUE(raisesProjectFileError(
        [&] {
            registry.registerId(QStringLiteral("c1"), QStringLiteral("cableRun"),
                                {.path = QStringLiteral("$.project.cableRuns[1].id")});
        },
        ProjectFileErrorKind::duplicateId, QStringLiteral("$.project.cableRuns[1].id"),
        QStringLiteral("Duplicate cableRun ID \"c1\"."), ordered_json("c1")));
    // The second kind kept its own "c1". No path was passed in, so the error carries none, and the
    // matcher skips the value because none is given.
    EXPECT_TRUE(raisesProjectFileError(
        [&] { registry.registerId(QStringLiteral("c1"), QStringLiteral("singleWire")); },
        ProjectFileErrorKind::duplicateId, std::nullopt,
        QStringLiteral("Duplicate singleWire ID \"c1\".")));
}

TEST(ProjectIdRegistry, BlankIdFailsBeforeAnySetIsTouched) {
    ProjectIdRegistry registry;
    // A space, a null string and a tab with a no-break space are all blank. The error's value is
    // the ID as passed in, not a trimmed form.
    for (const QString& blank : {QStringLiteral(" "), QString(), QStringLiteral("\t\u00A0")})
        EXPECT_TRUE(raisesProjectFileError(
            [&] { registry.registerId(blank, QStringLiteral("wire"), {.path = QStringLiteral("wire")}); },
            ProjectFileErrorKind::invalidValue, QStringLiteral("wire"),
            QStringLiteral("ID must not be blank."), ordered_json(blank.toStdString())));
    // The rejected blank ID was not recorded: it fails as blank again, not as a duplicate.
    EXPECT_TRUE(raisesProjectFileError(
        [&] { registry.registerId(QStringLiteral(" "), QStringLiteral("wire")); },
        ProjectFileErrorKind::invalidValue, std::nullopt, QStringLiteral("ID must not be blank.")));
}

}  // namespace
}  // namespace veltrion
