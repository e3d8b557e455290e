#include "widgets/dialogs/project_file_dialogs.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMimeDatabase>

namespace veltrion {
namespace {

bool projectMimeTypeKnown() {
    return QMimeDatabase().mimeTypeForName(QStringLiteral("application/vnd.veltrion.project")).isValid();
}

TEST(ProjectFileDialogs, SaveDialogCompletesTheExtensionAndConfirmsOverwriting) {
    QFileDialog dialog;
    configureProjectFileDialog(dialog, {projectFileTypeGroup()}, QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
    // The dialog adds ".velt" itself, so its overwrite question names the
    // file that is finally written.
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("velt"));
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    if (projectMimeTypeKnown()) {
        EXPECT_EQ(dialog.mimeTypeFilters(), QStringList{QStringLiteral("application/vnd.veltrion.project")});
    } else {
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Veltrion Project (*.velt)")});
    }
}

TEST(ProjectFileDialogs, OpenDialogOffersExistingProjectFiles) {
    QFileDialog dialog;
    configureProjectFileDialog(dialog, {projectFileTypeGroup()}, QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    if (!projectMimeTypeKnown()) {
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Veltrion Project (*.velt)")});
    }
}

TEST(ProjectFileDialogs, FactoryWiresTheLocalFileSystem) {
    const std::shared_ptr<NativeProjectFileStorage> storage = createProjectFileStorage();
    ASSERT_NE(storage, nullptr);
    EXPECT_NE(dynamic_cast<IoProjectNativeFileSystem*>(&storage->writer().fileSystem()), nullptr);
}

}  // namespace
}  // namespace veltrion
