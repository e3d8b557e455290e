/*
 * Pushes the controller's current state into the row's widgets: each call sets the sidebar, both
 * handles and the collapse state afresh, and relayout() comes last so that it works with the
 * values just set. User actions travel back through small lambdas that call the controller or its
 * preferences. These hold guarded pointers, so a callback that fires after its target is destroyed
 * does nothing.
 */
#include "pages/main_page_workspace.h"

#include "pages/main_page_controller.h"
#include "widgets/app_theme.h"
#include "widgets/fixed_text.h"
#include "widgets/layout/app_icons.h"
#include "widgets/layout/app_sidebar.h"
#include "widgets/layout/panel_resize_handle.h"
#include "widgets/layout/workspace_row.h"

#include <QPointer>

namespace veltrion {

void updateWorkspaceRow(WorkspaceRow& row, MainPageController& page) {
    const QPointer<MainPageController> self(&page);
    const QPointer<MainPagePreferences> layout(&page.preferences());
    // Captures the guarded pointer by value: the callbacks outlive this function, so a reference
    // to the local would dangle.
    const auto call = [layout](void (MainPagePreferences::*command)()) {
        return [layout, command] {
            if (layout) (layout.data()->*command)();
        };
    };
    const auto resize = [layout](void (MainPagePreferences::*command)(double)) {
        return [layout, command](double delta) {
            if (layout) (layout.data()->*command)(delta);
        };
    };
    // Read during this call only. No callback captures it, because a plain reference would not
    // notice that the preferences are gone.
    const WorkspacePanelPreferences& preferences = page.workspacePreferences();

    row.sidebar().setFields({
        .selectedSection = page.selectedSection(),
        .sections = availableEditorSections(page.hasCableRun()),
        .onSectionSelected =
            [self](EditorSection section) {
                if (self) self->setSelectedSection(section);
            },
        .width = page.preferences().panelWidths(row.width()).navigation,
        .collapsed = preferences.navigationCollapsed(),
        .onToggleCollapsed = call(&MainPagePreferences::toggleNavigationCollapsed),
    });

    // Members left out of the braces keep their defaults, so the collapsed handle gets a width but
    // no drag callbacks.
    if (preferences.navigationCollapsed())
        row.navigationHandle().setFields({.width = workspace_layout::navigationHandleWidth});
    else
        row.navigationHandle().setFields({.onDragDelta = resize(&MainPagePreferences::resizeNavigation),
                                          .onDragEnd = call(&MainPagePreferences::saveWorkspacePreferences),
                                          .width = workspace_layout::navigationHandleWidth});

    if (preferences.propertiesCollapsed())
        row.propertiesHandle().setFields(
            {.width = workspace_layout::collapsedPropertiesHandleWidth,
             .tooltip = fixedText(QStringLiteral("Expand properties"), QStringLiteral("Eigenschaften einblenden")),
             .icon = appIcon(AppIconRole::chevronRight, QColor::fromRgba(appLightColorScheme.onSurfaceVariant)),
             .onExpand = call(&MainPagePreferences::togglePropertiesCollapsed)});
    else
        row.propertiesHandle().setFields({.onDragDelta = resize(&MainPagePreferences::resizeProperties),
                                          .onDragEnd = call(&MainPagePreferences::saveWorkspacePreferences),
                                          .width = workspace_layout::propertiesHandleWidth});

    row.setPropertiesCollapsed(preferences.propertiesCollapsed());
    row.setOnCollapseProperties(call(&MainPagePreferences::togglePropertiesCollapsed));
    // Handed over as a function, not as numbers, because the widths depend on the space available
    // when they are asked for.
    row.setPanelWidths([layout](double availableWidth) {
        return layout ? layout->panelWidths(availableWidth) : PanelWidths{};
    });
    row.relayout();
}

}  // namespace veltrion
