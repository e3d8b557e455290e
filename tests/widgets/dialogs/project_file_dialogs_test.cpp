#include "widgets/dialogs/project_file_dialogs.h"

#include "models/cable_project.h"
#include "pages/main_page_controller.h"
#include "project_io/velt_project_file_format.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <optional>
#include <vector>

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


// A window with a widget inside, over which the dialogs open.
class ProjectFileDialogsOverAWindow : public ::testing::Test {
protected:
    ProjectFileDialogsOverAWindow() : inner(new QWidget(&window)), dialogs(inner) { window.show(); }

    template <typename Dialog>
    Dialog* openDialog() {
        const QList<Dialog*> open = window.findChildren<Dialog*>();
        return open.size() == 1 ? open.front() : nullptr;
    }
    static void deleteClosedDialogs() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QString writeFile(const QString& name, const QByteArray& bytes = "x") {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir folder;
    QWidget window;
    QWidget* inner;
    QtProjectFileDialogs dialogs;
};

TEST_F(ProjectFileDialogsOverAWindow, TheOpenDialogIsModalToTheWindowAndAnswersWhenClosed) {
    const QString path = writeFile(QStringLiteral("cable.velt"));
    std::vector<std::optional<ChosenProjectFile>> answers;
    dialogs.askFileToOpen({projectFileTypeGroup()}, [&](std::optional<ChosenProjectFile> chosen) {
        answers.push_back(std::move(chosen));
    });
    // The call returns with the dialog open: no loop of its own.
    EXPECT_TRUE(answers.empty());
    QPointer<QFileDialog> dialog = openDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(dialog->isVisible());

    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers.front().has_value());
    EXPECT_EQ(answers.front()->path, path);
    EXPECT_EQ(answers.front()->displayName, u"cable.velt");
    EXPECT_EQ(answers.front()->readBytes(), QByteArray("x"));
    deleteClosedDialogs();
    EXPECT_TRUE(dialog.isNull());

    dialogs.askFileToOpen({projectFileTypeGroup()}, [&](std::optional<ChosenProjectFile> chosen) {
        answers.push_back(std::move(chosen));
    });
    dialog = openDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers.back().has_value());
    deleteClosedDialogs();
}

TEST_F(ProjectFileDialogsOverAWindow, TheSaveDialogSuggestsTheNameAndAnswersThePath) {
    std::vector<std::optional<QString>> answers;
    dialogs.askSavePath({projectFileTypeGroup()}, QStringLiteral("harness.velt"),
                        [&](std::optional<QString> path) { answers.push_back(std::move(path)); });
    EXPECT_TRUE(answers.empty());
    QFileDialog* dialog = openDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    dialog->setDirectory(folder.path());
    dialog->selectFile(folder.filePath(QStringLiteral("harness.velt")));
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.front(), folder.filePath(QStringLiteral("harness.velt")));
    deleteClosedDialogs();
}

TEST_F(ProjectFileDialogsOverAWindow, TheOverwriteQuestionDefaultsToNo) {
    std::vector<bool> answers;
    for (const QMessageBox::StandardButton button : {QMessageBox::No, QMessageBox::Yes}) {
        dialogs.askOverwrite(folder.filePath(QStringLiteral("a.velt")), [&](bool replace) { answers.push_back(replace); });
        QMessageBox* box = openDialog<QMessageBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(box->text().contains(u"a.velt"));
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
        box->button(button)->click();
        deleteClosedDialogs();
    }
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(ProjectFileDialogsOverAWindow, OpeningAProjectRunsThroughTheDialogWithoutALoopOfItsOwn) {
    const QString path = writeFile(QStringLiteral("opened.velt"),
                                   VeltProjectFileFormat().writeProject(*MainPageController::createDefaultProject()));
    const std::unique_ptr<ProjectFileController> controller =
        createProjectFileController([this]() -> QWidget* { return inner; });
    std::vector<ProjectFileActionStatus> outcomes;
    std::unique_ptr<CableProject> opened;
    controller->open(runProjectFileWorkInPlace,
                     [&](const ProjectFileActionResult& result, std::unique_ptr<CableProject> project) {
                         outcomes.push_back(result.status());
                         opened = std::move(project);
                     });
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(controller->session().busy());
    QFileDialog* dialog = openDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_EQ(outcomes, std::vector<ProjectFileActionStatus>{ProjectFileActionStatus::succeeded});
    EXPECT_NE(opened, nullptr);
    EXPECT_FALSE(controller->session().busy());
    EXPECT_EQ(controller->session().fileName(), std::optional<QString>(QStringLiteral("opened.velt")));
    deleteClosedDialogs();
}

}  // namespace
}  // namespace veltrion
