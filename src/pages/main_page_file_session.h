#pragma once

#include "pages/main_page_file_dialogs.h"
#include "pages/main_page_part_hosts.h"
#include "project_io/project_file_controller.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace veltrion {


// The main page's project file commands: new, open, save and save as, the
// unsaved-changes question that guards the commands that discard the
// project, and the file the project belongs to (the file controller with
// its session). The project itself, its clean baseline and the dirty flag
// stay with the page, which this part changes through the page's state
// updates.
//
// Reading and decoding a file, and encoding and writing one, run on a
// worker thread; the dialogs, the state changes and the messages stay on
// the UI thread. `actionInProgress` is set from the moment a file action
// starts until its result is applied, so the header shows its progress
// and no second file command or export starts meanwhile.
class MainPageFileSession final : public QObject {
    Q_OBJECT

public:
    // Without a controller the desktop one is made at the first start, with
    // its file dialogs over the page's dialog parent.
    MainPageFileSession(MainPageFileSessionHost& page, std::unique_ptr<ProjectFileController> controller);
    ~MainPageFileSession() override;

    // Makes the desktop controller when none was given.
    void start();

    ProjectFileController& controller() { return *controller_; }
    const ProjectFileController& controller() const { return *controller_; }
    bool actionInProgress() const { return actionInProgress_; }
    // From the moment an open starts until its result is applied (a file
    // action too); the page's project is not edited meanwhile.
    bool openInProgress() const { return openInProgress_; }
    // One state update of the page.
    void setActionInProgress(bool running);

    // Asks about unsaved changes, then for a template; installs a clean new
    // project. Does nothing while a file action or export runs.
    void newProject();
    // Asks about unsaved changes, then opens a file through the controller.
    // Does nothing while a file action or export runs.
    void openProject();
    // Saves to the session's file (or asks for one), or always asks when
    // saveAs; shows the outcome and answers it (busy at once while a file
    // action or export runs).
    void saveProject(bool saveAs, std::function<void(const ProjectFileActionResult&)> answer = {});
    // True at once when clean; otherwise asks "Save changes?" and answers
    // true for Don't Save and for a successful save, else false.
    void allowDestructiveProjectAction(std::function<void(bool)> answer);
    // Asks which kind of project to create; none when cancelled.
    void chooseNewProjectTemplate(std::function<void(std::optional<NewProjectTemplate>)> answer);

    // The message of a failed open by the kind of the error.
    static QString projectOpenFailureMessage(const std::exception_ptr& error);
    // The message of a failed save: the fixed text, then on a line of its
    // own the reason. For a project the file format refused (its writer, or
    // the reader the written bytes were read back with), what to change in
    // the project, in the window's language; otherwise the reason the system
    // gave (the file system's own words when it gave them), when there is
    // one.
    static QString projectSaveFailureMessage(const std::exception_ptr& error, const CableProject& project,
                                             LengthDisplaySystem system);

Q_SIGNALS:
    // An open or a save has ended and its outcome is applied and shown
    // (every status but busy).
    void actionFinished();

private:
    // Runs the file work on a worker and `done` on this thread afterwards;
    // `done` is dropped when this part is gone by then.
    void runOnWorker(std::function<void()> work, std::function<void()> done);
    ProjectFileWorkRunner workRunner();
    void applyOpened(const ProjectFileActionResult& result, std::unique_ptr<CableProject> project);

    MainPageFileSessionHost& page_;
    // Shared, so that an action's continuations keep it alive through the
    // dialogs whatever happens to the page meanwhile.
    std::shared_ptr<ProjectFileController> controller_;
    bool actionInProgress_ = false;
    bool openInProgress_ = false;
};

}  // namespace veltrion
