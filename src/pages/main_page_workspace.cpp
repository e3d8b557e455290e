#include "pages/main_page_workspace.h"

#include "app/app_theme.h"
#include "pages/main_page_controller.h"
#include "widgets/fixed_text.h"
#include "widgets/layout/app_icons.h"
#include "widgets/layout/app_sidebar.h"
#include "widgets/layout/panel_resize_handle.h"
#include "widgets/layout/workspace_row.h"

#include <QPointer>

namespace veltrion {

PanelWidths MainPageController::panelWidths(double availableWidth) const {
    return veltrion::panelWidths(workspacePreferences_, availableWidth);
}

void MainPageController::resizeNavigation(double delta) {
    if (workspacePreferences_.navigationCollapsed()) return;
    setWorkspacePreferences(
        workspacePreferences_.copyWith({.navigationWidth = workspacePreferences_.navigationWidth() + delta}));
}

void MainPageController::resizeProperties(double delta) {
    if (workspacePreferences_.propertiesCollapsed()) return;
    setWorkspacePreferences(
        workspacePreferences_.copyWith({.propertiesWidth = workspacePreferences_.propertiesWidth() + delta}));
}

void MainPageController::toggleNavigationCollapsed() {
    setWorkspacePreferences(
        workspacePreferences_.copyWith({.navigationCollapsed = !workspacePreferences_.navigationCollapsed()}));
    saveWorkspacePreferences();
}

void MainPageController::togglePropertiesCollapsed() {
    setWorkspacePreferences(
        workspacePreferences_.copyWith({.propertiesCollapsed = !workspacePreferences_.propertiesCollapsed()}));
    saveWorkspacePreferences();
}

void MainPageController::saveWorkspacePreferences() {
    try {
        workspaceStore_.save(workspacePreferences_.normalized());
    } catch (...) {
        logMainPageError(std::current_exception(), QStringLiteral("while saving the workspace preferences"));
    }
}

void updateWorkspaceRow(WorkspaceRow& row, MainPageController& page) {
    const QPointer<MainPageController> self(&page);
    const auto call = [self](void (MainPageController::*command)()) {
        return [self, command] {
            if (self) (self.data()->*command)();
        };
    };
    const auto resize = [self](void (MainPageController::*command)(double)) {
        return [self, command](double delta) {
            if (self) (self.data()->*command)(delta);
        };
    };
    const WorkspacePanelPreferences& preferences = page.workspacePreferences();

    row.sidebar().setFields({
        .selectedSection = page.selectedSection(),
        .sections = availableEditorSections(page.hasCableRun()),
        .onSectionSelected =
            [self](EditorSection section) {
                if (self) self->setSelectedSection(section);
            },
        .width = page.panelWidths(row.width()).navigation,
        .collapsed = preferences.navigationCollapsed(),
        .onToggleCollapsed = call(&MainPageController::toggleNavigationCollapsed),
    });

    if (preferences.navigationCollapsed())
        row.navigationHandle().setFields({.width = workspace_layout::navigationHandleWidth});
    else
        row.navigationHandle().setFields({.onDragDelta = resize(&MainPageController::resizeNavigation),
                                          .onDragEnd = call(&MainPageController::saveWorkspacePreferences),
                                          .width = workspace_layout::navigationHandleWidth});

    if (preferences.propertiesCollapsed())
        row.propertiesHandle().setFields(
            {.width = workspace_layout::collapsedPropertiesHandleWidth,
             .tooltip = fixedText(QStringLiteral("Expand properties"), QStringLiteral("Eigenschaften einblenden")),
             .icon = appIcon(AppIconRole::chevronRight, QColor::fromRgba(appLightColorScheme.onSurfaceVariant)),
             .onExpand = call(&MainPageController::togglePropertiesCollapsed)});
    else
        row.propertiesHandle().setFields({.onDragDelta = resize(&MainPageController::resizeProperties),
                                          .onDragEnd = call(&MainPageController::saveWorkspacePreferences),
                                          .width = workspace_layout::propertiesHandleWidth});

    row.setPropertiesCollapsed(preferences.propertiesCollapsed());
    row.setOnCollapseProperties(call(&MainPageController::togglePropertiesCollapsed));
    row.setPanelWidths([self](double availableWidth) {
        return self ? self->panelWidths(availableWidth) : PanelWidths{};
    });
    row.relayout();
}

}  // namespace veltrion
