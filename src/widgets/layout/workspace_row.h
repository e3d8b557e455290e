#pragma once

#include "widgets/layout/workspace_layout.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace veltrion {

class AppSidebar;
class PanelResizeHandle;

// The workspace below the header, as one row: the navigation column, its
// resize handle, the properties column ("properties-panel"), its resize
// handle and the drawing area, which takes the width that is left. The
// column widths come from a function of the row's width, asked on every
// layout; the properties column is hidden (never destroyed) while its
// width is 0 or it is collapsed. While the properties are shown, a
// collapse button ("properties-collapse-toggle") sits over the top left
// corner of the drawing area.
class WorkspaceRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int collapseToggleInset = 8;

    explicit WorkspaceRow(QWidget* parent = nullptr);

    AppSidebar& sidebar() const { return *sidebar_; }
    PanelResizeHandle& navigationHandle() const { return *navigationHandle_; }
    PanelResizeHandle& propertiesHandle() const { return *propertiesHandle_; }
    // Containers with a vertical layout, for the panel of the selected
    // section and for the drawing.
    QWidget& propertiesColumn() const { return *propertiesColumn_; }
    QWidget& drawingArea() const { return *drawingArea_; }
    QToolButton& propertiesCollapseToggle() const { return *collapseToggle_; }

    // The shown column widths for an available width.
    void setPanelWidths(std::function<PanelWidths(double)> panelWidths);
    void setPropertiesCollapsed(bool collapsed);
    void setOnCollapseProperties(std::function<void()> onCollapse);

    // Places the parts again from the widths (on every resize too).
    void relayout();

    // How far from the drawing area's left edge its own top controls must
    // start to stay clear of the collapse button: 0 while the button is
    // hidden.
    int drawingAreaLeadingInset() const;

Q_SIGNALS:
    void drawingAreaLeadingInsetChanged(int inset);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    AppSidebar* sidebar_;
    PanelResizeHandle* navigationHandle_;
    QWidget* propertiesColumn_;
    PanelResizeHandle* propertiesHandle_;
    QWidget* drawingArea_;
    QToolButton* collapseToggle_;
    std::function<PanelWidths(double)> panelWidths_;
    std::function<void()> onCollapse_;
    bool propertiesCollapsed_ = false;
};

}  // namespace veltrion
