/*
 * Builds Qt file dialogs and an overwrite question, and turns what the user picks into a path, a
 * chosen file or a yes/no. Each of the three questions has a waiting form, which blocks in exec()
 * and returns the answer, and an answering form, which opens the dialog, returns at once and calls
 * back from the finished signal. Both forms share the same setup helpers and one remembered
 * folder, which a confirmed choice updates and the next save dialog starts from. The two factory
 * functions at the end wire these dialogs into the storage and the controller.
 */
#include "widgets/dialogs/project_file_dialogs.h"

#include "project_io/velt_project_file_format.h"
#include "utils/errors.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>

#include <memory>

namespace veltrion {

namespace {

// Extensions are given without a dot. A group labelled "Harness" with the extensions a and b gives
// "Harness (*.a *.b)", the form in which Qt reads the patterns from the brackets.
QString nameFilter(const ProjectFileTypeGroup& group) {
    QStringList patterns;
    for (const QString& extension : group.extensions) patterns += QStringLiteral("*.") + extension;
    return group.label + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

// Only the first selected file counts; an accepted dialog without a selection is answered like a
// cancelled one.
std::optional<ChosenProjectFile> chosenFile(const QFileDialog& dialog) {
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return chosenProjectFileAtPath(files.front());
}

std::optional<QString> chosenPath(const QFileDialog& dialog) {
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.front();
}

// Keeps the folder of a chosen file for the next save dialog.
void rememberFolder(QString& folder, const std::optional<QString>& path) {
    // None or an empty path leaves the earlier folder in place, so cancelling does not forget it.
    // "/work/car/loom.velt" stores "/work/car".
    if (path && !path->isEmpty()) folder = QFileInfo(*path).absolutePath();
}

// Modal to its window (to the application without one), and gone once it
// is closed and its answer given.
void prepareOpenDialog(QDialog& dialog) {
    dialog.setAttribute(Qt::WA_DeleteOnClose);
    // Window modality needs a parent window to block; without one the dialog has to block the
    // whole application to be modal at all.
    dialog.setWindowModality(dialog.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
}

// The caller gets a plain pointer and must open the dialog: without a parent window, closing it is
// what deletes it.
template <typename Dialog>
Dialog* openDialog(QWidget* window) {
    auto* dialog = new Dialog(window);
    prepareOpenDialog(*dialog);
    return dialog;
}

// Qt's own wording of its file dialog, so that its translations apply; No
// is the default.
QMessageBox* overwriteQuestion(QWidget* window, const QString& path) {
    const QString title = QCoreApplication::translate("QFileDialog", "Save As");
    // The translation is looked up with %1 still in it and filled in afterwards. Only the file
    // name is shown: "/work/loom.velt" asks about "loom.velt".
    const QString text = QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                             .arg(QFileInfo(path).fileName());
    // The box is returned without an owner of its own: confirmOverwrite holds it in a unique_ptr,
    // askOverwrite lets it delete itself on close.
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, window);
    box->setDefaultButton(QMessageBox::No);
    return box;
}

// The answer runs inside the dialog's signal: nothing may escape into the
// event loop.
void answerOnce(const QString& context, const std::function<void()>& give) {
    // An error ends here in the log and the asker is not told. The callers also read the dialog
    // and store the folder inside give, so errors from those steps are caught too.
    try {
        give();
    } catch (const std::exception& error) {
        qWarning().noquote() << "Caught error" << context + u':' << errorText(error);
    } catch (...) {
        qWarning().noquote() << "Caught error" << context + u':' << "Unknown error";
    }
}

}  // namespace

void configureProjectFileDialog(QFileDialog& dialog, const std::vector<ProjectFileTypeGroup>& typeGroups,
                                QFileDialog::AcceptMode acceptMode) {
    dialog.setAcceptMode(acceptMode);
    // Opening accepts one file that exists; saving must also accept a name that does not exist
    // yet.
    dialog.setFileMode(acceptMode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);

    const QMimeDatabase mimeDatabase;
    QStringList mimeTypes;
    QStringList nameFilters;
    // One unknown type is enough to switch the whole dialog to name patterns, so both lists are
    // collected for every group before the choice is made.
    bool mimeTypesKnown = true;
    for (const ProjectFileTypeGroup& group : typeGroups) {
        nameFilters += nameFilter(group);
        for (const QString& mimeType : group.mimeTypes) {
            mimeTypes += mimeType;
            if (!mimeDatabase.mimeTypeForName(mimeType).isValid()) mimeTypesKnown = false;
        }
    }
    // Qt drops MIME types its database does not know, which would leave the
    // dialog without any filter; the labelled patterns always work.
    if (mimeTypesKnown && !mimeTypes.isEmpty())
        dialog.setMimeTypeFilters(mimeTypes);
    else
        dialog.setNameFilters(nameFilters);

    if (acceptMode == QFileDialog::AcceptSave) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        // front() must not be called on an empty list, so without a group or an extension the
        // dialog keeps no default suffix.
        if (!typeGroups.empty() && !typeGroups.front().extensions.isEmpty())
            dialog.setDefaultSuffix(typeGroups.front().extensions.front());
    }
}

// The QPointer turns null when the widget is destroyed, so dialogs asked for later open without a
// parent instead of over a dangling pointer.
QtProjectFileDialogs::QtProjectFileDialogs(QWidget* parent)
    : parent_([window = QPointer<QWidget>(parent)]() -> QWidget* { return window; }) {}

QtProjectFileDialogs::QtProjectFileDialogs(DialogParentSource parent) : parent_(std::move(parent)) {
    // Calling an empty std::function throws, and the factories below pass one by default. The
    // member is tested, not the parameter, which has already been moved from.
    if (!parent_) parent_ = [] { return static_cast<QWidget*>(nullptr); };
}

// The source is asked anew for each dialog, so the answer may change between calls. The top-level
// window is taken so that modality covers it even when the source names an inner widget.
QWidget* QtProjectFileDialogs::window() const {
    QWidget* parent = parent_();
    return parent ? parent->window() : nullptr;
}

void QtProjectFileDialogs::startSaveIn(QFileDialog& dialog, const QString& suggestedFileName) const {
    // Without a folder of its own the dialog would start in the program's
    // working folder, and a save there would quietly make a second copy
    // away from the project.
    if (!lastFolder_->isEmpty() && QFileInfo(suggestedFileName).isRelative()) dialog.setDirectory(*lastFolder_);
    // Selected after the folder is set, so that a bare name such as "loom.velt" lands in the last
    // folder.
    dialog.selectFile(suggestedFileName);
}

std::optional<ChosenProjectFile> QtProjectFileDialogs::chooseFileToOpen(
    const std::vector<ProjectFileTypeGroup>& typeGroups) {
    QFileDialog dialog(window());
    configureProjectFileDialog(dialog, typeGroups, QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::optional<ChosenProjectFile> chosen = chosenFile(dialog);
    // The folder changes only after an accepted dialog that yielded a file; the cancelled case has
    // returned above.
    if (chosen) rememberFolder(*lastFolder_, chosen->path);
    return chosen;
}

std::optional<QString> QtProjectFileDialogs::chooseSavePath(const std::vector<ProjectFileTypeGroup>& typeGroups,
                                                            const QString& suggestedFileName) {
    QFileDialog dialog(window());
    configureProjectFileDialog(dialog, typeGroups, QFileDialog::AcceptSave);
    startSaveIn(dialog, suggestedFileName);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::optional<QString> chosen = chosenPath(dialog);
    rememberFolder(*lastFolder_, chosen);
    return chosen;
}

bool QtProjectFileDialogs::confirmOverwrite(const QString& path) {
    QMessageBox* box = overwriteQuestion(window(), path);
    const std::unique_ptr<QMessageBox> owned(box);
    box->exec();
    // Anything but a click on Yes counts as a refusal, including closing the box without a button.
    return box->standardButton(box->clickedButton()) == QMessageBox::Yes;
}

void QtProjectFileDialogs::askFileToOpen(const std::vector<ProjectFileTypeGroup>& typeGroups,
                                         std::function<void(std::optional<ChosenProjectFile>)> answer) {
    QFileDialog* dialog = openDialog<QFileDialog>(window());
    configureProjectFileDialog(*dialog, typeGroups, QFileDialog::AcceptOpen);
    // Connected before open() so that no result is missed. The handler holds the shared folder and
    // not this object, so it can still run after the object is gone.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, folder = lastFolder_, answer = std::move(answer)](int result) {
                         answerOnce(QStringLiteral("while answering the open dialog"), [&] {
                             std::optional<ChosenProjectFile> chosen =
                                 result == QDialog::Accepted ? chosenFile(*dialog) : std::nullopt;
                             // The folder is stored before the answer runs, so a save dialog
                             // started from within the answer already begins there.
                             if (chosen) rememberFolder(*folder, chosen->path);
                             answer(std::move(chosen));
                         });
                     });
    dialog->open();
}

