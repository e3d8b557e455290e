#pragma once

#include "project_io/project_persistence_snapshot.h"
#include "utils/length_display_preferences.h"
#include "utils/wire_gauge_display_preferences.h"

#include <QFlags>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace veltrion {

class CableProject;
struct DrawingViewController;
enum class EditorSection;

// What a state update changed: the project (its content or the project as
// a whole), or only the page's own view state (section, flags, display
// choices, preferences). Views redo only what depends on it.
enum class MainPageChange {
    viewState = 0x1,
    project = 0x2,
};
Q_DECLARE_FLAGS(MainPageChanges, MainPageChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(MainPageChanges)

// The page's default error reporter: the error's text and the context go to
// the log.
void logMainPageError(std::exception_ptr error, const QString& context);

// The main page as each of its parts sees it: only what that part reaches,
// so a part depends on these few calls rather than on the whole page, and a
// test may stand in for the page. The page implements them all; each call
// means what the page's own declaration says.

// What every part reaches: the page's state updates, the parent of its
// dialogs, its message bar and its error reporter. The preferences part
// needs no more.
class MainPagePartHost {
public:
    virtual void update(const std::function<void()>& function, MainPageChanges changes = MainPageChange::viewState) = 0;
    virtual QWidget* dialogParent() const = 0;
    virtual void showProjectMessage(const QString& text) = 0;
    virtual void reportError(std::exception_ptr error, const QString& context) const = 0;

protected:
    ~MainPagePartHost() = default;
};

// What the file session reaches: the project, its clean baseline and the
// dirty flag, which stay with the page.
class MainPageFileSessionHost : public virtual MainPagePartHost {
public:
    virtual const CableProject& project() const = 0;
    virtual bool isDirty() const = 0;
    virtual bool exportInProgress() const = 0;
    virtual void refreshDirtyState() = 0;
    virtual ProjectPersistenceSnapshot captureProjectSnapshot() const = 0;
    virtual LengthDisplaySystem lengthDisplaySystem() const = 0;
    virtual void establishCleanBaseline(bool requiresMigrationSave = false) = 0;
    virtual void adoptSavedBaseline(const ProjectPersistenceSnapshot& saved) = 0;
    virtual void replaceProject(std::unique_ptr<CableProject> project, bool showDrawing, bool markAllRunsEligible,
                                std::optional<EditorSection> requestedSection = std::nullopt) = 0;

protected:
    ~MainPageFileSessionHost() = default;
};

// What the exports read: the project as shown and the display choices.
class MainPageExportsHost : public virtual MainPagePartHost {
public:
    virtual const CableProject& project() const = 0;
    virtual bool drawingShown() const = 0;
    virtual const DrawingViewController& drawingView() const = 0;
    virtual bool fileActionInProgress() const = 0;
    virtual LengthDisplaySystem lengthDisplaySystem() const = 0;
    virtual WireGaugeDisplaySystem wireGaugeDisplaySystem() const = 0;

protected:
    ~MainPageExportsHost() = default;
};

}  // namespace veltrion
