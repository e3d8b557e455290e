/*
 * Drives the Qt file dialogs and the code that asks through them: opening and saving projects, the
 * overwrite question, export delivery and the logo picker. A request returns while its dialog is
 * still open, and a callback brings the answer once the dialog is closed. The tests therefore keep
 * one order: ask, see that no answer has come, find the dialog below the window, close it, then
 * check the answer. A closed dialog lives on until its deferred deletion is run, and that has to
 * happen before the next dialog of the same type is looked up.
 */
#include "widgets/dialogs/project_file_dialogs.h"

#include "export/binary_file_delivery_native.h"
#include "import/company_logo_importer.h"
#include "models/cable_project.h"
#include "pages/main_page_controller.h"
#include "project_io/velt_project_file_format.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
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

// The result depends on the system running the tests: a name the MIME database does not know gives
// an invalid type. The filter checks branch on it.
bool projectMimeTypeKnown() {
    return QMimeDatabase().mimeTypeForName(QStringLiteral("application/vnd.veltrion.project")).isValid();
}

TEST(ProjectFileDialogs, SaveDialogCompletesTheExtensionAndConfirmsOverwriting) {
    QFileDialog dialog;
    configureProjectFileDialog(dialog, {projectFileTypeGroup()}, QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    // AnyFile lets the user enter a name that does not exist yet, which a first save needs.
    EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
    // The dialog adds ".velt" itself, so its overwrite question names the
    // file that is finally written.
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("velt"));
    // Qt's own overwrite question must stay switched on.
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    if (projectMimeTypeKnown()) {
        // With the MIME type registered the dialog filters by type; otherwise it falls back to the
        // name pattern.
        EXPECT_EQ(dialog.mimeTypeFilters(), QStringList{QStringLiteral("application/vnd.veltrion.project")});
    } else {
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Veltrion Project (*.velt)")});
    }
}

