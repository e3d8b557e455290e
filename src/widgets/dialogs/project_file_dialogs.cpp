#include "widgets/dialogs/project_file_dialogs.h"

#include "project_io/velt_project_file_format.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>

namespace veltrion {

namespace {

QString nameFilter(const ProjectFileTypeGroup& group) {
    QStringList patterns;
    for (const QString& extension : group.extensions) patterns += QStringLiteral("*.") + extension;
    return group.label + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

}  // namespace

void configureProjectFileDialog(QFileDialog& dialog, const std::vector<ProjectFileTypeGroup>& typeGroups,
                                QFileDialog::AcceptMode acceptMode) {
    dialog.setAcceptMode(acceptMode);
    dialog.setFileMode(acceptMode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);

    const QMimeDatabase mimeDatabase;
    QStringList mimeTypes;
    QStringList nameFilters;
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
        if (!typeGroups.empty() && !typeGroups.front().extensions.isEmpty())
            dialog.setDefaultSuffix(typeGroups.front().extensions.front());
    }
}

QtProjectFileDialogs::QtProjectFileDialogs(QWidget* parent)
    : parent_([window = QPointer<QWidget>(parent)]() -> QWidget* { return window; }) {}

QtProjectFileDialogs::QtProjectFileDialogs(DialogParentSource parent) : parent_(std::move(parent)) {
    if (!parent_) parent_ = [] { return static_cast<QWidget*>(nullptr); };
}

std::optional<ChosenProjectFile> QtProjectFileDialogs::chooseFileToOpen(
    const std::vector<ProjectFileTypeGroup>& typeGroups) {
    QFileDialog dialog(parent_());
    configureProjectFileDialog(dialog, typeGroups, QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return chosenProjectFileAtPath(files.front());
}

std::optional<QString> QtProjectFileDialogs::chooseSavePath(const std::vector<ProjectFileTypeGroup>& typeGroups,
                                                            const QString& suggestedFileName) {
    QFileDialog dialog(parent_());
    configureProjectFileDialog(dialog, typeGroups, QFileDialog::AcceptSave);
    dialog.selectFile(suggestedFileName);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.front();
}

bool QtProjectFileDialogs::confirmOverwrite(const QString& path) {
    // Qt's own file-dialog wording, so that its translations apply.
    const QString title = QCoreApplication::translate("QFileDialog", "Save As");
    const QString text = QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                             .arg(QFileInfo(path).fileName());
    return QMessageBox::warning(parent_(), title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

std::shared_ptr<NativeProjectFileStorage> createProjectFileStorage(DialogParentSource dialogParent) {
    return std::make_shared<NativeProjectFileStorage>(
        std::make_shared<QtProjectFileDialogs>(std::move(dialogParent)),
        SafeProjectFileWriter(std::make_shared<IoProjectNativeFileSystem>(), currentProjectFileTimeToken));
}

std::unique_ptr<ProjectFileController> createProjectFileController(DialogParentSource dialogParent) {
    return std::make_unique<ProjectFileController>(createProjectFileStorage(std::move(dialogParent)),
                                                   std::make_shared<VeltProjectFileFormat>());
}

}  // namespace veltrion
