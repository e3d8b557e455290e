#pragma once

#include "project_io/project_file_controller.h"
#include "project_io/project_file_storage.h"

#include <QFileDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace veltrion {

// Prepares a file dialog for the type groups. The groups become labelled
// name filters ("Veltrion Project (*.velt)"), or MIME type filters when the
// system's MIME database knows every type, which lets native dialogs match
// files by type. A save dialog gets the first extension as default suffix,
// so that the dialog completes a bare name itself and its own overwrite
// question covers the name that is finally written.
void configureProjectFileDialog(QFileDialog& dialog, const std::vector<ProjectFileTypeGroup>& typeGroups,
                                QFileDialog::AcceptMode acceptMode);

// Answers the window a dialog opens over when it opens (none for a
// dialog of its own).
using DialogParentSource = std::function<QWidget*()>;

// The storage's dialogs as Qt's modal file dialogs, over the window of an
// optional parent widget. The answering forms open the dialog modal to
// that window (to the application without one) and return at once; the
// answer comes from the dialog's finished signal, and the dialog deletes
// itself once closed. The waiting forms run the dialog's own loop.
// The save dialog starts in the folder of the file last chosen through
// these dialogs (opened or saved: where the current project lies), with
// the suggested name filled in; a suggested absolute path names the folder
// itself.
class QtProjectFileDialogs final : public ProjectFileDialogs {
public:
    explicit QtProjectFileDialogs(QWidget* parent = nullptr);
    explicit QtProjectFileDialogs(DialogParentSource parent);

    std::optional<ChosenProjectFile> chooseFileToOpen(const std::vector<ProjectFileTypeGroup>& typeGroups) override;
    std::optional<QString> chooseSavePath(const std::vector<ProjectFileTypeGroup>& typeGroups,
                                          const QString& suggestedFileName) override;
    bool confirmOverwrite(const QString& path) override;

    void askFileToOpen(const std::vector<ProjectFileTypeGroup>& typeGroups,
                       std::function<void(std::optional<ChosenProjectFile>)> answer) override;
    void askSavePath(const std::vector<ProjectFileTypeGroup>& typeGroups, const QString& suggestedFileName,
                     std::function<void(std::optional<QString>)> answer) override;
    void askOverwrite(const QString& path, std::function<void(bool)> answer) override;

private:
    // The window the dialogs open over; none for dialogs of their own.
    QWidget* window() const;
    // Fills in the suggested name in the folder a save starts in.
    void startSaveIn(QFileDialog& dialog, const QString& suggestedFileName) const;

    DialogParentSource parent_;
    // The folder of the last file chosen, empty before the first; shared
    // with the answers of dialogs still open.
    std::shared_ptr<QString> lastFolder_ = std::make_shared<QString>();
};

// The desktop storage: Qt's file dialogs over dialogParent and the
// crash-safe writer on the local file system with time tokens.
std::shared_ptr<NativeProjectFileStorage> createProjectFileStorage(DialogParentSource dialogParent = {});

// The shell's file controller: a fresh session, the desktop storage and
// the project file format of every version.
std::unique_ptr<ProjectFileController> createProjectFileController(DialogParentSource dialogParent = {});

}  // namespace veltrion