TEST(ProjectFileDialogs, OpenDialogOffersExistingProjectFiles) {
    QFileDialog dialog;
    configureProjectFileDialog(dialog, {projectFileTypeGroup()}, QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    // ExistingFile makes the dialog refuse a name without a file behind it.
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    if (!projectMimeTypeKnown()) {
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Veltrion Project (*.velt)")});
    }
}

TEST(ProjectFileDialogs, FactoryWiresTheLocalFileSystem) {
    const std::shared_ptr<NativeProjectFileStorage> storage = createProjectFileStorage();
    ASSERT_NE(storage, nullptr);
    // The cast works on the address, so a different file system gives null and a failed check; a
    // cast of the reference would throw instead.
    EXPECT_NE(dynamic_cast<IoProjectNativeFileSystem*>(&storage->writer().fileSystem()), nullptr);
}


// A window with a widget inside, over which the dialogs open.
class ProjectFileDialogsOverAWindow : public ::testing::Test {
protected:
    // The dialogs get the inner widget and not the window, so a test can see that they find their
    // way up to the top-level window. The window owns the inner widget.
    ProjectFileDialogsOverAWindow() : inner(new QWidget(&window)), dialogs(inner) { window.show(); }

    // Gives null for no dialog and also for more than one, so a non-null result proves that
    // exactly one exists. The search covers all descendants of the window and counts closed
    // dialogs that are not deleted yet.
    template <typename Dialog>
    Dialog* openDialog() {
        const QList<Dialog*> open = window.findChildren<Dialog*>();
        return open.size() == 1 ? open.front() : nullptr;
    }
    // No event loop runs in these tests, so deferred deletions stay queued until they are sent by
    // hand. The null receiver means the queued deletions of all objects.
    static void deleteClosedDialogs() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Creates or truncates the file and returns its full path. A subfolder in the name must exist
    // already, since opening a file creates no folders. The file is closed by its destructor, so
    // the content is on disk when the caller goes on. EXPECT is used because ASSERT cannot stand
    // in a function that returns a value.
    QString writeFile(const QString& name, const QByteArray& bytes = "x") {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Declared first and so destroyed last: the files outlast the window and whatever still hangs
    // below it.
    QTemporaryDir folder;
    QWidget window;
    QWidget* inner;
    QtProjectFileDialogs dialogs;
};

TEST_F(ProjectFileDialogsOverAWindow, TheOpenDialogIsModalToTheWindowAndAnswersWhenClosed) {
    const QString path = writeFile(QStringLiteral("cable.velt"));
    // Keeps two cases apart: an empty vector means no answer yet, an empty optional means a
    // cancelled dialog. The size also shows that a dialog answers just once.
    std::vector<std::optional<ChosenProjectFile>> answers;
    dialogs.askFileToOpen({projectFileTypeGroup()}, [&](std::optional<ChosenProjectFile> chosen) {
        answers.push_back(std::move(chosen));
    });
    // The call returns with the dialog open: no loop of its own.
    EXPECT_TRUE(answers.empty());
    // The guarded pointer turns null when the dialog is deleted, which is how the deletion is
    // checked below.
    QPointer<QFileDialog> dialog = openDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(dialog->isVisible());

    dialog->selectFile(path);
    // QFileDialog declares accept() protected, while it is public in QDialog. Through the base
    // pointer the virtual call still reaches the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers.front().has_value());
    EXPECT_EQ(answers.front()->path, path);
    EXPECT_EQ(answers.front()->displayName, u"cable.velt");
    EXPECT_EQ(answers.front()->readBytes(), QByteArray("x"));
    deleteClosedDialogs();
    EXPECT_TRUE(dialog.isNull());

    // The second request adds to the same vector, so its answer is the second entry.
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
    // The folder is set first, so that the dialog stands in the temporary folder and not where it
    // happened to start.
    dialog->setDirectory(folder.path());
    dialog->selectFile(folder.filePath(QStringLiteral("harness.velt")));
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_EQ(answers.size(), 1u);
    // Comparing the optional itself with the path also fails for a cancelled answer.
    EXPECT_EQ(answers.front(), folder.filePath(QStringLiteral("harness.velt")));
    deleteClosedDialogs();
}

// Save As starts where the project lies: in the folder of the file last
// opened or saved through the project's dialogs, with the suggested name
// filled in; a cancelled dialog and an export saved elsewhere move nothing.
TEST_F(ProjectFileDialogsOverAWindow, TheSaveDialogStartsInTheFolderOfTheLastChosenFile) {
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("opened")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("saved")));
    const QString opened = folder.filePath(QStringLiteral("opened"));
    const QString saved = folder.filePath(QStringLiteral("saved"));
    const QString projectPath = writeFile(QStringLiteral("opened/project.velt"));
    dialogs.askFileToOpen({projectFileTypeGroup()}, [](std::optional<ChosenProjectFile>) {});
    QFileDialog* open = openDialog<QFileDialog>();
    ASSERT_NE(open, nullptr);
    open->selectFile(projectPath);
    static_cast<QDialog*>(open)->accept();
    deleteClosedDialogs();
    // An export saved elsewhere through dialogs of its own moves nothing.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("exported")));
    // A second object over the same widget: the folder last used belongs to one dialogs object and
    // is not shared between them.
    QtProjectFileDialogs exports(inner);
    exports.askSavePath({projectFileTypeGroup()}, QStringLiteral("drawing.pdf"), [](std::optional<QString>) {});
    QFileDialog* exportDialog = openDialog<QFileDialog>();
    ASSERT_NE(exportDialog, nullptr);
    exportDialog->setDirectory(folder.filePath(QStringLiteral("exported")));
    exportDialog->selectFile(folder.filePath(QStringLiteral("exported/drawing.pdf")));
    static_cast<QDialog*>(exportDialog)->accept();
    deleteClosedDialogs();

    // Each save dialog: how it is closed, and the folder the next one
    // starts in.
    struct Step {
        const char* name;
        std::optional<QString> saveIn;
        QString nextStartsIn;
    };
    // The first save dialog starts in "opened" and saves in "saved". The second starts in "saved"
    // and is cancelled. The third starts in "saved" again, which shows that the cancelled one
    // changed nothing.
    const Step steps[] = {
        {"after the open, saved elsewhere", saved, saved},
        {"after the save, cancelled", std::nullopt, saved},
        {"still there, saved back", opened, opened},
    };
    QString startsIn = opened;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::vector<std::optional<QString>> answers;
        dialogs.askSavePath({projectFileTypeGroup()}, QStringLiteral("cable.velt"),
                            [&](std::optional<QString> path) { answers.push_back(std::move(path)); });
        QFileDialog* dialog = openDialog<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        // Canonical paths are compared because a temporary folder may be reached through a
        // symbolic link, which gives one folder two spellings.
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath().toStdString(), QDir(startsIn).canonicalPath().toStdString());
        ASSERT_EQ(dialog->selectedFiles().size(), 1);
        EXPECT_EQ(QFileInfo(dialog->selectedFiles().front()).fileName(), u"cable.velt");
        // The folder is made canonical and not the file: cable.velt does not exist there, and the
        // canonical path of a missing file is empty.
        EXPECT_EQ(QFileInfo(QFileInfo(dialog->selectedFiles().front()).absolutePath()).canonicalFilePath().toStdString(),
                  QDir(startsIn).canonicalPath().toStdString());
        if (step.saveIn) {
            dialog->setDirectory(*step.saveIn);
            dialog->selectFile(QDir(*step.saveIn).filePath(QStringLiteral("cable.velt")));
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
        ASSERT_EQ(answers.size(), 1u);
        // Without this the next step would find two dialogs and openDialog() would give null.
        deleteClosedDialogs();
        startsIn = step.nextStartsIn;
    }
}