// Works like askFileToOpen, but fills in the suggested name before opening. Cancelling calls the
// answer with none.
void QtProjectFileDialogs::askSavePath(const std::vector<ProjectFileTypeGroup>& typeGroups,
                                       const QString& suggestedFileName,
                                       std::function<void(std::optional<QString>)> answer) {
    QFileDialog* dialog = openDialog<QFileDialog>(window());
    configureProjectFileDialog(*dialog, typeGroups, QFileDialog::AcceptSave);
    startSaveIn(*dialog, suggestedFileName);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, folder = lastFolder_, answer = std::move(answer)](int result) {
                         answerOnce(QStringLiteral("while answering the save dialog"), [&] {
                             std::optional<QString> chosen =
                                 result == QDialog::Accepted ? chosenPath(*dialog) : std::nullopt;
                             // Needs no check for a cancelled dialog, because rememberFolder
                             // ignores none.
                             rememberFolder(*folder, chosen);
                             answer(std::move(chosen));
                         });
                     });
    dialog->open();
}

void QtProjectFileDialogs::askOverwrite(const QString& path, std::function<void(bool)> answer) {
    QMessageBox* box = overwriteQuestion(window(), path);
    prepareOpenDialog(*box);
    // The result code is ignored; the clicked button decides, by the same rule as in
    // confirmOverwrite.
    QObject::connect(box, &QDialog::finished, box, [box, answer = std::move(answer)](int) {
        answerOnce(QStringLiteral("while answering the overwrite question"),
                   [&] { answer(box->standardButton(box->clickedButton()) == QMessageBox::Yes); });
    });
    box->open();
}

// The time token function is passed uncalled, for the writer to use. The dialog parent is moved
// along to the dialogs, which ask it whenever they open.
std::shared_ptr<NativeProjectFileStorage> createProjectFileStorage(DialogParentSource dialogParent) {
    return std::make_shared<NativeProjectFileStorage>(
        std::make_shared<QtProjectFileDialogs>(std::move(dialogParent)),
        SafeProjectFileWriter(std::make_shared<IoProjectNativeFileSystem>(), currentProjectFileTimeToken));
}

// Each call builds its own storage, and with it its own dialogs and remembered folder; two
// controllers do not share where their last file lay.
std::unique_ptr<ProjectFileController> createProjectFileController(DialogParentSource dialogParent) {
    return std::make_unique<ProjectFileController>(createProjectFileStorage(std::move(dialogParent)),
                                                   std::make_shared<VeltProjectFileFormat>());
}

}  // namespace veltrion
