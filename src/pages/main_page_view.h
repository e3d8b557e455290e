#pragma once

#include "pages/main_page_controller.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace veltrion {

class AppHeader;
class DrawingPanel;
class ProjectMessageBar;
class PropertiesPanelHost;
class WorkspaceRow;

// The widgets of the main page over its controller. Listens to the
// controller's change signal and rebuilds once on the next turn of the
// event loop, never inside the update that changed the state; what
// changed is collected until then.
class MainPageView : public QWidget {
    Q_OBJECT

public:
    explicit MainPageView(MainPageController& controller, QWidget* parent = nullptr);
    ~MainPageView() override;

    MainPageController& controller() const { return *controller_; }
    ProjectMessageBar& messageBar() const { return *messageBar_; }
    WorkspaceRow& workspace() const { return *workspace_; }
    AppHeader& header() const { return *header_; }
    PropertiesPanelHost& panels() const { return *panels_; }
    DrawingPanel& drawingPanel() const { return *drawing_; }
    // The rebuilds done so far, and what the last one covered.
    int rebuildCount() const { return rebuildCount_; }
    MainPageChanges lastRebuiltChanges() const { return lastRebuiltChanges_; }

Q_SIGNALS:
    // After each rebuild.
    void rebuilt(veltrion::MainPageChanges changes);

protected:
    // Later parts of the page (header, sidebar, panels) hook in here.
    virtual void rebuild(MainPageChanges changes);
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRebuild(MainPageChanges changes);
    void runScheduledRebuild();
    void placeMessageBar();

    QPointer<MainPageController> controller_;
    QWidget* content_;
    AppHeader* header_;
    WorkspaceRow* workspace_;
    std::unique_ptr<PropertiesPanelHost> panels_;
    DrawingPanel* drawing_;
    // The project the widgets were last handed: a project the page has
    // replaced stays alive until the rebuild has handed over the new one.
    std::shared_ptr<CableProject> shownProject_;
    bool focusRequested_ = false;
    ProjectMessageBar* messageBar_;
    MainPageChanges scheduledChanges_;
    bool rebuildScheduled_ = false;
    int rebuildCount_ = 0;
    MainPageChanges lastRebuiltChanges_;
};

}  // namespace veltrion