TEST_F(ProjectFileDialogsOverAWindow, TheOverwriteQuestionDefaultsToNo) {
    std::vector<bool> answers;
    // Each round opens a box of its own; No must answer false and Yes true, in this order.
    for (const QMessageBox::StandardButton button : {QMessageBox::No, QMessageBox::Yes}) {
        dialogs.askOverwrite(folder.filePath(QStringLiteral("a.velt")), [&](bool replace) { answers.push_back(replace); });
        QMessageBox* box = openDialog<QMessageBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(box->text().contains(u"a.velt"));
        // With No as the default, pressing Enter at once keeps the existing file.
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
        box->button(button)->click();
        deleteClosedDialogs();
    }
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(ProjectFileDialogsOverAWindow, OpeningAProjectRunsThroughTheDialogWithoutALoopOfItsOwn) {
    // The file holds a real default project, so the run can end in a loaded project and not merely
    // in a chosen path.
    const QString path = writeFile(QStringLiteral("opened.velt"),
                                   VeltProjectFileFormat().writeProject(*MainPageController::createDefaultProject()));
    const std::unique_ptr<ProjectFileController> controller =
        createProjectFileController([this]() -> QWidget* { return inner; });
    std::vector<ProjectFileActionStatus> outcomes;
    std::unique_ptr<CableProject> opened;
    // The file work runs in place, so the outcome is there as soon as accept() returns and can be
    // checked without waiting.
    controller->open(runProjectFileWorkInPlace,
                     [&](const ProjectFileActionResult& result, std::unique_ptr<CableProject> project) {
                         outcomes.push_back(result.status());
                         opened = std::move(project);
                     });
    EXPECT_TRUE(outcomes.empty());
    // The session counts as busy from the request on, while the dialog is still open, and is free
    // again once the outcome is reported.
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

// The export's save dialog: the call returns with the dialog open, and each
// answer (a name the dialog completed to an existing file asks first) ends
// in one status and the file as written or left.
TEST_F(ProjectFileDialogsOverAWindow, TheExportSaveDialogAnswersWithoutALoopOfItsOwn) {
    const struct {
        const char* name;
        bool accept;
        std::optional<QMessageBox::StandardButton> overwrite;
        FileDeliveryStatus status;
        QByteArray content;
    } cases[] = {
        {"new.pdf", true, std::nullopt, FileDeliveryStatus::saved, "bytes"},
        {"new.pdf", false, std::nullopt, FileDeliveryStatus::cancelled, "<none>"},
        {"plan.v2", true, QMessageBox::Yes, FileDeliveryStatus::saved, "bytes"},
        {"plan.v2", true, QMessageBox::No, FileDeliveryStatus::cancelled, "old"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.name) + (test.accept ? " accepted" : " cancelled"));
        // Each case needs a fresh folder: new.pdf saved by the first case would otherwise still be
        // there in the second, which expects no file.
        QTemporaryDir dir;
        {
            // The enclosing block closes the file, so "old" is written out before the delivery
            // starts.
            QFile old(dir.filePath(QStringLiteral("plan.v2.pdf")));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        const std::shared_ptr<BinaryFileDelivery> delivery =
            createNativeBinaryFileDelivery(std::make_shared<QtProjectFileDialogs>(inner));
        std::vector<FileDeliveryStatus> statuses;
        int failures = 0;
        // The suggested name has a slash, which separates folders in a path. The test then selects
        // a name of its own.
        delivery->offerBytes(
            "bytes", BinaryFileType::pdf(), QStringLiteral("W1/W2"),
            [&](FileDeliveryStatus status) { statuses.push_back(status); }, [&](std::exception_ptr) { ++failures; });
        EXPECT_TRUE(statuses.empty());
        QFileDialog* dialog = openDialog<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("PDF document (*.pdf)")});
        dialog->setDirectory(dir.path());
        dialog->selectFile(dir.filePath(QString::fromLatin1(test.name)));
        if (test.accept)
            static_cast<QDialog*>(dialog)->accept();
        else
            dialog->reject();
        deleteClosedDialogs();
        // Rebuilds the path that is finally written: "plan.v2" becomes "plan.v2.pdf", while
        // "new.pdf" stays as it is.
        QString written = QString::fromLatin1(test.name);
        if (!written.endsWith(QStringLiteral(".pdf"))) written += QStringLiteral(".pdf");
        written = dir.filePath(written);
        if (test.overwrite) {
            // Accepting the file dialog is not yet an answer here; the status waits for the
            // question.
            EXPECT_TRUE(statuses.empty());
            QMessageBox* box = openDialog<QMessageBox>();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowModality(), Qt::WindowModal);
            EXPECT_TRUE(box->text().contains(u"plan.v2.pdf"));
            box->button(*test.overwrite)->click();
            deleteClosedDialogs();
        }
        // Comparing the whole vector also catches a status reported twice. A cancelled save is a
        // status and not a failure.
        EXPECT_EQ(statuses, std::vector<FileDeliveryStatus>{test.status});
        EXPECT_EQ(failures, 0);
        QFile file(written);
        // Refusing to overwrite must leave "old" in place, so the content is read back as well as
        // the status.
        EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>"), test.content);
    }
}

// The logo picker's open dialog: the chosen file's bytes and name, nothing
// for a closed dialog, and a file that went before it could be read fails.
TEST_F(ProjectFileDialogsOverAWindow, TheLogoPickerAnswersWithoutALoopOfItsOwn) {
    const OpenDialogCompanyLogoPicker picker(std::make_shared<QtProjectFileDialogs>(inner));
    enum class Choice { pick, close, pickThenRemove };
    for (const Choice choice : {Choice::pick, Choice::close, Choice::pickThenRemove}) {
        SCOPED_TRACE(int(choice));
        const QString path = writeFile(QStringLiteral("logo.png"), "png bytes");
        std::vector<std::optional<PickedCompanyLogoFile>> answers;
        // The picker has two ways to end, an answer or a failure, and each choice must take just
        // one of them.
        int failures = 0;
        picker.askLogo([&](std::optional<PickedCompanyLogoFile> picked) { answers.push_back(std::move(picked)); },
                       [&](std::exception_ptr) { ++failures; });
        EXPECT_TRUE(answers.empty());
        QFileDialog* dialog = openDialog<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        dialog->selectFile(path);
        if (choice == Choice::close) {
            dialog->reject();
        } else {
            if (choice == Choice::pickThenRemove) {
                // Accepting checks that the file exists; it goes once the
                // dialog has chosen it, before the answer reads it.
                QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [path] { QFile::remove(path); });
            }
            static_cast<QDialog*>(dialog)->accept();
        }
        deleteClosedDialogs();
        // A file that cannot be read counts as one failure and gives no answer, not even an empty
        // one.
        if (choice == Choice::pickThenRemove) {
            EXPECT_TRUE(answers.empty());
            EXPECT_EQ(failures, 1);
            continue;
        }
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(failures, 0);
        // Closing the dialog is an answer without a file, so it differs from the failure above.
        if (choice == Choice::close) {
            EXPECT_FALSE(answers.front().has_value());
        } else {
            ASSERT_TRUE(answers.front().has_value());
            EXPECT_EQ(answers.front()->fileName, u"logo.png");
            EXPECT_EQ(answers.front()->bytes, QByteArray("png bytes"));
        }
    }
}

}  // namespace
}  // namespace veltrion
